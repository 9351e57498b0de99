/*
 * Drives the dialogues that ask for the original file and for the name of the new copy with
 * scripted keys, then compares the session state and the screen cell by cell. Each test puts files
 * into a temporary directory, queues keys with `terminal.Type` and calls the dialogue. A script
 * may stop short on purpose: `RunUntilScriptEnds` returns true if the dialogue still wanted a key,
 * and the screen it left can then be examined. A later call starts the dialogue from its
 * beginning, while the session state and the screen carry over. Expected rows therefore depend on
 * where the cursor stood at the start and on how far the screen has scrolled.
 */
#include "menus/file_dialogs.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/errors.hpp"
#include "screen/prompts.hpp"
#include "files/text.hpp"
#include "support/session_fixture.hpp"

namespace lineforge::menus {
namespace {

using testing::Colours;

// Runs the dialogue for the original file from row 10. The listing tests move the cursor to row 1
// themselves, because their expected rows count from the top of an unscrolled screen.
class SelectOriginalFileTest : public testing::SessionTest {
 protected:
  void SetUp() override { screen.MoveCursor(10, 1); }
  void Select() { SelectOriginalFile(session); }
};

// The "n" declines the listing, and the blanks around the typed name are dropped. The finished
// line has 29 characters before the name, 9 in it and one closing mark, 39 in all, so (80 - 39) /
// 2 gives the 20 blanks in front.
TEST_F(SelectOriginalFileTest, TypedNameIsStoredInUpperCaseAndCentred) {
  dir.Write("notes.txt", "x");
  terminal.Type("n" "  notes.txt  \r");
  Select();
  EXPECT_EQ(session.state.originalFile, "NOTES.TXT");
  // The question row (12) moved up four rows with the screen.
  EXPECT_EQ(Row(8), std::string(20, ' ') + "FILE NAME for processing is <NOTES.TXT>");
  EXPECT_EQ(screen.CursorRow(), 9);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(ColoursOf(9, 1), (Colours{0, 7}));
}

// No Enter follows "abc", so the script ends inside the input and the question is still on the
// screen as it looks during typing.
TEST_F(SelectOriginalFileTest, QuestionAndInputRows) {
  dir.Write("notes.txt", "x");
  terminal.Type("n" "abc");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Select(); }));
  EXPECT_EQ(Text(7, 1, 80), "      Next, the name of the ORIGINAL file is needed for data processing.        ");
  EXPECT_EQ(Row(8), "     <ENTER> without input of an existing file name will QUIT processing !");
  EXPECT_EQ(ColoursOf(8, 10), (Colours{14, 0}));
  EXPECT_EQ(Row(9), "              FILE NAME for processing >abc");
}

// A failed search must not leave the old name in force: it moves to `previousOriginal` and
// `originalFile` becomes empty. The "k" answers the key wait below the message.
TEST_F(SelectOriginalFileTest, AMissingFileIsReported) {
  terminal.Type("n" "missing.txt\r" "k");
  session.state.originalFile = "BEFORE.TXT";
  Select();
  EXPECT_TRUE(session.state.originalFile.empty());
  EXPECT_EQ(session.state.previousOriginal, "BEFORE.TXT");
  EXPECT_EQ(Row(9), "         The computer was unable to locate the file for processing.");
  EXPECT_EQ(Row(10), "                      Please, check DRIVE, PATH and FILE NAME !");
  EXPECT_EQ(Text(11, 30, 23), "Continue with any key !");
}

// Empty input is a way out and not an error, so the script holds no key for a message. The earlier
// name still moves to `previousOriginal`.
TEST_F(SelectOriginalFileTest, EnterAloneGivesNoName) {
  dir.Write("a.txt", "x");
  session.state.originalFile = "BEFORE.TXT";
  terminal.Type("n" "\r");
  Select();
  EXPECT_TRUE(session.state.originalFile.empty());
  EXPECT_EQ(session.state.previousOriginal, "BEFORE.TXT");
}

