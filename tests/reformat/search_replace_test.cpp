/*
 * Drives the chooser between the two replace methods and the whole dialogue for typed strings by
 * scripted keys. A script either runs to the end, and then the copy on disk is checked, or stops
 * at a question, and then the screen is checked as it stands there. FileKeys and PairKeys carry a
 * test past the file choice and the entry of pairs, so the keys after them answer the option
 * questions in order: global search, next line after the first hit, case, verify, all right.
 * UnformatStep repeats the dialogue with the step that unformats the file first. Because keys are
 * matched to questions by their order alone, a question added or moved in the dialogue shifts the
 * answers of many tests.
 */
#include "reformat/search_replace.hpp"
#include "reformat/typed_replace.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/core_runs.hpp"
#include "support/session_fixture.hpp"
#include "support/trapped_error.hpp"
#include "files/text.hpp"

namespace lineforge::reformat {
namespace {

using testing::Colours;

class ChooserTest : public testing::SessionTest {
 protected:
  // False means that the chooser, and any method it started, has returned; true means that it is
  // waiting for a key the script does not have.
  bool RunUntilWaiting() { return RunUntilScriptEnds([&] { SearchAndReplace(session); }); }
};

TEST_F(ChooserTest, Screen) {
  EXPECT_TRUE(RunUntilWaiting());
  // The frame signs take several bytes each, but the text is counted in screen columns: 28 is the
  // 18 of the title, four blanks on either side and the two signs.
  EXPECT_EQ(Text(4, 27, 28), "║    SEARCH and REPLACE    ║");
  // Colours are given as foreground, then background.
  EXPECT_EQ(ColoursOf(4, 35), (Colours{14, 0}));
  EXPECT_EQ(Row(7), "                   SEARCH and REPLACE can be performed by");
  EXPECT_EQ(Row(10), "                       and with words for replacement.");
  EXPECT_EQ(Row(11), "");
  EXPECT_EQ(Row(17), "          as REPLACEMENT STRINGS for the corresponding SEARCH STRINGS.");
  EXPECT_EQ(ColoursOf(17, 11), (Colours{0, 7}));
  EXPECT_EQ(Row(20), "     SEARCH and REPLACE using SEARCH FILE (1) or by ENTERING STRINGS (2) :");
  EXPECT_EQ(Row(21), "                     Choose METHOD ... ENTER >1< or >2< ... :");
}

TEST_F(ChooserTest, AWrongKeyIsRefusedAndAskedAgain) {
  terminal.Type("x");
  EXPECT_TRUE(RunUntilWaiting());
  // The refused key stays visible and the cursor stands on it, so the next key is typed over it.
  EXPECT_EQ(Text(21, 63, 1), "x");
  EXPECT_EQ(terminal.tones().back().hertz, 640);  // the falling chirp ended
  EXPECT_EQ(screen.CursorRow(), 21);
  EXPECT_EQ(screen.CursorColumn(), 63);
}

TEST_F(ChooserTest, OneStartsTheListMethodAndTwoTheTypedOne) {
  // Both methods are reached from the same session. The second call begins with a new chooser,
  // whatever the first left on the screen.
  terminal.Type("1");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(7), "      The string at start of line in SEARCH FILE will serve as SEARCH STRING.");
  terminal.Type("2");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Text(15, 6, 55), "UNFORMAT the ASCII Text File before starting the search");
}

class TypedDialogue : public testing::SessionTest {
 protected:
  // The three lines give several hits in one line, an empty line, and upper-case letters beside a
  // code above 127. Tests that need another text write the file again before they run.
  void SetUp() override { dir.Write("TEXT.TXT", "abab cab\r\n\r\nAB\xA8\r\n"); }
  void Run() { TypedSearchAndReplace(session); }
  bool RunUntilWaiting() { return RunUntilScriptEnds([&] { Run(); }); }

  // No unformat step; the ORIGINAL file, the key after "Next step", the copy.
  static std::string FileKeys() { return "n" "n" "text.txt\r" "k" "copy\r" "y" "y"; }
  // The two pairs of the example: ab by X, b by Y.
  static std::string PairKeys() { return "ab\r" "X\r" "b\r" "Y\r" "\r"; }
};

