/*
 * Drives the text manipulations' dialogue with scripted keys and checks what it leaves behind:
 * rows and colours on the screen, tones and beeps, and the copy on disk. A test types its keys
 * before the run and the dialogue takes them in order, so a question added or moved changes what
 * the later keys answer. Run suits a script after which the dialogue returns by itself;
 * RunUntilWaiting suits one that stops at a question. Runs within one test share the session, the
 * screen and the terminal's records.
 */
#include "cleaning/text_manipulations.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files/text.hpp"
#include "menus/module_table.hpp"
#include "menus/start_up.hpp"
#include "platform/cp437.hpp"
#include "support/session_fixture.hpp"
#include "support/trapped_error.hpp"

namespace lineforge::cleaning {
namespace {

using testing::Colours;

// Tones added by one wrong key in the menu or by one cancellation. Beeps are counted apart: a
// cancelled run shows 8 tones and 1 beep.
constexpr int kToneDownTones = 8;

class TextManipulationsTest : public testing::SessionTest {
 protected:
  // Three lines, then a code 26 with text behind it that must reach neither the copy nor the line
  // count. The literal is split after \x1A because the first letters of "danach" are hex digits
  // and would be taken into the escape; the suffix still applies to the joined whole.
  static constexpr std::string_view kOriginal = "Grün, Welt . ok\r\n\r\n  zwei  Zeilen  \x1A" "danach"_cp437;
  void SetUp() override { dir.Write("TEXT.TXT", kOriginal); }
  void Run() { TextManipulations(session); }
  // Stops the dialogue at the first question the script has no key for, so that a test can look at
  // the screen in that state.
  bool RunUntilWaiting() { return RunUntilScriptEnds([&] { Run(); }); }
  // The usual file choice, its confirmation answered yes, and the key at the end.
  void TypeFilesAndFinish() { terminal.Type(testing::FileChoiceKeys("text.txt", "out") + "y" + "k"); }
};

TEST_F(TextManipulationsTest, TheMenuOfNine) {
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(1), "╔" + files::Repeat("═", 78) + "╗");
  // The inner box is 1 + 30 + 1 = 32 columns wide, and 23 blanks on either side fill the 78
  // between the frame's sides. It therefore starts in column 25, where the next row is read.
  EXPECT_EQ(Row(2), "║" + std::string(23, ' ') + "╔" + files::Repeat("═", 30) + "╗" + std::string(23, ' ') + "║");
  EXPECT_EQ(Text(3, 25, 32), "║     TEXT MANIPULATIONS       ║");
  EXPECT_EQ(Row(5), "╠" + files::Repeat("═", 78) + "╣");
  EXPECT_EQ(Text(6, 1, 46), "║  HANDLE UPPERCASE and lowercase CHARACTERS  ");
  EXPECT_EQ(Text(7, 7, 71), "- transform all <UPPERCASE> in <lowercase> .......................... 1");
  EXPECT_EQ(Text(9, 7, 71), "- first character of word <UPPERCASE> - all others <lowercase> ...... 3");
  EXPECT_EQ(Text(10, 2, 78), std::string(78, ' '));
  EXPECT_EQ(Text(11, 1, 77), "║  CORRECTIONS of PUNCTUATION MARKS and UPPER/lowercase after periods ..... 4");
  EXPECT_EQ(Text(19, 1, 77), "║  REPLACE any ASCII-TEXT in ANY FILE with any ASCII-TEXT of same length .. 8");
  EXPECT_EQ(Text(21, 1, 77), "║  *****************  RETURN to MAIN MENU of <LINEFORGE>  ***************** 9");
  EXPECT_EQ(Row(22), "╚" + files::Repeat("═", 78) + "╝");
  EXPECT_EQ(Row(23), "");
  EXPECT_EQ(Row(24), std::string(26, ' ') + "Choose module  ( 1 - 9 ) :");
  EXPECT_EQ(ColoursOf(11, 40), (Colours{14, 0}));
  EXPECT_EQ(ColoursOf(23, 40), (Colours{1, 7}));
  EXPECT_EQ(ColoursOf(24, 27), (Colours{1, 7}));
  // The prompt's 26 characters fill columns 27 to 52; two blanks follow, and the key is shown in
  // column 55.
  EXPECT_EQ(screen.CursorColumn(), 55);
}

TEST_F(TextManipulationsTest, AWrongKeyIsShownAndRefused) {
  terminal.Type("x");
  terminal.PressExtended(72);  // an arrow: one key, one refusal, nothing shown
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Text(24, 27, 29), "Choose module  ( 1 - 9 ) :  x");
  EXPECT_EQ(terminal.tones().size(), 2U * kToneDownTones);
  // Back on the column of the refused x, as before the first key.
  EXPECT_EQ(screen.CursorColumn(), 55);
}

