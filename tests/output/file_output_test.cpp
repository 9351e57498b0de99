/*
 * Drives the file output dialogue with typed keys and checks the screen, the printed bytes and the
 * new file. A script follows the order of the questions: options, original file, perhaps a range,
 * then the destination and its own questions. When the keys run out, the run stops at the question
 * it has reached and the helper returns true; false means that the dialogue ended by itself. A
 * test can therefore look at any stage by typing just enough keys to get there.
 */
#include "output/file_output.hpp"

#include <gtest/gtest.h>

#include <string>

#include "files/text.hpp"
#include "platform/cp437.hpp"
#include "support/session_fixture.hpp"
#include "support/trapped_error.hpp"

namespace lineforge::output {
namespace {

using files::Blanks;
using testing::Colours;

// Keys for the option questions: line numbers (and empty lines numbered),
// codes in brackets, the tab key, the line length, the limited range.
std::string OptionKeys(std::string_view numbers, std::string_view codes, std::string_view tabKey,
                       std::string_view length, std::string_view limit) {
  // The parts stand in the order of the questions. A question that is not asked needs an empty
  // part, because a key left over would answer the next one: "yn" covers two questions, a plain
  // "n" only one.
  return std::string(numbers) + std::string(codes) + std::string(tabKey) + std::string(length) + std::string(limit);
}
// No line numbers, no codes in brackets, a tab as eight blanks, the standard line length and no
// limited range.
const std::string kPlainOptions = OptionKeys("n", "n", "8", "y", "n");
// One key comes before the name. The name is typed in small letters and shows up in capitals.
const std::string kOriginal = "n" "text.txt\r";

// Rulers as the printer and the new file receive them, with one code page 437 byte for each of the
// 80 characters. Screen rows are compared with the plain literals instead.
const std::string kDoubleLine = files::Repeat("═"_cp437, 80);
const std::string kSingleLine = files::Repeat("─"_cp437, 80);

class FileOutputDialogue : public testing::SessionTest {
 protected:
  // Three lines, of which the middle one is empty: the tests rely on two counted lines and three
  // rows.
  void SetUp() override { dir.Write("TEXT.TXT", "one two three\r\n\r\nfour\r\n"); }
  void Run() { FileOutput(session); }
  // True when the script ran out while the dialogue still wanted a key, false when the dialogue
  // returned.
  bool RunUntilWaiting() { return RunUntilScriptEnds([&] { Run(); }); }
  // For use after a script whose last key answered this wait: the text is still on row 24 when the
  // dialogue has returned.
  void ExpectEndsWithKeyWait() {
    EXPECT_EQ(Text(24, 30, 23), "Continue with any key !");
    EXPECT_FALSE(screen.frame().cursorVisible);
  }
};

TEST_F(FileOutputDialogue, OptionScreen) {
  // No key is typed, so the run stops at the first question with the description still above it.
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(1), "   ╔" + std::string(files::Repeat("═", 72)) + "╗");
  EXPECT_EQ(Row(2), "   ║                           OUTPUT of ASCII-FILE                         ║");
  EXPECT_EQ(Row(5), "    This module of <LINEFORGE> prints an ASCII-TEXT-FILE");
  EXPECT_EQ(Row(6), "            - either to the STANDARD PRINTER");
  EXPECT_EQ(Row(8), "    Options are :");
  EXPECT_EQ(Row(11), "            - Printing PRINTER CODES in brackets (e.g.[9])");
  EXPECT_EQ(Row(12), files::Repeat("═", 80));
  EXPECT_EQ(Row(13), "   ADD LINE NUMBERS at the beginning of every new line            (Yes/No) ?");
  // The band is bright green on black, the questions black on white.
  EXPECT_EQ(ColoursOf(4, 1), (Colours{10, 0}));
  EXPECT_EQ(ColoursOf(11, 20), (Colours{10, 0}));
  EXPECT_EQ(ColoursOf(12, 40), (Colours{10, 0}));
  EXPECT_EQ(ColoursOf(13, 10), (Colours{0, 7}));
  EXPECT_EQ(ColoursOf(20, 10), (Colours{0, 7}));
}

TEST_F(FileOutputDialogue, TheBandInBlackAndWhite) {
  session.palette = menus::Palette::BlackAndWhite();
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(ColoursOf(5, 5), (Colours{15, 0}));
}

TEST_F(FileOutputDialogue, QuestionsFollowTheAnswers) {
  // Numbers with empty lines not numbered; codes in brackets, so no tab
  // question; a typed line length of 3 becomes 5.
  terminal.Type(OptionKeys("yn", "y", "", "n3\r", ""));
  // The last part of the script is empty, which leaves the run waiting at the question about the
  // limit.
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(14), "   Also add line numbers to EMPTY LINES                           (Yes/No) ? N");
  EXPECT_EQ(Row(15), "   Print PRINTER CODES with ASCII-CODES in brackets []            (Yes/No) ? Y");
  // Questions take the next free row and have no fixed place. Here the question about empty lines
  // was added and the one about tabs left out, so the length is again on row 16.
  EXPECT_EQ(Row(16), "   Set LENGTH of LINE to STANDARD [NORM = 80]                     (Yes/No) ? N");
  EXPECT_EQ(Row(17), "                      Highest possible number of characters in one line:  5");
  EXPECT_EQ(Row(18), "   Do you want to LIMIT the NUMBER of LINES to be printed         (Yes/No) ?");
}