TEST_F(TypedDialogue, FirstScreen) {
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Text(4, 27, 28), "║    SEARCH and REPLACE    ║");
  EXPECT_EQ(ColoursOf(3, 1), (Colours{14, 0}));
  EXPECT_EQ(Row(8), "     <SEARCH and REPLACE> allows to simultaneously search for up to 12");
  // The advice is in red on white here; the next test sets the other palette and expects black on
  // the same background.
  EXPECT_EQ(ColoursOf(8, 6), (Colours{4, 7}));
  EXPECT_EQ(Row(12), "     A search string will not be found if the string is split on two lines.");
  EXPECT_EQ(Row(13), "          Therefore, it is advisable to remove line formatting first.");
  EXPECT_EQ(Text(15, 1, 60), "     UNFORMAT the ASCII Text File before starting the search");
  EXPECT_EQ(Text(15, 66, 12), " (Yes/No) ? ");
  EXPECT_EQ(ColoursOf(15, 6), (Colours{0, 7}));
}

TEST_F(TypedDialogue, BlackAndWhiteAdviceIsBlackOnWhite) {
  // The palette is read when the screen is drawn, so it has to be set before the run.
  session.palette = menus::Palette::BlackAndWhite();
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(ColoursOf(8, 6), (Colours{0, 7}));
}

TEST_F(TypedDialogue, ThroughToTheCopyWithoutVerify) {
  // The first "y" asks for a global search, the three "n" decline stopping after a hit,
  // distinguishing case and verifying, then "y" starts the work and "k" leaves the last screen.
  // Both pairs fit at the first letter of "abab cab", but ab comes first in the list, so b gets no
  // hit of its own.
  terminal.Type(FileKeys() + PairKeys() + "y" "n" "n" "n" "y" "k");
  EXPECT_FALSE(RunUntilWaiting());
  // The "¿" of the original survives.
  EXPECT_EQ(dir.Read("COPY.ASC"), "XX cX\r\n\r\nX\xA8\r\n");
  EXPECT_EQ(Row(19), "        The copy <COPY.ASC> has been created !");
  EXPECT_EQ(Text(21, 30, 23), "Continue with any key !");
}

TEST_F(TypedDialogue, EntryScreenAndPairRows) {
  // The script ends after one complete pair, so the prompt for the second search string is open on
  // row 15.
  terminal.Type(FileKeys() + "ab\r" "X\r");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Text(2, 34, 18), "SEARCH and REPLACE");
  EXPECT_EQ(ColoursOf(2, 34), (Colours{1, 7}));
  EXPECT_EQ(Text(1, 2, 78), "╔" + files::Repeat("═", 76) + "╗");
  EXPECT_EQ(Row(5), "              Now, up to 12 different search strings can be entered;");
  EXPECT_EQ(Row(8), "       of the first, the second will no longer be present for replacement !");
  EXPECT_EQ(Row(9), "            Name of the file to handle is  >TEXT.TXT<");
  EXPECT_EQ(Row(10), "            Name of the COPY to be created >COPY.ASC<");
  EXPECT_EQ(Row(11), "          <ENTER> without SEARCH TEXT will CANCEL INPUT of search strings");
  EXPECT_EQ(ColoursOf(11, 12), (Colours{14, 0}));
  EXPECT_EQ(ColoursOf(11, 5), (Colours{0, 7}));
  EXPECT_EQ(Text(13, 4, 5), " 1.  ");
  EXPECT_EQ(Text(13, 10, 20), " SEARCH string :  ab");
  EXPECT_EQ(ColoursOf(13, 4), (Colours{7, 1}));
  EXPECT_EQ(Text(14, 10, 19), "  REPLACE with :  X");
  EXPECT_EQ(ColoursOf(14, 10), (Colours{7, 4}));
  EXPECT_EQ(ColoursOf(14, 1), (Colours{0, 7}));
  EXPECT_EQ(Text(15, 4, 23), " 2.    SEARCH string : ");
}

