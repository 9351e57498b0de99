/*
 * These tests check the replacing and removing of byte codes on three levels: the table applied to
 * a block of memory, the copy of a whole file, and the dialogue that collects the entries. The
 * expected bytes come from written-out cases or from a simple search through the entries for each
 * byte, which the fast table must match in every scan set. One rule runs through them: a byte is
 * looked up once, the first matching entry decides, and the result is not looked up again. The
 * dialogue tests queue all keys first, then run and read the screen or the copy.
 */
#include "cleaning/code_filter.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/errors.hpp"
#include "files/text.hpp"
#include "support/core_runs.hpp"
#include "support/session_fixture.hpp"

namespace lineforge::cleaning {
namespace {

using testing::Colours;

// The pairs are stored in the order given, which matters because the first entry for a code wins.
// entryCount is both the next free place and the final number, so it has to start at 0.
CodeFilterOptions Entries(std::initializer_list<std::pair<int, int>> pairs) {
  CodeFilterOptions options;
  for (const auto& [from, to] : pairs) {
    options.fromCodes[static_cast<std::size_t>(options.entryCount)] = static_cast<std::int16_t>(from);
    options.toCodes[static_cast<std::size_t>(options.entryCount)] = static_cast<std::int16_t>(to);
    ++options.entryCount;
  }
  return options;
}

std::string Applied(const CodeFilterOptions& options, std::string bytes) {
  // Apply works in place and returns how many bytes remain after removals; the resize cuts off
  // what is left behind them.
  bytes.resize(CodeTable(options).Apply(bytes.data(), bytes.size()));
  return bytes;
}

// The copy as described: each byte looked up in the entries in order.
std::string FilteredByByte(const CodeFilterOptions& options, std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    // A code that no entry names keeps this value and passes unchanged.
    int result = code;
    for (int i = 0; i < options.entryCount; ++i) {
      if (options.fromCodes[static_cast<std::size_t>(i)] == code) {
        // Removal becomes -1 because 0 is also a valid result: a zero byte without an entry must
        // still be copied.
        result = options.toCodes[static_cast<std::size_t>(i)] == 0 ? -1 : options.toCodes[static_cast<std::size_t>(i)];
        // Stopping at the first match makes later duplicates ineffective and keeps a replacement
        // from being replaced again.
        break;
      }
    }
    if (result >= 0) out += static_cast<char>(result);
  }
  return out;
}

TEST(CodeTable, Cases) {
  struct Case {
    const char* what;
    CodeFilterOptions options;
    std::string input;
    std::string expected;
  };
  // The sixteen bytes with "xAB" behind them make 19, so the same rule is tested on a longer
  // stretch and on a short remainder.
  const std::string sixteen = "ABABABABABABABAB";
  // With A to B and B to C, "AB" must give "BC"; applying the entries one after the other would
  // give "CC". An entry that maps A to itself still counts as the first match and blocks the later
  // one.
  const std::vector<Case> cases = {
      {"no chaining", Entries({{65, 66}, {66, 67}}), "AB", "BC"},
      {"no chaining in a block", Entries({{65, 66}, {66, 67}}), sixteen + "xAB", "BCBCBCBCBCBCBCBCxBC"},
      {"the first entry for a code wins", Entries({{65, 66}, {65, 67}}), "AAA", "BBB"},
      {"an unchanged first entry still wins", Entries({{65, 65}, {65, 66}}), "A", "A"},
      {"0 removes", Entries({{65, 0}}), "BANANA AND A BANDANA BAND", "BNN ND  BNDN BND"},
      {"code 26 is copied", Entries({{65, 66}}), std::string("a\x1A" "A\x1A", 4), std::string("a\x1A" "B\x1A", 4)},
      {"code 0 can be replaced", Entries({{0, 32}}), std::string("a\0b", 3), "a b"},
      {"codes above 127", Entries({{255, 1}, {128, 0}}), "\xFF\x80x\xFF", "\x01x\x01"},
      {"replace and remove together", Entries({{13, 0}, {10, 32}}), "one\r\ntwo\r\n" + sixteen, "one two " + sixteen},
      {"no entries", Entries({}), "unchanged\r\n", "unchanged\r\n"},
  };
  testing::ForEachScanSet([&] {
    for (const Case& c : cases) EXPECT_EQ(Applied(c.options, c.input), c.expected) << c.what;
  });
}

TEST(CodeTable, AgreesWithTheEntryByEntryRuleOnRandomData) {
  std::mt19937 random(8);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<int> fewBytes(0, 15);  // often matches, duplicates
  for (int round = 0; round < 300; ++round) {
    CodeFilterOptions options;
    // The number of entries runs from 0 up to the maximum and starts over.
    options.entryCount = round % (kMaxCodePairs + 1);
    for (int i = 0; i < options.entryCount; ++i) {
      options.fromCodes[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(fewBytes(random));
      // In every third round the new codes come from the same 0 to 15 as the old ones. Results are
      // then often old codes of other entries, where a second lookup would show, and 0, the
      // removal, is frequent.
      options.toCodes[static_cast<std::size_t>(i)] =
          static_cast<std::int16_t>(round % 3 == 0 ? fewBytes(random) : anyByte(random));
    }
    // The length equals the round, so each length from 0 to 299 occurs once.
    std::string bytes(static_cast<std::size_t>(round), '\0');
    for (char& c : bytes) c = static_cast<char>(round % 2 == 0 ? fewBytes(random) : anyByte(random));
    testing::ForEachScanSet([&] { ASSERT_EQ(Applied(options, bytes), FilteredByByte(options, bytes)) << "round " << round; });
  }
}

TEST(FilterCodes, WholeFileThroughEveryChunkAndBufferSize) {
  testing::TempDir dir;
  std::string original;
  for (int i = 0; i < 40; ++i) original += "Line " + std::to_string(i) + ": ABBA\x1A\r\n";
  original += "\r\rno line end";
  dir.Write("in.bin", original);
  // Code 10 becomes 13 while 13 is removed. The new returns must survive, which they would not if
  // results were looked up again.
  const CodeFilterOptions options = Entries({{65, 66}, {66, 67}, {13, 0}, {10, 13}});
  std::vector<std::int32_t> expectedLines;
  // The 40 lines hold one return each and two more follow, 42 in all. Counting starts at 1, so the
  // reports run from 2 to 43, one for each return even when a chunk holds several.
  for (int line = 2; line <= 43; ++line) expectedLines.push_back(line);

  testing::ForEachScanSet([&] {
    // The size is used for the reader, the writer and the chunk alike. Sizes 16 and 17 put the
    // boundaries at and just past a multiple of 16, and size 1 puts one after each byte.
    for (const std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{16}, std::size_t{17}, kFilterChunkSize}) {
      SCOPED_TRACE("size " + std::to_string(size));
      files::ByteReader reader("in.bin", size);
      files::ByteWriter writer("out.bin", files::ByteWriter::Mode::kWrite, size);
      std::vector<std::int32_t> lines;
      FilterCodes(reader, writer, options, [&](std::int32_t line) { lines.push_back(line); }, size);
      // Closing comes before the read so that buffered bytes have reached the file.
      writer.Close();
      const std::string copy = dir.Read("out.bin");
      EXPECT_EQ(copy, FilteredByByte(options, original));
      // Every byte 13 removed, nothing added.
      EXPECT_EQ(copy.size(), original.size() - 42);
      EXPECT_EQ(copy.substr(0, 20), "Line 0: BCCB\x1A\r" "Line 1");
      // The line number counts the returns read, though the copy has none.
      EXPECT_EQ(lines, expectedLines);
    }
  });
}

// ---- The dialogue -----------------------------------------------------------

class CodeFilterTest : public testing::SessionTest {
 protected:
  void SetUp() override { dir.Write("IN.BIN", "AB\r\nBA\r\n\x1A"); }
  void Run() { CodeFilter(session); }
  // The usual file choice and the answer to the confirmation it leaves.
  void TypeFiles(std::string_view confirmation) {
    terminal.Type(testing::FileChoiceKeys("in.bin", "out"));
    terminal.Type(confirmation);
  }
};

TEST_F(CodeFilterTest, ScreenAndEntryRows) {
  // An entry takes two rows, the code above its replacement. The keys stop after the second code,
  // so row 12 is seen before it gets its final form.
  terminal.Type("65\r" "66\r" "7\r");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_EQ(Row(1), " ╔" + files::Repeat("═", 76) + "╗");
  EXPECT_EQ(Row(2), " ║" + std::string(35, ' ') + "FILTER" + std::string(35, ' ') + "║");
  EXPECT_EQ(Text(4, 14, 54), "<FILTER> will replace up to 12 different ASCII - CODES");
  EXPECT_EQ(Text(5, 14, 53), "with any other ASCII-CODE SIGNS also in BINARY FILES.");
  EXPECT_EQ(Text(6, 7, 66), "********** Input of ASCII-CODE >0< ELIMINATES the sign ***********");
  EXPECT_EQ(Text(7, 7, 66), "********** Input of numbers > 255 will terminate input ***********");
  EXPECT_EQ(Row(8), " ╚" + files::Repeat("═", 76) + "╝");
  EXPECT_EQ(Row(9), "");
  EXPECT_EQ(Row(10), "     1.   CODE to be replaced (0-255) :   65");
  EXPECT_EQ(Row(11), std::string(16, ' ') + " REPLACE with (0-255) :" + std::string(8, ' ') + " 66");
  EXPECT_EQ(Row(12), "     2.   CODE to be replaced (0-255) :   7");  // still being typed
  EXPECT_EQ(ColoursOf(1, 1), (Colours{12, 0}));
  EXPECT_EQ(ColoursOf(7, 5), (Colours{12, 0}));
  EXPECT_EQ(ColoursOf(9, 1), (Colours{0, 7}));
  EXPECT_EQ(ColoursOf(10, 5), (Colours{15, 5}));
  EXPECT_EQ(ColoursOf(10, 41), (Colours{0, 7}));
  EXPECT_EQ(ColoursOf(10, 43), (Colours{15, 5}));  // the value in number form
  EXPECT_EQ(ColoursOf(10, 46), (Colours{0, 7}));   // blanked behind it
  EXPECT_EQ(ColoursOf(11, 17), (Colours{15, 4}));
  EXPECT_EQ(ColoursOf(11, 49), (Colours{15, 4}));
  EXPECT_EQ(ColoursOf(11, 60), (Colours{0, 7}));
}

TEST_F(CodeFilterTest, BlackAndWhiteScreen) {
  // The palette has to be set before Run draws anything. Here both kinds of entry row share one
  // colour, while the gap between text and value stays as it was.
  session.palette = menus::Palette::BlackAndWhite();
  terminal.Type("65\r" "66\r");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_EQ(ColoursOf(2, 38), (Colours{15, 0}));
  EXPECT_EQ(ColoursOf(10, 5), (Colours{15, 0}));
  EXPECT_EQ(ColoursOf(11, 17), (Colours{15, 0}));
  EXPECT_EQ(ColoursOf(10, 41), (Colours{0, 7}));
}

TEST_F(CodeFilterTest, CopiesTheFileThroughTheTable) {
  // A REPLACE value above 255 in entry 3 keeps entries 1 and 2.
  terminal.Type("65\r" "66\r" "66\r" "67\r" "67\r" "300\r");
  terminal.Type("y");
  TypeFiles("y");
  terminal.Type("k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  // The end sign was in the original and is copied like any other byte; the filter adds none of
  // its own.
  EXPECT_EQ(dir.Read("OUT.ASC"), "BC\r\nCB\r\n\x1A");
  // The confirmation of the file dialog was on row 11.
  EXPECT_EQ(Row(11), "        The COPY <OUT.ASC> has been created !");
  EXPECT_EQ(Row(12), "");
  EXPECT_EQ(Row(13), "          The procedure <FILTER> has been completed successfully !");
  EXPECT_EQ(Row(14), "");
  EXPECT_EQ(Text(15, 30, 23), "Continue with any key !");
}

TEST_F(CodeFilterTest, AValueAbove255InTheReplaceFieldEndsTheTable) {
  // The value 300 drops the whole of entry 2, including the code 67 already typed.
  terminal.Type("65\r" "66\r" "67\r" "300\r");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  // Both rows of entry 2 blanked; the confirmation takes the first of them.
  EXPECT_EQ(Row(12), std::string(23, ' ') + " Input CORRECT  [<Q> to Quit] " + std::string(12, ' ') + " (Yes/No) ?");
  EXPECT_EQ(Row(13), "");
  EXPECT_EQ(ColoursOf(12, 24), (Colours{14, 0}));
  EXPECT_EQ(ColoursOf(13, 20), (Colours{0, 7}));
}

TEST_F(CodeFilterTest, AValueAbove255AsALaterCodeEndsTheTable) {
  terminal.Type("65\r" "66\r" "300\r");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_EQ(Row(12), "");  // the entry row, blanked
  EXPECT_EQ(Row(13), "");
  // Ended from the code field, the confirmation comes on row 14, below both rows of the unfinished
  // entry. Ended from the REPLACE field, it takes row 12.
  EXPECT_EQ(Text(14, 24, 30), " Input CORRECT  [<Q> to Quit] ");
}

TEST_F(CodeFilterTest, AFirstCodeAbove255Cancels) {
  // With no entry there is nothing to confirm, so the one key left is for the closing message.
  terminal.Type("300\r" "k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(Row(10), "");
  EXPECT_EQ(Row(11), "");
  EXPECT_EQ(Row(12), std::string(27, ' ') + "*** INPUT CANCELLED ***");
  EXPECT_EQ(Text(13, 30, 23), "Continue with any key !");
  EXPECT_EQ(terminal.tones().size(), 8U);  // the falling chirp
}

TEST_F(CodeFilterTest, NoStartsAgainWithNewEntries) {
  terminal.Type("65\r" "66\r" "300\r" "n");
  terminal.Type("66\r" "none\r" "300\r" "y");  // no digits: 0, which removes
  TypeFiles("y");
  terminal.Type("k");
  Run();
  // The A stays because the first table, with A to B, is forgotten; only the second one, which
  // removes B, is applied.
  EXPECT_EQ(dir.Read("OUT.ASC"), "A\r\nA\r\n\x1A");
}

// A value above 255 normally ends the input, but one that does not fit in 16 bits with a sign
// raises an error that leaves Run. FAIL is reached only if Run returns normally.
TEST_F(CodeFilterTest, ANumberAbove32767IsAnOverflow) {
  terminal.Type("65\r" "40000\r");
  try {
    Run();
    FAIL();
  } catch (const TrappedError& e) {
    EXPECT_EQ(e.number, error::kOverflow);
  }
}

TEST_F(CodeFilterTest, QuitOrNoEntriesCancel) {
  // The second set of keys gives a code without a replacement, so the entry is dropped and the "y"
  // confirms an empty table, which counts as a cancellation.
  for (const char* keys : {"65\r" "66\r" "300\r" "q", "65\r" "300\r" "y"}) {
    terminal.Type(keys);
    terminal.Type("k");
    Run();
    EXPECT_TRUE(terminal.ScriptEmpty());
    EXPECT_FALSE(dir.Exists("OUT.ASC"));
    // The two ways end on different rows, so the message is searched for and the rest is checked
    // relative to it.
    const int row = FindRow("The procedure <FILTER> has been cancelled by user.");
    ASSERT_NE(row, 0) << keys;
    EXPECT_EQ(Text(row, 20, 10), "The proced");
    EXPECT_EQ(Row(row + 1), "");
    EXPECT_EQ(Text(row + 2, 30, 23), "Continue with any key !");
  }
}

TEST_F(CodeFilterTest, AnythingButYesAtTheFileConfirmationCancels) {
  terminal.Type("65\r" "66\r" "300\r" "y");
  TypeFiles("n");
  terminal.Type("k");
  Run();
  EXPECT_FALSE(dir.Exists("OUT.ASC"));
  EXPECT_EQ(Row(11), "");  // the question row, blanked
  EXPECT_EQ(Row(12), std::string(19, ' ') + "The procedure <FILTER> has been cancelled by user.");
  EXPECT_EQ(Text(14, 30, 23), "Continue with any key !");
}

TEST_F(CodeFilterTest, AnEmptyFileNameEndsAtOnce) {
  terminal.Type("65\r" "66\r" "300\r" "y" "n" "\r");
  // Unlike the other ways out, this one shows no message and waits for no key, so the script has
  // no "k".
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(FindRow("cancelled"), 0);
  EXPECT_EQ(FindRow("Continue"), 0);
}

TEST_F(CodeFilterTest, TwelveEntriesAreAllApplied) {
  // Codes 97 to 108 become 65 to 76, a to l in capitals. No value above 255 follows, since the
  // table is full after the twelfth entry and the next key already answers the confirmation.
  for (int i = 1; i <= 12; ++i) terminal.Type(std::to_string(96 + i) + "\r" + std::to_string(64 + i) + "\r");
  terminal.Type("y");
  TypeFiles("y");
  terminal.Type("k");
  // This replaces the file from SetUp and must come before Run, which reads it.
  dir.Write("IN.BIN", "abcdefghijklmnop");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(dir.Read("OUT.ASC"), "ABCDEFGHIJKLmnop");
}

TEST_F(CodeFilterTest, TheScrolledScreenHoldsAllTwelveEntries) {
  for (int i = 1; i <= 12; ++i) terminal.Type(std::to_string(i) + "\r" + std::to_string(100 + i) + "\r");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  // Entries 1 to 7 moved up nine rows, from row 10 to row 1; entry 8 came
  // on row 15 and entry 12 ended on row 24.
  EXPECT_EQ(Row(1), "     1.   CODE to be replaced (0-255) :   1");
  // Entry 7 began on row 10 + 6 * 2 = 22 with its replacement on row 23; nine rows up, that is row
  // 14.
  EXPECT_EQ(Text(14, 49, 4), "107 ");
  EXPECT_EQ(Row(15), "     8.   CODE to be replaced (0-255) :   8");
  EXPECT_EQ(Row(21), "     11.  CODE to be replaced (0-255) :   11");
  EXPECT_EQ(Row(23), "     12.  CODE to be replaced (0-255) :   12");
  EXPECT_EQ(Text(24, 48, 5), " 112 ");
  EXPECT_EQ(Text(25, 24, 30), " Input CORRECT  [<Q> to Quit] ");
  EXPECT_EQ(ColoursOf(16, 1), (Colours{0, 7}));
}

}  // namespace
}  // namespace lineforge::cleaning