TEST_F(FileOutputDialogue, TheTabWidthIsOneKeyAndAnyOtherKeyIsEight) {
  // "x" is no digit and stands for 8. The lone return at the end leaves the line length empty,
  // which keeps 80.
  terminal.Type(OptionKeys("n", "n", "x", "n", "") + "\r");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(15), "   How many SPACES to replace each TAB-sign [ASCII-CODE 9]   ( 0 - 9 ) ?  8");
  EXPECT_EQ(Row(16), "   Set LENGTH of LINE to STANDARD [NORM = 80]                     (Yes/No) ? N");
  EXPECT_EQ(Row(17), "                      Highest possible number of characters in one line:  80");
}

TEST_F(FileOutputDialogue, ALineLengthAbove32767IsAnOverflow) {
  // The length has to fit a signed 16-bit number. 40000 does not, and the run ends with error 6
  // before any limit is applied to it.
  terminal.Type(OptionKeys("n", "n", "8", "n40000\r", ""));
  EXPECT_EQ(testing::ErrorOf([&] { Run(); }), 6);
}

TEST_F(FileOutputDialogue, NoOriginalFileEndsAtOnce) {
  // The return gives an empty file name. The dialogue then comes back without a key wait, and the
  // counting has not begun.
  terminal.Type(kPlainOptions + "n" "\r");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_FALSE(Shows("Program calculates"));
}

TEST_F(FileOutputDialogue, TheCountingSummary) {
  // Without line numbers empty lines are not counted, but each is a row.
  dir.Write("TEXT.TXT", "\r\n\r\none two three\r\n\r\nfour\r\n");
  terminal.Type(kPlainOptions + kOriginal);
  EXPECT_TRUE(RunUntilWaiting());
  const int row = FindRow("The number of lines in file <TEXT.TXT>");
  // A row of 0 means that the text was not found; the rows below could not be checked from there.
  ASSERT_NE(row, 0);
  EXPECT_EQ(Row(row), Blanks(20) + "The number of lines in file <TEXT.TXT>");
  // Of the five lines only "one two three" and "four" have text, hence 2 here and 5 on the next
  // row.
  EXPECT_EQ(Row(row + 1), Blanks(23) + "- without formatting is 2 lines");
  EXPECT_EQ(Row(row + 2), Blanks(23) + "-    with formatting is 5 lines");
  EXPECT_FALSE(Shows("please wait"));  // the summary stands over the message
}