TEST_F(TypedDialogue, AfterTheFourthPairTheScreenScrollsTenRows) {
  terminal.Type(FileKeys() + "a\r1\r" "b\r2\r" "c\r3\r" "d\r4\r" "e");
  EXPECT_TRUE(RunUntilWaiting());
  // Pairs take two rows each from row 13 on, so the fourth ends on row 20. Scrolling by ten moves
  // the first search string from row 13 to 3 and the fourth replacement from 20 to 10, which puts
  // the fifth prompt on row 11.
  EXPECT_EQ(Text(3, 10, 19), " SEARCH string :  a");
  EXPECT_EQ(Text(10, 10, 19), "  REPLACE with :  4");
  EXPECT_EQ(Text(11, 4, 25), " 5.    SEARCH string :  e");
  EXPECT_EQ(Row(12), "");
}

TEST_F(TypedDialogue, TwelvePairsAtMost) {
  std::string keys = FileKeys();
  // Gives a by A up to l by L. The text also has an m, which has no pair and must stay as it is.
  for (char c = 'a'; c < 'a' + 12; ++c) keys += std::string(1, c) + "\r" + static_cast<char>(c - 'a' + 'A') + "\r";
  dir.Write("TEXT.TXT", "abcdefghijklm\r\n");
  // No empty string follows the twelfth pair: the entry ends by itself, and the "y" already
  // answers the question about global search. Case is distinguished here, so the upper-case
  // results could not match even if they were searched.
  terminal.Type(keys + "y" "n" "y" "n" "y" "k");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_EQ(dir.Read("COPY.ASC"), "ABCDEFGHIJKLm\r\n");
}

TEST_F(TypedDialogue, OptionQuestions) {
  // "n" to global search brings up the two position questions. The larger number is typed first on
  // purpose, and the dialogue then speaks of a range from 3 to 5.
  terminal.Type(FileKeys() + PairKeys() + "n" "5\r" "3\r" "n" "y" "y");
  EXPECT_TRUE(RunUntilWaiting());  // at "ALL RIGHT to proceed"
  // The rows are counted from one that is found by its text, because scrolling decides where the
  // block ends up; the last check ties it to the bottom of the screen.
  const int range = FindRow("in each line occur  (Enter number between 1-9999)  : 3");
  ASSERT_NE(range, 0);
  EXPECT_EQ(Row(range - 1), "        Up to what character position must first search character");
  EXPECT_EQ(Row(range - 2), "                                       Enter number between 1-999   : 5");
  EXPECT_EQ(Row(range), "                 in each line occur  (Enter number between 1-9999)  : 3");
  EXPECT_EQ(Row(range + 1), "    BEGINNING of SEARCH will be between 3. and 5. line character.");
  EXPECT_EQ(Row(range + 3), "    first replace <TAB> with SPACES and remove disturbing PRINTER CODES !");
  EXPECT_EQ(Row(range + 4), "");
  EXPECT_EQ(Text(range + 5, 1, 40), "        SEARCH NEXT LINE after FIRST HIT");
  EXPECT_EQ(Text(range + 5, 66, 13), " (Yes/No) ? N");
  EXPECT_EQ(Text(range + 7, 1, 60), "        VERIFY before replacement, if search string is found");
  EXPECT_EQ(Text(range + 7, 66, 13), " (Yes/No) ? Y");
  EXPECT_EQ(Text(24, 1, 43), "        ALL RIGHT to proceed  [<Q> to Quit]");
  EXPECT_EQ(range + 8, 24);
}

TEST_F(TypedDialogue, FirstQuestionStartsOnTheRowAfterTheEmptyString) {
  terminal.Type(FileKeys() + PairKeys());
  EXPECT_TRUE(RunUntilWaiting());
  // Two pairs fill rows 13 to 16, and the third prompt, left empty, takes row 17.
  EXPECT_EQ(Text(17, 4, 23), " 3.    SEARCH string : ");
  EXPECT_EQ(Text(18, 9, 35), "Do GLOBAL SEARCH in every text line");
}

