// lineforge lines and the line modifications' dialogue write the same copy,
// and the same table.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "output/line_modifications.hpp"
#include "platform/cp437.hpp"
#include "support/same_copy.hpp"

namespace lineforge::cli {
namespace {

namespace fs = std::filesystem;

// Blanks and tabs at both ends, a line of them only, empty lines, code 255
// and other control codes, line numbers with their mark, fields with
// quotation marks, a line that begins with a digit, one longer than 80 and
// a last line without a line end.
std::string Lines() {
  std::string text =
      "  a\tb  \r\n"
      "\r\n"
      "\x01 x\xff y\t\r\n"
      "12.\\line one\r\n"
      "\t\t  \r\n"
      "a;bb;\"c;d\";e\r\n"
      "ddd;e\r\n"
      "   indented text with\ttabs\t \r\n"
      "1 starts with a digit\r\n"
      "\r\n";
  // This line has 200 characters. A semicolon follows words 0, 7, 14, 21 and 28, and a blank the
  // other 25. Function 6 cancels at more than 28 marks above --marks-per-line, so the case with
  // the blank as its mark and one mark per line allows 29; a handful of words more would break it.
  for (int i = 0; i < 30; ++i) text += "word" + std::to_string(i) + (i % 7 == 0 ? ";" : " ");
  return text + "\r\nlast line without end";
}

// Each test starts with TEXT.TXT holding Lines(); a test that needs other text writes over it.
class LinesCommandTest : public testing::SameCopyTest {
 protected:
  // One case told twice, as keys for the dialogue and as options for the command line. Both must
  // give the same answers, so a change in one needs the matching change in the other.
  struct Answers {
    const char* what;
    std::string keys;   // the function and its questions, up to the confirmation
    std::string after;  // the questions after the copy
    std::vector<std::string> options;
  };
  void ExpectSameCopies(const std::vector<Answers>& cases) {
    for (const Answers& c : cases) {
      SCOPED_TRACE(c.what);
      // The keys have to come in the order in which the dialogue asks: the function's questions,
      // the confirmation, the file names, and only after the copy the questions in c.after. One
      // key too many or too few shifts the answers behind it.
      ExpectSameCopy(c.keys + "y" + testing::FileChoiceKeys("text.txt", "dialog.txt") + "y" + c.after + "k",
                     output::LineManipulations, "lines", c.options);
    }
  }
  // A TBL name that is still taken makes the next table a TAB, so cases that share these names
  // clear them first. fs::remove does not fail on a file that is not there, so it does not matter
  // which of them the last case made.
  void RemoveTables() const {
    for (const char* name : {"DIALOG.TBL", "DIALOG.TAB", "CLI.TBL", "CLI.TAB", "OTHER.TBL"}) fs::remove(dir.path() / name);
  }
  void SetUp() override { dir.Write("TEXT.TXT", Lines()); }
};

// How many keys a case needs depends on its answers. Three returns are enough for function 1 by
// default, but once tabs are kept the dialogue also asks whether to trim them, so those cases give
// four answers.
TEST_F(LinesCommandTest, FunctionOneTwoAndThree) {
  ExpectSameCopies({
      {"1 with the default answers", "1" "\r\r\r", "", {"--function=1"}},
      {"1: tabs kept and not trimmed, 255 a blank, codes kept", "1" "n" "n" "y" "n", "",
       {"--function=1", "--no-replace-tabs-by-space", "--no-trim-tabs", "--replace-255", "--no-remove-control-codes"}},
      {"1: tabs kept and trimmed", "1" "n" "\r" "\r" "\r", "", {"--function", "1", "--no-replace-tabs-by-space"}},
      {"2: positions given the other way round", "2" "5\r" "3\r", "", {"--function=2", "--copy-from=5", "--copy-to=3"}},
      {"2: the whole line", "2" "1\r" "999\r", "", {"--function=2", "--copy-from=1", "--copy-to=999"}},
      {"3: up to the mark", "3" "1" "92\r", "", {"--function=3", "--delete-mode=1", "--delete-mark=92"}},
      {"3: mark to mark", "3" "2" "59\r", "", {"--function=3", "--delete-mode=2", "--delete-mark=59"}},
      {"3: positions the other way round", "3" "3" "5\r" "3\r", "",
       {"--function=3", "--delete-mode=3", "--delete-from=5", "--delete-to=3"}},
      {"3: at the end", "3" "4" "4\r", "", {"--function=3", "--delete-mode=4", "--delete-at-end=4"}},
  });
}

// Positions 1 and 999 lead to the question about empty lines. From 2 to 998 the dialogue asks
// about filling instead, and about skipping only when filling is declined: at position 4 the y
// ends the questions, while the n at position 30 needs one more answer.
TEST_F(LinesCommandTest, FunctionFour) {
  ExpectSameCopies({
      {"in front (nothing typed is 1), not into empty lines", "4" "HELLO\r" "\r" "n", "",
       {"--function=4", "--insert-text=HELLO"}},
      {"behind, into empty lines too", "4" ">>\r" "999\r" "y", "",
       {"--function=4", "--insert-text=>>", "--insert-position=999", "--insert-into-empty-lines"}},
      {"at 4, short lines filled", "4" "XY\r" "4\r" "y", "",
       {"--function=4", "--insert-text=XY", "--insert-position=4", "--fill-with-spaces"}},
      {"at 30, short lines neither filled nor skipped", "4" "XY\r" "30\r" "n" "n", "",
       {"--function=4", "--insert-text=XY", "--insert-position=30", "--no-skip-short-lines"}},
      {"at 30, short lines skipped", "4" "X Y\r" "30\r" "n" "\r", "",
       {"--function=4", "--insert-text=X Y", "--insert-position=30"}},
  });
}

// The first case answers the dialogue's questions but gives no option beyond the function, so it
// ties the command line's defaults to those of the dialogue.
TEST_F(LinesCommandTest, FunctionFiveWithItsAdditions) {
  // Some questions depend on earlier answers. A trim question follows 2 blanks per tab when all
  // leading blanks go, and 8 when only trailing blanks go, but none follows 0, which removes the
  // tabs. An empty --add-line= is an answer too and adds an empty line, while leaving the option
  // out adds none.
  ExpectSameCopies({
      {"no, nothing or the default everywhere", "5" "n\r" "n" "n" "\r\r" "\r\r" "\r" "n", "n" "n", {"--function=5"}},
      {"all leading, blanks and tabs at the end, tabs as 2 trimmed at the start, cuts, blanks added, no empty "
       "lines, a mark after every 3 lines starting with a digit, a line and three end signs",
       "5" "y" "y" "y" "y" "2\r" "y" "1\r" "2\r" "3\r" "1\r" "n" "y" "3\r" "35\r" "z", "y" "The END\r" "y" "3",
       {"--function=5", "--leading-spaces=all", "--trailing-mode=blanks-and-tabs", "--spaces-per-tab=2",
        "--trim-leading-after-tabs", "--cut-start=1", "--cut-end=2", "--add-start=3", "--add-end=1",
        "--no-copy-empty-lines", "--mark-line-interval=3", "--mark-line-code=35", "--mark-line-condition=digit",
        "--add-line=The END", "--end-signs=3"}},
      {"at most 4 leading, trailing blanks, tabs removed, a mark after every 2 empty lines, an empty line added",
       "5" "n" "4\r" "y" "n" "y" "0\r" "\r\r" "\r\r" "\r" "y" "2\r" "42\r" "e", "y" "\r" "n",
       {"--function=5", "--leading-spaces=4", "--trailing-mode=blanks", "--spaces-per-tab=0",
        "--mark-line-interval=2", "--mark-line-code=42", "--mark-line-condition=empty", "--add-line="}},
      {"tabs as 8 trimmed at the end, a mark 255 after every line (any other key: always), nine end signs",
       "5" "n\r" "y" "n" "y" "8\r" "y" "\r\r" "80\r80\r" "\r" "y" "1\r" "255\r" "x", "n" "y" "9",
       {"--function=5", "--trailing-mode=blanks", "--spaces-per-tab=8", "--trim-trailing-after-tabs",
        "--add-start=80", "--add-end=80", "--mark-line-interval=1", "--mark-line-code=255", "--end-signs=9"}},
      {"80 at most everywhere, no mark lines asked", "5" "n80\r" "n" "n" "80\r80\r" "\r\r" "\r" "n", "n" "n",
       {"--function=5", "--leading-spaces=80", "--cut-start=80", "--cut-end=80"}},
  });
}

TEST_F(LinesCommandTest, FunctionSixAndItsTable) {
  struct Case {
    const char* what;
    std::string keys;
    std::string table;  // the table question
    std::vector<std::string> options;
    const char* cliTable;  // where the command line's table is, none when nullptr
  };
  // With 34 as the field mark the dialogue does not ask about quoted marks, so that case has one
  // answer fewer. A bare return to the table question counts as yes. Naming OTHER.TBL moves only
  // the command line's table; the dialogue's is still DIALOG.TBL.
  for (const Case& c : std::vector<Case>{
           {"the semicolon, two marks, the table", "6" "59\r" "n" "2\r", "y",
            {"--function=6", "--field-mark=59", "--marks-per-line=2"}, "CLI.TBL"},
           {"marks in quotation marks excluded, four marks", "6" "59\r" "y" "4\r", "\r",
            {"--function=6", "--field-mark=59", "--exclude-quoted", "--marks-per-line=4"}, "CLI.TBL"},
           {"the quotation mark, not asked to exclude, the table named", "6" "34\r" "3\r", "y",
            {"--function=6", "--field-mark=34", "--marks-per-line=3", "--table=OTHER.TBL"}, "OTHER.TBL"},
           {"the tab, 999 marks, no table", "6" "9\r" "n" "999\r", "n",
            {"--function=6", "--field-mark=9", "--marks-per-line=999", "--no-table"}, nullptr},
           {"the blank, one mark", "6" "32\r" "n" "1\r", "y", {"--function=6", "--field-mark=32", "--marks-per-line=1"},
            "CLI.TBL"},
       }) {
    SCOPED_TRACE(c.what);
    // Without this, a table left by the case before would push the next one to TAB, and the case
    // that expects no table would find the old file.
    RemoveTables();
    ExpectSameCopy(c.keys + "y" + testing::FileChoiceKeys("text.txt", "dialog.txt") + "y" + c.table + "k",
                   output::LineManipulations, "lines", c.options);
    if (c.cliTable == nullptr) {
      EXPECT_FALSE(dir.Exists("DIALOG.TBL"));
      EXPECT_FALSE(dir.Exists("CLI.TBL"));
    } else {
      // The test stops here when the dialogue made no table, since the comparison below would then
      // have nothing to compare with.
      ASSERT_TRUE(dir.Exists("DIALOG.TBL"));
      EXPECT_EQ(dir.Read(c.cliTable), dir.Read("DIALOG.TBL"));
    }
  }
}

// A TBL name that is taken gives TAB, in the dialogue and here; NEWCOPY
// counts as taken though it is made only by the run.
TEST_F(LinesCommandTest, TheTablesNameAsTheDialogueGivesIt) {
  const std::vector<std::string> six = {"--function=6", "--field-mark=59", "--marks-per-line=2"};
  // Both TBL names are blocked, so both sides have to fall back to TAB. The known content shows
  // afterwards whether the command line wrote over the blocked file.
  dir.Write("CLI.TBL", "taken");
  dir.Write("DIALOG.TBL", "taken");
  ExpectSameCopy("6" "59\r" "n" "2\r" "y" + testing::FileChoiceKeys("text.txt", "dialog.txt") + "y" "y" "k",
                 output::LineManipulations, "lines", six);
  EXPECT_EQ(dir.Read("CLI.TBL"), "taken");
  EXPECT_EQ(dir.Read("CLI.TAB"), dir.Read("DIALOG.TAB"));

  // NEWCOPY is NEW.TBL, so the table's first choice is the copy's own name, and the table must go
  // to NEW.TAB. Its content can be compared with the dialogue's because text and options are the
  // same.
  const auto result = testing::RunModule("lines", six, "TEXT.TXT", "NEW.TBL");
  EXPECT_EQ(result.status, 0) << result.error;
  EXPECT_EQ(dir.Read("NEW.TAB"), dir.Read("DIALOG.TAB"));
  // Without a name of its own the copy gives none to the table.
  const auto piped = testing::RunCommandLine({"lines", "--function=6", "--field-mark=59", "--marks-per-line=2", "-"},
                                             Lines());
  EXPECT_EQ(piped.status, 0) << piped.error;
  EXPECT_EQ(piped.output, dir.Read("CLI.TXT"));
  // The full list shows that the piped run left no table behind: apart from the original, each
  // name belongs to the dialogue, the CLI or the NEW run.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"CLI.TAB", "CLI.TBL", "CLI.TXT", "DIALOG.TAB", "DIALOG.TBL",
                                                   "DIALOG.TXT", "NEW.TAB", "NEW.TBL", "TEXT.TXT"}));
}