TEST_F(FileOutputDialogue, TheRangeIsAskedSwappedAndClamped) {
  struct Case {
    const char* what;
    std::string keys;
    const char* shown;
  };
  // The file has two counted lines, so both ends are brought into 1 to 2. With 40000 and 2 the
  // ends are first put in order, then 40000 comes down to 2. Zero and an empty input both become
  // 1.
  const Case cases[] = {
      {"nothing typed", "\r\r", "The line number 1 - 1 will be printed !"},
      {"0 and 50", "0\r50\r", "The line number 1 - 2 will be printed !"},
      {"a 32-bit value", "40000\r2\r", "The line number 2 - 2 will be printed !"},
  };
  for (const auto& c : cases) {
    // The last "y" asks for a limited range, which puts the two range inputs after the file name.
    terminal.Type(OptionKeys("n", "n", "8", "y", "y") + kOriginal + c.keys);
    EXPECT_TRUE(RunUntilWaiting()) << c.what;
    EXPECT_TRUE(Shows(c.shown)) << c.what;
    const int row = FindRow("Input the RANGE of original lines to be sent to the output:");
    ASSERT_NE(row, 0) << c.what;
    EXPECT_EQ(Text(row + 1, 19, 15), "starting line #") << c.what;
    // The label is in bright white on blue, while the input field further right keeps the colours
    // of the questions.
    EXPECT_EQ(ColoursOf(row + 1, 19), (Colours{15, 1})) << c.what;
    EXPECT_EQ(ColoursOf(row + 1, 43), (Colours{0, 7})) << c.what;
    EXPECT_EQ(Text(row + 2, 19, 17), "up to line number") << c.what;
  }
  // One more than 2147483647, the largest signed 32-bit value. Line numbers may be above 32767, as
  // the case with 40000 shows, but not above this.
  terminal.Type(OptionKeys("n", "n", "8", "y", "y") + kOriginal + "2147483648\r");
  EXPECT_EQ(testing::ErrorOf([&] { Run(); }), 6);
}

TEST_F(FileOutputDialogue, TheDestinationPrompt) {
  // The destination is left open, so the run stops at the prompt.
  terminal.Type(kPlainOptions + kOriginal);
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(19), Blanks(12) + "    S,P,F,Q or N  ?  >>>>>>>>  Your choice  >>>>>>");
  EXPECT_EQ(ColoursOf(19, 13), (Colours{15, 2}));
  EXPECT_EQ(Row(21), Blanks(18) + "File <TEXT.TXT> is ready for processing ...");
  EXPECT_EQ(ColoursOf(21, 19), (Colours{14, 0}));
  EXPECT_EQ(Row(22), " *********  Output to SCREEN (S), PRINTER (P) or into a NEW FILE (F) **********");
  EXPECT_EQ(ColoursOf(22, 2), (Colours{12, 0}));
  EXPECT_EQ(Row(23), " *************** <Q> to QUIT *************** <N> for NEW INPUT ****************");
  // The summary moved up with the screen, so that the prompt stands on row 19.
  EXPECT_NE(FindRow("- without formatting is 2 lines"), 0);
  EXPECT_LT(FindRow("- without formatting is 2 lines"), 19);
}

TEST_F(FileOutputDialogue, QuitOrAnyOtherKeyCancels) {
  for (const char* key : {"q", "x"}) {
    // The "k" answers the final key wait; without it the run would be left waiting and return
    // true.
    terminal.Type(kPlainOptions + kOriginal + key + "k");
    // Clears the tones of the turn before, so that the first tone checked below belongs to this
    // key. The keys just typed remain.
    terminal.ClearRecords();
    EXPECT_FALSE(RunUntilWaiting()) << key;
    EXPECT_EQ(Row(21), Blanks(32) + "Output CANCELLED") << key;
    EXPECT_EQ(Row(22), "") << key;
    ExpectEndsWithKeyWait();
    EXPECT_EQ(terminal.tones().front().hertz, 1200) << key;  // the falling chirp
  }
}

TEST_F(FileOutputDialogue, NewInputAsksEverythingAgain) {
  // After "n" come new options but no file name, so the run stops at the question for the original
  // file.
  terminal.Type(kPlainOptions + kOriginal + "n" + OptionKeys("yy", "n", "8", "y", "n"));
  EXPECT_TRUE(RunUntilWaiting());
  // The "Y" is the new answer; the first round had "n" here.
  EXPECT_EQ(Row(13), "   ADD LINE NUMBERS at the beginning of every new line            (Yes/No) ? Y");
  EXPECT_TRUE(Shows("Next, the name of the ORIGINAL file is needed for data processing."));
  // The old summary must be gone, as it belonged to the earlier input.
  EXPECT_FALSE(Shows("The number of lines in file"));
}

// ---- The screen ------------------------------------------------------------------