// Twelve pairs end the entry without an empty search string: the first
// question follows the last replacement's row, as it follows the empty
// string's row with fewer pairs.
TEST_F(TypedDialogue, FirstQuestionFollowsTheLastPairsRow) {
  for (const int count : {11, 12}) {
    std::string keys = FileKeys();
    for (char c = 'a'; c < 'a' + count; ++c) keys += std::string(1, c) + "\r" + static_cast<char>(c - 'a' + 'A') + "\r";
    // With eleven pairs the twelfth prompt still appears and needs an empty string to end the
    // entry. With twelve pairs that key would go to the first question instead.
    if (count < 12) keys += "\r";
    terminal.Type(keys);
    EXPECT_TRUE(RunUntilWaiting()) << count;
    const int question = FindRow("Do GLOBAL SEARCH in every text line");
    ASSERT_GT(question, 1) << count;
    // So the row above the question differs: the twelfth prompt left empty, or the twelfth
    // replacement, which is L.
    EXPECT_EQ(Row(question - 1), count < 12 ? "    12.   SEARCH string :" : "           REPLACE with :  L") << count;
  }
}

TEST_F(TypedDialogue, PositionRangeSwappedThroughToTheCopy) {
  dir.Write("TEXT.TXT", "abababab\r\n");
  terminal.Type(FileKeys() + "ab\r" "X\r" "\r" "n" "5\r" "3\r" "n" "n" "n" "y" "k");
  EXPECT_FALSE(RunUntilWaiting());
  // The hits begin at positions 1, 3, 5 and 7. Within the range 3 to 5 lie the second and the
  // third, so the first and the last "ab" stay.
  EXPECT_EQ(dir.Read("COPY.ASC"), "abXXab\r\n");
}

TEST_F(TypedDialogue, VerifyAsksAtEveryHit) {
  // Refusing "ab" at position 3 lets "b" be tried at position 4.
  terminal.Type(FileKeys() + PairKeys() + "y" "n" "n" "y" "y" "y" "n" "y" "y" "y" "y" "k");
  EXPECT_FALSE(RunUntilWaiting());
  // The answers to the hits are yes for ab at 1, no for ab at 3, yes for b at 4, yes for ab at 7,
  // and yes for AB on the third line. The a at 3 is kept and the b behind it becomes Y, which
  // gives "XaY cX".
  EXPECT_EQ(dir.Read("COPY.ASC"), "XaY cX\r\n\r\nX\xA8\r\n");
}

TEST_F(TypedDialogue, AHitIsShownOnRows19To24) {
  terminal.Type(FileKeys() + PairKeys() + "y" "n" "n" "y" "y");
  EXPECT_TRUE(RunUntilWaiting());  // at the first hit
  EXPECT_EQ(Row(19), " Handle File <TEXT.TXT> : Line # 1  ;  Position 1");
  // The search string is shown in upper case because case is not distinguished.
  EXPECT_EQ(Row(20), " SEARCH STRING <AB> found in:");
  EXPECT_EQ(ColoursOf(20, 1), (Colours{7, 1}));
  // Column 17 is the A of <AB>, in its own colour; the closing sign at 19 is back in the colour of
  // the row.
  EXPECT_EQ(ColoursOf(20, 17), (Colours{14, 0}));
  EXPECT_EQ(ColoursOf(20, 19), (Colours{7, 1}));
  EXPECT_EQ(Row(21), "");
  EXPECT_EQ(Row(22), "abab cab");
  // The two characters found are marked in the line, and the next column has the ordinary colour
  // again.
  EXPECT_EQ(ColoursOf(22, 2), (Colours{10, 0}));
  EXPECT_EQ(ColoursOf(22, 3), (Colours{7, 0}));
  EXPECT_EQ(Text(23, 1, 32), "     O.K. to replace it with : X");
  EXPECT_EQ(ColoursOf(23, 6), (Colours{0, 7}));
  EXPECT_EQ(ColoursOf(23, 32), (Colours{12, 0}));
  EXPECT_EQ(Text(23, 67, 11), "(Yes/No) ? ");
  EXPECT_TRUE(screen.frame().cursorVisible);
}

