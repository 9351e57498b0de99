/*
 * Plays the line manipulation module as a user would: the keys of a whole session are scripted
 * first, then the module runs, and the screen, colours, tones and files are examined. A script
 * that reaches the module's end is played with Run. One that breaks off at a question goes through
 * RunUntilScriptEnds, which leaves that question on the screen to be read. The usual order of keys
 * is the function's number, its answers, "y" to proceed, the file names with their own "y", and a
 * last key for the closing message. The session outlives a single run, so tests that repeat a copy
 * clear the name of the new copy first.
 */
#include "output/line_modifications.hpp"

#include <gtest/gtest.h>

#include <string>

#include "files/text.hpp"
#include "platform/errors.hpp"
#include "support/session_fixture.hpp"

namespace lineforge::output {
namespace {

using testing::Colours;

// Shared by the tests of all functions. Keys must be typed before Run is called, and ScriptEmpty
// afterwards shows that the module asked for as many keys as the script held.
class LineModificationsTest : public testing::SessionTest {
 protected:
  void Run() { LineManipulations(session); }
  // The files IN.TXT and OUT, and "y" to the confirmation.
  void TypeFiles() { terminal.Type(testing::FileChoiceKeys("in.txt", "out")).Type("y"); }
  bool ToneDownSounded() const {
    for (const auto& tone : terminal.tones()) {
      if (tone.hertz == 640) return true;  // the falling chirp's last tone
    }
    return false;
  }
  // Function 5 answered No, empty or its default everywhere.
  static constexpr std::string_view kPlainComplexAnswers = "n\r" "n" "n" "\r\r" "\r\r" "\r" "n";
};

// "x" is refused without leaving the menu, and "7" ends the module, so Run returns and the last
// menu is still there to be compared.
TEST_F(LineModificationsTest, TheMenu) {
  terminal.Type("x" "7");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_TRUE(ToneDownSounded());  // "x" was refused, the menu drawn again
  EXPECT_EQ(Row(4), "║ ║" + std::string(22, ' ') + "ASCII Text LINE MANIPULATIONS" + std::string(23, ' ') + "║ ║");
  EXPECT_EQ(Row(8), "║     REMOVE ALL <SPACES> +/- <TAB> at BEGINNING and END of LINES .....  1     ║");
  EXPECT_EQ(Row(20), "║     CANCEL MODULE and go back to MAIN MENU ..........................  7     ║");
  EXPECT_EQ(Text(22, 43, 29), "ENTER number (1 - 7) ........");
  EXPECT_EQ(Text(22, 74, 1), "7");
  // Rows and columns count from 1. Three frame characters and 22 blanks come before the title, so
  // its first letter stands in column 26.
  EXPECT_EQ(ColoursOf(4, 26), (Colours{14, 0}));
  EXPECT_EQ(ColoursOf(8, 7), (Colours{15, 0}));
  EXPECT_EQ(ColoursOf(22, 43), (Colours{13, 0}));
  EXPECT_EQ(ColoursOf(24, 1), (Colours{13, 0}));  // the outer frame
}

TEST_F(LineModificationsTest, FunctionOneWithItsDefaults) {
  dir.Write("IN.TXT", "  a\tb  \r\n\r\n\x01 x\xff\r\n");
  // Three answers are enough, because with tabs replaced by blanks the question about tabs at the
  // ends is not asked.
  terminal.Type("1" "\r\r\r");
  terminal.Type("y");
  TypeFiles();
  terminal.Type("k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  // In the third line code 1 is removed and the blank behind it then goes as a leading one, while
  // code 255 stays, as its default answer is No. The name "out" was completed to OUT.ASC.
  EXPECT_EQ(dir.Read("OUT.ASC"), "a b\r\n\r\nx\xff\r\n");
  // The questions (seen in the copy's frame's first screen) and the closing rows.
  EXPECT_EQ(Row(11), "        File <IN.TXT> has been handled.");
  EXPECT_EQ(Row(12), "        COPY <OUT.ASC> is ready !");
  EXPECT_EQ(Row(13), "");
  EXPECT_EQ(Row(14), "");
  EXPECT_EQ(Text(15, 30, 23), "Continue with any key !");
}

TEST_F(LineModificationsTest, TheQuestionsOfFunctionOneAndTheConfirmation) {
  // The "n" to the first question brings up the one about tabs at the ends, so this way there are
  // four answers. The three Return keys show the defaults: Y, N and Y.
  terminal.Type("1" "n" "\r" "\r" "\r");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_EQ(Row(7), "╚" + files::Repeat("═", 78) + "╝");
  EXPECT_EQ(Row(9), std::string(10, ' ') + "ALL SPACES at BEGINNING and END of LINES to be DELETED !");
  EXPECT_EQ(Row(11), "     First, REPLACE <TAB> with <SPACE>" + std::string(28, ' ') + "(Yes/No) ? N");
  EXPECT_EQ(Row(12), "     REMOVE also ALL <TAB> SIGNS at the BEGINNING and END of line (Yes/No) ? Y");
  EXPECT_EQ(Row(13), "     REPLACE ASCII-CODE SIGN <255> with <SPACE>" + std::string(19, ' ') + "(Yes/No) ? N");
  EXPECT_EQ(Row(14), "     REMOVE also all PRINTER CODE SIGNS within line" + std::string(15, ' ') + "(Yes/No) ? Y");
  EXPECT_EQ(Row(15), "");
  EXPECT_EQ(Row(16), "    ALL RIGHT to PROCEED  [<Q> to QUIT]" + std::string(26, ' ') + " (Yes/No) ?");
  EXPECT_EQ(ColoursOf(16, 5), (Colours{14, 0}));
}

// The same keys are played twice. With "k" the message is acknowledged and the menu is back;
// without it the module still waits at the message, so that its text can be read.
TEST_F(LineModificationsTest, ACancelledFunctionShowsItsMessageAndTheMenuAgain) {
  terminal.Type("2" "0\r" "k");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  // The menu stands again, waiting for its key.
  EXPECT_EQ(Text(22, 43, 29), "ENTER number (1 - 7) ........");
  EXPECT_TRUE(ToneDownSounded());

  terminal.Type("2" "0\r");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_EQ(Row(11), "      - LINE POSITION to start copy process ......... (ENTER  1 - 999) : 0");
  EXPECT_EQ(Row(12), "");
  EXPECT_EQ(Row(13), std::string(21, ' ') + "*** CANCELLED due to user input ***");
  EXPECT_EQ(Row(14), std::string(21, ' ') + "***** Continue with any key ! *****");
  EXPECT_FALSE(screen.frame().cursorVisible);
}

// "n" goes back to the menu, which is why the second half starts with the function's number again.
// "q" ends the module before any file name is asked for.
TEST_F(LineModificationsTest, NoAtTheConfirmationAsksAgainAndQuitLeaves) {
  terminal.Type("1" "\r\r\r" "n");
  terminal.Type("1" "\r\r\r" "q");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_FALSE(dir.Exists("OUT.ASC"));
}

// A No at this later point is final, unlike the one after the function's questions: a single key
// closes the message and Run returns without showing the menu again.
TEST_F(LineModificationsTest, AnythingButYesForTheFilesCancelsTheModule) {
  dir.Write("IN.TXT", "x\r\n");
  terminal.Type("1" "\r\r\r" "y");
  terminal.Type(testing::FileChoiceKeys("in.txt", "out")).Type("n");
  terminal.Type("k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_FALSE(dir.Exists("OUT.ASC"));
  EXPECT_EQ(Row(13), std::string(29, ' ') + "Module CANCELLED !");
  EXPECT_EQ(Text(14, 30, 23), "Continue with any key !");
}

// After the name just one key is taken, and Run returns with the script used up. So the module
// neither asks for another name nor goes back to the menu.
TEST_F(LineModificationsTest, AnOriginalThatIsNotFoundEndsTheModule) {
  terminal.Type("1" "\r\r\r" "y" "n" "missing.txt\r" "k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_TRUE(ToneDownSounded());
}

// 5 and 3 are taken as 3 to 5, which gives "cde". "ab" ends before position 3 and becomes an empty
// line in the copy.
TEST_F(LineModificationsTest, FunctionTwoSwapsItsPositions) {
  dir.Write("IN.TXT", "abcdefg\r\nab\r\n");
  terminal.Type("2" "5\r" "3\r");
  terminal.Type("y");
  TypeFiles();
  terminal.Type("k");
  Run();
  EXPECT_EQ(dir.Read("OUT.ASC"), "cde\r\n\r\n");
}

TEST_F(LineModificationsTest, FunctionTwoConfirmsTheArea) {
  terminal.Type("2" "5\r" "3\r");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_EQ(Row(9), "   COPY certain area of each line to new file .... [ENTER <0> to CANCEL]");
  // The answer stays on the screen as it was typed. Only the line below uses the swapped
  // positions: from 3 to 5 there are 5 - 3 + 1 = 3 characters.
  EXPECT_EQ(Row(13), "      - LAST LINE POSITION to be include in copy .... (ENTER  1 - 999) : 3");
  EXPECT_EQ(Row(15), "     Starting position 3 in each line 3 characters are included !");
}

TEST_F(LineModificationsTest, FunctionThreeModes) {
  struct Case {
    const char* what;
    std::string keys;
    std::string confirmation;
    std::string copy;
  };
  // The second input line has two backslashes, which tells the modes apart: mode 1 stops after the
  // first and keeps "1.\line one", mode 2 takes out "\1.\". Mode 3 removes characters 3 to 5,
  // ".\l" in the first line and ".\1" in the second. Mode 4 removes " one" from both.
  const std::vector<Case> cases = {
      {"1: up to the mark", "1" "92\r", "      DELETE from START of LINE to >MARK< [ASCII-CODE > 92 <]",
       "line one\r\n1.\\line one\r\n"},
      {"2: mark to mark", "2" "92\r", "      DELETE from >MARK< to >MARK< [ASCII-CODE > 92 <]", "12.\r\n12.line one\r\n"},
      {"3: positions, swapped", "3" "5\r" "3\r", "       Starting POSITION 3 :   3 characters are DELETED !",
       "12ine one\r\n12.\\line one\r\n"},
      {"4: at the end", "4" "4\r", "            4 characters will be removed.", "12.\\line\r\n12.\\1.\\line\r\n"},
  };
  for (const Case& c : cases) {
    dir.Write("IN.TXT", "12.\\line one\r\n12.\\1.\\line one\r\n");
    // The session remembers the new copy of the round before; cleared, each round starts its file
    // questions like the first.
    session.state.newCopy.clear();
    terminal.Type("3").Type(c.keys).Type("y");
    TypeFiles();
    terminal.Type("k");
    Run();
    EXPECT_TRUE(terminal.ScriptEmpty()) << c.what;
    EXPECT_EQ(dir.Read("OUT.ASC"), c.copy) << c.what;
    // Played again without the "y", so that the module stops with the confirmation on the screen.
    terminal.Type("3").Type(c.keys);
    EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
    EXPECT_EQ(Row(9), std::string(16, ' ') + "DELETE a specified part of each line") << c.what;
    // FindRow gives 0 when no row matches. The row is looked up because the modes ask different
    // numbers of questions.
    const int row = FindRow(c.confirmation);
    EXPECT_NE(row, 0) << c.what;
    // Column 8 lies within the text for modes 1 to 3. The text of mode 4 starts at column 13, so
    // there the column is blank.
    if (c.keys[0] != '4') {
      EXPECT_EQ(ColoursOf(row, 8), (Colours{12, 0})) << c.what;
    }
  }
}

TEST_F(LineModificationsTest, FunctionThreeMenuAndItsWaysOut) {
  terminal.Type("3" "x");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  // The cancel message scrolled the screen up one row.
  EXPECT_EQ(Row(8), "      DELETE starting at BEGINNING of line up to a MARKER ........... 1");
  EXPECT_EQ(Row(10), "            [Use this function to delete LINE NUMBERS!]");
  EXPECT_EQ(Row(14), "        (if 2. MARKER is MISSING, the REST of the line is DELETED)");
  EXPECT_EQ(Row(18), "      DELETE characters at END of line .............................. 4");
  // A key that is no digit shows as 0 and cancels.
  EXPECT_EQ(Row(21), std::string(24, ' ') + "ENTER choice   [<0> to QUIT] ........ (1-4) :  0");
  EXPECT_EQ(Text(23, 22, 35), "*** CANCELLED due to user input ***");

  // A mark outside 1 to 255 leaves the module at once, without a message.
  for (const char* mark : {"0\r", "256\r", "\r"}) {
    terminal.Type("3" "1").Type(mark);
    Run();
    EXPECT_TRUE(terminal.ScriptEmpty()) << mark;
    EXPECT_EQ(FindRow("CANCELLED"), 0) << mark;
  }
}

// The first script stops at the confirmation to show the questions. The second repeats the answers
// and goes on to the copy, where both Nos count: "ab" gets the text directly behind it, without
// blanks up to position 4.
TEST_F(LineModificationsTest, FunctionFourShowsTheTextAndInserts) {
  dir.Write("IN.TXT", "ab\r\n\r\nabcdef\r\n");
  terminal.Type("4" "HELLO\r" "4\r" "n" "n");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_EQ(Row(13), "         ENTER STRING  >HELLO<");
  // Column 25 is the "H" and column 30 the closing bracket, so the reversed colours cover the text
  // and not the brackets around it.
  EXPECT_EQ(ColoursOf(13, 25), (Colours{0, 7}));
  EXPECT_EQ(ColoursOf(13, 30), (Colours{15, 0}));
  EXPECT_EQ(Row(15), "     The STRING or MARKER is :");
  EXPECT_EQ(Row(16), std::string(38, ' ') + "<HELLO>");
  EXPECT_EQ(ColoursOf(16, 40), (Colours{0, 7}));
  EXPECT_EQ(Row(20), std::string(15, ' ') + "ENTER POSITION  (1 - 999) : 4");
  EXPECT_EQ(Row(21), "    If line is shorter than 4 use <SPACE> to fill" + std::string(17, ' ') + "(Yes/No) ? N");
  EXPECT_EQ(Row(22), "    Do NOT insert string, if line is shorter than 4" + std::string(15, ' ') + "(Yes/No) ? N");

  terminal.Type("4" "HELLO\r" "4\r" "n" "n" "y");
  TypeFiles();
  terminal.Type("k");
  Run();
  EXPECT_EQ(dir.Read("OUT.ASC"), "abHELLO\r\nHELLO\r\nabcHELLOdef\r\n");
}

TEST_F(LineModificationsTest, FunctionFourTextsTooLongToCentre) {
  // 76 is the longest text that fits with its brackets: 2 blanks + 1 + 76 + 1 = 80 columns. From
  // 77 on the brackets are dropped, and of 90 characters the first 80 are shown.
  for (const std::size_t length : {76U, 77U, 90U}) {
    const std::string text(length, 'x');
    terminal.Type("4").Type(text + "\r");
    EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
    const int row = FindRow("The STRING or MARKER is :") + 1;
    if (length == 76) {
      EXPECT_EQ(Row(row), "  <" + text + ">");
    } else {
      // Alone from column 1, cut to 80 characters.
      EXPECT_EQ(Row(row), std::string(std::min<std::size_t>(length, 80), 'x')) << length;
      EXPECT_EQ(ColoursOf(row, 1), (Colours{0, 7}));
    }
  }
}

// "k" answers the cancel message and "7" is needed to leave, because this way of cancelling leads
// back to the menu.
TEST_F(LineModificationsTest, FunctionFourEmptyTextCancels) {
  terminal.Type("4" "\r" "k" "7");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_TRUE(ToneDownSounded());
}

TEST_F(LineModificationsTest, FunctionFiveAnswersDoNotCarryIntoTheNextChoice) {
  dir.Write("IN.TXT", "  a \t \r\n");
  // All leading blanks, trailing blanks and tabs; then No at the confirmation.
  terminal.Type("5" "y" "y" "y" "n" "\r\r" "\r\r" "\r" "n" "n");
  // The same function again without trimming: the trailing mode is not asked.
  terminal.Type("5").Type(kPlainComplexAnswers).Type("y");
  TypeFiles();
  terminal.Type("n" "n" "k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  // The copy equals the ORIGINAL. Had the first round's answers survived, the line would have come
  // out as "a".
  EXPECT_EQ(dir.Read("OUT.ASC"), "  a \t \r\n");
}

TEST_F(LineModificationsTest, FunctionFiveQuestionsAndMarkLines) {
  dir.Write("IN.TXT", "\t1\r\nx2\r\n\r\n3\r\n");
  // Trailing blanks; tabs as 2 blanks, trimmed at the end; 1 cut at the
  // start; a mark line "#" after every 2 lines that start with a digit.
  terminal.Type("5" "n\r" "y" "n" "y" "2\r" "y" "1\r" "\r" "\r\r" "y" "y" "2\r" "35\r" "z");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_TRUE(Shows("        <TAB> will be replace with 2 <SPACES> [Norm = 8]."));
  EXPECT_TRUE(Shows("    REMOVE transformed spaces at END of each line"));
  // No leading blanks are to be removed, so the question about transformed blanks is put for the
  // end of the line alone.
  EXPECT_FALSE(Shows("REMOVE transformed spaces at BEGINNING"));
  EXPECT_TRUE(Shows("    CUT away characters at START of line [0 = NONE]" + std::string(12, ' ') + "(0-80)  : 1"));
  EXPECT_TRUE(Shows("          0 spaces will be added to END of each line."));
  EXPECT_TRUE(Shows("      ENTER ASCII-CODE [1-255] of >MARK< to ADD after every 2 lines : 35"));
  EXPECT_TRUE(Shows("      After every 2 lines, a line with CODE 35 will be printed"));
  EXPECT_TRUE(Shows("                 Only,if previous line does start with a number (Z) : Z"));

  terminal.Type("5" "n\r" "y" "n" "y" "2\r" "y" "1\r" "\r" "\r\r" "y" "y" "2\r" "35\r" "z" "y");
  TypeFiles();
  terminal.Type("n" "n" "k");
  Run();
  // "  1" without its first character; "2", the second line written, starts
  // with a digit; "" and "" do not.
  EXPECT_EQ(dir.Read("OUT.ASC"), " 1\r\n2\r\n#\r\n\r\n\r\n");
}

TEST_F(LineModificationsTest, FunctionFiveABadMarkCodeMeansNoMarkLines) {
  // The code 0 lies outside 1 to 255. No letter for the condition follows in the script, as
  // without mark lines there is nothing to attach it to.
  terminal.Type("5").Type("n\r" "n" "n" "\r\r" "\r\r" "\r" "y" "3\r" "0\r");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_TRUE(Shows("      NO ADDITIONAL LINES with >MARK< will be printed!"));
}

TEST_F(LineModificationsTest, FunctionFiveAddsALineAndEndSignsAfterTheCopy) {
  dir.Write("IN.TXT", "a\r\n");
  terminal.Type("5").Type(kPlainComplexAnswers).Type("y");
  TypeFiles();
  terminal.Type("y" "The END\r" "y" "3" "k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  // The text goes in as a full line with its own line end, and the three end signs follow it with
  // nothing after them.
  EXPECT_EQ(dir.Read("OUT.ASC"), "a\r\nThe END\r\n\x1A\x1A\x1A");
  EXPECT_EQ(Row(11), "        File <IN.TXT> has been handled.");
  EXPECT_EQ(Row(13), "        ADD a line of TEXT to end of file" + std::string(25, ' ') + "(Yes/No) ? Y");
  EXPECT_EQ(Row(14), "        ENTER Text to be ADDED to File :");
  EXPECT_EQ(Row(15), "        >The END<");
  EXPECT_EQ(ColoursOf(15, 10), (Colours{15, 0}));
  EXPECT_EQ(Row(18), std::string(29, ' ') + "How many (0 - 9) : 3");
  EXPECT_EQ(Row(19), "        COPY <OUT.ASC> is ready !");
}

// Yes to the end signs is not enough to get one: both "0" and a key that is no digit leave the
// copy as it was.
TEST_F(LineModificationsTest, FunctionFiveEndSignKeysOtherThanOneToNineAddNothing) {
  for (const char* key : {"0", "x"}) {
    dir.Write("IN.TXT", "a\r\n");
    session.state.newCopy.clear();
    terminal.Type("5").Type(kPlainComplexAnswers).Type("y");
    TypeFiles();
    terminal.Type("n" "y").Type(key).Type("k");
    Run();
    EXPECT_EQ(dir.Read("OUT.ASC"), "a\r\n") << key;
  }
}

// ---- Function 6 --------------------------------------------------------------

TEST_F(LineModificationsTest, FunctionSixQuestions) {
  terminal.Type("6" "300\r" "n" "2\r");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_EQ(Row(9), "         This procedure puts END-of-FIELD MARKERS to end of each LINE");
  EXPECT_EQ(Row(13), std::string(15, ' ') + "ENTER CODE of MARKER [<0> to QUIT]  (1-255) : 300");
  // Above 255 is the tab, which is not shown.
  EXPECT_EQ(Row(14), std::string(31, ' ') + "MARKER = >< [CODE 9]");
  EXPECT_EQ(Row(15), "           EXCLUDE MARKS between QUOTATION signs" + std::string(18, ' ') + "(Yes/No) ? N");
  EXPECT_EQ(Row(16), "         NUMBER of END-of-FIELD MARKS per line (1-999) : 2");

  // Code 34 is the quotation mark itself. The question about the number of marks moves up to row
  // 15, where the exclusion question stands for other marks.
  terminal.Type("6" "34\r");  // no exclusion question for the quotation mark
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_EQ(Row(14), std::string(31, ' ') + "MARKER = >\"< [CODE 34]");
  EXPECT_EQ(Row(15), "         NUMBER of END-of-FIELD MARKS per line (1-999) :");
}

// Runs function 6 up to the end of the copy. Each test then types the keys for what follows: the
// answer about the table, if it is asked, and the key that ends the module.
class FieldTableTest : public LineModificationsTest {
 protected:
  // Function 6 with the semicolon, two marks per line, on ORIGINAL `original`
  // and NEW COPY `copy`.
  void TypeFunctionSix(std::string_view original, std::string_view copy, std::string_view mark = "59") {
    // The "n" answers the question about quotation marks. With mark "34" that question is not
    // asked and the "n" would go to the next one, so this helper does not fit that code.
    terminal.Type("6").Type(mark).Type("\r" "n" "2\r" "y");
    terminal.Type(testing::FileChoiceKeys(original, copy)).Type("y");
  }
};

// The second line has one semicolon and gets another at its end to reach two. Two marks make three
// fields, with widths 3, 2 and 1 taken from "ddd", "bb" and "c", so the empty third field of the
// second line is still one blank wide.
TEST_F(FieldTableTest, TheTableFile) {
  dir.Write("IN.TXT", "a;bb;c\r\nddd;e\r\n");
  TypeFunctionSix("in.txt", "data");
  terminal.Type("y" "k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(dir.Read("DATA.ASC"), "a;bb;c\r\nddd;e;\r\n");
  EXPECT_EQ(dir.Read("DATA.TBL"), "a  |bb|c|\r\nddd|e | |\r\n");
  EXPECT_EQ(Row(11), "        TABLE created in file <DATA.TBL>");
  for (const int row : {12, 14}) EXPECT_EQ(Row(row), "") << row;
  EXPECT_EQ(Text(13, 30, 23), "Continue with any key !");
}

TEST_F(FieldTableTest, TheTableQuestionAndItsNo) {
  dir.Write("IN.TXT", "a;b\r\n");
  TypeFunctionSix("in.txt", "data");
  terminal.Type("n" "k");
  Run();
  EXPECT_FALSE(dir.Exists("DATA.TBL"));
  EXPECT_EQ(Row(14), "        CREATE TABLES using <DATA.ASC>" + std::string(28, ' ') + "(Yes/No) ? N");
}

// An existing TBL file is left alone, but an existing TAB file is overwritten without a question.
// The copy is "a;b;", yet the table has two columns, because nothing stands behind the last mark.
TEST_F(FieldTableTest, ATakenTblNameGivesTab) {
  dir.Write("IN.TXT", "a;b\r\n");
  dir.Write("DATA.TBL", "kept");
  dir.Write("DATA.TAB", "replaced");
  TypeFunctionSix("in.txt", "data");
  terminal.Type("y" "k");
  Run();
  EXPECT_EQ(dir.Read("DATA.TBL"), "kept");
  EXPECT_EQ(dir.Read("DATA.TAB"), "a|b|\r\n");
  EXPECT_EQ(Row(11), "        TABLE created in file <DATA.TAB>");
}

// A table whose name falls on the ORIGINAL or the NEW COPY is refused where
// the question would stand: the user is not asked a question whose only
// answer is refused. The one key left ends the module.
TEST_F(FieldTableTest, TheTableNeverReplacesTheOriginalOrTheCopy) {
  struct Case {
    const char* original;
    const char* copy;
    const char* message;
  };
  for (const Case& c : {Case{"data.tab", "data", "        TABLE NOT created: <DATA.TAB> is the ORIGINAL file !"},
                        Case{"in.txt", "data.tab", "        TABLE NOT created: <DATA.TAB> is the NEW COPY !"}}) {
    dir.Write("IN.TXT", "a;b\r\n");
    dir.Write("DATA.TAB", "a;b\r\n");
    // With the TBL name taken the table would go to DATA.TAB, which is the ORIGINAL in the first
    // case and the NEW COPY in the second.
    dir.Write("DATA.TBL", "taken");
    session.state.newCopy.clear();
    TypeFunctionSix(c.original, c.copy);
    terminal.Type("k");
    // False means that Run came back by itself. If the question about the table were still put,
    // the one key would answer it and the script would run out.
    EXPECT_FALSE(RunUntilScriptEnds([&] { Run(); })) << c.message << ": the module waited for more keys";
    EXPECT_FALSE(Shows("CREATE TABLES using")) << c.message;
    EXPECT_EQ(Row(14), c.message);
    EXPECT_EQ(Row(15), "") << c.message;
    EXPECT_EQ(Text(16, 30, 23), "Continue with any key !") << c.message;
    EXPECT_FALSE(Shows("TABLE created")) << c.message;
    // In the first case the ORIGINAL must be unchanged. In the second DATA.TAB is the copy, and
    // its line has been given the second mark.
    EXPECT_EQ(dir.Read("DATA.TAB"), std::string(c.copy) == "data" ? "a;b\r\n" : "a;b;\r\n") << c.message;
    EXPECT_EQ(dir.Read("DATA.TBL"), "taken") << c.message;
  }
}

// Codes 10, 13 and 26 are LF, CR and the end sign, which have a meaning of their own when a text
// is read, so fields marked with them cannot be found again. The copy is still made: "a" holds no
// mark and gets two.
TEST_F(FieldTableTest, MarksThatDoNotReadBackMakeNoTable) {
  for (const char* mark : {"10", "13", "26"}) {
    dir.Write("IN.TXT", "a\r\n");
    session.state.newCopy.clear();
    TypeFunctionSix("in.txt", "data", mark);
    terminal.Type("k");  // no table question: the key ends the module
    Run();
    EXPECT_TRUE(terminal.ScriptEmpty()) << mark;
    EXPECT_TRUE(Shows(std::string("No TABLE possible: the COPY does not read back with MARKER [CODE ") + mark + "]"))
        << mark;
    EXPECT_EQ(dir.Read("DATA.ASC"), "a" + std::string(2, static_cast<char>(std::stoi(mark))) + "\r\n") << mark;
    EXPECT_FALSE(dir.Exists("DATA.TBL")) << mark;
  }
}

TEST_F(FieldTableTest, TooManyMarksCancelTheCopy) {
  dir.Write("IN.TXT", "a;b\r\n" + std::string(2 + 29, ';') + "\r\nlast\r\n");
  TypeFunctionSix("in.txt", "data");
  terminal.Type("k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(dir.Read("DATA.ASC"), "a;b;\r\n");
  EXPECT_EQ(Row(11), "        File <IN.TXT>  : Line # 2");
  EXPECT_EQ(Row(12), "           Number of fields > than number entered - CANCELLED");
  EXPECT_FALSE(Shows("is ready"));
}

}  // namespace
}  // namespace lineforge::output