class ScreenOutput : public FileOutputDialogue {
 protected:
  // Replaces the short text with 45 numbered lines, enough for two full screens and a third that
  // is only partly filled.
  void SetUp() override {
    std::string text;
    for (int i = 1; i <= 45; ++i) text += "line " + std::to_string(i) + "\r\n";
    dir.Write("TEXT.TXT", text);
  }
  // Line numbers, a line length of 100 (80 on the screen).
  const std::string keys = OptionKeys("yy", "n", "8", "n100\r", "n") + kOriginal + "s";
};

TEST_F(ScreenOutput, TheLineLengthIsAtMost80) {
  // No key after the "s" of the script, so the notice about the shortened length can still be
  // read.
  terminal.Type(keys);
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Text(19, 7, 68), "For output to the SCREEN the maximal line length was set to <80> !  ");
  EXPECT_EQ(Row(21), Blanks(18) + "The File <TEXT.TXT> will be sent to SCREEN");
  EXPECT_EQ(ColoursOf(21, 19), (Colours{14, 0}));
  EXPECT_EQ(Text(22, 30, 23), "Continue with any key !");
}

TEST_F(ScreenOutput, PagesOf19RowsWithTheNumbersApart) {
  // The "k" passes the notice, and the run stops at the first pause.
  terminal.Type(keys + "k");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(1), Blanks(31) + "FILE : <TEXT.TXT>");
  EXPECT_EQ(Row(2), files::Repeat("═", 80));
  EXPECT_EQ(Row(3), "");
  // Row 3 stays empty on the first screen, which leaves rows 4 to 22 for 19 lines.
  EXPECT_EQ(Row(4), "1. line 1");
  EXPECT_EQ(Row(22), "19. line 19");
  EXPECT_EQ(Row(23), files::Repeat("═", 80));
  EXPECT_EQ(Row(24), Blanks(18) + "ANY KEY for NEXT SCREEN  ****  [<Q> to QUIT]");
  EXPECT_EQ(ColoursOf(1, 40), (Colours{12, 0}));
  EXPECT_EQ(ColoursOf(4, 1), (Colours{10, 4}));  // the number
  EXPECT_EQ(ColoursOf(4, 4), (Colours{0, 7}));   // the text
  // The colours of the text reach past its end, so the blanks after it are checked too.
  EXPECT_EQ(ColoursOf(4, 60), (Colours{0, 7}));
  EXPECT_FALSE(screen.frame().cursorVisible);

  // The next screenful begins with the last row of this one.
  screen.SetViewport(1, 24);  // as the main menu leaves it
  // The script starts from the beginning again, since the run before was left at its pause; the
  // blank is the key for the next screen.
  terminal.Type(keys + "k" " ");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(3), "19. line 19");
  EXPECT_EQ(Row(22), "38. line 38");

  // The run before was again left at a pause, so the rows are set back before the dialogue starts
  // anew.
  screen.SetViewport(1, 24);
  terminal.Type(keys + "k" " " " ");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(21), "45. line 45");
  EXPECT_EQ(Row(22), "");
  // 25 and 24 line characters around a text of 31 make a full row of 80.
  EXPECT_EQ(Row(23), files::Repeat("═", 25) + " Output successfully completed " + files::Repeat("═", 24));
  EXPECT_EQ(ColoursOf(23, 30), (Colours{14, 0}));
  EXPECT_EQ(ColoursOf(23, 1), (Colours{12, 0}));
  ExpectEndsWithKeyWait();
}

TEST_F(ScreenOutput, NumbersInBlackAndWhite) {
  session.palette = menus::Palette::BlackAndWhite();
  terminal.Type(keys + "k");
  // The number and the text above it share one colour pair here, where the colour palette keeps
  // them apart.
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(ColoursOf(4, 1), (Colours{15, 0}));
  EXPECT_EQ(ColoursOf(1, 40), (Colours{15, 0}));
}

TEST_F(ScreenOutput, QAtAPauseReturnsAtOnce) {
  // No key follows the "Q", yet the run returns: quitting at a pause skips the final key wait and
  // leaves the page as it was.
  terminal.Type(keys + "k" "Q");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_EQ(Row(22), "19. line 19");
  EXPECT_EQ(Row(24), Blanks(18) + "ANY KEY for NEXT SCREEN  ****  [<Q> to QUIT]");
}

