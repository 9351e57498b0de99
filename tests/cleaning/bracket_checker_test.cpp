/*
 * Tests the bracket checker on two levels. The first tests call the check directly on small files,
 * with the file read in pieces of several sizes, and compare outcome, place and bracket lists with
 * a table, with computed values or with a simple model on random files. The second group drives
 * the whole dialogue with typed keys and reads the resulting screen. In the direct tests
 * CheckedFile repeats the two passes of a check: one finds the outcome, and a second one is made
 * only when brackets are still open, to find where the innermost stands.
 */
#include "cleaning/bracket_checker.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/scan/block_marks.hpp"
#include "files/text.hpp"
#include "platform/errors.hpp"
#include "support/bracket_model.hpp"
#include "support/core_runs.hpp"
#include "support/session_fixture.hpp"
#include "support/trapped_error.hpp"

namespace lineforge::cleaning {
namespace {

using namespace std::string_literals;
using testing::Colours;
using Outcome = BracketCheck::Outcome;

// Value-initialised: the flag that Marks sets to true is false here, so only the standard brackets
// count.
const UserMarks kNoMarks{};
// The casts are needed because a char may be signed, and braces do not accept the narrowing.
UserMarks Marks(char opening, char closing) {
  return {true, static_cast<unsigned char>(opening), static_cast<unsigned char>(closing)};
}

// The check of IN.TXT, read `chunkSize` bytes at a time.
BracketCheck CheckedFile(const UserMarks& marks, std::size_t chunkSize) {
  BracketCheck check;
  {
    // The bare name is looked up in the current directory, so a TempDir must be in place. The
    // inner block ends the first reader before the second one opens the file.
    files::ByteReader in("IN.TXT");
    check = CheckBrackets(in, marks, {}, chunkSize);
  }
  if (check.outcome == Outcome::kStillOpen) {
    files::ByteReader again("IN.TXT");
    // The second pass gets the result of the first and completes it with the line and position of
    // the innermost open bracket.
    LocateInnermostOpen(again, marks, check, chunkSize);
  }
  return check;
}

// Puts a new IN.TXT in place of the previous case's file, so one directory can serve many cases.
BracketCheck Checked(const testing::TempDir& dir, std::string_view text, const UserMarks& marks,
                     std::size_t chunkSize) {
  std::filesystem::remove(dir.path() / "IN.TXT");
  dir.Write("IN.TXT", text);
  return CheckedFile(marks, chunkSize);
}

// Each case runs with several buffer sizes, so that a bracket, a line end or a code 26 may fall on
// either side of a buffer's edge without changing the result.
TEST(CheckBrackets, NestingWhereverTheBuffersEnd) {
  struct Case {
    const char* what;
    std::string text;
    UserMarks marks;
    Outcome outcome;
    std::int64_t line;
    std::int64_t position;
    // The brackets taken before the check stopped; the wrong one is not among them. In "a (b] c"
    // the "]" at position 5 is wrong and the list is "(".
    std::string accepted;
    // The brackets still open at the end, outermost first; empty unless the outcome is kStillOpen.
    std::string open;
  };
  // With identical marks the innermost open bracket decides: a mark closes if that is the same
  // mark and opens otherwise. So in "(" between two quotes the second quote opens a new pair, and
  // three brackets stay open. A text with code 0 inside needs the s suffix, or it would end at
  // that code.
  const std::vector<Case> cases = {
      {"a wrong kind of bracket", "a (b] c", kNoMarks, Outcome::kWrong, 1, 5, "(", ""},
      {"crossed pairs", "([)]", kNoMarks, Outcome::kWrong, 1, 3, "([", ""},
      {"a closing bracket first", "x)", kNoMarks, Outcome::kWrong, 1, 2, "", ""},
      {"the user's pair inside a standard one", "<(>)", Marks('<', '>'), Outcome::kWrong, 1, 3, "<(", ""},
      {"the user's pair nested properly", "<(a)> [<>]", Marks('<', '>'), Outcome::kAllRight, 0, 0, "<()>[<>]", ""},
      {"in the second line", "(ok)\r\n{ no ]\r\n", kNoMarks, Outcome::kWrong, 2, 6, "(){", ""},
      {"all closed", "f(a[1]) { g(); }\r\n", kNoMarks, Outcome::kAllRight, 0, 0, "([]){()}", ""},
      {"no brackets at all", "plain text\r\n", kNoMarks, Outcome::kAllRight, 0, 0, "", ""},
      {"open at the end: the innermost one", "{\r\n(x)\r\n [\r\n", kNoMarks, Outcome::kStillOpen, 3, 2, "{()[",
       "{["},
      {"the innermost one opened after others closed", "((\r\n)(\r\n", kNoMarks, Outcome::kStillOpen, 2, 2,
       "(()(", "(("},
      {"identical marks open and close", "(\"a\")", Marks('"', '"'), Outcome::kAllRight, 0, 0, "(\"\")", ""},
      {"identical marks nested in others", "\"(\"", Marks('"', '"'), Outcome::kStillOpen, 1, 3, "\"(\"", "\"(\""},
      {"a user pair that repeats a standard one counts twice", "(x)", Marks('(', ')'), Outcome::kAllRight, 0, 0,
       "(())", ""},
      {"a tab is one position, code 0 none", "\t\0(]"s, kNoMarks, Outcome::kWrong, 1, 3, "(", ""},
      {"a lone LF stays in the line", "ab\ncd]", kNoMarks, Outcome::kWrong, 1, 6, "", ""},
      {"code 26 ends the file", "(\x1A)", kNoMarks, Outcome::kStillOpen, 1, 1, "(", "("},
      {"an error ends the reading", "(]\r\n)))", kNoMarks, Outcome::kWrong, 1, 2, "(", ""},
  };
  testing::ForEachCoreRun([&](std::size_t bufferSize) {
    testing::TempDir dir;
    for (const Case& c : cases) {
      const BracketCheck check = Checked(dir, c.text, c.marks, bufferSize);
      EXPECT_EQ(check.outcome, c.outcome) << c.what;
      EXPECT_EQ(check.accepted.last, c.accepted) << c.what;
      EXPECT_EQ(check.open.last, c.open) << c.what;
      // Without an error there is no place to compare; the zeros in the table are only fillers.
      if (c.outcome == Outcome::kAllRight) continue;
      EXPECT_EQ(check.line, c.line) << c.what;
      EXPECT_EQ(check.position, c.position) << c.what;
    }
  });
}

// Checks that counts and positions cover the whole text while the lists and line ends keep only 80
// characters.
TEST(CheckBrackets, LongLinesAndListsKeepTheirEnds) {
  testing::TempDir dir;
  // An LF-only file is one line: its positions pass any 16-bit count.
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "(abcdefg)\n";
  text += "}";
  const BracketCheck check = Checked(dir, text, kNoMarks, files::kDefaultBufferSize);
  EXPECT_EQ(check.outcome, Outcome::kWrong);
  EXPECT_EQ(check.line, 1);
  // 5000 pieces of 10 characters, their LF included, come before the "}", which therefore stands
  // at 50,001. Each piece holds two brackets, which makes 10,000 accepted ones.
  EXPECT_EQ(check.position, 50'001);
  EXPECT_EQ(check.lineLength, 50'001);
  EXPECT_EQ(check.lineStart, text.substr(0, 80));
  EXPECT_EQ(check.lineEnd, text.substr(text.size() - 80));
  EXPECT_EQ(check.accepted.count, 10'000);
  EXPECT_EQ(check.accepted.last, files::Repeat("()", 40));

  // The line is far longer than the 4096 bytes of a buffer, so the position has to be carried from
  // one buffer to the next. Every bracket stays open and the last is the innermost, hence position
  // 100,000.
  const BracketCheck open = Checked(dir, std::string(100'000, '[') + "\r\n", kNoMarks, 4096);
  EXPECT_EQ(open.outcome, Outcome::kStillOpen);
  EXPECT_EQ(open.open.count, 100'000);
  EXPECT_EQ(open.open.last, std::string(80, '['));
  EXPECT_EQ(open.position, 100'000);
}

// The second pass, which finds where the innermost open bracket stands,
// reads the file the first pass counted: one replaced under its name in the
// meantime is error 75, not a place in another file.
TEST(CheckBrackets, ASecondPassOverAReplacedFileIsError75) {
  testing::TempDir dir;
  // The "{" and the "[" stay open, which is what makes the second pass necessary.
  dir.Write("IN.TXT", "{ a\r\n(b) [ c\r\n");
  EXPECT_EQ(testing::ErrorOf([&] {
              CheckBracketsOfFile("IN.TXT", kNoMarks, [&](std::int64_t line) {
                if (line != 1) return;
                // The exchange happens while the first pass is still reading. The new file has
                // open brackets as well, so a second pass that did not notice the change could
                // report a believable but false place.
                dir.Write("NEW.TXT", "[\r\n{\r\n");
                std::filesystem::rename(dir.path() / "NEW.TXT", dir.path() / "IN.TXT");
              });
            }),
            error::kPathFileAccess);
}

// Random files dense with brackets, some lines longer than the buffers and
// than the 80 characters shown: wherever the buffers end, under every set of
// the scan kit, the check finds what the described steps find.
TEST(CheckBrackets, AgreesWithTheDescribedStepsWhereverTheBuffersEnd) {
  // The last two sets share characters with the standard brackets: one repeats a whole pair, the
  // other only its closing half.
  const std::vector<UserMarks> markSets = {kNoMarks, Marks('<', '>'), Marks('"', '"'), Marks('(', ')'),
                                           Marks('<', ')')};
  // The fixed seed gives the same files on every run, so a failure can be repeated.
  std::mt19937 random(64);
  std::vector<std::pair<std::string, UserMarks>> files;
  for (int round = 0; round < 300; ++round) {
    std::string text;
    // None to five lines, so empty files occur too.
    for (std::size_t lines = random() % 6; lines > 0; --lines) {
      // Mostly nested pairs, so that checks get far; now and then a stray one.
      const std::size_t length = random() % 5 == 0 ? 80 + random() % 200 : random() % 20;
      std::string line;
      // What this line has opened and not yet closed. It starts empty on each line, so brackets
      // left over at a line's end often stay open to the end of the file.
      std::string open;
      while (line.size() < length) {
        const auto roll = random() % 10;
        if (roll < 3) {
          const char c = "([{<\""[random() % 5];
          line += c;
          // Quotes and angle brackets are remembered too, although they count as brackets only
          // under some of the mark sets; under the others they are ordinary text.
          open += c;
        } else if (roll < 6 && !open.empty()) {
          // Closes the innermost bracket, so the pairs nest properly. When nothing is open these
          // rolls fall through to the filler characters below.
          const char o = open.back();
          open.pop_back();
          line += o == '(' ? ')' : o == '[' ? ']' : o == '{' ? '}' : o == '<' ? '>' : '"';
        } else if (roll == 6 && random() % 8 == 0) {
          line += ")]}>"[random() % 4];
        } else {
          line += "ab \t\0"s[random() % 5];
        }
      }
      // A lone LF does not end a line for the checker, so about one line in ten runs on into the
      // next.
      text += line + (random() % 10 == 0 ? "\n" : "\r\n");
    }
    files.emplace_back(text, markSets[random() % markSets.size()]);
  }
  const auto last80 = [](std::string_view list) {
    // The smaller of size and 80 is subtracted, since an unsigned size less 80 would wrap round
    // for a short list.
    return std::string(list.substr(list.size() - std::min<std::size_t>(list.size(), 80)));
  };
  testing::TempDir dir;
  for (const auto& [text, marks] : files) {
    // The model works on whole lines and knows no buffers, so one expected result serves all the
    // runs below.
    const testing::BracketsByTheSteps expected(testing::ReaderLines(dir, text), marks);
    std::filesystem::remove(dir.path() / "IN.TXT");
    dir.Write("IN.TXT", text);
    testing::ForEachCoreRun([&](std::size_t chunkSize) {
      const BracketCheck check = CheckedFile(marks, chunkSize);
      SCOPED_TRACE(::testing::PrintToString(text));
      ASSERT_EQ(check.outcome, expected.outcome);
      ASSERT_EQ(check.accepted.count, static_cast<std::int64_t>(expected.accepted.size()));
      ASSERT_EQ(check.accepted.last, last80(expected.accepted));
      ASSERT_EQ(check.open.count, static_cast<std::int64_t>(expected.open.size()));
      ASSERT_EQ(check.open.last, last80(expected.open));
      // Leaves only this run of the lambda: the fields compared below describe an error, and there
      // is none.
      if (expected.outcome == Outcome::kAllRight) return;
      ASSERT_EQ(check.line, expected.line);
      ASSERT_EQ(check.position, expected.position);
      ASSERT_EQ(check.bracket, static_cast<unsigned char>(expected.bracket));
      // The last open bracket is compared only for a wrong closing one, where it is the bracket
      // that did not match.
      if (expected.outcome == Outcome::kWrong) {
        ASSERT_EQ(check.lastOpen, static_cast<unsigned char>(expected.lastOpen));
      }
      ASSERT_EQ(check.lineLength, static_cast<std::int64_t>(expected.lineText.size()));
      ASSERT_EQ(check.lineStart, expected.lineText.substr(0, kShownLine));
      ASSERT_EQ(check.lineEnd, last80(expected.lineText));
    });
    // A failed ASSERT leaves only the lambda. Without this line the test would go on through the
    // remaining files and repeat the failure many times.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// ---- The dialogue -----------------------------------------------------------

class CheckerDialogue : public testing::SessionTest {
 protected:
  void Run() { BracketChecker(session); }
  // Runs the module until the typed keys are used up and it waits for another, so that a test can
  // look at the screen in the middle of the dialogue.
  bool RunUntilWaiting() { return RunUntilScriptEnds([&] { Run(); }); }
  // No listing, the file, and yes to going on.
  void TypeFile(std::string_view name) { terminal.Type("n" + std::string(name) + "\r" "y"); }
  // The whole module on a file holding `text`, without a pair of the
  // user's: gives the row of the report's first line that holds `first`.
  int Report(std::string_view text, std::string_view first) {
    dir.Write("TEXT.TXT", text);
    terminal.Type("n");
    TypeFile("text.txt");
    // Answers "Continue with any key !" at the end of the report.
    terminal.Type("k");
    Run();
    // A key left over would mean that the module asked fewer questions than expected.
    EXPECT_TRUE(terminal.ScriptEmpty());
    // Gives 0 when no row holds the text, so callers test for that before they use the rows below
    // it.
    return FindRow(first);
  }
};

TEST_F(CheckerDialogue, Introduction) {
  // No key has been typed, so this is the screen at the very first question.
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(1), "╔" + files::Repeat("═", 78) + "╗");
  // Row 1's parentheses lie under the frame.
  EXPECT_EQ(Text(2, 1, 80), "║" + std::string(39, '[') + std::string(39, ']') + "║");
  EXPECT_EQ(Text(3, 2, 29), std::string(29, '{'));
  EXPECT_EQ(Text(3, 31, 20), "╔" + files::Repeat("═", 18) + "╗");
  EXPECT_EQ(Text(4, 31, 20), "║  CHECK BRACKETS  ║");
  EXPECT_EQ(Text(6, 2, 39), std::string(39, '['));
  EXPECT_EQ(ColoursOf(2, 10), (Colours{7, 0}));
  EXPECT_EQ(ColoursOf(4, 35), (Colours{15, 1}));
  EXPECT_EQ(ColoursOf(1, 1), (Colours{15, 1}));
  EXPECT_EQ(Row(9), std::string(18, ' ') + "This module checks any ASCII-TEXT-FILE");
  EXPECT_EQ(Row(10), std::string(23, ' ') + "for missing matching brackets");
  EXPECT_EQ(Row(11), std::string(16, ' ') + "and wrong sequence of bracket types ([{}])");
  EXPECT_EQ(Row(13), std::string(7, ' ') + "It does not alter any files and therefore is not harmful !");
  EXPECT_EQ(Row(15), "   Check for another type of matching brackets, e.g. < and >" + std::string(5, ' ') + " (Yes/No) ?");
  EXPECT_EQ(ColoursOf(15, 4), (Colours{7, 1}));
}

TEST_F(CheckerDialogue, TheUsersPair) {
  // Each mark is a single key without Enter; the module then waits at the question whether the
  // pair is correct.
  terminal.Type("y" "<>");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(16), "            Input the new additional OPENING MARK : <");
  EXPECT_EQ(Row(17), "            Input the new additional CLOSING MARK : >");
  EXPECT_EQ(Row(18), "");
  EXPECT_EQ(Text(19, 13, 42), "Are these two marks CORRECT  [<Q> to QUIT]");
}

TEST_F(CheckerDialogue, AMarkThatIsNoPrintableCharacter) {
  // A tab, shown as its glyph in one cell, then PgDn: neither is printable.
  // PgDn is one key: its scan code ("Q") does not answer the question that
  // follows, which is still waiting.
  terminal.Type("y" "\t").PressExtended(81);
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(screen.RowText(16).substr(12, 41), "Input the new additional OPENING MARK : \t");
  // The length is given because the last of the 41 characters is code 0, where a plain literal
  // would end.
  EXPECT_EQ(screen.RowText(17).substr(12, 41), std::string("Input the new additional CLOSING MARK : \0", 41));
  EXPECT_EQ(Row(18), "   Input must be a printable character! *** REDO [<Q> to Quit]    (Yes/No) ?");
}

TEST_F(CheckerDialogue, RedoAsksThePairAgain) {
  // Enter and "x" are the first pair, refused because Enter is not printable; the second "x"
  // answers the redo question. Then "<<" is the new pair and "y" confirms it, which also shows
  // that two identical marks are accepted.
  terminal.Type("y" "\r" "x" "x" "<<" "y");
  EXPECT_TRUE(RunUntilWaiting());  // at the file choice
  EXPECT_EQ(Row(16), "            Input the new additional OPENING MARK : <");
  EXPECT_EQ(Row(17), "            Input the new additional CLOSING MARK : <");
  EXPECT_EQ(Row(18), "");
  EXPECT_EQ(Text(19, 13, 42), "Are these two marks CORRECT  [<Q> to QUIT]");
}

TEST_F(CheckerDialogue, QuitAtThePairEndsAtOnce) {
  terminal.Type("y" "<>" "q");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  // After Q the file questions must not appear at all.
  EXPECT_FALSE(Shows("Do you want to see FILE NAMES"));
}

TEST_F(CheckerDialogue, AnErrorAndItsLine) {
  const int row = Report("first (line)\r\n\ta (b] c\r\n", "An ERROR has been found in LINE");
  ASSERT_NE(row, 0);
  EXPECT_EQ(Row(row), "    An ERROR has been found in LINE 2 at POSITION 6 :");
  EXPECT_FALSE(screen.frame().cursorVisible);
  EXPECT_EQ(screen.RowText(row + 1).substr(0, 8), "\ta (b] c");  // the tab in one cell, as its glyph
  EXPECT_EQ(ColoursOf(row + 1, 5), (Colours{7, 0}));
  EXPECT_EQ(ColoursOf(row + 1, 6), (Colours{14, 0}));  // the wrong bracket
  EXPECT_EQ(ColoursOf(row + 1, 7), (Colours{1, 7}));
  EXPECT_EQ(Row(row + 2), "            So far the following brackets were found to be all right :");
  EXPECT_EQ(Row(row + 3), "()(");
  EXPECT_EQ(ColoursOf(row + 3, 1), (Colours{12, 0}));
  EXPECT_EQ(Row(row + 4), "");
  EXPECT_EQ(Text(row + 5, 30, 23), "Continue with any key !");
}

TEST_F(CheckerDialogue, TheFirstBracketWrong) {
  // With nothing accepted before the error, one sentence takes the place of the list and its
  // heading.
  const int row = Report("}\r\n", "An ERROR has been found in LINE 1 at POSITION 1 :");
  ASSERT_NE(row, 0);
  EXPECT_EQ(Row(row + 2), std::string(19, ' ') + "So far no brackets had been found !");
}

TEST_F(CheckerDialogue, ALongLineAndALongList) {
  // 41 groups of three, 20 dashes and the "]" make 144 characters, and 82 brackets come before the
  // wrong one. Both the line and the list thus pass 80 and are cut to their ends.
  const std::string line = files::Repeat("(x)", 41) + std::string(20, '-') + "]";
  session.palette = menus::Palette::BlackAndWhite();
  const int row = Report(line + "\r\n", "An ERROR has been found in LINE 1 at POSITION 144 :");
  ASSERT_NE(row, 0);
  EXPECT_EQ(Text(row + 1, 1, 80), line.substr(line.size() - 80));
  EXPECT_EQ(ColoursOf(row + 1, 80), (Colours{7, 0}));  // no bracket marked
  // This extra row appears because the list is cut, and it pushes the list down to the fourth row.
  EXPECT_EQ(Text(row + 3, 20, 44), "(the list shows the last 80 brackets only !)");
  EXPECT_EQ(Row(row + 4), files::Repeat("()", 40));
  EXPECT_EQ(ColoursOf(row + 4, 1), (Colours{15, 0}));  // bright white in black and white
}

TEST_F(CheckerDialogue, Success) {
  const int row = Report("f(a[1]) { }\r\n", "File <TEXT.TXT> has been handled successfully.");
  ASSERT_NE(row, 0);
  // The name has 8 characters and the text around it 38, so the centred line starts in column 40 -
  // 23 = 17.
  EXPECT_EQ(Text(row, 40 - (8 + 38) / 2, 6), "File <");
  EXPECT_EQ(Row(row + 1), "");
  EXPECT_EQ(Row(row + 2), "              The following brackets were found to be ALL RIGHT :");
  EXPECT_EQ(Row(row + 3), "([]){}");
  EXPECT_EQ(Text(row + 5, 30, 23), "Continue with any key !");
}

TEST_F(CheckerDialogue, NoBracketsFound) {
  EXPECT_NE(Report("plain\r\n", "              No brackets were found in the file in question !"), 0);
}

TEST_F(CheckerDialogue, BracketsStillOpenAreNoSuccess) {
  const int row = Report("{ a\r\n  (b) [ c\r\n", "An ERROR has been found in LINE 2 at POSITION 7 :");
  EXPECT_FALSE(Shows("successfully"));
  ASSERT_NE(row, 0);
  EXPECT_EQ(ColoursOf(row + 1, 7), (Colours{14, 0}));
  EXPECT_EQ(Row(row + 3), "{()[");
  EXPECT_EQ(Row(row + 4), "            These brackets are still OPEN at the end of the file :");
  EXPECT_EQ(Row(row + 5), "{[");
}

TEST_F(CheckerDialogue, NoToContinueEnds) {
  dir.Write("TEXT.TXT", "()\r\n");
  // The last "n" refuses to go on. No key follows it, so the module has to end without a report to
  // confirm.
  terminal.Type("n" "n" "text.txt\r" "n");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  const int row = FindRow(" Continue with Procedure ");
  ASSERT_NE(row, 0);
  EXPECT_EQ(Text(row - 2, 5, 20), "The chosen file will");
  EXPECT_EQ(Text(row, 22, 25), " Continue with Procedure ");
  EXPECT_FALSE(Shows("will be handled"));
}

TEST_F(CheckerDialogue, ALowAnswerRowMovesTheScreenUp) {
  // The many names make the listing long, so the questions after it stand low on the screen and
  // the report has room only once the screen has moved up.
  for (int i = 0; i < 40; ++i) dir.Write("F" + std::to_string(i) + ".TXT", "()");
  dir.Write("TEXT.TXT", "()\r\n");
  terminal.Type("n" "y" "\r" "text.txt\r" "y" "k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  // The same centring as in a short dialogue: 16 blanks, then the text from column 17.
  EXPECT_EQ(Row(18), std::string(40 - (8 + 38) / 2 - 1, ' ') + "File <TEXT.TXT> has been handled successfully.");
}

}  // namespace
}  // namespace lineforge::cleaning
