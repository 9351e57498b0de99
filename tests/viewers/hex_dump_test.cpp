/*
 * Checks the hex dump from two sides: the whole module run on a script of typed keys, after which
 * the screen it left is read cell by cell, and the pager on its own, driven one key at a time.
 * Every dump here reads a file the test has first written into its own directory. A page is 384
 * bytes, 24 rows of 16, with a status row below it on row 25. In the module tests the keys must be
 * queued before the run starts, because the run takes its answers and its paging from that queue.
 * Sparse files of several gigabytes carry the same checks to offsets that do not fit in 32 bits.
 */
#include "viewers/hex_dump_dialogue.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/terminal.hpp"
#include "files/text.hpp"
#include "support/session_fixture.hpp"

namespace lineforge::viewers {
namespace {

using platform::scan::kEnd;
using platform::scan::kHome;
using platform::scan::kPageDown;
using platform::scan::kPageUp;
using testing::Colours;

constexpr Colours kPageColours{15, 3};  // bright white on cyan

class HexDumpTest : public testing::SessionTest {
 protected:
  // Declines the listing and types the file's name.
  void ChooseFile(std::string_view name) {
    terminal.Type("n");
    terminal.Type(name);
    // Enter ends the name; keys queued after it go to the dump itself.
    terminal.Type("\r");
  }
  // Runs the module; it must come back by itself (Q), not by running out of keys.
  void Run() { EXPECT_FALSE(RunUntilScriptEnds([&] { HexDump(session); })); }

  // Rows count from 1 and k from 0. Each byte takes three columns from column 8 and its glyph one
  // column from 57, so byte 15 has its digits at 8 + 45 = 53 and its glyph at 72.
  std::string DigitsAt(int row, int k) const { return Text(row, DigitsColumn(k), 2); }
  std::string GlyphAt(int row, int k) const { return Text(row, GlyphColumn(k), 1); }