TEST_F(TextManipulationsTest, NineGoesBack) {
  terminal.Type("9");
  // Run, not RunUntilWaiting: key 9 has to make the dialogue return without asking for anything
  // more.
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(terminal.beeps(), 0);
}

// Keys 5 to 8 show their title, then start their module, which is waiting
// for its first answer when the keys run out.
TEST_F(TextManipulationsTest, TheFourModulesOfKeysFiveToEight) {
  struct Case {
    char key;
    // Where the title starts, its own leading blanks included.
    int column;
    std::string title;
    std::string moduleText;  // on the module's first screen
  };
  const std::vector<Case> cases = {
      {'5', 30, "   LIMIT number of CONSECUTIVE CHARACTERS", "Modul removes certain number of any character"},
      {'6', 45, "CHECK SEQUENCE of BRACKETS", "for missing matching brackets"},
      {'7', 35, "SHOW REDADABLE ASCII CHARACTERS ONLY", "will ELIMINATE all CODE SIGNS except CHARACTERS"},
      {'8', 51, "PATCH-IT !", "can be REPLACED with an EQUALLY LONG different CHARACTER STRING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key ") + c.key);
    terminal.Type(std::string(1, c.key));
    EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
    EXPECT_TRUE(Shows(c.moduleText));
    if (c.key != '6') {  // the bracket checker clears the screen for its own
      EXPECT_EQ(Text(6, 12, 11), std::string("Module ") + c.key + " : ");
      EXPECT_EQ(Text(6, c.column, static_cast<int>(c.title.size())), c.title);
      // Three columns in, every title checked here has a letter: key 5's begins with three blanks
      // in column 30, so its L stands in 33.
      EXPECT_EQ(ColoursOf(6, c.column + 3), (Colours{14, 0}));
    }
  }
}

TEST_F(TextManipulationsTest, TheOptionScreen) {
  terminal.Type("3");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(2), " ╔" + files::Repeat("═", 76) + "╗");
  EXPECT_EQ(Text(4, 30, 18), "TEXT MANIPULATIONS");
  // The title ends in column 70: 11 columns before "Module", 11 for "Module 3 : ", 13 blanks and
  // 35 characters of title. Eight more blanks put the side of the box in column 79.
  EXPECT_EQ(Row(6), " ║" + std::string(9, ' ') + "Module 3 : " + std::string(13, ' ') +
                        "First Character of Word <UPPERCASE>" + std::string(8, ' ') + "║");
  EXPECT_EQ(ColoursOf(2, 2), (Colours{12, 2}));
  EXPECT_EQ(ColoursOf(4, 30), (Colours{12, 0}));
  EXPECT_EQ(ColoursOf(6, 12), (Colours{12, 0}));
  EXPECT_EQ(ColoursOf(9, 1), (Colours{1, 0}));
  EXPECT_EQ(ColoursOf(10, 1), (Colours{1, 7}));
  // Questions are padded to 65 columns so that the "(Yes/No) ?" of each stands in the same place:
  // 59 + 6 here, 41 + 24 for "ALL RIGHT to proceed", 42 + 23 for the multiple dots.
  EXPECT_EQ(Row(11),
            "    Handle SPECIAL CHARACTERS [CODE 128-165 (e.g. Ä, é, ü)]" + std::string(6, ' ') + " (Yes/No) ?");
  EXPECT_EQ(ColoursOf(11, 5), (Colours{1, 7}));
}

