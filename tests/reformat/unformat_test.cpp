/*
 * Checks the joining of text lines into paragraphs on two levels. The UnformatText tests send
 * strings through real files, with table cases at several buffer sizes and random files compared
 * with what UnformatLine gives for the same lines. The dialogue tests queue keys in a scripted
 * terminal, run Unformat on the fixture's session, and then read the screen, the written copy and
 * the session state. Keys must be queued before the run, in the order of the questions, because an
 * answer more or less shifts the ones behind it.
 */
#include "reformat/unformat.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/core_runs.hpp"
#include "support/session_fixture.hpp"
#include "support/trapped_error.hpp"

namespace lineforge::reformat {
namespace {

using namespace std::string_literals;  // "\0" inside a literal needs the s suffix
using testing::Colours;

// UnformatText puts these three bytes behind the last piece, even for an empty file, whose copy is
// nothing else. The table leaves them out and the comparison adds them.
constexpr std::string_view kEnd = "\r\n\x1A";

// Starts from the defaults, so a case states just the settings it changes. The parameter is a
// plain function pointer: a lambda passed here must not capture anything.
UnformatOptions Own(void (*change)(UnformatOptions&)) {
  UnformatOptions options;
  change(options);
  return options;
}

struct UnformatCase {
  const char* what;
  // A std::string and not a char pointer, because one case holds a code 0 byte, at which a C
  // string would end.
  std::string input;
  UnformatOptions options;
  std::string expected;  // without the final CR LF 26
};

// The expected text does not depend on the buffer size. A hyphen, a blank or a CR LF pair that
// falls on a buffer's edge must therefore be treated as it is in the middle.
TEST(UnformatText, JoinsLinesByTheRulesWhereverTheBufferEnds) {
  const UnformatOptions defaults;
  const std::vector<UnformatCase> cases = {
      {"three lines become one, a blank behind each part", "This is a\r\ntest of the\r\nprogram.\r\n", defaults,
       "This is a test of the program. "},
      {"an empty line ends a paragraph", "one\r\ntwo\r\n\r\nthree\r\nfour\r\n", defaults, "one two \r\nthree four "},
      {"a hyphen at a line end joins the word", "inter-\r\nnational\r\n", defaults, "international "},
      {"both ends trimmed, one blank added", "  indented  \r\n", defaults, "indented "},
      {"a tab becomes one blank, code 20 disappears", "a\tb c\x14" "d\r\n", defaults, "a b cd "},
      {"a form feed alone keeps a blank and a line end", "\f\r\n", defaults, "\f \r\n"},
      {"control codes stay at positions 1 and 2 only", "\fabc\r\na\x01" "b\x02" "c\r\n", defaults,
       "\fabc a\x01" "bc "},
      {"positions count after the leading blanks are trimmed", "   a\x01" "b\r\n", defaults, "a\x01" "b "},
      {"two letters get a blank and no line end", "ab\r\n", defaults, "ab "},
      {"one letter gets a blank and a line end", "a\r\n", defaults, "a \r\n"},
      {"a hyphen removed leaves a short piece: it gets a line end", "ab-\r\n", defaults, "ab\r\n"},
      {"a line of blanks is an empty line", "     \r\n", defaults, "\r\n"},
      {"a tab at the start is a leading blank", "\tword\r\n", defaults, "word "},
      {"the last line needs no line end", "a line\r\nlast", defaults, "a line last "},
      {"an empty file", "", defaults, ""},
      {"code 0 is no character; bytes above 127 are text", "a\0b\xE4\xFF\r\n"s, defaults, "ab\xE4\xFF "},
      {"a lone LF and CR inside a line are dropped", "ab\ncd\r\n", defaults, "abcd "},
      {"paragraph sign R: a line end in its place", "end of paragraph\x14next\r\n",
       Own([](UnformatOptions& o) { o.paragraphSign = 'R'; }), "end of paragraph\r\nnext "},
      {"paragraph sign R alone: the piece ends in LF, no extra line end", "\x14\r\n",
       Own([](UnformatOptions& o) { o.paragraphSign = 'R'; }), "\r\n"},
      {"paragraph sign U: kept, and no blank behind it", "ab\x14\r\nxyz\r\n",
       Own([](UnformatOptions& o) { o.paragraphSign = 'U'; }), "ab\x14xyz "},
      {"at most 2 leading blanks removed", "     five\r\n", Own([](UnformatOptions& o) {
         o.trimLeadingFirst = false;
         // Five blanks less 2 leave the three in front of "five".
         o.maxLeadingBlanks = 2;
       }),
       "   five "},
      {"no leading blanks removed; low codes counted from the blanks", "  a\x01\r\n", Own([](UnformatOptions& o) {
         o.trimLeadingFirst = false;
         // With nothing trimmed, the two blanks hold positions 1 and 2 and "a" holds 3, so code 1
         // at position 4 goes. In the trimmed case above, the same code moves up to position 2 and
         // stays.
         o.maxLeadingBlanks = 0;
       }),
       "  a "},
      {"trailing blanks kept: no blank added behind them", "word  \r\nnext\r\n",
       Own([](UnformatOptions& o) { o.trimTrailing = false; }), "word  next "},
      {"hyphens kept", "inter-\r\nnational\r\n", Own([](UnformatOptions& o) { o.removeHyphens = false; }),
       "inter-national "},
      {"no blank added", "one\r\ntwo\r\n", Own([](UnformatOptions& o) { o.addSpace = false; }), "onetwo"},
      {"tabs left", "a\tb\r\n", Own([](UnformatOptions& o) { o.tabHandling = 'U'; }), "a\tb "},
      {"tabs to four blanks", "a\tb\r\n", Own([](UnformatOptions& o) { o.tabBlanks = 4; }), "a    b "},
      {"tabs eliminated", "a\tb\r\n", Own([](UnformatOptions& o) { o.tabBlanks = 0; }), "ab "},
      {"eliminated tabs at the end leave no blank behind: one is added", "ab\t\t\r\n", Own([](UnformatOptions& o) {
         o.tabBlanks = 0;
         // Trailing blanks are kept here, but the tabs turned into nothing, so the piece ends in
         // "b" and still gets its blank. "word  " above ends in a blank of its own and gets none.
         o.trimTrailing = false;
       }),
       "ab "},
      {"low codes kept everywhere", "abc\x01\x1B\r\n", Own([](UnformatOptions& o) { o.removeLowCodes = false; }),
       "abc\x01\x1B "},
  };
  testing::ForEachCoreRun([&](std::size_t bufferSize) {
    testing::TempDir dir;
    for (const auto& c : cases) {
      // The same size goes to the copy helper and to UnformatText. The empty braces stand for the
      // line callback, which the next test fills in.
      const std::string copy = testing::CopyThrough<files::ByteReader, files::TextWriter>(
          dir, c.input, bufferSize, [&](auto& in, auto& out) { UnformatText(in, out, c.options, {}, bufferSize); });
      // EXPECT rather than ASSERT, so one failing case does not hide the others; the message names
      // the case and the buffer size.
      EXPECT_EQ(copy, c.expected + std::string(kEnd)) << c.what << " (buffer " << bufferSize << ")";
    }
  });
}

TEST(UnformatText, CountsEveryLineAndHandlesAVeryLongLine) {
  testing::TempDir dir;
  std::string words;
  // Gives 5,000,000 characters for one line, ending in a blank. That blank is trimmed and one is
  // added again, so the line's piece equals the line itself.
  for (int i = 0; i < 1'000'000; ++i) words += "word ";
  std::vector<std::int32_t> shown;
  const std::string copy = testing::CopyThrough<files::ByteReader, files::TextWriter>(
      dir, words + "\r\n" + words + "\r\n\r\n", files::kDefaultBufferSize, [&](auto& in, auto& out) {
        // The empty third line counts too, and the callback gets the numbers 1, 2 and 3 in order.
        EXPECT_EQ(UnformatText(in, out, {}, [&](std::int32_t line) { shown.push_back(line); }), 3);
      });
  EXPECT_EQ(copy, words + words + "\r\n" + std::string(kEnd));
  EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 2, 3}));
}