// The table is written as the copy is: UTF-8 and LF line ends when asked,
// beside a copy on standard output when it is named.
TEST_F(LinesCommandTest, TheTableBesideACopyOnStandardOutputAndAsUtf8) {
  // This run makes the reference files, CLI.TXT and CLI.TBL with CR LF and without UTF-8. The
  // expected text below is derived from them.
  ASSERT_EQ(testing::RunModule("lines", {"--function=6", "--field-mark=59", "--marks-per-line=2"}).status, 0);
  const std::string table = dir.Read("CLI.TBL");
  // With --utf8 the original is read as UTF-8 as well, so the same lines are needed in that form.
  dir.Write("TEXT8.TXT", platform::Utf8FromCp437(Lines()));
  const auto result = testing::RunCommandLine(
      {"lines", "--function=6", "--field-mark=59", "--marks-per-line=2", "--table", "T8.TXT", "--utf8", "--lf",
       "TEXT8.TXT"});
  EXPECT_EQ(result.status, 0) << result.error;
  std::string lf = table;
  // Each pass takes the CR out of the first CR LF left, until none is found. A CR standing
  // directly before a CR LF would go too, but Lines() has none.
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  EXPECT_EQ(dir.Read("T8.TXT"), platform::Utf8FromCp437(lf));
  std::string copy = dir.Read("CLI.TXT");
  for (std::size_t at; (at = copy.find("\r\n")) != std::string::npos;) copy.erase(at, 1);
  // No NEWCOPY is named, so the copy comes out on standard output, and it must hold nothing of the
  // table, which went to T8.TXT.
  EXPECT_EQ(result.output, platform::Utf8FromCp437(copy));
}