  void ExpectBlankCell(int row, int k) const {
    EXPECT_EQ(DigitsAt(row, k), "  ") << "row " << row << " byte " << k;
    EXPECT_EQ(GlyphAt(row, k), " ") << "row " << row << " byte " << k;
    // The colours are compared as well, since a blank left in a byte's own colours would pass as
    // text.
    EXPECT_EQ(ColoursOf(row, DigitsColumn(k)), kPageColours) << "row " << row << " byte " << k;
    EXPECT_EQ(ColoursOf(row, GlyphColumn(k)), kPageColours) << "row " << row << " byte " << k;
  }
};

TEST_F(HexDumpTest, OpeningScreenAndItsLegend) {
  // Stops at the first question of the file choice, which starts on row 16.
  EXPECT_TRUE(RunUntilScriptEnds([&] { HexDump(session); }));
  EXPECT_EQ(Row(2), std::string(10, ' ') + "╔" + files::Repeat("═", 58) + "╗");
  EXPECT_EQ(Row(4), std::string(10, ' ') + "║" + std::string(23, ' ') + " HEX-DUMP " + std::string(25, ' ') + "║");
  EXPECT_EQ(ColoursOf(4, 36), (Colours{14, 0}));
  EXPECT_EQ(ColoursOf(2, 11), (Colours{14, 0}));
  EXPECT_EQ(ColoursOf(3, 20), (Colours{15, 2}));

  EXPECT_EQ(Row(9), "         The following characters will be marked on color screens:");
  EXPECT_EQ(Row(10), "         -  all ASCII-CODE SIGNS < 31 [▒] (HEX numbers in YELLOW)");
  EXPECT_EQ(Row(11), "         -  all ASCII-CODE SIGNS > 128 in BLUE");
  EXPECT_EQ(Row(12), "         -  the END-of-FILE-SIGN in RED (HEX numbers in RED/BLACK)");
  EXPECT_EQ(Row(14), "            MOVE SCREEN with <PgUP> and <PgDn>  ***  QUIT with <Q>");
  // Only the sample in column 40 takes the colours of a control code; the brackets on either side
  // keep those of the legend.
  EXPECT_EQ(ColoursOf(10, 39), (Colours{15, 2}));
  EXPECT_EQ(ColoursOf(10, 40), (Colours{14, 0}));  // the sample mark
  EXPECT_EQ(ColoursOf(10, 41), (Colours{15, 2}));
  // Columns 43 and 46 are the first and last letters of the word.
  EXPECT_EQ(ColoursOf(11, 43), (Colours{15, 1}));  // BLUE
  EXPECT_EQ(ColoursOf(11, 46), (Colours{15, 1}));
  EXPECT_EQ(ColoursOf(12, 37), (Colours{12, 0}));  // RED
  EXPECT_EQ(ColoursOf(12, 40), (Colours{15, 2}));
  EXPECT_EQ(ColoursOf(20, 1), (Colours{15, 2}));
  EXPECT_EQ(Text(17, 7, 35), "Next, the name of the ORIGINAL file");
}

TEST_F(HexDumpTest, NoNameEndsTheModuleAtOnce) {
  dir.Write("a.txt", "x");
  terminal.Type("n" "\r");
  Run();
  // A dump leaves the viewport reaching down to row 25, so 24 shows that no page was opened.
  EXPECT_EQ(screen.ViewportBottom(), 24);
  EXPECT_TRUE(terminal.ScriptEmpty());
}

TEST_F(HexDumpTest, EachByteShowsItsDigitsGlyphAndColours) {
  struct Case {
    std::uint8_t byte;
    std::string digits;
    std::string glyph;
    Colours colour;
    Colours blackAndWhite;
  };
  const std::vector<Case> cases = {
      {0, "00", "▒", {14, 0}, {15, 0}},          // control codes: yellow on black
      {9, "09", "▒", {14, 0}, {15, 0}},          // a tab is marked, not expanded
      {26, "1A", "▒", {12, 0}, {15, 0}},         // the end-of-file sign: light red
      {31, "1F", "▒", {14, 0}, {15, 0}},         // marked though the legend says "< 31"
      {32, "20", " ", {15, 2}, {15, 0}},         // from here on: its own glyph
      {65, "41", "A", {15, 2}, {15, 0}},
      {127, "7F", "\x7F", {15, 2}, {15, 0}},    // its glyph ⌂ (the cell holds the code)
      {128, "80", "Ç", {15, 2}, {15, 0}},        // still green
      {129, "81", "ü", {15, 1}, {15, 0}},        // from here on: blue
      {255, "FF", "\u00A0", {15, 1}, {15, 0}},
  };
  std::string bytes;
  // The bytes go in table order, so the index of a case is also its place in row 1; the ten of
  // them fit in one row of 16.
  for (const auto& c : cases) bytes.push_back(static_cast<char>(c.byte));
  dir.Write("BYTES.BIN", bytes);

  for (const bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "black and white");
    session.palette = colour ? menus::Palette::Colour() : menus::Palette::BlackAndWhite();
    // The name is typed in lower case and must still find BYTES.BIN. Each run asks for the file
    // again, so it is queued once per palette.
    ChooseFile("bytes.bin");
    terminal.Type("q");
    Run();
    for (std::size_t k = 0; k < cases.size(); ++k) {
      const Case& c = cases[k];
      const int column = static_cast<int>(k);
      const Colours expected = colour ? c.colour : c.blackAndWhite;
      // The braces turn the byte into an int, which a failure message prints as a number and not
      // as a character.
      EXPECT_EQ(DigitsAt(1, column), c.digits) << int{c.byte};
      EXPECT_EQ(GlyphAt(1, column), c.glyph) << int{c.byte};
      EXPECT_EQ(ColoursOf(1, DigitsColumn(column)), expected) << int{c.byte};
      EXPECT_EQ(ColoursOf(1, DigitsColumn(column) + 1), expected) << int{c.byte};
      EXPECT_EQ(ColoursOf(1, GlyphColumn(column)), expected) << int{c.byte};
      // The blank after the digits keeps the page's colours.
      EXPECT_EQ(ColoursOf(1, DigitsColumn(column) + 2).background, colour ? 3 : 0) << int{c.byte};
    }
  }
}

TEST_F(HexDumpTest, PageLayoutStatusRowAndTheScreenLeftOnQuit) {
  dir.Write("ab.txt", "AB\r\n");
  ChooseFile("ab.txt");
  terminal.Type("Q");
  Run();
  // The margin of 7 and four bytes' digits end at column 18; 38 blanks fill up to column 56, just
  // before the glyphs.
  EXPECT_EQ(Row(1), "       41 42 0D 0A" + std::string(56 - 18, ' ') + "AB▒▒");
  EXPECT_EQ(Row(2), "");
  // The name is shown in capitals though it was written and typed in small letters. The text
  // before the hint is padded to 68 columns, so the hint starts at column 69.
  EXPECT_EQ(Row(25), " File <AB.TXT>" + std::string(68 - 14, ' ') + "<Q> to QUIT");
  EXPECT_EQ(ColoursOf(25, 2), kPageColours);
  EXPECT_EQ(ColoursOf(1, 1), kPageColours);
  EXPECT_EQ(ColoursOf(1, 80), kPageColours);
  // The cells after the end of the file are blank in the page's colours.
  ExpectBlankCell(1, 4);
  ExpectBlankCell(24, 15);
  // Quitting neither clears the page nor shrinks the viewport, which is why the dump can still be
  // read after the run.
  EXPECT_EQ(screen.ViewportTop(), 1);
  EXPECT_EQ(screen.ViewportBottom(), 25);
}

TEST_F(HexDumpTest, ALongNameIsCutBeforeTheQuitHint) {
  const std::string name(70, 'N');
  dir.Write(name, "x");
  ChooseFile(name);
  terminal.Type("q");
  Run();
  // 7 characters of lead, 57 of the name's 70, the cut mark with the closing bracket, and 2 blanks
  // make 68, so the hint keeps its usual column.
  EXPECT_EQ(Row(25), " File <" + std::string(57, 'N') + "»>" + std::string(2, ' ') + "<Q> to QUIT");
  EXPECT_EQ(Text(1, 8, 2), "78");  // nothing scrolled
}

TEST_F(HexDumpTest, KeysPageThroughTheFileAndOthersAreIgnored) {
  std::string bytes(3 * 384, 'a');
  // The first byte of the second and of the third page, so that the top left cell tells which page
  // is shown.
  bytes[384] = 'B';
  bytes[768] = 'C';
  dir.Write("pages.bin", bytes);
  ChooseFile("pages.bin");
  terminal.Type("x");
  terminal.PressExtended(platform::scan::kDown);
  terminal.PressExtended(kPageDown);
  terminal.PressExtended(kPageDown);
  terminal.PressExtended(kPageUp);
  terminal.Type("q");
  Run();
  // Page 0 goes to 1, 2 and back to 1, whose first byte is at offset 384.
  EXPECT_EQ(DigitsAt(1, 0), "42");
  EXPECT_EQ(GlyphAt(1, 0), "B");
  EXPECT_EQ(DigitsAt(24, 15), "61");
}

// ---- paging, key by key -----------------------------------------------------

class DumpPagerTest : public testing::SessionTest {
 protected:
  using Action = DumpPager::Action;