// Whole files at every chunk size against the whole-line form, line by
// line, with any options: the rules of a line's two ends (blanks trimmed or
// counted off, a final hyphen, a blank added, the short-line end) and the
// positions of control codes must not depend on where a chunk or a code 0
// byte cuts the line.
TEST(UnformatText, GivesTheWholeLineFormOfEveryLineAtEveryChunkSize) {
  // The fixed seed gives the same rounds on each run, so a reported round number can be
  // reproduced. An added or removed draw changes the rounds that follow.
  std::mt19937 random(20270101);
  // There is no CR here, since CR LF would end a line early and upset the comparison by lines. A
  // lone LF is a character inside the line and gets dropped.
  const std::string alphabet = "ab    --\t\x14\x01\f\n";
  const auto pick = [&](std::size_t count) { return testing::RandomText(random, alphabet, count); };
  const auto flag = [&] { return random() % 2 == 0; };
  for (int round = 0; round < 150; ++round) {
    UnformatOptions options;
    // The index runs from 0 to 2 and so stays clear of the literal's closing zero.
    options.paragraphSign = "ERU"[random() % 3];
    options.trimLeadingFirst = flag();
    const int leading[] = {0, 1, 2, 5, kAllLeadingBlanks};
    options.maxLeadingBlanks = leading[random() % 5];
    options.trimTrailing = flag();
    options.removeHyphens = flag();
    options.addSpace = flag();
    options.tabHandling = flag() ? 'R' : 'U';
    options.tabBlanks = static_cast<int>(random() % 4);
    options.removeLowCodes = flag();
    const std::vector<std::string> lines = testing::RandomLines(random, pick);
    const std::string file = testing::TextFileOf(random, lines);
    std::string expected;
    std::string piece;
    for (const std::string& line : lines) {
      // The one string serves all lines, so UnformatLine has to replace its content; appending to
      // it would repeat earlier pieces in the expected text.
      UnformatLine(line, options, piece);
      expected += piece;
    }
    // UnformatLine works on single lines and knows no file end, so the closing bytes are added
    // here once.
    expected += kEnd;
    testing::ForEachCoreRun([&](std::size_t chunkSize) {
      testing::TempDir dir;
      const std::string copy = testing::CopyThrough<files::ByteReader, files::TextWriter>(
          dir, file, chunkSize, [&](auto& in, auto& out) {
            EXPECT_EQ(UnformatText(in, out, options, {}, chunkSize), static_cast<std::int32_t>(lines.size()));
          });
      // ASSERT inside a lambda ends just this call of it, not the test, so a later round can still
      // report.
      ASSERT_EQ(copy, expected) << "round " << round;
    });
  }
}