TEST_F(LinesCommandTest, TheTableNeverReplacesTheOriginalOrTheCopy) {
  const std::vector<std::string> six = {"--function=6", "--field-mark=59", "--marks-per-line=2"};
  const auto with = [&](std::vector<std::string> more) {
    // The parameter is a copy, so the shared options can be put in front of the case's own without
    // changing six.
    more.insert(more.begin(), six.begin(), six.end());
    return more;
  };
  testing::ExpectRefused("lines", with({"--table=TEXT.TXT"}), "--table is the ORIGINAL itself: TEXT.TXT");
  // The name is spelled differently from NEWCOPY but means the same file, so a plain comparison of
  // the two strings would miss it. The message repeats the name as typed.
  testing::ExpectRefused("lines", with({"--table=./CLI.TXT"}), "--table is NEWCOPY: ./CLI.TXT");
  // The name the dialogue would give falls on the ORIGINAL.
  dir.Write("CLI.TBL", "taken");
  // CLI.TBL is taken, so the table for CLI.TXT falls to CLI.TAB, which is the ORIGINAL of this
  // run. The refusal must come even though no --table was given, and it names the file that was
  // worked out.
  dir.Write("CLI.TAB", Lines());
  const auto result = testing::RunModule("lines", six, "CLI.TAB", "CLI.TXT");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.error, "lineforge: lines: --table is the ORIGINAL itself: CLI.TAB\n" +
                              UsageLine(*FindCommand(Commands(), "lines")));
  // The refusal has to come before anything is written: both files keep their content and no copy
  // is begun.
  EXPECT_EQ(dir.Read("CLI.TAB"), Lines());
  EXPECT_EQ(dir.Read("CLI.TBL"), "taken");
  EXPECT_FALSE(dir.Exists("CLI.TXT"));
}