TEST_F(TypedDialogue, LongStringsThroughToTheCopy) {
  const std::string search(45, 'x');
  const std::string replacement(50, 'r');
  // The line has 106 characters and becomes 111 with the longer replacement, so the result does
  // not fit one screen row and must still be written whole.
  dir.Write("TEXT.TXT", "y" + search + std::string(60, 'z') + "\r\n");
  terminal.Type(FileKeys() + search + "\r" + replacement + "\r" "\r" "y" "n" "n" "n" "y" "k");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_EQ(dir.Read("COPY.ASC"), "y" + replacement + std::string(60, 'z') + "\r\n");
}

TEST_F(TypedDialogue, LongStringsDisplay) {
  const std::string search(45, 'x');
  const std::string replacement(50, 'r');
  dir.Write("TEXT.TXT", "y" + search + std::string(60, 'z') + "\r\n");
  terminal.Type(FileKeys() + search + "\r" + replacement + "\r" "\r" "y" "n" "n" "y" "y");
  EXPECT_TRUE(RunUntilWaiting());  // at the hit
  // A string of 45 characters is not put between the signs on row 20 but gets row 21 to itself,
  // again in upper case. The replacement moves to row 24 in the same way.
  EXPECT_EQ(Row(20), " SEARCH STRING  has been found !");
  EXPECT_EQ(Row(21), std::string(45, 'X'));
  EXPECT_EQ(ColoursOf(21, 1), (Colours{14, 0}));
  // The line is 80 characters or more: the text found and as much as fills 79 columns.
  EXPECT_EQ(Row(22), search + std::string(34, 'z'));
  EXPECT_EQ(Text(23, 6, 27), "O.K. to replace it with :  ");
  // Compared over the whole width: 50 characters and 30 blanks, so nothing of an earlier text may
  // remain behind it.
  EXPECT_EQ(Text(24, 1, 80), replacement + std::string(30, ' '));
  EXPECT_EQ(ColoursOf(24, 1), (Colours{12, 0}));
}

TEST_F(TypedDialogue, NextLineAfterHit) {
  dir.Write("TEXT.TXT", "ab ab ab\r\nb\r\n");
  // The second "y" leaves a line after its first replacement. The search starts afresh on the next
  // line, where b finds its own hit.
  terminal.Type(FileKeys() + PairKeys() + "y" "y" "n" "n" "y" "k");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_EQ(dir.Read("COPY.ASC"), "X ab ab\r\nY\r\n");
}

TEST_F(TypedDialogue, CaseDistinguished) {
  // The second "y" in the options distinguishes case, so the AB on the last line stays while the
  // lower-case hits are replaced.
  terminal.Type(FileKeys() + PairKeys() + "y" "n" "y" "n" "y" "k");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_EQ(dir.Read("COPY.ASC"), "XX cX\r\n\r\nAB\xA8\r\n");
}

TEST_F(TypedDialogue, EnterAtTheFirstStringCancels) {
  // An empty string ends the entry, and without any pair before it there is nothing to search for,
  // so the procedure is cancelled instead of going on to the options.
  terminal.Type(FileKeys() + "\r" "k");
  EXPECT_FALSE(RunUntilWaiting());
  // Written on row 23; the empty line after it scrolls the screen one row.
  EXPECT_EQ(Row(22), std::string(22, ' ') + "SEARCH and REPLACE has been CANCELLED");
  EXPECT_EQ(Text(24, 30, 23), "Continue with any key !");
  EXPECT_EQ(terminal.tones().back().hertz, 640);
  EXPECT_FALSE(dir.Exists("COPY.ASC"));
}

TEST_F(TypedDialogue, NoOriginalFileCancels) {
  // The empty line is the answer to the file name, and "k" leaves the notice.
  terminal.Type("n" "n" "\r" "k");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_TRUE(Shows("SEARCH and REPLACE has been CANCELLED"));
}

TEST_F(TypedDialogue, QuitAtTheConfirmationEndsAtOnce) {
  // The same keys as FileKeys but for the last one. Quitting here returns without a notice or a
  // closing key, unlike quitting at the last question, which shows both.
  terminal.Type("n" "n" "text.txt\r" "k" "copy\r" "y" "q");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_FALSE(Shows("CANCELLED"));
  EXPECT_EQ(terminal.tones().back().hertz, 640);
}