  // An extended key arrives as two characters, code 0 and then the scan code. The braces build the
  // string from a list of characters; taken from a plain literal it would end at the zero.
  static std::string Extended(std::uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }
  std::string DigitsAt(int row, int k) const { return Text(row, DigitsColumn(k), 2); }
};

TEST_F(DumpPagerTest, PagingOnFilesOfZero384And385Bytes) {
  struct Step {
    std::uint8_t scanCode;
    Action action;
    std::uint64_t page;
  };
  struct Case {
    std::size_t size;
    std::vector<Step> steps;
  };
  // Each page number is the one expected after the key, and the steps of a row build on each
  // other, so their order matters. 384 bytes still make one page; the 385th opens page 1.
  const std::vector<Case> cases = {
      {0, {{kPageDown, Action::kNothing, 0}, {kEnd, Action::kDrawn, 0}, {kPageUp, Action::kNothing, 0}}},
      {384, {{kPageDown, Action::kNothing, 0}, {kEnd, Action::kDrawn, 0}, {kHome, Action::kNothing, 0}}},
      {385,
       {{kPageDown, Action::kDrawn, 1},
        {kPageDown, Action::kNothing, 1},
        {kPageUp, Action::kDrawn, 0},
        {kEnd, Action::kDrawn, 1},
        {kHome, Action::kDrawn, 0},
        {platform::scan::kDown, Action::kNothing, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    dir.Write("FILE.BIN", std::string(c.size, 'a'));
    files::ByteReader file("FILE.BIN");
    DumpPager pager(screen, file, session.palette);
    EXPECT_EQ(pager.fileSize(), c.size);
    pager.Draw();
    for (const Step& step : c.steps) {
      EXPECT_EQ(pager.HandleKey(Extended(step.scanCode)), step.action) << int{step.scanCode};
      EXPECT_EQ(pager.page(), step.page) << int{step.scanCode};
    }
    // Quitting is only reported to the caller; the pager still answers the keys that follow.
    EXPECT_EQ(pager.HandleKey("q"), Action::kQuit);
    EXPECT_EQ(pager.HandleKey("Q"), Action::kQuit);
    EXPECT_EQ(pager.HandleKey("x"), Action::kNothing);
  }
}

TEST_F(DumpPagerTest, TheSecondPageOf385BytesHoldsOneByte) {
  dir.Write("FILE.BIN", std::string(384, 'a') + "Z");
  files::ByteReader file("FILE.BIN");
  // Set before the pager is made: these are the colours the emptied cells and, after drawing, the
  // screen itself must have.
  screen.SetColors(15, 3);
  DumpPager pager(screen, file, session.palette);
  pager.Draw();
  EXPECT_EQ(DigitsAt(24, 15), "61");
  pager.HandleKey(Extended(kPageDown));
  EXPECT_EQ(DigitsAt(1, 0), "5A");
  EXPECT_EQ(Text(1, GlyphColumn(0), 1), "Z");
  // Everything of the first page has gone.
  EXPECT_EQ(DigitsAt(1, 1), "  ");
  EXPECT_EQ(Text(1, GlyphColumn(1), 1), " ");
  EXPECT_EQ(DigitsAt(24, 15), "  ");
  EXPECT_EQ(ColoursOf(24, DigitsColumn(15)), (Colours{15, 3}));
  EXPECT_EQ(screen.Foreground(), 15);
  EXPECT_EQ(screen.Background(), 3);
}

TEST_F(DumpPagerTest, HomeAndPgUpOnPageZeroDrawNothing) {
  dir.Write("FILE.BIN", std::string(100, 'a'));
  files::ByteReader file("FILE.BIN");
  DumpPager pager(screen, file, session.palette);
  pager.Draw();
  screen.WriteAt(1, DigitsColumn(0), "ZZ");  // a redraw would put "61" back
  pager.HandleKey(Extended(kHome));
  pager.HandleKey(Extended(kPageUp));
  EXPECT_EQ(DigitsAt(1, 0), "ZZ");
  pager.HandleKey(Extended(kEnd));  // End draws even when it stays on the page
  EXPECT_EQ(DigitsAt(1, 0), "61");
}

// ---- a file of several gigabytes ------------------------------------------------

// A sparse file: it takes no disk space, and only the pages shown are read.
void MakeSparseFile(const std::filesystem::path& path, std::uint64_t size,
                    const std::vector<std::pair<std::uint64_t, std::string>>& marks) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  // Lengthening the file this way leaves a hole that reads as zeros, the source of the 00 digits
  // expected below.
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
  for (const auto& [offset, bytes] : marks) {
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
              static_cast<ssize_t>(bytes.size()));
  }
  ::close(fd);
}

TEST_F(HexDumpTest, EndGoesToTheLastPageOfAFileBeyondFourGigabytes) {
  const std::uint64_t size = 5ULL * 1024 * 1024 * 1024 + 1000;
  const std::uint64_t lastPage = size / 384;  // size is not a multiple of 384
  const std::uint64_t lastPageStart = lastPage * 384;
  // For a size that is a multiple of 384 the plain quotient would be one too many, as the 3 GiB
  // case further down shows.
  ASSERT_EQ(LastDumpPage(size), lastPage);
  ASSERT_EQ(size - lastPageStart, 360U);  // 22 full rows and 8 bytes
  // The mark just before the page would appear in its first cell if the page began a byte early.
  MakeSparseFile(dir.path() / "BIG.BIN", size, {{lastPageStart - 1, "<"}, {lastPageStart, "END"}, {size - 1, "!"}});

  ChooseFile("big.bin");
  terminal.PressExtended(kEnd);
  terminal.PressExtended(kPageDown);  // already on the last page
  terminal.Type("q");
  Run();
  EXPECT_EQ(Row(1), "       45 4E 44" + files::Repeat(" 00", 13) + "  END" + files::Repeat("▒", 13));
  // The last byte is number 359 of its page: 22 rows of 16 and then place 7, so row 23.
  EXPECT_EQ(DigitsAt(23, 7), "21");
  EXPECT_EQ(GlyphAt(23, 7), "!");
  ExpectBlankCell(23, 8);
  ExpectBlankCell(24, 0);
}

TEST_F(DumpPagerTest, PgUpFromTheLastPageOfAHugeFile) {
  const std::uint64_t size = 3ULL * 1024 * 1024 * 1024;  // a multiple of 384
  const std::uint64_t lastPageStart = size - 384;
  MakeSparseFile(dir.path() / "BIG.BIN", size, {{lastPageStart - 1, "<"}, {size - 1, ">"}});
  files::ByteReader file("BIG.BIN");
  DumpPager pager(screen, file, session.palette);
  // End draws the page itself, so no first drawing is needed.
  pager.HandleKey(Extended(kEnd));
  // 3 GiB is exactly 8388608 pages, so the last one is number 8388607, and it is full.
  EXPECT_EQ(pager.page(), size / 384 - 1);
  EXPECT_EQ(DigitsAt(24, 15), "3E");
  EXPECT_EQ(pager.HandleKey(Extended(kPageUp)), DumpPager::Action::kDrawn);
  // The last cell of the page before holds the byte just ahead of the last page, so the two pages
  // must join without a gap or an overlap.
  EXPECT_EQ(DigitsAt(24, 15), "3C");
  EXPECT_EQ(pager.HandleKey(Extended(kPageDown)), DumpPager::Action::kDrawn);
  EXPECT_EQ(pager.HandleKey(Extended(kPageDown)), DumpPager::Action::kNothing);
}

}  // namespace
}  // namespace lineforge::viewers