// --- the dialogue --------------------------------------------------------------

class UnformatDialogue : public testing::SessionTest {
 protected:
  // Traced with the defaults: "one" gets a blank, "two-" loses its hyphen and gets none, "three"
  // gets a blank, the empty line gives CR LF, and "next" gets a blank. With the file end this
  // makes "one twothree ", CR LF, "next ", CR LF, code 26.
  void SetUp() override { dir.Write("TEXT.TXT", "one\r\ntwo-\r\nthree\r\n\r\nnext\r\n"); }
  void Run() { Unformat(session); }
  // True means the keys ran out while the dialogue still waited for one, so the screen shows that
  // question. False means Unformat returned by itself.
  bool RunUntilWaiting() { return RunUntilScriptEnds([&] { Run(); }); }
};

TEST_F(UnformatDialogue, OptionScreen) {
  EXPECT_TRUE(RunUntilWaiting());
  // The frame's sides stand on the title's outer blanks.
  EXPECT_EQ(Text(4, 29, 24), "║ UNFORMAT ASCII-TEXT  ║");
  EXPECT_EQ(ColoursOf(4, 40), (Colours{14, 0}));
  EXPECT_EQ(ColoursOf(3, 1), (Colours{14, 0}));
  EXPECT_EQ(Text(3, 29, 24), "╔══════════════════════╗");
  EXPECT_EQ(Row(8), "         This module is able to completely remove all formatting");
  EXPECT_EQ(ColoursOf(8, 10), (Colours{1, 7}));
  EXPECT_EQ(Row(9), "             of ASCII-TEXT-FILES (including <CR> and <LF>) !");
  EXPECT_EQ(Row(10), "    Also, it is possible to remove leading spaces in front of all lines.");
  EXPECT_EQ(Row(11), "   There are many options for more detailed settings available on request.");
  EXPECT_EQ(Row(14), "            Do you want to accept the default values ......... V");
  EXPECT_EQ(Row(15), "            or choose your own settings of parameters ........ P");
  EXPECT_EQ(Row(16), "                     Your choice : ENTER <V> or <P> ..........");
  // The prompt ends at column 62; the cursor stands one blank further on, where the answer will be
  // shown.
  EXPECT_EQ(screen.CursorColumn(), 64);
}