TEST_F(TypedDialogue, QuitAtTheLastQuestionCancels) {
  // By now a copy name has been given and accepted, yet no copy may exist, since the work starts
  // only after a yes here.
  terminal.Type(FileKeys() + PairKeys() + "y" "n" "n" "n" "q" "k");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_TRUE(Shows("SEARCH and REPLACE has been CANCELLED"));
  EXPECT_FALSE(dir.Exists("COPY.ASC"));
}

TEST_F(TypedDialogue, NoAtTheLastQuestionStartsAgain) {
  // Set to a name beforehand, so that the check below proves that starting again clears it.
  session.state.previousOriginal = "SOME.TXT";
  terminal.Type(FileKeys() + PairKeys() + "y" "n" "n" "n" "n");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Text(15, 6, 55), "UNFORMAT the ASCII Text File before starting the search");
  EXPECT_TRUE(session.state.previousOriginal.empty());
}

TEST_F(TypedDialogue, APositionAbove32767IsError6) {
  // The first position is already too large for a 16-bit integer, so the second is not reached.
  terminal.Type(FileKeys() + PairKeys() + "n" "99999\r");
  EXPECT_EQ(testing::ErrorOf([&] { Run(); }), error::kOverflow);
}

// The unformat step: the file the user chooses is unformatted first, and
// its copy is searched.
class UnformatStep : public TypedDialogue {
 protected:
  // Replaces the text of the base class with two short lines, so that joining them is visible in
  // the result.
  void SetUp() override { dir.Write("TEXT.TXT", "one\r\ntwo\r\n"); }
  // Yes to unformat, the key after the notice, and the unformat module's
  // file choice with its final key.
  static std::string UnformatKeys() { return "y" "k" + testing::FileChoiceKeys("text.txt", "unf") + "y" "k"; }
};

TEST_F(UnformatStep, SuccessScreen) {
  terminal.Type(UnformatKeys());
  EXPECT_TRUE(RunUntilWaiting());
  const int row = FindRow("The original file >TEXT.TXT<");
  ASSERT_NE(row, 0);
  EXPECT_EQ(Row(row), "    The original file >TEXT.TXT<");
  EXPECT_EQ(Row(row + 1), "         was successfully UNFORMATED and line breaks removed. The result");
  EXPECT_EQ(Row(row + 2), "         is in the new COPY >UNF.ASC<");
  EXPECT_EQ(Row(row + 3), "");
  EXPECT_EQ(Row(row + 4), "     The copy >UNF.ASC< will now");
  EXPECT_EQ(Row(row + 5), "               be used for the procedure SEARCH and REPLACE.");
  EXPECT_EQ(Row(row + 6), "      Next step is to choose a file name for the OUTPUT FILE.");
  EXPECT_EQ(Row(row + 8), "  ***********  Continue with any key   **********  <Q> to QUIT  ************");
  EXPECT_EQ(ColoursOf(row, 5), (Colours{0, 7}));
  // The unformatted copy has become the file to handle, and the user's file is kept as the
  // previous one for display. The new copy is empty because the name of the output file has yet to
  // be asked for.
  EXPECT_EQ(session.state.previousOriginal, "TEXT.TXT");
  EXPECT_EQ(session.state.originalFile, "UNF.ASC");
  EXPECT_TRUE(session.state.newCopy.empty());
}

TEST_F(UnformatStep, SuccessThroughToTheCopy) {
  // After the key that leaves the notice comes the copy name at once: the file to search is known
  // from the step, so it is not asked for.
  terminal.Type(UnformatKeys() + "c" "copy\r" "y" "y" "one\r" "1\r" "\r" "y" "n" "n" "n" "y" "k");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_EQ(dir.Read("UNF.ASC"), "one two \r\n\x1A");
  // Each line break became a blank, so "one two " is a single line now. The \x1A at the end of
  // UNF.ASC is not carried into the second copy.
  EXPECT_EQ(dir.Read("COPY.ASC"), "1 two \r\n");
  EXPECT_EQ(session.state.moduleState, menus::kUnformatForSearch);
  // Neither the unformat step nor the replacing may touch the user's own file.
  EXPECT_EQ(dir.Read("TEXT.TXT"), "one\r\ntwo\r\n");
}

