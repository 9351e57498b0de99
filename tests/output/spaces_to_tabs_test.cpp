/*
 * Checks the change of runs of blanks into tabs on three levels, each resting on the one before.
 * ConvertLine is held against written cases and against a slow version that goes character by
 * character; the pass over a file is then held against ConvertLine. The dialogue tests queue key
 * strokes first, run the module, and then look at the screen rows and the copy on disk. The keys
 * must stand in the order of the questions: both numbers, the go-ahead, the file names and their
 * confirmation, the end sign, and a last key to leave.
 */
#include "output/spaces_to_tabs.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/errors.hpp"
#include "files/text.hpp"
#include "support/core_runs.hpp"
#include "support/session_fixture.hpp"

namespace lineforge::output {
namespace {

using testing::Colours;

// n blanks become one tab, and of the blanks left over in a run at most m stay. The values go in
// uncorrected, so callers must pass ones already in range.
SpacesToTabsOptions Options(int n, int m) {
  SpacesToTabsOptions options;
  options.blanksToTab = static_cast<std::int16_t>(n);
  options.maxRemainingBlanks = static_cast<std::int16_t>(m);
  return options;
}

// The result may refer to scratch, which ends with this function, so it is copied into a string of
// its own.
std::string Converted(std::string_view line, const SpacesToTabsOptions& options) {
  std::string scratch;
  return std::string(ConvertLine(line, options, scratch));
}

// The conversion character by character, as it is described: the check on
// the fast run search.
std::string ConvertedByCharacter(std::string_view line, int n, int m) {
  // Tabs and left-over blanks of the current run are kept apart until the run ends. Seven blanks
  // with n 4 and m 1 give one tab after the fourth, then three pending blanks, which are cut to
  // one: a tab and a blank.
  std::string out;
  std::string pendingBlanks;
  std::string pendingTabs;
  int group = 0;
  bool inRun = false;
  const auto flush = [&] {
    // The cut also applies to a run too short for a tab: three blanks with n 4 and m 1 come out as
    // one.
    if (static_cast<int>(pendingBlanks.size()) > m) pendingBlanks.resize(static_cast<std::size_t>(m));
    out += pendingTabs + pendingBlanks;
  };
  for (const char c : line) {
    if (c == ' ') {
      ++group;
      inRun = true;
      if (group == n) {
        pendingTabs += '\t';
        group = 0;
        // The n - 1 blanks gathered so far are now part of the tab and must not be written as
        // well.
        pendingBlanks.clear();
      } else {
        pendingBlanks += ' ';
      }
    } else {
      if (inRun) flush();
      out += c;
      // A group does not reach across another character: blanks before and after a letter or a tab
      // are counted separately.
      group = 0;
      pendingTabs.clear();
      pendingBlanks.clear();
      inRun = false;
    }
  }
  // Writes a run that reaches the end of the line. After any other character both strings are
  // empty and this adds nothing.
  flush();
  return out;
}

// Worked runs: 9 blanks with n 4 are 4 + 4 + 1, two tabs and a blank; 11 with m 2 leave three, cut
// to two; 37 with n 8 are four tabs and five blanks. A tab already in the line is copied and
// splits the run around it.
TEST(ConvertLine, Cases) {
  const std::string nine(9, ' ');
  struct Case {
    const char* what;
    std::string line;
    int n;
    int m;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"two groups and one left over", "a" + nine + "b", 4, 999, "a\t\t b"},
      {"seven blanks, one kept", "a       b", 4, 1, "a\t b"},
      {"a single blank stays", "a b", 4, 1, "a b"},
      {"a short run is cut to m", "a   b", 4, 1, "a b"},
      {"eight blanks are two tabs", "        ", 4, 999, "\t\t"},
      {"tabs end runs and are copied", "  \t  ", 2, 1, "\t\t\t"},
      {"an empty line", "", 4, 1, ""},
      {"blanks at the end convert too", "ab     ", 4, 999, "ab\t "},
      {"runs shorter than n shrink to m", "a     b", 8, 2, "a  b"},
      {"left-over blanks follow the tabs", "x" + std::string(11, ' ') + "y", 4, 2, "x\t\t  y"},
      {"nothing to convert", "no runs here\tat all", 2, 1, "no runs here\tat all"},
      {"a long run across many words", "start" + std::string(37, ' ') + "end of the line", 8, 999,
       "start\t\t\t\t     end of the line"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Converted(c.line, Options(c.n, c.m)), c.expected) << c.what;
  }
}

TEST(ConvertLine, AgreesWithTheCharacterRuleOnEveryShortLine) {
  // Every line of up to nine characters of blank, tab and letter, at every
  // offset the eight-byte search can meet, then behind a 13-character prefix,
  // in every set of the scan kit.
  const std::string alphabet = " \tx";
  // One scratch string serves all calls, so what an earlier line left in it must not show in a
  // later result.
  std::string scratch;
  for (const auto& [n, m] : {std::pair{2, 1}, {3, 1}, {4, 2}, {8, 999}, {2, 999}}) {
    const SpacesToTabsOptions options = Options(n, m);
    for (int length = 0; length <= 9; ++length) {
      // Three characters give 3 to the power of length lines, 19683 at length 9.
      int combinations = 1;
      for (int i = 0; i < length; ++i) combinations *= 3;
      for (int code = 0; code < combinations; ++code) {
        std::string line;
        // Reads code as a number in base 3, lowest digit first. At length 2, code 5 is 2 and then
        // 1, which gives "x" followed by a tab, so each code stands for a different line.
        for (int i = 0, rest = code; i < length; ++i, rest /= 3) line += alphabet[static_cast<std::size_t>(rest % 3)];
        // The prefix ends in two blanks and the tail begins with three, so they join blanks at the
        // line's edges into longer runs.
        for (const std::string& text : {line, "prefix text  " + line, line + "   tail"}) {
          testing::ForEachScanSet([&] {
            // A failing ASSERT leaves only this lambda; the loops around it go on, hence the full
            // line, n and m in the message.
            ASSERT_EQ(std::string(ConvertLine(text, options, scratch)), ConvertedByCharacter(text, n, m))
                << "line [" << text << "] n " << n << " m " << m;
          });
        }
      }
    }
  }
}

TEST(SpacesToTabsCorrections, TypedValuesAreBroughtIntoRange) {
  // 0 and below become 0, the answer that quits, while 1 is raised to 2, the least that can make a
  // group.
  for (const auto& [typed, n] : {std::pair{0, 0}, {-3, 0}, {1, 2}, {2, 2}, {999, 999}, {1000, 999}, {32767, 999}}) {
    EXPECT_EQ(CorrectedBlanksToTab(static_cast<std::int16_t>(typed)), n) << typed;
  }
  // Here 0 is not a way to quit: anything below 1 becomes 1.
  for (const auto& [typed, m] : {std::pair{0, 1}, {-3, 1}, {1, 1}, {999, 999}, {1000, 999}}) {
    EXPECT_EQ(CorrectedMaxRemainingBlanks(static_cast<std::int16_t>(typed)), m) << typed;
  }
}

TEST(ConvertSpacesToTabs, WholeFileWithLineRulesAndProgress) {
  testing::TempDir dir;
  // Four blanks become a tab and eight become two, while the two before y are too few and shrink
  // to one. The end sign closes the fifth line, which gets a line end in the copy though it had
  // none.
  dir.Write("in.txt", std::string("a    b\r\n\r\n        \r\nc\tx  y\r\nlast") + "\x1A" + "never read");
  // With a buffer of 1 byte, both the runs of blanks and the line ends are cut between reads.
  for (const std::size_t size : {std::size_t{1}, std::size_t{5}, files::kDefaultBufferSize}) {
    SCOPED_TRACE("buffer " + std::to_string(size));
    files::ByteReader original("in.txt", size);
    files::TextWriter copy("out.txt", files::TextWriter::Mode::kWrite, size);
    std::vector<std::int32_t> shown;
    const auto lines = ConvertSpacesToTabs(original, copy, Options(4, 1),
                                           [&](std::int32_t line) { shown.push_back(line); }, size);
    // The copy has to be closed before it is read back, or rows still in the writer's buffer could
    // be absent from the file.
    copy.Close();
    EXPECT_EQ(lines, 5);
    EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(dir.Read("out.txt"), "a\tb\r\n\r\n\t\t\r\nc\tx y\r\nlast\r\n");
  }
}

// Whole files at every chunk size against ConvertLine, line by line: a run
// of blanks that a chunk or a code 0 byte cuts, a single blank at a
// piece's end, and runs at a line's ends convert as the whole line does.
TEST(ConvertSpacesToTabs, GivesWhatConvertLineGivesAtEveryChunkSize) {
  std::mt19937 random(20270102);
  // Six of the ten characters are blanks, so long runs are common enough to be cut at chunk
  // borders.
  const std::string alphabet = "      \tab\n";
  const auto pick = [&](std::size_t count) { return testing::RandomText(random, alphabet, count); };
  for (int round = 0; round < 100; ++round) {
    const int groups[] = {2, 3, 4, 8, 999};
    const int kept[] = {1, 2, 3, 999};
    const SpacesToTabsOptions options = Options(groups[random() % 5], kept[random() % 4]);
    const std::vector<std::string> lines = testing::RandomLines(random, pick);
    const std::string file = testing::TextFileOf(random, lines);
    std::string expected;
    for (const std::string& line : lines) expected += Converted(line, options) + "\r\n";
    testing::ForEachCoreRun([&](std::size_t chunkSize) {
      testing::TempDir dir;
      const std::string copy = testing::CopyThrough<files::ByteReader, files::TextWriter>(
          dir, file, chunkSize, [&](auto& in, auto& out) {
            EXPECT_EQ(ConvertSpacesToTabs(in, out, options, {}, chunkSize), static_cast<std::int32_t>(lines.size()));
          });
      ASSERT_EQ(copy, expected) << "round " << round << ", n " << options.blanksToTab << ", m "
                                << options.maxRemainingBlanks;
    });
  }
}

// ---- The dialogue -----------------------------------------------------------

class SpacesToTabsTest : public testing::SessionTest {
 protected:
  // The three lines hold runs of four, three and two blanks and an empty line, so different values
  // of n and m leave different copies.
  void SetUp() override { dir.Write("IN.TXT", "a    b   c\r\n\r\n  x\r\n"); }
  void Run() { SpacesToTabs(session); }
  // The usual file choice and the answer to the confirmation it leaves.
  void TypeFiles(std::string_view confirmation) {
    // Only queues the keys, so it has to be called before Run. The typed "out" becomes OUT.ASC in
    // the tests that look for the copy.
    terminal.Type(testing::FileChoiceKeys("in.txt", "out"));
    terminal.Type(confirmation);
  }
};

TEST_F(SpacesToTabsTest, QuestionScreen) {
  terminal.Type("4\r" "\r");
  // The keys run out at the go-ahead question, which leaves the dialogue standing there with its
  // screen complete.
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_EQ(Row(3), std::string(15, ' ') + "╔" + files::Repeat("═", 48) + "╗");
  // The title fills the frame: 9 blanks, 29 characters of text and 10 blanks make the 48 between
  // the sides.
  EXPECT_EQ(Row(4), std::string(15, ' ') + "║" + std::string(9, ' ') + " TRANSFORM <SPACES> to <TAB> " +
                        std::string(10, ' ') + "║");
  EXPECT_EQ(Row(8), "       This module transforms multiple SPACES to TABs in ASCII Text Files.");
  EXPECT_EQ(Row(9), std::string(19, ' ') + "Pre-existing TABs will be left untouched.");
  EXPECT_EQ(Row(10), "");
  EXPECT_EQ(Row(11), "   " + files::Repeat("═", 74));
  EXPECT_EQ(Row(13), "   How many consecutive SPACES to transform into one TAB sign ?");
  EXPECT_EQ(Row(14), std::string(20, ' ') + "INPUT NUMBER  [<0> to QUIT]  (2 - 999)  : 4");
  EXPECT_EQ(Row(15), "     4 <SPACE> signs will be transformed into one <TAB> sign.");
  EXPECT_EQ(Row(17), "   How many consecutive SPACES are allowed to remain after transformation ?");
  EXPECT_EQ(Row(18), std::string(17, ' ') + "(Minimum = 1, Maximum = 999)  INPUT NUMBER  :");
  // Nothing typed for m: at most one blank stays.
  EXPECT_EQ(Row(19), "  A maximum of 1 consecutive SPACES will remain.");
  EXPECT_EQ(Row(21), std::string(17, ' ') + "ALL RIGHT to proceed  [<Q> to Quit]" + std::string(13, ' ') +
                         " (Yes/No) ?");
  // Rows and columns count from 1: row 11 begins with three blanks, so column 4 is the first sign
  // of the rule. The colours are yellow on blue.
  for (const auto& [row, column] : {std::pair{4, 30}, {4, 16}, {8, 8}, {11, 4}, {19, 3}, {21, 18}}) {
    EXPECT_EQ(ColoursOf(row, column), (Colours{14, 1})) << row << "," << column;
  }
  EXPECT_EQ(ColoursOf(1, 1), (Colours{7, 1}));  // cleared in white on blue
}

TEST_F(SpacesToTabsTest, SummaryWhenMIsNotBelowN) {
  terminal.Type("1\r" "5\r");  // 1 counts as 2
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_EQ(Row(15), "     2 <SPACE> signs will be transformed into one <TAB> sign.");
  // With groups of 2 at most one blank can be left over, so the allowed 5 can never be reached and
  // the summary names n - 1 instead.
  EXPECT_EQ(Row(19), "   2 consecutive SPACES are replaced with 1 TAB. A maximum of 1 will remain.");
}

TEST_F(SpacesToTabsTest, ConvertsTheFileAndClosesItWithTheEndSign) {
  terminal.Type("4\r" "1\r" "y");
  TypeFiles("y");
  terminal.Type("y" "k");
  Run();
  // With 4 and 1 the run of four becomes a tab, the run of three shrinks to one blank, and so do
  // the two before x. The end sign follows the last line end.
  EXPECT_EQ(dir.Read("OUT.ASC"), "a\tb c\r\n\r\n x\r\n\x1A");
  // No key is left over, so the dialogue asked for just as many as were queued.
  EXPECT_TRUE(terminal.ScriptEmpty());
  // The confirmation of the file dialog was on row 11.
  EXPECT_EQ(Row(11), "        File <IN.TXT> has been handled successfully.");
  EXPECT_EQ(Row(12), "        COPY <OUT.ASC> has been created !");
  EXPECT_EQ(Row(13), "");
  EXPECT_EQ(Row(14), "  Close the new file with <END-of-FILE> SIGN [ASCII-CODE 26]" + std::string(5, ' ') +
                         " (Yes/No) ? Y");
  EXPECT_EQ(Row(15), "");
  EXPECT_EQ(Row(16), std::string(31, ' ') + "Function completed");
  EXPECT_EQ(Row(17), "");
  EXPECT_EQ(Text(18, 30, 23), "Continue with any key !");
  EXPECT_FALSE(screen.frame().cursorVisible);
}

TEST_F(SpacesToTabsTest, WithoutTheEndSignTheCopyEndsInCrLf) {
  terminal.Type("2\r" "999\r" "y");
  TypeFiles("y");
  terminal.Type("n" "k");
  Run();
  // With n 2 the four blanks make two tabs, the three a tab and one blank, which m 999 lets stay,
  // and the two before x a single tab.
  EXPECT_EQ(dir.Read("OUT.ASC"), "a\t\tb\t c\r\n\r\n\tx\r\n");
}

TEST_F(SpacesToTabsTest, NoAsksEverythingAgain) {
  // The "n" answers the go-ahead question, and both numbers are asked anew. The copy shows that
  // the second pair counts: with n 3 the four blanks give a tab and one blank, and the two before
  // x stay.
  terminal.Type("4\r" "1\r" "n" "3\r" "999\r" "y");
  TypeFiles("y");
  terminal.Type("n" "k");
  Run();
  EXPECT_EQ(dir.Read("OUT.ASC"), "a\t b\tc\r\n\r\n  x\r\n");
}

TEST_F(SpacesToTabsTest, ZeroEndsAtOnce) {
  terminal.Type("0\r");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  // FindRow gives 0 when no row has the text. Quitting with 0 shows neither the message nor the
  // wait for a key, so no "k" is queued.
  EXPECT_EQ(FindRow("CANCELLED"), 0);
  EXPECT_EQ(FindRow("Continue"), 0);
}

TEST_F(SpacesToTabsTest, QuitCancels) {
  // Unlike 0 at the first question, "q" at the go-ahead shows the message and waits, which takes
  // the last key.
  terminal.Type("4\r" "1\r" "q" "k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_FALSE(dir.Exists("OUT.ASC"));
  const int row = FindRow("Module CANCELLED !");
  // An ASSERT, because the rows around this one are looked up relative to it.
  ASSERT_NE(row, 0);
  EXPECT_EQ(Row(row), std::string(30, ' ') + "Module CANCELLED !");
  EXPECT_EQ(Row(row - 1), "");
  EXPECT_EQ(Row(row + 1), "");
  EXPECT_EQ(Text(row + 2, 30, 23), "Continue with any key !");
}

TEST_F(SpacesToTabsTest, AnythingButYesAtTheFileConfirmationCancels) {
  // Here "n" cancels just as "q" does, while at the go-ahead question it starts the questions
  // again.
  for (const char* answer : {"n", "q"}) {
    session.state.newCopy.clear();  // no "last copy" row on the confirmation screen
    terminal.Type("4\r" "1\r" "y");
    TypeFiles(answer);
    terminal.Type("k");
    Run();
    EXPECT_TRUE(terminal.ScriptEmpty());
    EXPECT_FALSE(dir.Exists("OUT.ASC")) << answer;
    EXPECT_EQ(Row(11), "") << answer;  // the question row, blanked
    EXPECT_EQ(Row(12), "") << answer;
    EXPECT_EQ(Row(13), std::string(30, ' ') + "Module CANCELLED !") << answer;
    EXPECT_EQ(Text(15, 30, 23), "Continue with any key !") << answer;
  }
}

TEST_F(SpacesToTabsTest, AnEmptyFileNameEndsAtOnce) {
  // The empty name after "y" and "n" leaves like the 0 does, with no message and no key to wait
  // for.
  terminal.Type("4\r" "1\r" "y" "n" "\r");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(FindRow("CANCELLED"), 0);
}

TEST_F(SpacesToTabsTest, ANumberAbove32767IsAnOverflow) {
  // 40000 does not fit the 16-bit number, so the error comes before the value could be brought
  // down to 999 as 32767 would be.
  terminal.Type("40000\r");
  try {
    Run();
    // Reached only if Run returns without throwing.
    FAIL();
  } catch (const TrappedError& e) {
    EXPECT_EQ(e.number, error::kOverflow);
  }
}

}  // namespace
}  // namespace lineforge::output
