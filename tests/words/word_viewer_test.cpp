/*
 * Tests the sorted word listing at two levels. A table-driven test presses keys on a bare
 * ViewerWindow and compares the resulting record range, banner and tone. The fixture tests run the
 * whole viewer instead: they put count records on disk, queue the keys in a scripted terminal, run
 * until the viewer returns or wants another key, and then read text and colours back from the
 * screen. Records, palette and keys must therefore be in place before each run.
 */
#include "words/word_viewer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/record_file.hpp"
#include "files/text.hpp"
#include "support/session_fixture.hpp"
#include "words/word_counting.hpp"

namespace lineforge::words {
namespace {

using testing::Colours;
using Tone = ViewerWindow::Tone;

constexpr std::uint8_t kPageDown = 81, kPageUp = 73, kHome = 71, kEnd = 79, kUp = 72, kDown = 80, kF1 = 59;

// ---- The window -----------------------------------------------------------------

TEST(ViewerWindowTest, PagingKeys) {
  // The banners differ in stars and spacing, and the comparison is exact. PgDn and Down share one
  // end banner, while PgUp and Up each have their own start banner.
  const std::string endAfterPageDown =
      " ********************************* End of List ******************************** ";
  const std::string startAfterPageUp =
      " *******************************  Start of List  ****************************** ";
  const std::string startAfterHome =
      " ******************************** Start of List ******************************* ";
  const std::string endAfterEnd = " ********************************  End of List  ******************************* ";
  const std::string startAfterUp =
      " ********************************  Start of List  ***************************** ";
  const struct {
    const char* what;
    // Record numbers count from 1 and both ends are inclusive, so a full page of 18 satisfies last
    // = first + 17.
    std::int32_t records, first, last;
    std::uint8_t key;
    std::int32_t shownFirst, shownLast;
    std::string banner;
    // The tone depends on the kind of key: a page key that meets an end gives kUp, Home and End
    // give kDown, and an arrow key stays silent even when it brings up a banner.
    Tone tone;
  } cases[] = {
      {"fewer than 18: PgDn", 10, 1, 10, kPageDown, 1, 10, endAfterPageDown, Tone::kUp},
      {"fewer than 18: End", 10, 1, 10, kEnd, 1, 10, endAfterEnd, Tone::kDown},
      {"fewer than 18: PgUp", 10, 1, 10, kPageUp, 1, 10, startAfterPageUp, Tone::kUp},
      {"fewer than 18: Home", 10, 1, 10, kHome, 1, 10, startAfterHome, Tone::kDown},
      {"exactly 18: Down", 18, 1, 18, kDown, 1, 18, endAfterPageDown, Tone::kNone},
      {"exactly 18: Up", 18, 1, 18, kUp, 1, 18, startAfterUp, Tone::kNone},
      {"one row of the old page stays", 100, 1, 18, kPageDown, 18, 35, "", Tone::kNone},
      {"PgDn onto the end", 100, 69, 86, kPageDown, 83, 100, endAfterPageDown, Tone::kUp},
      {"PgUp onto the start", 100, 18, 35, kPageUp, 1, 18, startAfterPageUp, Tone::kUp},
      {"PgUp in the middle", 100, 40, 57, kPageUp, 23, 40, "", Tone::kNone},
      {"Down", 100, 1, 18, kDown, 2, 19, "", Tone::kNone},
      {"Down onto the end", 100, 82, 99, kDown, 83, 100, endAfterPageDown, Tone::kNone},
      {"Up onto the start", 100, 2, 19, kUp, 1, 18, startAfterUp, Tone::kNone},
      {"End", 100, 1, 18, kEnd, 83, 100, endAfterEnd, Tone::kDown},
      {"another key", 100, 5, 22, kF1, 5, 22, "", Tone::kRefused},
  };
  for (const auto& c : cases) {
    ViewerWindow window{c.records, c.first, c.last};
    const ViewerWindow::Move move = window.Press(c.key);
    // The range is checked only after Correct, so the table pins the joint result. A page step
    // keeps one old row: 1-18 becomes 18-35. From 69-86 the same step would give 86-103, which has
    // to end up as 83-100 when there are 100 records.
    window.Correct();
    EXPECT_EQ(window.firstShown, c.shownFirst) << c.what;
    EXPECT_EQ(window.lastShown, c.shownLast) << c.what;
    EXPECT_EQ(move.banner, c.banner) << c.what;
    EXPECT_EQ(move.tone, c.tone) << c.what;
  }
}

// ---- The viewer -------------------------------------------------------------------

class SortedWordViewerTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    // Must be the name WriteRecords uses, or the viewer would look for its records elsewhere.
    session.state.countFile = "LINFORG.TMP";
    session.state.originalFile = "NOTES.TXT";
  }
  // Records 1 to `count`: WORD1, WORD2, ..., each found n + 4 times.
  void WriteRecords(int count) const {
    std::string bytes;
    for (int n = 1; n <= count; ++n) bytes += EncodeCountRecord(n + 4, "WORD" + std::to_string(n));
    dir.Write("LINFORG.TMP", bytes);
  }
  // True means the viewer still wanted a key when the script ran out, false that it returned by
  // itself. Each call starts a new viewer, so the choice has to be typed again.
  bool RunUntilWaiting(std::string_view selection = "", char minimumDigit = '1') {
    return RunUntilScriptEnds([&] { SortedWordViewer(session, 0, selection, minimumDigit); });
  }
  // Columns 10 to 71 of a listed row: the running number, the occurrences
  // and the word.
  static std::string RecordRow(std::string_view number, std::string_view occurrences, std::string_view word) {
    std::string row = "     Nr." + std::string(number);
    // The label and a two-character number such as " 1" fill 10 columns and are padded to 15. The
    // bracket field then reaches 30 and the word adds 32, which makes the 62 columns compared.
    row = files::PadRight(row, 15) + "(" + std::string(occurrences) + ")";
    return files::PadRight(row, 30) + files::PadRight(word, 32);
  }
};