// The search ignores case in the folders as well as in the file name. What is stored is the
// upper-case path, not the spelling on disk, so code using `originalFile` can't expect an exact
// match on a host that distinguishes case.
TEST_F(SelectOriginalFileTest, APathWithSlashesAndAnyCaseIsFound) {
  std::filesystem::create_directories(dir.path() / "Sub" / "Deeper");
  dir.Write("Sub/Deeper/Text.Txt", "x");
  terminal.Type("n" "sub/deeper/text.txt\r");
  Select();
  EXPECT_EQ(session.state.originalFile, "SUB/DEEPER/TEXT.TXT");
}

// Column 1 shows the colour of the row itself, column 50 that of the name: 13 blanks and 34
// characters of text put the first letter of the name in column 48. The original's name is shown
// in upper case though the state holds it in lower case.
TEST_F(SelectOriginalFileTest, LastNamesAreShownWhileTheNameIsTyped) {
  session.state.newCopy = "COPY.ASC";
  session.state.originalFile = "orig.txt";
  terminal.Type("n");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Select(); }));
  EXPECT_EQ(Row(23), "             " "  File Name of the last COPY was <COPY.ASC>");
  EXPECT_EQ(Row(24), "             " "  Name of the last ORIGINAL file <ORIG.TXT>");
  EXPECT_EQ(ColoursOf(23, 1), (Colours{7, 5}));
  EXPECT_EQ(ColoursOf(24, 1), (Colours{7, 4}));
  EXPECT_EQ(ColoursOf(23, 50), (Colours{1, 7}));
}

// Also with the whole screen as the viewport, as the hex dump leaves it: a
// long last name must not run into row 25 (or scroll the screen).
TEST_F(SelectOriginalFileTest, LongNamesAreShownCutWithinTheirRows) {
  // The path has 33 characters, so each full name has 41. Uncut, a row would need 13 + 34 + 41 + 1
  // = 89 columns; with 29 characters and the mark it needs 78.
  const std::string path = "AAAAAAAAAA/BBBBBBBBBB/CCCCCCCCCC/";
  screen.SetViewport(1, 25);
  screen.MoveCursor(10, 1);
  session.state.newCopy = path + "COPY.ASC";
  session.state.originalFile = path + "ORIG.TXT";
  terminal.Type("n");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Select(); }));
  EXPECT_EQ(Row(23), "             " "  File Name of the last COPY was <" + path.substr(0, 29) + "»>");
  EXPECT_EQ(Row(24), "             " "  Name of the last ORIGINAL file <" + path.substr(0, 29) + "»>");
  EXPECT_EQ(Row(25), "");

  // 70 characters typed run on onto the next row; that row is blanked with
  // the input row, and the name is shown cut.
  screen.SetViewport(1, 24);
  screen.MoveCursor(10, 1);
  // The prompt takes 40 columns, so 40 of the 70 letters fit on its row and 30 run over onto the
  // next.
  terminal.Type("n" + std::string(70, 'q') + "\r" "k");
  Select();
  // The row is looked up because the overrun and the scrolling decide where the line ends up.
  const int row = FindRow("FILE NAME for processing is <");
  ASSERT_NE(row, 0);
  // 29 characters of text, 49 letters, the cut mark and the closing mark fill the 80 columns
  // exactly.
  EXPECT_EQ(Row(row), "FILE NAME for processing is <" + std::string(49, 'Q') + "»>");
  EXPECT_EQ(Row(row + 1), "         The computer was unable to locate the file for processing.");
  EXPECT_EQ(Row(row + 2), "                      Please, check DRIVE, PATH and FILE NAME !");
}

// This one name is removed from the state and not merely hidden, so row 23 stays blank.
TEST_F(SelectOriginalFileTest, TheLastCopyKopieAscIsForgotten) {
  session.state.newCopy = "KOPIE.ASC";
  terminal.Type("n");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Select(); }));
  EXPECT_TRUE(session.state.newCopy.empty());
  EXPECT_EQ(Row(23), "");
}