TEST_F(UnformatDialogue, AnyKeyButPTakesTheDefaultsAndGoesToTheFileChoice) {
  terminal.Type("x");
  EXPECT_TRUE(RunUntilWaiting());
  // The screen shows the choice that was taken, not the "x" that was typed.
  EXPECT_EQ(Text(16, 64, 1), "V");
  EXPECT_EQ(Row(18), "      Next, the name of the ORIGINAL file is needed for data processing.");
}

TEST_F(UnformatDialogue, DefaultValuesThroughToTheCopy) {
  // The "y" confirms the file names and the "k" answers "Continue with any key !". Without the "k"
  // the run would end waiting and return true.
  terminal.Type("x" + testing::FileChoiceKeys("text.txt", "copy") + "y" "k");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_EQ(dir.Read("COPY.ASC"), "one twothree \r\nnext \r\n\x1A");
  // FindRow gives 0 when no row holds the text, so the ASSERT below keeps the later reads from
  // using a row that does not exist.
  const int row = FindRow("FILE <TEXT.TXT> has been handled successfully");
  ASSERT_NE(row, 0);
  EXPECT_EQ(Row(row), "        FILE <TEXT.TXT> has been handled successfully");
  EXPECT_EQ(Row(row + 1), "        COPY <COPY.ASC> has been created and is available.");
  EXPECT_EQ(Text(row + 3, 30, 23), "Continue with any key !");
  EXPECT_EQ(session.state.moduleState, 0);
}

TEST_F(UnformatDialogue, EscWhileWorkingLeavesTheProgressRowAndWhatWasWritten) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "line\r\n";
  dir.Write("TEXT.TXT", text);
  // The Esc is queued behind the confirming "y", so it is met while the 500 lines are being
  // copied.
  terminal.Type("v" + testing::FileChoiceKeys("text.txt", "copy") + "y").Escape();
  EXPECT_THROW(Run(), screen::EscapeToMainMenu);
  const int row = FindRow("Working on file <TEXT.TXT> : Line #");
  ASSERT_NE(row, 0);
  EXPECT_EQ(Text(row, 1, 36), "        Working on file <TEXT.TXT> :");
  EXPECT_FALSE(screen.frame().cursorVisible);
  // Leaving by Esc does not remove the copy that was begun.
  EXPECT_TRUE(dir.Exists("COPY.ASC"));
}

TEST_F(UnformatDialogue, OwnSettingsThroughToTheCopy) {
  dir.Write("TEXT.TXT", "   indented\x14par-\r\n\tx\x01y  \r\n");
  terminal.Type(
      "P"
      "R"      // paragraph sign replaced by CR LF
      "n" "2\r"  // at most two leading blanks
      "n"      // trailing blanks stay
      "y"      // hyphens removed
      "R" "3\r"  // a tab gives three blanks
      "y"      // low codes removed from position 3
      "y" +
      testing::FileChoiceKeys("text.txt", "copy") + "y" "k");
  EXPECT_FALSE(RunUntilWaiting());
  // Shows the order of the steps. The three leading blanks less 2 leave one, code 20 becomes CR
  // LF, and "par-" loses its hyphen. In the second line the tab first becomes three blanks, of
  // which 2 are taken off; "x" is then at position 2 and code 1 at position 3, where it goes. The
  // two trailing blanks stay, so none is added.
  EXPECT_EQ(dir.Read("COPY.ASC"), " indented\r\npar x" "y  \r\n\x1A");
}