TEST_F(LinesCommandTest, MarksThatDoNotReadBackAndTooManyMarks) {
  // No table with a line feed as the mark: the dialogue offers none either.
  dir.Write("TEXT.TXT", "a\r\nb\r\n");
  const auto lineFeeds = testing::RunModule("lines", {"--function=6", "--field-mark=10", "--marks-per-line=2"});
  EXPECT_EQ(lineFeeds.status, 0) << lineFeeds.error;
  // Neither line has a mark of its own, so each gets two line feeds in front of its CR LF.
  EXPECT_EQ(dir.Read("CLI.TXT"), "a\n\n\r\nb\n\n\r\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"CLI.TXT", "TEXT.TXT"}));
  // The copy has to go because the checks after the cancelled runs below expect TEXT.TXT to be the
  // only file.
  fs::remove(dir.path() / "CLI.TXT");
  testing::ExpectRefused("lines", {"--function=6", "--field-mark=26", "--marks-per-line=2", "--table=T.TBL"},
                         "--table: a copy whose marks are code 26 does not read back as its lines");

  // Two marks asked and a line with 31: the run stops, nothing is made.
  dir.Write("TEXT.TXT", "a;b\r\n" + std::string(31, ';') + "\r\nlast\r\n");
  for (const auto& more : std::vector<std::vector<std::string>>{{}, {"--no-table"}}) {
    std::vector<std::string> options = {"--function=6", "--field-mark=59", "--marks-per-line=2"};
    options.insert(options.end(), more.begin(), more.end());
    const auto result = testing::RunModule("lines", options);
    // A run cancelled because of the text gives 1, unlike a refused command line, which gives 2.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.error,
              "lineforge: lines: line 2 has more than 30 marks (--marks-per-line and 28 more): the copy is cancelled "
              "there\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"TEXT.TXT"}));
  }
}

// A line longer than a buffer is held, and read again, from the ORIGINAL:
// from a pipe it is spooled to a file first.
TEST_F(LinesCommandTest, StandardInputWithALineLongerThanTheBuffers) {
  const std::string line = std::string(70'000, ' ') + std::string(100'000, 'x') + "\t\t" + std::string(70'000, ' ');
  // The long line has 240,002 bytes and comes twice, first closed by a CR LF and then at the end
  // of the input without one. Both ways of ending a held line are covered, and the copy closes the
  // last line as well.
  const std::string text = "short\r\n" + line + "\r\n" + line;
  struct Case {
    std::vector<std::string> options;
    std::string copy;
  };
  // In the last case the long line already has two tabs, more than the one asked, and stays as it
  // is, while the line with short gets one added.
  for (const Case& c : std::vector<Case>{
           // No mark in the line: it is held to its end, and kept whole.
           {{"--function=3", "--delete-mode=1", "--delete-mark=92"}, "short\r\n" + line + "\r\n" + line + "\r\n"},
           // Blanks and tabs at the end are held until the line ends.
           {{"--function=5", "--trailing-mode=blanks-and-tabs", "--leading-spaces=all"},
            "short\r\n" + std::string(100'000, 'x') + "\r\n" + std::string(100'000, 'x') + "\r\n"},
           {{"--function=6", "--field-mark=9", "--marks-per-line=1"},
            "short\t\r\n" + line + "\r\n" + line + "\r\n"},
       }) {
    std::vector<std::string> arguments = {"lines"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.emplace_back("-");
    const auto piped = testing::RunCommandLine(arguments, text);
    EXPECT_EQ(piped.status, 0) << c.options[0] << ": " << piped.error;
    // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps a failure from printing both strings,
    // which run to 480,013 bytes in the first case. The size is reported instead.
    EXPECT_TRUE(piped.output == c.copy) << c.options[0] << ": " << piped.output.size() << " bytes";
  }
}

TEST(LinesCommand, RefusesWhatTheDialogueWouldNotAskOrWouldCorrect) {
  const testing::TempDir dir;
  dir.Write("TEXT.TXT", "a;b\r\n");
  struct Case {
    std::vector<std::string> options;
    std::string error;
  };
  // Some cases break two rules, so they also fix which one is reported. Function 2 with
  // --no-copy-empty-lines lacks its positions too, yet the option that is not asked comes first;
  // an interval of 100 lacks its code, yet the range comes first. An option given in its --no-
  // form is named without it, so --no-table is reported as --table.
  for (const Case& c : std::vector<Case>{
           {{}, "--function is required"},
           {{"--function=7"}, "--function: 7 is out of range; it takes 1 to 6"},
           {{"--function=1", "--copy-from=3"}, "--copy-from is asked only in --function 2"},
           {{"--function=2", "--no-copy-empty-lines"}, "--copy-empty-lines is asked only in --function 5"},
           {{"--function=1", "--trim-tabs"}, "--trim-tabs is asked only with --no-replace-tabs-by-space"},
           {{"--function=2", "--copy-from=3"}, "--function 2 needs --copy-to"},
           // Nothing typed, or 0, cancels these in the dialogue; above the range it corrects.
           {{"--function=2", "--copy-from=0", "--copy-to=3"}, "--copy-from: 0 is out of range; it takes 1 to 999"},
           {{"--function=2", "--copy-from=1", "--copy-to=1000"}, "--copy-to: 1000 is out of range; it takes 1 to 999"},
           {{"--function=3"}, "--function 3 needs --delete-mode"},
           {{"--function=3", "--delete-mode=5"}, "--delete-mode: 5 is out of range; it takes 1 to 4"},
           {{"--function=3", "--delete-mode=1"}, "--function 3 needs --delete-mark"},
           {{"--function=3", "--delete-mode=1", "--delete-mark=256"}, "--delete-mark: 256 is out of range; it takes 1 to 255"},
           {{"--function=3", "--delete-mode=4", "--delete-mark=9"}, "--delete-mark is asked only with --delete-mode 1 or 2"},
           {{"--function=3", "--delete-mode=4", "--delete-at-end=0"}, "--delete-at-end: 0 is out of range; it takes 1 to 999"},
           {{"--function=4"}, "--function 4 needs --insert-text"},
           {{"--function=4", "--insert-text="}, "--insert-text: takes 1 to 80 characters, not 0"},
           {{"--function=4", "--insert-text=" + std::string(81, 'x')}, "--insert-text: takes 1 to 80 characters, not 81"},
           {{"--function=4", "--insert-text=x", "--insert-position=0"}, "--insert-position: 0 is out of range; it takes 1 to 999"},
           {{"--function=4", "--insert-text=x", "--fill-with-spaces"}, "--fill-with-spaces is asked only with --insert-position 2 to 998"},
           {{"--function=4", "--insert-text=x", "--insert-position=5", "--insert-into-empty-lines"},
            "--insert-into-empty-lines is asked only with --insert-position 1 or 999"},
           {{"--function=4", "--insert-text=x", "--insert-position=5", "--fill-with-spaces", "--skip-short-lines"},
            "--skip-short-lines is asked only with --insert-position 2 to 998 and no --fill-with-spaces"},
           {{"--function=5", "--leading-spaces=81"}, "--leading-spaces: 81 is out of range; it takes 0 to 80 or all"},
           {{"--function=5", "--spaces-per-tab=81"}, "--spaces-per-tab: 81 is out of range; it takes 0 to 80"},
           {{"--function=5", "--trim-leading-after-tabs", "--spaces-per-tab=2"},
            "--trim-leading-after-tabs is asked only with --spaces-per-tab above 0 and --leading-spaces all"},
           {{"--function=5", "--trim-trailing-after-tabs", "--spaces-per-tab=2", "--trailing-mode=blanks-and-tabs"},
            "--trim-trailing-after-tabs is asked only with --spaces-per-tab above 0 and --trailing-mode blanks"},
           {{"--function=5", "--trailing-mode=tabs"}, "--trailing-mode: 'tabs' is none of none, blanks, blanks-and-tabs"},
           {{"--function=5", "--mark-line-interval=100"}, "--mark-line-interval: 100 is out of range; it takes 0 to 99"},
           {{"--function=5", "--mark-line-interval=3"}, "--mark-line-interval needs --mark-line-code"},
           {{"--function=5", "--mark-line-code=35"}, "--mark-line-code is asked only with --mark-line-interval above 0"},
           {{"--function=5", "--mark-line-condition=empty"},
            "--mark-line-condition is asked only with --mark-line-interval above 0"},
           {{"--function=5", "--end-signs=10"}, "--end-signs: 10 is out of range; it takes 0 to 9"},
           {{"--function=6", "--marks-per-line=2"}, "--function 6 needs --field-mark"},
           {{"--function=6", "--field-mark=256", "--marks-per-line=2"}, "--field-mark: 256 is out of range; it takes 1 to 255"},
           {{"--function=6", "--field-mark=59"}, "--function 6 needs --marks-per-line"},
           {{"--function=6", "--field-mark=59", "--marks-per-line=1000"},
            "--marks-per-line: 1000 is out of range; it takes 1 to 999"},
           {{"--function=6", "--field-mark=34", "--marks-per-line=2", "--exclude-quoted"},
            "--exclude-quoted is asked only when --field-mark is not 34"},
           {{"--function=1", "--no-table"}, "--table is asked only in --function 6"},
       }) {
    testing::ExpectRefused("lines", c.options, c.error);
  }
}

}  // namespace
}  // namespace lineforge::cli