// The questions each mode asks, in their order, with the special
// characters on.
TEST_F(TextManipulationsTest, EachModeAsksItsQuestions) {
  const std::vector<std::pair<char, std::vector<std::string>>> modes = {
      {'1', {"Handle SPECIAL", "TRANSFORM <ö>,<ä>,<Ü> to <oe>,<ae>,<ue>", "REMOVE all SPACES"}},
      {'2', {"Handle SPECIAL", "TRANSFORM <ö>,<ä>,<Ü> to <OE>,<AE>,<UE>",
             "TRANSFORM Special Characters â,è,ô,ú,î,ÿ to A,E,O,U,I,Y", "REMOVE all SPACES"}},
      {'3', {"Handle SPECIAL", "First Character following /*,=()[]\\$%&!?+;<>^_09# UPPERCASE",
             "TRANSFORM First Characters <ö>,<Ä>,<Ü> to <Oe>,<Ae>,<Ue>",
             "TRANSFORM First Characters â,è,ô,ú,î,ÿ to A,E,O,U,I,Y",
             "TRANSFORM <ö>,<ä>,<Ü> WITHIN WORDS to <oe>,<ae>,<ue>", "REMOVE all SPACES"}},
      {'4', {"Handle SPECIAL", "REMOVE all SPACES"}},
  };
  for (const auto& [key, questions] : modes) {
    // A yes to the special characters, then a no to each other question: mode 3 with its six gets
    // "3ynnnnn" and stops at the number of spaces.
    terminal.Type(std::string(1, key) + "y" + std::string(questions.size() - 1, 'n'));
    EXPECT_TRUE(RunUntilWaiting());
    for (std::size_t i = 0; i < questions.size(); ++i) {
      // Skips the four blanks of the margin. substr and size() both count bytes and both texts are
      // UTF-8, so a two-byte umlaut does not upset the comparison.
      EXPECT_EQ(Row(11 + static_cast<int>(i)).substr(4, questions[i].size()), questions[i]) << key;
    }
    EXPECT_EQ(Row(11 + static_cast<int>(questions.size())), "    ADD SPACES in front of every line ?") << key;
  }
  // Without the special characters only the first, the sign question of
  // mode 3 and the last are asked.
  terminal.Type("3nnn");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Text(12, 5, 25), "First Character following");
  EXPECT_EQ(Text(13, 5, 17), "REMOVE all SPACES");
}

TEST_F(TextManipulationsTest, TheLeadingSpaces) {
  // What is typed and what is made of it: Enter alone means none, the minus and the letter of
  // "-12x" are dropped, and 200 is brought down to 80.
  const std::vector<std::pair<std::string, std::string>> answers = {
      {"5\r", "    At beginning of lines 5 SPACES will be added !"},
      {"\r", "    NO SPACES will be added !"},
      {"-12x\r", "    At beginning of lines 12 SPACES will be added !"},
      {"200\r", "    At beginning of lines 80 SPACES will be added !"},
  };
  for (const auto& [typed, shown] : answers) {
    // With the special characters off, mode 2 asks two questions, in rows 11 and 12. The spaces
    // are asked for in row 13, where the result then replaces the question; the prompt in row 14
    // is blanked.
    terminal.Type("2nn" + typed);
    EXPECT_TRUE(RunUntilWaiting());
    EXPECT_EQ(Row(13), shown) << typed;
    EXPECT_EQ(Row(14), "") << typed;
    EXPECT_EQ(Row(15), "    ALL RIGHT to proceed    [<Q> to QUIT]" + std::string(24, ' ') + " (Yes/No) ?") << typed;
  }
  // Before the answer: the question and the number prompt.
  terminal.Type("2nn");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(13), "    ADD SPACES in front of every line ?");
  EXPECT_EQ(Row(14), "       Input desired NUMBER of SPACES [<0> for NONE] (0 - 80) :");
  // 40000 is not brought down to 80 as 200 is: it raises the overflow error, which leaves the
  // dialogue and is caught by ErrorOf.
  terminal.Type("2nn" "40000\r");
  EXPECT_EQ(testing::ErrorOf([&] { Run(); }), error::kOverflow);
}