// The first Enter accepts the default pattern `*.*`, the second gives no file name. Sorting
// ignores case, and both the folder and the name with a leading dot are left out. Five cells of 15
// columns after a margin of 5 fill the row of 80, which leaves the sixth name for a second row.
TEST_F(SelectOriginalFileTest, ListingIsSortedFiveToARow) {
  for (const char* name : {"zeta.txt", "Alpha.doc", "b.c", "beta", "Gamma.txt", "delta.txt"}) dir.Write(name, "x");
  std::filesystem::create_directory(dir.path() / "folder");
  dir.Write(".hidden", "x");
  screen.MoveCursor(1, 1);
  terminal.Type("y" "\r" "\r");
  Select();
  // The listing question fills rows 4 to 6 (its first line is 79 characters,
  // so the example line starts in column 80) and the names start on row 9;
  // then the name question scrolls everything up four rows.
  EXPECT_EQ(Row(1), "       e.g. <A:>, <B:\\DOC.*>, <C:*.TXT> or <A:\\DIR\\UTIL\\TOOLS\\*.*>, etc.");
  EXPECT_EQ(Row(2), std::string(24, ' ') + " Input   > *.* <");
  EXPECT_EQ(Row(3), "     In the called directory, the following specified files have been found:");
  EXPECT_EQ(Row(4), files::Repeat("─", 80));
  EXPECT_EQ(Row(5), "     ALPHA.DOC      B.C            BETA           DELTA.TXT      GAMMA.TXT");
  EXPECT_EQ(Row(6), "     ZETA.TXT");
}

// 95 names at five to a row make 19 rows, one more than is shown before the pause. Numbering from
// 100 keeps the names equally long, so they sort by number and the 18th row starts with index 85,
// F185.
TEST_F(SelectOriginalFileTest, NinetyFiveFilesPauseBeforeTheLastRow) {
  for (int i = 0; i < 95; ++i) dir.Write("F" + std::to_string(100 + i) + ".TXT", "x");
  screen.MoveCursor(1, 1);
  terminal.Type("y" "*.txt\r");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Select(); }));  // waits at the pause
  EXPECT_EQ(Text(24, 30, 23), "Continue with any key !");
  EXPECT_EQ(Text(23, 6, 7), "F185.TX");  // the 18th row of names
  terminal.Type("k" "\r");
  Select();
}

// The "k" ends the pause and the script runs out at the name question. F194 is the last of the 95
// names and the fifth in its row, in column 6 + 4 * 15 = 66.
TEST_F(SelectOriginalFileTest, ListingRowsAfterThePauseStayOnScreen) {
  for (int i = 0; i < 95; ++i) dir.Write("F" + std::to_string(100 + i) + ".TXT", "x");
  screen.MoveCursor(1, 1);
  terminal.Type("y" "\r" "k");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Select(); }));
  // The 18th row stays in view; the 19th takes the row of the pause.
  EXPECT_EQ(Text(17, 6, 8), "F185.TXT");
  EXPECT_EQ(Text(18, 6, 8), "F190.TXT");
  EXPECT_EQ(Text(18, 66, 8), "F194.TXT");
}

// A cell holds at most 14 characters and one blank: here 13 letters of the name and the cut mark.
// Without the cut the next name would leave its column.
TEST_F(SelectOriginalFileTest, LongHostNamesKeepFiveCellsARow) {
  dir.Write("a-very-long-host-file-name.text", "x");
  dir.Write("b.txt", "x");
  screen.MoveCursor(1, 1);
  terminal.Type("y" "\r" "\r");
  Select();
  EXPECT_EQ(Row(5), "     A-VERY-LONG-H» B.TXT");
}

// A directory that doesn't exist is handled like one without matches: a message replaces the
// listing and no error is thrown.
TEST_F(SelectOriginalFileTest, NoFilesFoundInAMissingDirectory) {
  screen.MoveCursor(1, 1);
  terminal.Type("y" "nowhere\\*.*\r" "\r" "k");
  Select();
  EXPECT_EQ(Row(3), "     No files found according to the specification in the called directory !");
}

// The dialogue doesn't handle a drive that isn't there; the error leaves it as a `TrappedError`.
// In the error table of the menus 68 reads "DEVICE not available or DISK not ready".
TEST_F(SelectOriginalFileTest, AnotherDriveIsError68) {
  terminal.Type("y" "A:\r");
  try {
    Select();
    // Reached only if `Select` returns, which would mean that the error was swallowed.
    FAIL();
  } catch (const TrappedError& e) {
    EXPECT_EQ(e.number, 68);
  }
}