TEST_F(ScreenOutput, ALimitedRangeIsShownOverTheDoubleLine) {
  // The range 5 to 7 is typed after the file name. The "s" then chooses the screen and the "k"
  // passes the notice before the output.
  terminal.Type(OptionKeys("n", "n", "8", "y", "y") + kOriginal + "5\r7\r" "s" "k");
  EXPECT_TRUE(RunUntilWaiting());
  // The range is written into the middle of the double line on row 2.
  EXPECT_EQ(Text(2, 28, 23), "═ Lines numbers 5 - 7 ═");
  EXPECT_EQ(Row(4), "line 5");
  EXPECT_EQ(Row(6), "line 7");
  // Three lines do not fill a screen, so the end comes without a pause.
  EXPECT_EQ(Row(7), "");
  EXPECT_TRUE(Shows(" Output successfully completed "));
}

// ---- The printer -----------------------------------------------------------------

class PrinterOutput : public FileOutputDialogue {
 protected:
  // A tab, an empty line and a last line, to show tab width, numbering and row count in one short
  // print.
  void SetUp() override { dir.Write("TEXT.TXT", "a\tb\r\n\r\nc\r\n"); }
};

TEST_F(PrinterOutput, HeaderRowsAndFooterAsPrinted) {
  // Numbers on empty lines off, tabs of two blanks.
  terminal.Type(OptionKeys("yn", "n", "2", "y", "n") + kOriginal + "p" "y" "k");
  EXPECT_FALSE(RunUntilWaiting());
  // A line of 80 characters ends itself, and its line end leaves an empty line.
  const std::string endOfLong = "\r\n\r\n";
  const std::string expected = kDoubleLine + endOfLong +
                               Blanks(27) + "FILE <TEXT.TXT>\r\n" +
                               kSingleLine + endOfLong +
                               Blanks(25) + "Line #  1 - 2 \r\n" +
                               Blanks(11) + "At the beginning of a new line, LINE NUMBERS will be printed.\r\n" +
                               Blanks(36) + "(if lines are NOT empty)\r\n" +
                               kSingleLine + endOfLong +
                               "1. a  b\r\n" "\r\n" "2. c\r\n" +
                               kDoubleLine + endOfLong +
                               "\r\n\r\n";
  EXPECT_EQ(Printed(), expected);
  EXPECT_EQ(Row(21), Blanks(26) + "OUTPUT successfully completed !");
  EXPECT_EQ(Row(22), "");
  ExpectEndsWithKeyWait();
}

TEST_F(PrinterOutput, TheQuestionAndALongLineLength) {
  // Without an answer after "p" the run stops at the question, where the cursor must be visible.
  terminal.Type(kPlainOptions + kOriginal + "p");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(21), Blanks(20) + "The File <TEXT.TXT> will be printed ...");
  EXPECT_EQ(ColoursOf(21, 21), (Colours{10, 0}));
  EXPECT_EQ(Row(22), Blanks(16) + "Please SWITCH ON your PRINTER and FEED PAPER to it !");
  EXPECT_EQ(ColoursOf(22, 20), (Colours{12, 0}));
  EXPECT_EQ(Row(19), Blanks(8) + "Are these settings complete and correct                   (Yes/No) ?");
  EXPECT_EQ(ColoursOf(19, 1), (Colours{14, 0}));
  EXPECT_TRUE(screen.frame().cursorVisible);

  // With more than 80 characters a line the two notes come first.
  terminal.Type(OptionKeys("n", "n", "8", "n120\r", "n") + kOriginal + "p");
  EXPECT_TRUE(RunUntilWaiting());
  // The two notes take rows 19 and 20 and push the question from row 19 down to row 21.
  EXPECT_EQ(Row(19), Blanks(12) + "The maximum of line length has been set to 120");
  EXPECT_EQ(Row(20), "     If you should experience problems with your printer, set it to <80> !");
  EXPECT_EQ(Row(21), Blanks(8) + "Are these settings complete and correct                   (Yes/No) ?");
}

TEST_F(PrinterOutput, NoOrQuitPrintsNothing) {
  for (const char* answer : {"n", "q"}) {
    // Either answer leads to the same end; the "k" is for the key wait that follows.
    terminal.Type(kPlainOptions + kOriginal + "p" + answer + "k");
    EXPECT_FALSE(RunUntilWaiting()) << answer;
    EXPECT_EQ(Row(21), Blanks(30) + "Output CANCELLED !") << answer;
    EXPECT_EQ(Row(19), "") << answer;  // the question's row, blanked
    ExpectEndsWithKeyWait();
  }
  // Checked after both runs, so neither may have sent even the header.
  EXPECT_EQ(Printed(), "");
}