TEST_F(TextManipulationsTest, ModeFourListsItsCorrections) {
  terminal.Type("4nn\r");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(13), "    NO SPACES will be added !");
  EXPECT_EQ(Row(14), "");
  EXPECT_EQ(Row(15), "  In the OUTPUT FILE the following inconsistencies will be corrected:");
  EXPECT_EQ(Row(16), "  a) SPACES before <.,;:!?)]> or after <([>   e.g.:   < ... Text . Continue >");
  EXPECT_EQ(Row(21), "  f) Multiple PUNCTUATION marks               e.g.:   < ... Text,.;continue >");
  EXPECT_EQ(Row(22), "");
  // Asked after the number of spaces and before "ALL RIGHT to proceed", so a full script for mode
  // 4 needs one answer more at this point than the other modes.
  EXPECT_EQ(Row(23), std::string(11, ' ') + "Should MULTIPLE DOTS be allowed" + std::string(23, ' ') + " (Yes/No) ?");
}

TEST_F(TextManipulationsTest, NoAtTheLastQuestionShowsTheMenuAgain) {
  // The n returns to the menu with nothing written; the 9 is needed for Run to come back.
  terminal.Type("2nn\r" "n" "9");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_FALSE(dir.Exists("OUT.ASC"));
  EXPECT_EQ(Row(24), std::string(26, ' ') + "Choose module  ( 1 - 9 ) :");
}