// Starts with an original that exists on disk and is named in the state, since the dialogue has to
// tell the new copy apart from it.
class NameNewCopyTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    dir.Write("NOTES.TXT", "original");
    session.state.originalFile = "NOTES.TXT";
  }
  // The row of the confirmation question, or 0 when there is none.
  int ConfirmationRow() const {
    // The question moves with the number of rows above it, so it is searched for by its text at
    // column 15.
    for (int row = 1; row <= 24; ++row) {
      if (Text(row, 15, 26) == "  ALL RIGHT to proceed ?  ") return row;
    }
    return 0;
  }
};

// The dialogue adds the extension .ASC and still shows the former copy, although the state already
// holds the new name. It returns with the question on row 12 unanswered; reading that answer is
// left to the caller.
TEST_F(NameNewCopyTest, AcceptedNameAndConfirmationScreen) {
  session.state.newCopy = "LAST.ASC";
  terminal.Type("out\r" "y");
  NameNewCopy(session);
  EXPECT_EQ(session.state.newCopy, "OUT.ASC");
  EXPECT_EQ(Text(3, 29, 26), " CHECKING File OPERATIONS ");
  EXPECT_EQ(Row(7), "        Name of ORIGINAL file is  >NOTES.TXT<");
  EXPECT_EQ(Row(8), "        Name of LAST COPY was ... >LAST.ASC<");
  EXPECT_EQ(Row(9), "        LAST INPUT for file name  >OUT<");
  EXPECT_EQ(Row(10), "        File name for NEW COPY is >OUT.ASC<");
  EXPECT_EQ(ConfirmationRow(), 12);
  EXPECT_EQ(Text(12, 45, 13), "[<Q> to QUIT]");
  EXPECT_EQ(ColoursOf(12, 15), (Colours{12, 0}));
  EXPECT_EQ(screen.CursorRow(), 12);
}

// The script ends at the question whether to accept the name. Column 42 is the first letter of the
// name on row 18 and on row 22 alike, so the colours read there belong to the name and not to its
// row.
TEST_F(NameNewCopyTest, AttemptScreenRows) {
  session.state.newCopy = "LAST.ASC";
  terminal.Type("out\r");
  EXPECT_TRUE(RunUntilScriptEnds([&] { NameNewCopy(session); }));
  EXPECT_EQ(Text(3, 20, 40), " Choose a file NAME for the OUTPUT FILE ");
  EXPECT_EQ(Text(17, 2, 44), "            FILE NAME for the NEW COPY >OUT<");
  EXPECT_EQ(Text(18, 2, 48), "           CORRECTED FILE NAME of COPY <OUT.ASC>");
  EXPECT_EQ(ColoursOf(18, 42), (Colours{15, 0}));
  EXPECT_EQ(Text(21, 11, 38), "   Last entered file name was <OUT>   ");
  EXPECT_EQ(Text(22, 11, 43), "   File name of LAST COPY was <LAST.ASC>   ");
  EXPECT_EQ(Text(23, 8, 47), "   File name of ORIGINAL FILE is <NOTES.TXT>   ");
  EXPECT_EQ(Text(15, 10, 62), " Do you ACCEPT FILE NAME ?  <Y>es ** <R>epeat input ** <Q>uit ");
  EXPECT_EQ(ColoursOf(22, 3), (Colours{7, 2}));
  EXPECT_EQ(ColoursOf(22, 42), (Colours{1, 7}));
  EXPECT_EQ(ColoursOf(23, 3), (Colours{15, 4}));
}

// "n" at the question rejects the name and starts another attempt, which shows the rejected name
// on row 20. The second call begins anew with its own input.
TEST_F(NameNewCopyTest, RepeatShowsTheLastCorrectedName) {
  terminal.Type("first\r" "n");
  EXPECT_TRUE(RunUntilScriptEnds([&] { NameNewCopy(session); }));
  EXPECT_EQ(Text(20, 9, 46), "   Last CORRECTED file name was <FIRST.ASC>   ");
  EXPECT_EQ(ColoursOf(20, 3), (Colours{7, 5}));
  terminal.Type("second\r" "y");
  NameNewCopy(session);
  EXPECT_EQ(session.state.newCopy, "SECOND.ASC");
}

