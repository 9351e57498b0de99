#include "words/text_file_sorter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen/prompts.hpp"
#include "files/text.hpp"
#include "files/text_files.hpp"
#include "support/session_fixture.hpp"
#include "support/temp_dir.hpp"

namespace lineforge::words {
namespace {

using namespace std::string_literals;
using testing::Colours;

// ---- The copy step ------------------------------------------------------

TEST(CleanedLineTest, Table) {
  const struct {
    std::string line;
    std::string cleaned;
  } cases[] = {
      {"word", "word"},
      {"  a b  ", "a b"},
      // Only blanks go at the end: the tab behind the word stays.
      {"   \t  word\t", "word\t"},
      {"x \t ", "x \t"},
      {"\x1b[1mBold", "[1mBold"},
      {"\x01\x0c\x1f Text", "Text"},
      {"\x80text ", "\x80text"},
      {"\xff", "\xff"},
      {"", ""},
      {"   ", ""},
      {" \t\x01 \x0c ", ""},
      // An LF at the end cannot be written before CR LF; one inside can.
      {"a\n", "a"},
      {"a \n\n  ", "a"},
      {"a\nb", "a\nb"},
      {"a\n\r", "a\n\r"},
      {"a\t\n", "a\t"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanedLine(c.line), c.cleaned) << '"' << c.line << '"';
}

TEST(CopyCleanedLinesTest, CountsEveryLineAndCopiesThoseWithText) {
  const struct {
    const char* what;
    std::string original;
    std::int32_t linesRead;
    std::string copy;
  } cases[] = {
      {"empty file", "", 0, ""},
      {"ten lines, three empty", "a\r\n\r\nb\r\n c\r\n\r\nd\r\n\te\r\n\r\nf\r\ng", 10,
       "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n"},
      {"blank and control lines are counted, not copied", "  \r\n\t\r\n\x01\r\nx\r\n", 4, "x\r\n"},
      {"nothing after code 26", "a\r\n\x1a" "b\r\n", 1, "a\r\n"},
      {"code 0 bytes vanish before the cleaning", "\0 \0a\r\n"s, 1, "a\r\n"},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    dir.Write("IN.TXT", c.original);
    files::TextReader original("IN.TXT");
    files::TextWriter copy("OUT.TXT");
    std::vector<std::int32_t> heard;
    EXPECT_EQ(CopyCleanedLines(original, copy, [&](std::int32_t line) { heard.push_back(line); }), c.linesRead)
        << c.what;
    copy.Close();
    EXPECT_EQ(dir.Read("OUT.TXT"), c.copy) << c.what;
    ASSERT_EQ(heard.size(), static_cast<std::size_t>(c.linesRead)) << c.what;
    for (std::size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(heard[i], static_cast<std::int32_t>(i + 1)) << c.what;
  }
}

// Every line of the copy reads back as it was written. The files: every
// text of up to four bytes made of a letter, blanks, tabs, LFs and CRs as a
// file of its own (so the last line may end in LFs), and every such text of
// up to six bytes followed by CR LF, all in one file.
TEST(CopyCleanedLinesTest, TheCopyReadsBackLineForLine) {
  constexpr char kBytes[] = {'a', ' ', '\t', '\n', '\r'};
  std::vector<std::vector<std::string>> byLength{{""}};
  for (int length = 1; length <= 6; ++length) {
    byLength.emplace_back();
    for (const auto& text : byLength[length - 1]) {
      for (const char byte : kBytes) byLength[length].push_back(text + byte);
    }
  }
  std::vector<std::string> originals;
  std::string joined;
  for (int length = 1; length <= 6; ++length) {
    for (const auto& text : byLength[length]) {
      if (length <= 4) originals.push_back(text);
      joined += text + "\r\n";
    }
  }
  originals.push_back(joined);

  testing::TempDir dir;
  const auto lines = [](const char* name) {
    files::TextReader reader(name);
    std::vector<std::string> read;
    while (!reader.AtEnd()) read.push_back(reader.ReadLine());
    return read;
  };
  for (const auto& original : originals) {
    dir.Write("IN.TXT", original);
    {
      files::TextReader in("IN.TXT");
      files::TextWriter copy("OUT.TXT");
      CopyCleanedLines(in, copy);
      copy.Close();
    }
    std::vector<std::string> expected;
    for (const auto& line : lines("IN.TXT")) {
      if (!CleanedLine(line).empty()) expected.emplace_back(CleanedLine(line));
    }
    const auto shown = original.size() < 10 ? ::testing::PrintToString(original) : "the joined texts";
    ASSERT_EQ(lines("OUT.TXT"), expected) << shown;
  }
}

// ---- The dialogue -------------------------------------------------------

// The usual file choice; the screen then asks "ALL RIGHT to proceed ?".
const std::string kNameBothFiles = testing::FileChoiceKeys("orig.txt", "copy.txt");
const std::string kChooseFiles = kNameBothFiles + "y";

class TextFileSorterTest : public testing::SessionTest {
 protected:
  void Run() { TextFileSorter(session); }
  bool RunUntilWaiting() {
    return RunUntilScriptEnds([&] { Run(); });
  }
  // "Line 1<count>" down to "Line 10001": every line a run of its own.
  static std::string DescendingLines(int count) {
    std::string bytes;
    for (int i = count; i > 0; --i) bytes += "Line " + std::to_string(10000 + i) + "\r\n";
    return bytes;
  }
  // Nothing is left but the ORIGINAL and the copy.
  void ExpectNoWorkFiles() const { EXPECT_EQ(dir.Names(), (std::vector<std::string>{"COPY.TXT", "orig.txt"})); }
};

TEST_F(TextFileSorterTest, OpeningScreen) {
  EXPECT_TRUE(RunUntilWaiting());  // at the listing question of the file choice
  EXPECT_EQ(Text(3, 27, 26), " SORT ANY ASCII TEXT FILE ");
  EXPECT_EQ(ColoursOf(3, 27), (Colours{15, 5}));
  EXPECT_EQ(Text(1, 21, 40), "╔" + files::Repeat("═", 38) + "╗");
  EXPECT_EQ(Text(5, 21, 40), "╚" + files::Repeat("═", 38) + "╝");
  EXPECT_EQ(ColoursOf(1, 21), (Colours{10, 5}));
  EXPECT_EQ(Row(8), std::string(16, ' ') + "This MODULE will SORT any TEXT file LINE by LINE");
  EXPECT_EQ(Row(9), std::string(21, ' ') + "according to ASCII values of characters.");
  EXPECT_EQ(ColoursOf(8, 17), (Colours{10, 5}));
  EXPECT_EQ(Text(11, 15, 51), " First, a COPY of the ORIGINAL FILE will be made ! ");
  EXPECT_EQ(ColoursOf(11, 15), (Colours{12, 0}));
  EXPECT_EQ(ColoursOf(11, 14), (Colours{10, 5}));
  EXPECT_EQ(Row(13), "  In the COPY all PRINTER CODES + SPACES in front of every line are deleted.");
  EXPECT_EQ(ColoursOf(13, 3), (Colours{10, 5}));
  // The file choice starts on row 15.
  EXPECT_EQ(Text(16, 1, 40), "      Next, the name of the ORIGINAL fil");
}

TEST_F(TextFileSorterTest, OpeningScreenInBlackAndWhite) {
  session.palette = menus::Palette::BlackAndWhite();
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(ColoursOf(3, 27), (Colours{15, 7}));
  EXPECT_EQ(ColoursOf(8, 17), (Colours{8, 7}));
  EXPECT_EQ(ColoursOf(11, 15), (Colours{15, 0}));
}

TEST_F(TextFileSorterTest, CleansCopiesAndSortsFoldingCase) {
  dir.Write("orig.txt", "  banana\r\n\t apple  \r\n\r\n   \r\n\x01" "Cherry\r\napple\r\n\x1a" "zzz\r\n");
  terminal.Type(kChooseFiles).Type("y" "n" "k");
  Run();
  EXPECT_EQ(dir.Read("COPY.TXT"), "apple\r\napple\r\nbanana\r\nCherry\r\n");
  ExpectNoWorkFiles();
  // The question of the confirmation screen was on row 11.
  EXPECT_EQ(Row(11), "        File <ORIG.TXT> contains a total of 6 lines !");
  EXPECT_EQ(Row(12), "        COPY <COPY.TXT> has been created.");
  EXPECT_EQ(Row(13), "");
  EXPECT_EQ(Row(14), "");
  EXPECT_EQ(Row(15), "  PROCEED with SORTING the newly created COPY" + std::string(20, ' ') + " (Yes/No) ? Y");
  EXPECT_EQ(Row(16),
            "  DISTINGUISH between UPPER and Lower Characters on SORTING" + std::string(6, ' ') + " (Yes/No) ? N");
  EXPECT_EQ(Row(17), "");
  // The success line is written over "File <COPY.TXT> will be SORTED ... ".
  EXPECT_EQ(Row(18), "        <COPY.TXT> has been SORTED successfully !");
  EXPECT_EQ(Row(19), "");
  EXPECT_EQ(Text(20, 30, 23), "Continue with any key !");
  // Everything keeps the colours of the confirmation screen.
  EXPECT_EQ(ColoursOf(11, 9), (Colours{15, 3}));
  EXPECT_EQ(ColoursOf(18, 9), (Colours{15, 3}));
  ASSERT_FALSE(terminal.tones().empty());
  EXPECT_EQ(terminal.tones().back().hertz, 960);  // the accepted chirp before the key
  EXPECT_TRUE(terminal.ScriptEmpty());
}

TEST_F(TextFileSorterTest, ALineEndingInLineFeedsIsSortedWithoutThem) {
  dir.Write("orig.txt", "b\r\na\n");
  terminal.Type(kChooseFiles).Type("y" "n" "k");
  Run();
  EXPECT_EQ(dir.Read("COPY.TXT"), "a\r\nb\r\n");
}

// The ORIGINAL, the copy or any other file may have a work file's name:
// the sort takes other names and every file of the user's comes through.
TEST_F(TextFileSorterTest, FilesNamedLikeWorkFilesSurviveTheSort) {
  struct Case {
    const char* original;
    const char* copy;  // as typed, and so as created
  };
  const Case cases[] = {
      {"WSORT.$1", "COPY.TXT"},
      {"orig.txt", "WSORT.$1"},
      {"wsort.$8", "WSORT.$2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.original) + " to " + c.copy);
    testing::TempDir own;
    own.Write(c.original, "b\r\na\r\n");
    own.Write("WSORT.$5", "someone else's\r\n");
    session.state = {};
    terminal.Type(testing::FileChoiceKeys(c.original, c.copy)).Type("y" "y" "n" "k");
    Run();
    EXPECT_TRUE(Shows("> has been SORTED successfully !"));
    EXPECT_EQ(own.Read(c.original), "b\r\na\r\n");
    EXPECT_EQ(own.Read(c.copy), "a\r\nb\r\n");
    EXPECT_EQ(own.Read("WSORT.$5"), "someone else's\r\n");
    std::vector<std::string> expected = {c.original, c.copy, "WSORT.$5"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(own.Names(), expected);
  }
}

TEST_F(TextFileSorterTest, DistinguishingCaseSortsByCodes) {
  dir.Write("orig.txt", "cherry\r\nBanana\r\napple\r\n");
  terminal.Type(kChooseFiles).Type("y" "y" "k");
  Run();
  EXPECT_EQ(dir.Read("COPY.TXT"), "Banana\r\napple\r\ncherry\r\n");
  EXPECT_EQ(Text(16, 66, 13), " (Yes/No) ? Y");
}

TEST_F(TextFileSorterTest, NoToProceedLeavesTheCleanedCopyUnsorted) {
  dir.Write("orig.txt", "  b\r\n\r\na  \r\n");
  terminal.Type(kChooseFiles).Type("n");
  EXPECT_FALSE(RunUntilWaiting());  // returned at once, no key wait
  EXPECT_EQ(dir.Read("COPY.TXT"), "b\r\na\r\n");
  EXPECT_EQ(Row(11), "        File <ORIG.TXT> contains a total of 3 lines !");
  EXPECT_EQ(Text(15, 66, 13), " (Yes/No) ? N");
  EXPECT_EQ(Row(16), "");
}

TEST_F(TextFileSorterTest, AnEmptyOriginalGivesAnEmptySortedCopy) {
  dir.Write("orig.txt", "");
  terminal.Type(kChooseFiles).Type("y" "n" "k");
  Run();
  EXPECT_EQ(dir.Read("COPY.TXT"), "");
  EXPECT_EQ(Row(11), "        File <ORIG.TXT> contains a total of 0 lines !");
  EXPECT_EQ(Row(18), "        <COPY.TXT> has been SORTED successfully !");
}

TEST_F(TextFileSorterTest, AnythingButYesAtTheConfirmationReturnsWithoutACopy) {
  for (const char* answer : {"n", "q"}) {
    testing::TempDir own;  // a fresh current directory per answer
    own.Write("orig.txt", "b\r\na\r\n");
    session.state = {};
    terminal.Type(kNameBothFiles).Type(answer);
    EXPECT_FALSE(RunUntilWaiting()) << answer;
    EXPECT_FALSE(own.Exists("COPY.TXT")) << answer;
    EXPECT_TRUE(terminal.ScriptEmpty()) << answer;
  }
}

TEST_F(TextFileSorterTest, NoOriginalFileNameReturnsAtOnce) {
  dir.Write("orig.txt", "b\r\na\r\n");
  terminal.Type("n" "\r");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_TRUE(session.state.newCopy.empty());
}

TEST_F(TextFileSorterTest, EscDuringTheCopyKeepsWhatWasWritten) {
  dir.Write("orig.txt", DescendingLines(500));
  terminal.Type(kChooseFiles).Escape();
  EXPECT_THROW(Run(), screen::EscapeToMainMenu);
  EXPECT_EQ(Text(11, 9, 37), "Working on file <ORIG.TXT>  : Line # ");
  const std::string copy = dir.Read("COPY.TXT");
  EXPECT_LT(copy.size(), DescendingLines(500).size());
  EXPECT_EQ(copy, DescendingLines(500).substr(0, copy.size()));
}

TEST_F(TextFileSorterTest, EscDuringTheSortLeavesNoWorkFile) {
  // Fewer lines than the sort handles between two looks at the keyboard:
  // the first look comes while the merge rewrites the copy.
  dir.Write("orig.txt", DescendingLines(3000));
  terminal.Type(kChooseFiles).Type("y" "n").Escape();
  EXPECT_THROW(Run(), screen::EscapeToMainMenu);
  EXPECT_EQ(Row(18), "        File <COPY.TXT> will be SORTED ...");
  ExpectNoWorkFiles();
  // The merge had begun to rewrite the copy.
  const std::string copy = dir.Read("COPY.TXT");
  EXPECT_GT(copy.size(), 0U);
  EXPECT_LT(copy.size(), DescendingLines(3000).size());
  EXPECT_NE(copy.substr(0, 12), "Line 13000\r\n");
}

}  // namespace
}  // namespace lineforge::words