TEST_F(SortedWordViewerTest, SummaryAndChoice) {
  WriteRecords(9);
  terminal.Type("5");  // not a choice: asked again
  // WORD1 to WORD9 do not contain AB, yet the total stays 9: the selection and the digit are shown
  // in the summary, not applied to the records again.
  EXPECT_TRUE(RunUntilWaiting("AB", '3'));
  EXPECT_EQ(Text(3, 15, 50), " Total number of words in file <LINFORG.TMP> is 9 ");
  EXPECT_EQ(Text(4, 13, 55), " Selected minimal length of words containing <AB> is 3 ");
  EXPECT_EQ(Text(5, 24, 36), " UPPERCASE/lowercase are NOT matched");
  // Both menu lines come to 59 columns, 38 + 17 + 4 here and 24 + 31 + 4 below, so their digits
  // line up.
  EXPECT_EQ(Text(11, 10, 59), " PROCEED with LISTING the SORTED WORDS" + files::Blanks(17) + ": 1 ");
  EXPECT_EQ(Text(13, 10, 59), " CANCEL OUTPUT to SCREEN" + files::Blanks(31) + ": 0 ");
  EXPECT_EQ(Text(16, 30, 19), " Enter number  :   ");  // the wrong key is gone again
  EXPECT_EQ(Text(22, 7, 70), "The words are numbered *** Number of EQUAL WORDS are given in BRACKETS");
  EXPECT_EQ(Row(7), "╠" + files::Repeat("═", 78) + "╣");
  EXPECT_EQ(Row(20), "╠" + files::Repeat("═", 78) + "╣");
  EXPECT_EQ(ColoursOf(3, 20), (Colours{12, 0}));
  // ASSERT stops the test here, before front() could be called on an empty list.
  ASSERT_FALSE(terminal.tones().empty());
  EXPECT_EQ(terminal.tones().front().hertz, 1200);
}