TEST_F(UnformatDialogue, OwnSettingsScreenTexts) {
  // Both numbers are above their limits: 1200 is cut to 999 and 100 to 80, without asking again.
  terminal.Type("P" "e" "n" "1200\r" "y" "n" "r" "100\r" "n");
  EXPECT_TRUE(RunUntilWaiting());  // at "ALL RIGHT to proceed"
  EXPECT_TRUE(Shows("        A maximum of 999 spaces will be removed in front of lines."));
  EXPECT_TRUE(Shows("           <TAB> will be replaced by 80 SPACES !"));
  EXPECT_TRUE(Shows("     TABS transformed into spaces may be removed, if SPACES are removed !"));
  EXPECT_FALSE(Shows("ADD a SPACE sign"));  // not all leading blanks removed
  EXPECT_TRUE(Shows("     ASCII-CODES < 32 starting at position 3"));
  EXPECT_EQ(Row(24), "                ALL RIGHT to proceed [<Q> to QUIT]                (Yes/No) ?");
}

TEST_F(UnformatDialogue, AllBlanksRemovedAsksToAddASpace) {
  // Removing blanks at both ends brings up one more question, about the added blank, so there is
  // one answer more here than in the scripts that keep blanks at an end.
  terminal.Type("P" "u" "y" "y" "n" "n" "u" "n");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_TRUE(Shows("   You have chosen to remove all spaces at beginning AND end of lines."));
  EXPECT_TRUE(Shows("                 ADD a SPACE sign for correction in all cases"));
  EXPECT_TRUE(Shows("                                  where no hyphen was present     (Yes/No) ? N"));
  EXPECT_TRUE(Shows("                                  Your choice ( enter <U> or <R> ) U"));
  // Tabs left as they are need no number of blanks, so that question is skipped.
  EXPECT_FALSE(Shows("How many SPACE signs"));
}

TEST_F(UnformatDialogue, NoLeadingBlanksAndTabsEliminated) {
  // Enter alone at the number question counts as 0. The keys end after the tab's "0", so the
  // dialogue waits at the question about low codes.
  terminal.Type("P" "u" "n" "\r" "n" "n" "r" "0\r");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_TRUE(Shows("         NO SPACES will be removed at the beginning of lines."));
  EXPECT_TRUE(Shows("           <TAB> will be ELIMINATED: Input has been <0> !"));
  EXPECT_FALSE(Shows("TABS transformed"));
}

TEST_F(UnformatDialogue, NoAtTheLastQuestionAsksAgain) {
  terminal.Type("P" "e" "y" "y" "y" "y" "u" "y" "n");
  EXPECT_TRUE(RunUntilWaiting());
  // The "n" leads back to the first question, so own settings can be entered again from the start.
  EXPECT_EQ(Row(16), "                     Your choice : ENTER <V> or <P> ..........");
}

TEST_F(UnformatDialogue, QuitAtTheParagraphQuestionCancels) {
  // A value that is neither 0 nor the hand-over from the search: the questions are asked as usual,
  // and the 0 below must come from the cancelling.
  session.state.moduleState = menus::kUnformatForSearch + 1;
  terminal.Type("P" "q");
  EXPECT_TRUE(RunUntilWaiting());
  // The message takes the row after the answer (23); the empty line after it
  // scrolls the screen up one row.
  EXPECT_EQ(Row(22), std::string(26, ' ') + "MODULE has been CANCELLED ...");
  EXPECT_EQ(Text(21, 8, 61), "Your choice : INPUT <E>, <R> or <U>   [<Q> to QUIT] ....... Q");
  EXPECT_EQ(Text(24, 30, 23), "Continue with any key !");
  EXPECT_EQ(session.state.moduleState, 0);
}

TEST_F(UnformatDialogue, QuitAtTheConfirmationCancelsOnItsRow) {
  terminal.Type("v" + testing::FileChoiceKeys("text.txt", "copy") + "q" "k");
  EXPECT_FALSE(RunUntilWaiting());
  const int row = FindRow("MODULE has been CANCELLED ...");
  ASSERT_NE(row, 0);
  EXPECT_EQ(Text(row, 27, 29), "MODULE has been CANCELLED ...");
  EXPECT_EQ(Row(row - 2), "        File name for NEW COPY is >COPY.ASC<");
  EXPECT_FALSE(dir.Exists("COPY.ASC"));
  // Cancelling keeps the chosen name in the session although no copy was written.
  EXPECT_EQ(session.state.newCopy, "COPY.ASC");
}