TEST_F(UnformatStep, EntryScreenNamesAllThreeFiles) {
  terminal.Type(UnformatKeys() + "c" "copy\r" "y" "y");
  EXPECT_TRUE(RunUntilWaiting());
  // The additional name takes row 9 and moves the other two down by one against the dialogue
  // without the step.
  EXPECT_EQ(Row(9), "            Name of the ORIGINAL File was  >TEXT.TXT<");
  EXPECT_EQ(Row(10), "            Name of the file to handle is  >UNF.ASC<");
  EXPECT_EQ(Row(11), "            Name of the COPY to be created >COPY.ASC<");
}

TEST_F(UnformatStep, NoticeBeforeTheUnformatModule) {
  terminal.Type("y");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(16), "");
  EXPECT_EQ(Row(17), "                 The module UNFORMAT ASCII-TEXT will be invoked.");
  EXPECT_EQ(Text(19, 30, 23), "Continue with any key !");
  // The state is set before the module is started, while the notice still waits for its key.
  EXPECT_EQ(session.state.moduleState, menus::kUnformatForSearch);
}

TEST_F(UnformatStep, FailureScreen) {
  // "n" declines the listing and the empty line gives no name, so the module ends without a copy.
  terminal.Type("y" "k" "n" "\r");  // no file name in the unformat module
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Text(4, 27, 28), "║    SEARCH and REPLACE    ║");
  EXPECT_EQ(ColoursOf(4, 35), (Colours{12, 0}));
  EXPECT_EQ(Row(10), "     The module <UNFORMAT ASCII-TEXT> unfortunately has not been successful.");
  EXPECT_EQ(ColoursOf(10, 6), (Colours{4, 7}));
  EXPECT_EQ(Row(11), "         <SEARCH and REPLACE> will continue without the module <UNFORMAT>");
  EXPECT_EQ(Row(13), "  ***********  Continue with any key   **********  <Q> to QUIT  ************");
  // Back to 0, so that the rest of the dialogue runs as if the step had not been chosen.
  EXPECT_EQ(session.state.moduleState, 0);
}

TEST_F(UnformatStep, FailureScreenInBlackAndWhite) {
  session.palette = menus::Palette::BlackAndWhite();
  terminal.Type("y" "k" "n" "\r");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(ColoursOf(4, 35), (Colours{15, 0}));
  EXPECT_EQ(ColoursOf(10, 6), (Colours{7, 0}));
}

TEST_F(UnformatStep, FailureThenTheOriginalFileIsAskedFor) {
  // After the failure notice the questions go on with the listing and the original file, as they
  // do without the step.
  terminal.Type("y" "k" "n" "\r" "c" "n" "text.txt\r" "k" "copy\r" "y" "y" "one\r" "1\r" "\r" "y" "n" "n" "n" "y" "k");
  EXPECT_FALSE(RunUntilWaiting());
  // The line break between the words is still there, which shows that the original was searched
  // and not an unformatted copy.
  EXPECT_EQ(dir.Read("COPY.ASC"), "1\r\ntwo\r\n");
  EXPECT_EQ(session.state.moduleState, 0);
  EXPECT_FALSE(dir.Exists("UNF.ASC"));
}

TEST_F(UnformatStep, QuitAfterTheStepEndsAtOnce) {
  terminal.Type(UnformatKeys() + "q");
  EXPECT_FALSE(RunUntilWaiting());
  // Quitting ends the search but does not take back the finished step, so its copy remains.
  EXPECT_TRUE(dir.Exists("UNF.ASC"));
  EXPECT_FALSE(dir.Exists("COPY.ASC"));
}

TEST_F(UnformatStep, CancelledInsideTheUnformatModule) {
  // Here a file and a copy name were chosen before quitting with "q". The failure screen must
  // appear all the same, and the abandoned name must not be left in the state.
  terminal.Type("y" "k" + testing::FileChoiceKeys("text.txt", "unf") + "q" "k");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(10), "     The module <UNFORMAT ASCII-TEXT> unfortunately has not been successful.");
  EXPECT_TRUE(session.state.newCopy.empty());
  EXPECT_FALSE(dir.Exists("UNF.ASC"));
}

}  // namespace
}  // namespace lineforge::reformat