// A drive without a name ends the dialogue after one key instead of asking again. The empty script
// proves that the "k" was taken, and the call returns without wanting more.
TEST_F(NameNewCopyTest, InvalidNameEndsWithoutACopy) {
  terminal.Type("a:\r" "k");
  NameNewCopy(session);
  EXPECT_TRUE(session.state.newCopy.empty());
  EXPECT_EQ(Text(18, 14, 49), " Sorry, NO VALID DOS FILE NAME has been entered !");
  EXPECT_EQ(Text(15, 16, 44), "  ******       Press any key !      ******  ");
  EXPECT_EQ(terminal.tones().size(), 16U);
  EXPECT_TRUE(terminal.ScriptEmpty());
}

// Quitting discards the corrected name too: the state stays empty although OUT.ASC had been worked
// out before the "q".
TEST_F(NameNewCopyTest, QuitCancels) {
  terminal.Type("out\r" "q" "k");
  NameNewCopy(session);
  EXPECT_TRUE(session.state.newCopy.empty());
  EXPECT_EQ(Text(15, 2, 78), " **** Procedure has been cancelled by user ****** Continue with any key ****  ");
  EXPECT_TRUE(terminal.ScriptEmpty());
}

TEST_F(NameNewCopyTest, TheOriginalsNameIsRefused) {
  terminal.Type("notes.txt\r");
  EXPECT_TRUE(RunUntilScriptEnds([&] { NameNewCopy(session); }));  // at the key wait
  EXPECT_EQ(Text(15, 10, 62), "   File name of ORIGINAL file and new COPY must be DIFFERENT  ");
  EXPECT_EQ(ColoursOf(15, 10), (Colours{16 + 12, 0}));
  EXPECT_TRUE(session.state.newCopy.empty());

  // The first call was abandoned at its key wait, so the name is typed again, this time with the
  // key that leads on to the next attempt.
  terminal.Type("notes.txt\r" "k");
  EXPECT_TRUE(RunUntilScriptEnds([&] { NameNewCopy(session); }));
  // The next attempt is under way and no corrected name is remembered.
  EXPECT_EQ(Text(17, 2, 40), "            FILE NAME for the NEW COPY >");
  EXPECT_EQ(Row(20), "║                                                                              ║");
}

TEST_F(NameNewCopyTest, TheOriginalFileUnderAnotherNameIsRefused) {
  // A hard link is a second name for the same file, so comparing names can't detect it. Accepting
  // it would let the copy overwrite the original.
  ASSERT_EQ(::link((dir.path() / "NOTES.TXT").c_str(), (dir.path() / "LINK.TXT").c_str()), 0);
  const std::string absolute = files::UpperAscii((dir.path() / "notes.txt").string());
  for (const std::string& typed : {absolute, std::string("link.txt"), std::string("C:NOTES.TXT")}) {
    // Each spelling must be refused for the "k" to meet the key wait; only then are "other" and
    // "y" read as the next attempt.
    terminal.Type(typed + "\r" "k" "other\r" "y");
    NameNewCopy(session);
    EXPECT_EQ(session.state.newCopy, "OTHER.ASC") << typed;
  }
  EXPECT_EQ(dir.Read("NOTES.TXT"), "original");
}

// The typed text has 43 characters and the display keeps the first 34, ending in "/4", without a
// cut mark. With no last copy its row is missing, so the input stands on row 8 and not on row 9.
TEST_F(NameNewCopyTest, LongInputIsShownCutTo34) {
  const std::string typed = "abcdefghij/klmnopqrst/uvwxyz0123/456789.txt";
  terminal.Type(typed + "\r" "y");
  NameNewCopy(session);
  // The whole text is validated; only the last part of a path is cut.
  EXPECT_EQ(session.state.newCopy, "ABCDEFGHIJ/KLMNOPQRST/UVWXYZ0123/456789.TXT");
  EXPECT_EQ(Row(8), "        LAST INPUT for file name  >" + files::UpperAscii(typed.substr(0, 34)) + "<");
}