// ---- The new file ------------------------------------------------------------------

TEST_F(FileOutputDialogue, FileWithTitleAndMarker) {
  // After "f" come the title, the mark (35 is #), a key for the notice about it, the name of the
  // copy, two answers and the last key wait.
  terminal.Type(OptionKeys("yy", "n", "8", "y", "n") + kOriginal + "f" "y" "35\r" "k" "copy\r" "y" "y" "k");
  EXPECT_FALSE(RunUntilWaiting());
  const std::string expected = kDoubleLine + "\r\n" + Blanks(17) + "ORIGINAL FILE NAME was : <TEXT.TXT>\r\n" +
                               kSingleLine + "\r\n" + Blanks(17) + "LINE NUMBERS are added to every line !\r\n" +
                               kDoubleLine + "\r\n" + "1.#one two three\r\n2.#\r\n3.#four\r\n" + "\r\n\r\n" +
                               kDoubleLine + "\r\n";
  // The name was typed without an extension and got ASC.
  EXPECT_EQ(dir.Read("COPY.ASC"), expected);
  EXPECT_EQ(Row(21), Blanks(19) + "Copy of <TEXT.TXT> is saved as <COPY.ASC>");
  EXPECT_EQ(ColoursOf(21, 20), (Colours{14, 0}));
  EXPECT_EQ(session.state.newCopy, "COPY.ASC");
  ExpectEndsWithKeyWait();
}

TEST_F(FileOutputDialogue, FileQuestionsAndAMarkerOutOfRange) {
  // The run stops at the notice about the mark, as no key follows the 300.
  terminal.Type(OptionKeys("yy", "n", "8", "y", "n") + kOriginal + "f" "n" "300\r");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(21), Blanks(23) + "File <TEXT.TXT> will be handled.");
  EXPECT_EQ(Row(19), Blanks(5) + "Should a TITEL be added with the name of the original file   (Yes/No) ? N");
  EXPECT_EQ(Row(20), "   ENTER CODE for >MARK< between LINE NUMBER and TEXT (32-255) : 300");
  // 300 is outside 32 to 255, so the backslash is taken instead. The question is not asked again.
  EXPECT_EQ(Row(23), "    As a MARKER >\\< [ASCII-CODE 92 ] will be inserted !");
  EXPECT_EQ(Row(24), "   The MARK can later be used to DELETE line numbers !  *** Push any key ***");
}

TEST_F(FileOutputDialogue, FileWithoutTitleOrNumbers) {
  // No code for a mark is typed, because without line numbers there is no such question.
  terminal.Type(kPlainOptions + kOriginal + "f" "n" "copy\r" "y" "y" "k");
  EXPECT_FALSE(RunUntilWaiting());
  // The two line ends after the text are written even without a title; the double line belongs to
  // the title.
  EXPECT_EQ(dir.Read("COPY.ASC"), "one two three\r\n\r\nfour\r\n\r\n\r\n");
}

TEST_F(FileOutputDialogue, NoAtTheConfirmationWritesNothing) {
  // The "n" answers the last confirmation, after the name has already been given.
  terminal.Type(kPlainOptions + kOriginal + "f" "y" "copy\r" "y" "n" "k");
  EXPECT_FALSE(RunUntilWaiting());
  // Not even an empty file may be left behind.
  EXPECT_FALSE(dir.Exists("COPY.ASC"));
  EXPECT_EQ(Row(21), Blanks(29) + "Procedure CANCELLED");
  ExpectEndsWithKeyWait();
}

TEST_F(FileOutputDialogue, ACancelledCopyNameEndsAtOnce) {
  // An empty name ends the dialogue. The "k" goes to the message about the name, not to the usual
  // final key wait.
  terminal.Type(kPlainOptions + kOriginal + "f" "y" "\r" "k");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_FALSE(Shows("Continue with any key !"));
  EXPECT_TRUE(Shows("Sorry, NO VALID DOS FILE NAME has been entered !"));
}

}  // namespace
}  // namespace lineforge::output