TEST_F(TextManipulationsTest, QuitAtTheLastQuestionCancels) {
  terminal.Type("1nn\r" "q" "k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(Row(16), "");
  EXPECT_EQ(Row(17), std::string(23, ' ') + "*** Program Module CANCELLED ***");
  EXPECT_EQ(ColoursOf(17, 1), (Colours{14, 0}));
  EXPECT_EQ(Text(24, 30, 23), "Continue with any key !");
  EXPECT_EQ(terminal.tones().size(), static_cast<std::size_t>(kToneDownTones));
  EXPECT_EQ(terminal.beeps(), 1);
}

TEST_F(TextManipulationsTest, NoOrQuitAtTheFileConfirmationCancels) {
  for (const char* answer : {"n", "q"}) {
    terminal.Type("1nn\r" "y");
    terminal.Type(testing::FileChoiceKeys("text.txt", "out") + answer + "k");
    Run();
    EXPECT_TRUE(terminal.ScriptEmpty());
    EXPECT_FALSE(dir.Exists("OUT.ASC"));
    // FindRow gives 0 for a text that is not on the screen, so the test must stop there before it
    // reads row - 2.
    const int row = FindRow("*** Program Module CANCELLED ***");
    ASSERT_NE(row, 0) << answer;
    EXPECT_EQ(Row(row - 2), "") << "the question row, blanked";
    EXPECT_EQ(terminal.beeps(), 1);
    // Beeps add up over runs: without this the second answer would count 2.
    terminal.ClearRecords();
  }
}

TEST_F(TextManipulationsTest, AnEmptyFileNameEndsAtOnce) {
  // No "k" at the end: after the empty name nothing waits for a key.
  terminal.Type("1nn\r" "y" "n" "\r");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(terminal.beeps(), 0);
  EXPECT_EQ(FindRow("Continue with any key"), 0);
}

// The four modes through the real files: the end sign after the last line,
// nothing read after a code 26 of the ORIGINAL, the leading spaces on the
// empty line too.
TEST_F(TextManipulationsTest, EachModeWritesItsCopy) {
  // The keys up to the question before "ALL RIGHT to proceed", and the copy. In the first run two
  // added spaces and the line's own two put four before "zwei". The second trims both ends but
  // keeps the double blank inside; the fourth shrinks it to one, closes up "Welt ." and gives the
  // word after the period its capital.
  const std::vector<std::pair<std::string, std::string>> runs = {
      {"1yy" "n" "2\r", "  gruen, welt . ok\r\n  \r\n    zwei  zeilen  \r\n\x1A"},
      {"2ynn" "y" "\r", "GRÜN, WELT . OK\r\n\r\nZWEI  ZEILEN\r\n\x1A"},
      {"3yyyyy" "n" "\r", "Gruen, Welt . Ok\r\n\r\n  Zwei  Zeilen  \r\n\x1A"},
      {"4n" "n" "\r" "n", "Grün, Welt. Ok\r\n\r\n  zwei Zeilen \r\n\x1A"},
  };
  for (const auto& [keys, copy] : runs) {
    terminal.Type(keys + "y");
    TypeFilesAndFinish();
    Run();
    EXPECT_TRUE(terminal.ScriptEmpty()) << keys;
    EXPECT_EQ(platform::Utf8FromCp437(dir.Read("OUT.ASC")), copy) << keys;
  }
}

TEST_F(TextManipulationsTest, TheSummary) {
  terminal.Type("2nn\r" "y");
  TypeFilesAndFinish();
  Run();
  const int row = FindRow("A total of");
  ASSERT_NE(row, 0);
  EXPECT_EQ(Row(row), "        A total of 3 lines have been handled !");
  EXPECT_EQ(Row(22), "        The ORIGINAL File <TEXT.TXT> is unchanged.");
  EXPECT_EQ(ColoursOf(22, 1), (Colours{7, 1}));
  EXPECT_EQ(Row(23), "        The new COPY <OUT.ASC> has been created !");
  EXPECT_EQ(ColoursOf(23, 1), (Colours{12, 0}));
  EXPECT_EQ(Text(24, 30, 23), "Continue with any key !");
  EXPECT_EQ(terminal.beeps(), 1);
  EXPECT_EQ(dir.Read("TEXT.TXT"), kOriginal) << "the ORIGINAL is unchanged";

  // The same run again in the same session: the row of the new copy changes from colour 12 to 15.
  session.palette = menus::Palette::BlackAndWhite();
  terminal.Type("2nn\r" "y");
  TypeFilesAndFinish();
  Run();
  EXPECT_EQ(ColoursOf(23, 1), (Colours{15, 0}));
}

TEST_F(TextManipulationsTest, AnEmptyOriginalGivesTheEndSignAlone) {
  dir.Write("TEXT.TXT", "");
  terminal.Type("1nn\r" "y");
  TypeFilesAndFinish();
  Run();
  EXPECT_EQ(dir.Read("OUT.ASC"), "\x1A");
  EXPECT_NE(FindRow("A total of 0 lines have been handled !"), 0);
}

// An ORIGINAL cut short while the copy is made: the error trap says so, and
// no summary calls the partial copy done.
TEST_F(TextManipulationsTest, AnOriginalCutShortDuringTheCopyGoesToTheErrorTrap) {
  // 200,000 lines of 6 bytes make 1,200,000, so at the cut to 100,000 bytes most of the text
  // should still be unread.
  std::string big;
  for (int i = 0; i < 200'000; ++i) big += "line\r\n";
  dir.Write("TEXT.TXT", big);
  bool cut = false;
  // The hook can be called many times during the work; the flag limits it to one cut.
  terminal.WhileWorking([&] {
    if (cut || !dir.Exists("OUT.ASC")) return;  // the copy has begun
    std::filesystem::resize_file(dir.path() / "TEXT.TXT", 100'000);
    cut = true;
  });
  // The error trap is reached through RunProgram, not through TextManipulations alone, so this
  // test goes through the whole program with just this module entered in the table.
  menus::ModuleTable modules;
  modules.textManipulations = TextManipulations;
  // Past the banner, menu II, the text manipulations, mode 2 and its answers.
  terminal.Type("x" "5" "1" "2nn\r" "y").Type(testing::FileChoiceKeys("text.txt", "out") + "y");
  EXPECT_TRUE(RunUntilScriptEnds([&] { menus::RunProgram(session, modules); }));
  // If the copy had ended before the hook could cut, the checks below would prove nothing.
  ASSERT_TRUE(cut);
  EXPECT_EQ(Text(23, 5, 39), "PATH/FILE - ERROR >>> Program cancelled");
  EXPECT_FALSE(Shows("lines have been handled"));
  EXPECT_FALSE(Shows("has been created"));
  EXPECT_EQ(session.state.trappedErrors, 1);
}

}  // namespace
}  // namespace lineforge::cleaning