// Names longer than their rows: shown cut with "»", the frame and the
// closing marks in place, the names themselves whole.
TEST_F(NameNewCopyTest, LongNamesAreShownCutAndKeepTheFrame) {
  const std::string path = "AAAAAAAAAA/BBBBBBBBBB/CCCCCCCCCC/DDDDDDDDDD/";
  // Counts bytes, which works because the names are ASCII. The mark takes one column, so the
  // result is `width` columns wide; the name must be longer than that.
  const auto cut = [](const std::string& name, std::size_t width) { return name.substr(0, width - 1) + "»"; };
  // Sets both names afresh because an accepted run replaces `newCopy`. True means that the
  // dialogue was still waiting for a key.
  const auto runWith = [&](const std::string& keys) {
    session.state.originalFile = path + "NOTES.TXT";
    session.state.newCopy = path + "LAST.ASC";
    terminal.Type(keys);
    return RunUntilScriptEnds([&] { NameNewCopy(session); });
  };
  const auto expectFrame = [&](const char* when) {
    for (int row = 2; row <= 23; ++row) {
      EXPECT_EQ(Text(row, 1, 1), row == 5 ? "╠" : "║") << when << ", row " << row;
      EXPECT_EQ(Text(row, 80, 1), row == 5 ? "╣" : "║") << when << ", row " << row;
    }
  };

  // The second line, of 230 characters, runs over rows 17 to 20 as it is typed.
  ASSERT_TRUE(runWith(path + "copy.txt\r" "r" + std::string(230, 'z') + "\r"));
  expectFrame("after a line of 230");
  // The text starts in column 9 and is 71 columns wide, ending in column 79 just before the frame.
  // The two rows below end there as well.
  EXPECT_EQ(Text(20, 9, 71), "   Last CORRECTED file name was <" + cut(path + "COPY.TXT", 34) + ">   ");
  EXPECT_EQ(Text(22, 11, 69), "   File name of LAST COPY was <" + cut(path + "LAST.ASC", 34) + ">   ");
  EXPECT_EQ(Text(23, 8, 72), "   File name of ORIGINAL FILE is <" + cut(path + "NOTES.TXT", 34) + ">   ");

  ASSERT_TRUE(runWith(path + "new.txt\r"));
  expectFrame("with a long corrected name");
  EXPECT_EQ(Text(18, 42, 38), cut(path + "NEW.TXT", 37) + ">");

  // False this time, as the "y" lets the dialogue finish. 35 columns of text, 44 of name and the
  // closing mark fill the row.
  ASSERT_FALSE(runWith(path + "new.txt\r" "y"));
  EXPECT_EQ(session.state.newCopy, path + "NEW.TXT");
  EXPECT_EQ(Row(7), "        Name of ORIGINAL file is  >" + cut(path + "NOTES.TXT", 44) + "<");
  EXPECT_EQ(Row(8), "        Name of LAST COPY was ... >" + cut(path + "LAST.ASC", 44) + "<");
  EXPECT_EQ(Row(10), "        File name for NEW COPY is >" + cut(path + "NEW.TXT", 44) + "<");
  EXPECT_EQ(ConfirmationRow(), 12);
}

// Takes both dialogues in turn: the listing declined, the original, the copy, its acceptance, and
// last the answer to the confirmation. Without a last copy the question moves up from row 12 to
// row 11.
TEST_F(NameNewCopyTest, ChooseOriginalAndCopyGivesTheAnswerAndItsRow) {
  screen.MoveCursor(10, 1);
  terminal.Type("n" "notes.txt\r" "copy\r" "y" "y");
  const auto confirmation = ChooseOriginalAndCopy(session);
  ASSERT_TRUE(confirmation.has_value());
  EXPECT_EQ(confirmation->answer, screen::kAnswerYes);
  EXPECT_EQ(confirmation->questionRow, 11);
  EXPECT_EQ(session.state.newCopy, "COPY.ASC");

  // Without an original there is nothing to copy, so the result is empty and no name for a copy is
  // asked for.
  terminal.Type("n" "\r");
  EXPECT_FALSE(ChooseOriginalAndCopy(session).has_value());
}

}  // namespace
}  // namespace lineforge::menus