TEST_F(SortedWordViewerTest, CancelledAtTheChoice) {
  WriteRecords(9);
  terminal.Type("0");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_EQ(Text(16, 30, 25), "    Your choice is  0    ");
  // Row 20 carried a divider while the choice was open. After the cancel the frame closes at row
  // 19 and the rows below are blank.
  EXPECT_EQ(Row(19), "╚" + files::Repeat("═", 78) + "╝");
  for (int row = 20; row <= 24; ++row) EXPECT_EQ(Row(row), "") << row;
  EXPECT_EQ(terminal.tones().back().hertz, 960);  // the closing chirp
}

TEST_F(SortedWordViewerTest, NoRecords) {
  dir.Write("LINFORG.TMP", "");
  terminal.Type("1" "k");
  EXPECT_FALSE(RunUntilWaiting());
  // Shows that the k was consumed too: even with nothing to list, the viewer waits for a key
  // before it returns.
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(Row(19), "╚" + files::Repeat("═", 78) + "╝");
}

TEST_F(SortedWordViewerTest, PagesThroughTheRecords) {
  WriteRecords(20);
  terminal.Type("1");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(1), files::Blanks(23) + "Sorted Words of FILE <NOTES.TXT>");
  EXPECT_EQ(Text(3, 10, 62), RecordRow(" 1", " 5 ", "WORD1"));
  // Record n of the first page stands on row n + 2, so the 18 records fill rows 3 to 20.
  EXPECT_EQ(Text(20, 10, 62), RecordRow(" 18", " 22 ", "WORD18"));
  EXPECT_EQ(Text(21, 9, 64), "╚" + files::Repeat("═", 62) + "╝");
  EXPECT_EQ(ColoursOf(3, 40), (Colours{10, 0}));
  EXPECT_EQ(Row(22), " **** PGUP *** PGDOWN *** HOME *** END *** UP/DOWN *** Press SPACE to QUIT ****");
  EXPECT_EQ(ColoursOf(22, 5), (Colours{0, 7}));

  terminal.Type("1").PressExtended(kPageDown);
  EXPECT_TRUE(RunUntilWaiting());
  // With 20 records the last full page is 3-20, so PgDn moves on by only two records.
  EXPECT_EQ(Text(3, 10, 62), RecordRow(" 3", " 7 ", "WORD3"));
  EXPECT_EQ(Text(20, 10, 62), RecordRow(" 20", " 24 ", "WORD20"));
  // The PgDn banner from the window test without its final blank, because Row leaves trailing
  // blanks off.
  EXPECT_EQ(Row(23), " ********************************* End of List ********************************");
  EXPECT_EQ(ColoursOf(23, 5), (Colours{4, 7}));

  terminal.Type("1" "x" " " "k");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_EQ(Text(22, 30, 22), " Listing terminated ! ");
  EXPECT_EQ(ColoursOf(22, 30), (Colours{1, 7}));
  EXPECT_EQ(ColoursOf(24, 1), (Colours{7, 4}));
}

TEST_F(SortedWordViewerTest, RunningNumbersFromAMillionOnKeepTheirDigits) {
  {
    files::RecordFile counts("LINFORG.TMP", kCountRecordSize);
    // Writes just the last page, by record number. End must land on 1000005 - 17 = 999988, which
    // puts record 1000000 on row 15.
    for (std::int32_t n = 999988; n <= 1000005; ++n) counts.Write(n, EncodeCountRecord(3, "W"));
    counts.Close();
  }
  terminal.Type("1").PressExtended(kEnd);
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Text(3, 10, 62), RecordRow(" 999988", " 3 ", "W"));
  // The occurrences make way for the seventh digit.
  EXPECT_EQ(Text(15, 10, 62), files::PadRight("     Nr. 1000000( 3 )", 30) + files::PadRight("W", 32));
}

TEST_F(SortedWordViewerTest, BlackAndWhiteTurnsTheRedColoursBrightWhiteOnBlack) {
  session.palette = menus::Palette::BlackAndWhite();
  WriteRecords(20);
  // Home on the first page moves nothing but brings up the start banner, so row 23 has text whose
  // colours can be checked.
  terminal.Type("1").PressExtended(kHome);
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(ColoursOf(1, 30), (Colours{15, 0}));
  EXPECT_EQ(ColoursOf(23, 5), (Colours{15, 0}));
}

}  // namespace
}  // namespace lineforge::words