TEST_F(UnformatDialogue, RepeatInputOfFileNames) {
  dir.Write("OTHER.TXT", "a\r\n");
  terminal.Type("v" + testing::FileChoiceKeys("text.txt", "copy") + "n" "y");
  EXPECT_TRUE(RunUntilWaiting());
  // The repeat goes back to the choice of files and not to the option screen; the settings already
  // made stay in use.
  EXPECT_EQ(Text(4, 29, 24), "║ ASCII --> Fliesstext ║");
  EXPECT_EQ(Row(8), "      Next, the name of the ORIGINAL file is needed for data processing.");
  EXPECT_EQ(ColoursOf(8, 10), (Colours{15, 3}));
}

TEST_F(UnformatDialogue, RepeatedFileChoiceWritesTheSecondCopy) {
  dir.Write("OTHER.TXT", "a\r\n");
  terminal.Type("v" + testing::FileChoiceKeys("text.txt", "copy") + "n" "y" + testing::FileChoiceKeys("other.txt", "other") +
                "y" "k");
  EXPECT_FALSE(RunUntilWaiting());
  // The single letter gets a blank and a line end of its own, and the file end adds a second CR LF
  // before code 26.
  EXPECT_EQ(dir.Read("OTHER.ASC"), "a \r\n\r\n\x1A");
  EXPECT_FALSE(dir.Exists("COPY.ASC"));
}

TEST_F(UnformatDialogue, NoRepeatCancelsOnTheConfirmationRow) {
  terminal.Type("v" + testing::FileChoiceKeys("text.txt", "copy") + "n" "n" "k");
  EXPECT_FALSE(RunUntilWaiting());
  const int row = FindRow("MODULE has been CANCELLED ...");
  ASSERT_NE(row, 0);
  // The message takes the row of the confirmation, while the repeat question with its answer stays
  // three rows below.
  EXPECT_EQ(Text(row + 3, 8, 26), "REPEAT INPUT of FILE NAMES");
  EXPECT_EQ(Text(row + 3, 66, 13), " (Yes/No) ? N");
  EXPECT_FALSE(dir.Exists("COPY.ASC"));
}

TEST_F(UnformatDialogue, HandedOverFromSearchItTakesTheDefaults) {
  session.state.moduleState = menus::kUnformatForSearch;
  // No "v" comes first, because the question about the settings is left out in this state.
  terminal.Type(testing::FileChoiceKeys("text.txt", "copy") + "y" "k");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_EQ(dir.Read("COPY.ASC"), "one twothree \r\nnext \r\n\x1A");
  EXPECT_FALSE(Shows("Your choice"));
  // The state survives a finished copy; the next test shows it set to 0 when no file was chosen.
  EXPECT_EQ(session.state.moduleState, menus::kUnformatForSearch);
}

TEST_F(UnformatDialogue, HandedOverAndLeftWithoutAFileName) {
  session.state.moduleState = menus::kUnformatForSearch;
  terminal.Type("n" "missing.txt\r" "k");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_EQ(session.state.moduleState, 0);
  EXPECT_TRUE(session.state.originalFile.empty());
}

TEST_F(UnformatDialogue, ANumberAbove32767IsError6) {
  // 40000 raises an error and is not cut to 999 as 1200 is: the limit of the number type comes
  // before the limit of the setting.
  terminal.Type("P" "e" "n" "40000\r");
  EXPECT_EQ(testing::ErrorOf([&] { Run(); }), error::kOverflow);
}

TEST_F(UnformatDialogue, AnOriginalThatCannotBeReadGoesToTheErrorTrap) {
  // A pattern passes the existence check, but is no file to open.
  terminal.Type("v" + testing::FileChoiceKeys("t*.txt", "copy") + "y");
  // The error comes when the file is opened after the "y", and no copy is left behind.
  EXPECT_EQ(testing::ErrorOf([&] { Run(); }), error::kBadFileName);
  EXPECT_FALSE(dir.Exists("COPY.ASC"));
}

}  // namespace
}  // namespace lineforge::reformat
