/*
 * Files of chosen bytes go through EliminateCodes and come back as strings, which are compared
 * with written-out results or with a plain model of the same rules. The fixed cases hold both the
 * real code and the model to the same literals, and the random test then uses the model as its
 * yardstick. Buffer sizes vary so that a run of line ends or controls is also met across a buffer
 * edge. The dialogue tests feed scripted keys and read the screen or the copy; where a script runs
 * out, the dialogue stops at its next question, and the next run starts from the first one again.
 */
#include "cleaning/printer_code_eliminator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "files/text.hpp"
#include "platform/scan/block_marks.hpp"
#include "support/byte_filter_models.hpp"
#include "support/core_runs.hpp"
#include "support/session_fixture.hpp"

namespace lineforge::cleaning {
namespace {

using namespace std::string_literals;
using testing::Colours;
using testing::EliminatedByTheRules;

// Starts from the default options and applies one change, so a case names just what differs. The
// change may also overwrite the whole object, as the cases built on Replacing do.
template <typename Change>
PrinterCodeOptions With(Change&& change) {
  PrinterCodeOptions options;
  change(options);
  return options;
}

// With code 0 the controls vanish, with 13 they become CR LF, and with another code they become
// that byte. The reduce flag decides how a run comes out under 13: two controls in a row give two
// pairs without it and one pair with it.
PrinterCodeOptions Replacing(int code, bool reduce = false) {
  return With([&](PrinterCodeOptions& o) {
    o.replaceControls = true;
    o.replacementCode = static_cast<std::int16_t>(code);
    o.reducePairs = reduce;
  });
}

// The size goes both to the file helper and to EliminateCodes, so a size of 1 puts a buffer edge
// between every two bytes.
std::string Eliminated(const testing::TempDir& dir, std::string_view original, const PrinterCodeOptions& options,
                       std::size_t bufferSize, const files::LineProgress& progress = {}) {
  return testing::CopyThrough<files::ByteReader, files::ByteWriter>(
      dir, original, bufferSize, [&](auto& in, auto& out) { EliminateCodes(in, out, options, progress, bufferSize); });
}

TEST(EliminateCodes, TheRulesInOrderWhereverTheBuffersEnd) {
  struct Case {
    const char* what;
    std::string original;
    PrinterCodeOptions options;
    std::string copy;
  };
  const auto reduce = With([](auto& o) { o.reducePairs = true; });
  const auto tabs = [](int blanks) {
    return With([&](auto& o) {
      o.treatTabs = true;
      o.blanksPerTab = static_cast<std::int16_t>(blanks);
    });
  };
  // The CR LF at the end is added after the reduction and does not count as part of a run, which
  // is why "a\r\n" ends in two pairs even when pairs are reduced. Literals such as "\x1A" "b" are
  // split because b is a hex digit and would be read as part of the escape. The s suffix keeps the
  // NUL at the end, which a plain literal would lose on its way into the string.
  const std::vector<Case> cases = {
      {"CR LF always added, a second pair after one", "a\r\n", reduce, "a\r\n\r\n"},
      {"an empty file gives CR LF", "", reduce, "\r\n"},
      {"three pairs reduced to one", "a\r\n\r\n\r\nb", reduce, "a\r\nb\r\n"},
      {"a tab, a form feed or a control does not end the run", "a\r\n\t\r\n\f\x01\r\nb", reduce,
       "a\r\n\t\f\x01" "b\r\n"},
      {"only a byte of 32 or more ends it", "\r\n \r\n", reduce, "\r\n \r\n\r\n"},
      {"controls as CR LF, once per run", "x\x01\x02\x03\ry", Replacing(13, true), "x\r\ny\r\n"},
      {"controls as CR LF, each", "x\x01\x02y", Replacing(13), "x\r\n\r\ny\r\n"},
      {"controls removed, tab untouched", "a\tb\x01\x1B\x1F" "c\0"s, Replacing(0), "a\tbc\r\n"},
      {"controls as another code", "\x01\x1B", Replacing(42), "**\r\n"},
      {"a replacement is not handled again", "\x01", With([](auto& o) {
         // This assignment replaces every option, so it has to come before the single settings.
         // Code 1 becomes 12 here and stays in the copy although form feeds are dropped: the drop
         // looks at bytes that were read, not at replacements.
         o = Replacing(12);
         o.dropFormFeeds = true;
       }),
       "\f\r\n"},
      {"a control replaced by a tab stays a tab", "\x01\t", With([](auto& o) {
         // The first tab in the copy is the replaced code 1; the tab that was read becomes one
         // blank.
         o = Replacing(9);
         o.treatTabs = true;
         o.blanksPerTab = 1;
       }),
       "\t \r\n"},
      {"controls left", "\x01\x02", PrinterCodeOptions{}, "\x01\x02\r\n"},
      {"tab as four blanks", "a\tb", tabs(4), "a    b\r\n"},
      {"tab as one blank", "a\t\tb", tabs(1), "a  b\r\n"},
      {"tab removed", "a\tb", tabs(0), "ab\r\n"},
      {"CR and LF removed", "a\r\nb\r\n", With([](auto& o) {
         // Both codes are dropped from the input, yet the copy ends in CR LF, because the closing
         // pair does not pass through these options.
         o.dropCarriageReturns = true;
         o.dropLineFeeds = true;
       }),
       "ab\r\n"},
      {"form feed removed", "a\fb", With([](auto& o) { o.dropFormFeeds = true; }), "ab\r\n"},
      {"an end sign inside is copied", "a\x1A" "b", PrinterCodeOptions{}, "a\x1A" "b\r\n"},
      {"end signs removed", "a\x1A" "b\x1A", With([](auto& o) { o.dropEndOfFile = true; }), "ab\r\n"},
      {"end signs as line ends", "a\x1A" "b", With([](auto& o) { o.endOfFileToLineEnd = true; }), "a\r\nb\r\n"},
      {"high bits cleared first: 141 is a CR, 225 an a", "\xE1" "b\x8D\x8A\x8D\x8A", With([](auto& o) {
         // Clearing the high bit takes 128 off: 225 gives 97, 141 gives 13 and 138 gives 10. The
         // line then reads "ab" with two pairs, which shrink to one before the closing pair is
         // added.
         o.wordStarToAscii = true;
         o.reducePairs = true;
       }),
       "ab\r\n\r\n"},
      {"a cleared high bit can make a control", "\x81\x89", With([](auto& o) {
         // 129 becomes 1 and is removed as a control, while 137 becomes 9, a tab, which the
         // replacement leaves alone. Were the bits cleared after the controls are handled, the 1
         // would stay in the copy.
         o = Replacing(0);
         o.wordStarToAscii = true;
       }),
       "\t\r\n"},
  };
  testing::ForEachCoreRun([&](std::size_t bufferSize) {
    testing::TempDir dir;
    for (const Case& c : cases) {
      EXPECT_EQ(Eliminated(dir, c.original, c.options, bufferSize), c.copy) << c.what;
      // Holds the model to the same literals; without this, an error in the model would surface in
      // the random test as a mismatch of the real code.
      EXPECT_EQ(EliminatedByTheRules(c.original, c.options), c.copy) << c.what << " (the rules themselves)";
    }
  });
}

// Runs of line ends longer than a 16-bit count: a wrapped count would let a
// second pair through.
TEST(EliminateCodes, LongRunsStayReduced) {
  testing::TempDir dir;
  // All 70,000 zero bytes are controls in one run, so they give one pair, and the end of the file
  // adds the other.
  EXPECT_EQ(Eliminated(dir, std::string(70'000, '\0'), Replacing(13, true), files::kDefaultBufferSize), "\r\n\r\n");
  // The run of returns spans seventy buffers of 1000 bytes, so what is known about the run must
  // carry over from one buffer to the next. One return of the run is kept.
  EXPECT_EQ(Eliminated(dir, std::string(70'000, '\r') + "x", With([](auto& o) { o.reducePairs = true; }), 1000),
            "\rx\r\n");
}

TEST(EliminateCodes, AgreesWithTheRulesOnRandomBytes) {
  // Every set of the scan kit: the fast ones are held to the plain one.
  testing::ForEachScanSet([&] {
    // Seeded inside the callback, so each scan set gets the same files, options and buffer sizes.
    std::mt19937 random(6);
    // The length is given because the alphabet holds a NUL. With the high bit cleared, the last
    // six bytes turn into CR, LF, a, the end sign, a tab and code 1, so they reach the same rules
    // by another way.
    const std::string alphabet("ab \t\n\f\r\x1A\x01\0\x1B\x8D\x8A\xE1\x9A\x89\x81", 17);
    testing::TempDir dir;
    for (int round = 0; round < 300; ++round) {
      PrinterCodeOptions o;
      const auto flip = [&] { return random() % 2 == 0; };
      o.replaceControls = flip();
      // 9, 10 and 12 have options of their own, so these values test that a replacement is not
      // handled a second time.
      o.replacementCode = static_cast<std::int16_t>(std::vector<int>{0, 13, 42, 9, 12, 10}[random() % 6]);
      o.treatTabs = flip();
      o.blanksPerTab = static_cast<std::int16_t>(random() % 4);
      o.dropLineFeeds = flip();
      o.dropCarriageReturns = flip();
      o.reducePairs = flip();
      o.dropFormFeeds = flip();
      o.dropEndOfFile = flip();
      // The two treatments of the end sign exclude each other, so the second is drawn only when
      // the first is off.
      o.endOfFileToLineEnd = !o.dropEndOfFile && flip();
      o.wordStarToAscii = flip();
      const std::string original = testing::RandomText(random, alphabet, random() % 400);
      // The five sizes take turns, sixty rounds each. The smallest cut every run apart, while 4096
      // holds a whole file of at most 399 bytes.
      const std::size_t chunk = std::vector<std::size_t>{1, 5, 64, 100, 4096}[round % 5];
      ASSERT_EQ(Eliminated(dir, original, o, chunk), EliminatedByTheRules(original, o)) << "round " << round;
    }
  });
}

TEST(EliminateCodes, TheLineNumberCountsCarriageReturnsAsRead) {
  testing::TempDir dir;
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, files::kDefaultBufferSize}) {
    std::vector<std::int64_t> lines;
    const auto options = With([](auto& o) {
      o.dropCarriageReturns = true;
      o.wordStarToAscii = true;
    });
    // Three returns are read, one of them as 141 with its high bit set, so the last line number is
    // 1 + 3 = 4. They count although the options drop them from the copy.
    Eliminated(dir, "a\rb\x8D" "c\r", options, chunk, [&](std::int64_t line) { lines.push_back(line); });
    ASSERT_FALSE(lines.empty()) << chunk;
    EXPECT_EQ(lines.back(), 4) << chunk;
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end())) << chunk;
    // With one byte per buffer the first report can cover just one return; a larger buffer may
    // take in several before it reports.
    if (chunk == 1) {
      EXPECT_EQ(lines.front(), 2);  // the line after the first return is line 2
    }
  }
}

// ---- The dialogue -----------------------------------------------------------

class EliminatorDialogue : public testing::SessionTest {
 protected:
  // A doubled line end, a control and an end sign: something for the reducing, the replacing and
  // the end sign options to act on.
  void SetUp() override { dir.Write("IN.TXT", "one\r\n\r\n\x01two\x1A"); }
  void Run() { PrinterCodeEliminator(session); }
  // For looking at the screen while a question is open. A test that calls Run directly has to
  // supply keys up to the dialogue's end.
  bool RunUntilWaiting() { return RunUntilScriptEnds([&] { Run(); }); }
  // Every question after the first answered No: tabs, LF, CR, reduce, FF,
  // EOF, EOF as CR LF, WordStar.
  static constexpr const char* kNoMore = "nnnnnnnn";
};

TEST_F(EliminatorDialogue, Screen) {
  EXPECT_TRUE(RunUntilWaiting());
  // Two corners and 78 strokes fill the 80 columns. Rows and columns are counted from 1, and a box
  // character counts as one column.
  EXPECT_EQ(Row(1), "╔" + files::Repeat("═", 78) + "╗");
  EXPECT_EQ(Text(2, 21, 40), "ELIMINATE or REPLACE ASCII PRINTER CODES");
  EXPECT_EQ(Text(4, 1, 80), "║  ******* ELIMINATE or REPLACE ASCII PRINTER CODES in ANY TEXT FILE ********  ║");
  EXPECT_EQ(Text(5, 12, 59), "Eliminate or replace all ASCII-CODES < 32 in any text file.");
  EXPECT_EQ(Text(9, 2, 76), "  ********  Option to transform WORDSTAR-Format into ASCII-Format  *********");
  EXPECT_EQ(Row(10), "╚" + files::Repeat("═", 78) + "╝");
  EXPECT_EQ(ColoursOf(5, 12), (Colours{14, 0}));
  EXPECT_EQ(Row(12), "   ELIMINATE ALL ASCII-CODES < 32 except ASCII-CODES 9, 10, 12, 13, 26");
  EXPECT_EQ(Row(13), "    or REPLACE these signs with an other ASCII-CODE SIGN" + std::string(9, ' ') + " (Yes/No) ?");
  EXPECT_EQ(ColoursOf(13, 5), (Colours{15, 2}));
  EXPECT_EQ(ColoursOf(20, 40), (Colours{15, 2}));
}

TEST_F(EliminatorDialogue, ReplacementCodeMessages) {
  struct Case {
    const char* typed;
    const char* message;
  };
  // 1000 is the announced input for no change, and 300, which does not fit in a byte, is treated
  // the same way.
  const Case cases[] = {
      {"0", "   Every ASCII-CODE < 32 (except 9,10,12,13,26) will be ELIMINATED"},
      {"13", "   Every ASCII-CODE < 32 (exc. 9,10,12,13,26) will be replaced with <CR>+<LF>"},
      {"1000", "                   NO CHANGES will be made !"},
      {"300", "                   NO CHANGES will be made !"},
      {"7", "   All ASCII-CODES < 32 (exc. 9,10,12,13,26) will be replaced with CODE <7>"},
  };
  for (const Case& c : cases) {
    terminal.Type(std::string("y") + c.typed + "\r");
    EXPECT_TRUE(RunUntilWaiting());
    EXPECT_EQ(Row(17), c.message) << c.typed;
    EXPECT_EQ(Text(18, 4, 45), "ELIMINATE or REPLACE TAB [CODE 9] with SPACES") << c.typed;
  }
  // Still the screen of the last case: after the Yes, row 12 carries a different wording from the
  // one the first question showed.
  EXPECT_EQ(Text(12, 4, 65), "ELIMINATE ASCII-CODES < 32  (except ASCII-CODE 9, 10, 12, 13, 26)");
  EXPECT_EQ(Row(16), "     - Input of <1000> does NOT change ASCII-CODE signs < 32 !");
}

TEST_F(EliminatorDialogue, TabQuestionAndItsMessage) {
  // 120 is cut down to the upper limit of 80, and 0 means removal.
  for (const auto& [typed, message] : {std::pair{"0", "<TAB> signs will be ELIMINATED!"},
                                       std::pair{"4", "<TAB> will be replaced with 4 SPACES !"},
                                       std::pair{"120", "<TAB> will be replaced with 80 SPACES !"}}) {
    terminal.Type(std::string("n" "y") + typed + "\r");
    EXPECT_TRUE(RunUntilWaiting());
    // The prompt takes 72 of the 73 columns read, so just the first typed digit is compared: "120"
    // is checked as "1".
    EXPECT_EQ(Text(15, 4, 73), "How many SPACES to REPLACE one TAB-CODE 9 [>0< to eliminate] (1-80)  ?  " + std::string(typed).substr(0, 1));
    EXPECT_EQ(Row(16), std::string(16, ' ') + message);
  }
}

TEST_F(EliminatorDialogue, NoChangesCancels) {
  // Code 1000 and eight times No leave nothing to do, so the dialogue ends before it asks for a
  // file; the k answers the closing message.
  terminal.Type("y" "1000\r" + std::string(kNoMore) + "k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  const int row = FindRow("NO CHANGES had been entered *** Procedure CANCELLED !");
  // FindRow gives 0 for a text that is not on the screen, so this must hold before the row is
  // used.
  ASSERT_NE(row, 0);
  EXPECT_EQ(Text(row, 18, 10), "NO CHANGES");
  EXPECT_EQ(Text(row + 1, 30, 23), "Continue with any key !");
  EXPECT_FALSE(Shows("FILE NAME"));
}

TEST_F(EliminatorDialogue, BothLineEndsDroppedReducesWithoutAsking) {
  // No to controls and tabs, Yes to LF and CR. The question about reducing is passed over, and the
  // form feed is asked about next.
  terminal.Type("n" "n" "y" "y");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_FALSE(Shows("REDUCE multiple"));
  EXPECT_TRUE(Shows("ELIMINATE ASCII-CODE 12 <FF> = FORM FEED"));
}

TEST_F(EliminatorDialogue, ThroughToTheCopyWithTheEndSign) {
  // Controls removed, pairs reduced, end signs removed; the code 26 asked for at the end.
  terminal.Type("y" "0\r" "n" "n" "n" "y" "n" "y" "n" + testing::FileChoiceKeys("in.txt", "out") + "y" "y" "k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  // The seven answers after the code are one fewer than kNoMore has, because Yes to removing end
  // signs skips the question about turning them into CR LF. The 26 at the end is therefore the
  // newly added one, and it stands after the closing pair.
  EXPECT_EQ(dir.Read("OUT.ASC"), "one\r\ntwo\r\n\x1A");
  const int row = FindRow("The COPY <OUT.ASC> has been created!");
  ASSERT_NE(row, 0);
  EXPECT_EQ(Text(row, 9, 10), "The COPY <");
  EXPECT_EQ(Text(22, 30, 23), "Continue with any key !");
}

TEST_F(EliminatorDialogue, TheEndSignQuestionComesWithTheCopyClosed) {
  const std::string keys = "y" "0\r" + std::string(kNoMore) + testing::FileChoiceKeys("in.txt", "out") + "y";
  terminal.Type(keys);
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(22), "    CLOSE the file with an ASCII-CODE [26] <End-of-File>" + std::string(9, ' ') + " (Yes/No) ?");
  EXPECT_TRUE(screen.frame().cursorVisible);
  EXPECT_EQ(dir.Read("OUT.ASC"), "one\r\n\r\ntwo\x1A\r\n");  // all written before the question
  // The first run was abandoned at the question, so the whole script is typed again with the last
  // two answers added. No leaves the copy as it was; the 26 inside it comes from the original.
  terminal.Type(keys + "n" "k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(dir.Read("OUT.ASC"), "one\r\n\r\ntwo\x1A\r\n");
}

TEST_F(EliminatorDialogue, NoAtTheConfirmationAsksEverythingAgainQuitEnds) {
  // The n at the end of the first script leads back to the first question, so the second script
  // has to repeat every answer before its q.
  terminal.Type("y" "0\r" + std::string(kNoMore) + testing::FileChoiceKeys("in.txt", "out") + "n");
  terminal.Type("y" "0\r" + std::string(kNoMore) + testing::FileChoiceKeys("in.txt", "out") + "q");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_FALSE(dir.Exists("OUT.ASC"));
  EXPECT_EQ(terminal.tones().back().hertz, 640);  // the falling chirp at the Quit
}

}  // namespace
}  // namespace lineforge::cleaning
