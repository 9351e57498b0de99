/*
 * Walks the menus, the error trap, the banner and the farewell with scripted keys, using a module
 * table whose entries only record that they were called. `MainMenu` is run by itself for screens,
 * dispatch and the return paths between menus. `RunProgram` adds the banner in front and the
 * restart after an error or Esc, so its scripts need a first key for the banner. Records of tones,
 * beeps and sleeping time show what the screen can't. The session outlives each call, so sound,
 * palette and error count carry over to the next run within a test.
 */
#include "menus/menus.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "menus/error_trap.hpp"
#include "menus/start_up.hpp"
#include "platform/errors.hpp"
#include "files/text.hpp"
#include "support/session_fixture.hpp"

namespace lineforge::menus {
namespace {

using testing::Colours;
using testing::ScriptExhausted;

// Collects the names of the modules run, in order, in `calls`. A test can replace single entries
// of `modules` to make a module change the state or throw.
class MenusTest : public testing::SessionTest {
 protected:
  std::vector<std::string> calls;
  ModuleTable modules = RecordingModules();

  ModuleTable RecordingModules() {
    const auto record = [this](std::string name) {
      // The name is captured by value because the recorder outlives the call to `record` that made
      // it.
      return [this, name](Session&) { calls.push_back(name); };
    };
    ModuleTable table;
    table.searchAndReplace = record("search");
    table.unformat = record("unformat");
    table.codeFilter = record("filter");
    table.hexDump = record("hexdump");
    table.sortLines = record("sort");
    return table;
  }

  // Expects the menu to be still waiting for a key at the end. A script that quits the program
  // would fail here, so such tests call `RunUntilScriptEnds` themselves and expect false.
  void RunMainMenu() { EXPECT_TRUE(RunUntilScriptEnds([&] { MainMenu(session, modules); })); }
  void RunProgramUntilScriptEnds() { EXPECT_TRUE(RunUntilScriptEnds([&] { RunProgram(session, modules); })); }
  int ToneCount() const { return static_cast<int>(terminal.tones().size()); }
};

TEST_F(MenusTest, MainMenuScreenInColour) {
  RunMainMenu();
  EXPECT_EQ(Row(3), "║        █              MAIN MENU <LINEFORGE> MANAGER            █             ║");
  EXPECT_EQ(Text(2, 10, 57), files::Repeat("▄", 57));
  EXPECT_EQ(Text(4, 10, 57), files::Repeat("▀", 57));
  EXPECT_EQ(Text(6, 10, 57), "  SEARCH + REPLACE using LIST or by ENTERING Strings     ");
  EXPECT_EQ(Text(19, 10, 57), " QUIT <LINEFORGE> Text File Manager .................... ");
  EXPECT_EQ(Text(22, 30, 37), " Your choice ( 1 - 7 ) ............. ");
  // One row is sampled for each of the choices 1, 4, 5 and 7, with the digit in column 69, the
  // column in which the cursor waits on row 22.
  for (const auto& [row, digit] : {std::pair{6, "1"}, {12, "4"}, {15, "5"}, {19, "7"}}) {
    EXPECT_EQ(Text(row, 69, 1), digit);
    EXPECT_EQ(ColoursOf(row, 69), (Colours{15, 0}));
  }
  EXPECT_EQ(ColoursOf(3, 20), (Colours{14, 4}));   // bright brown on red
  EXPECT_EQ(ColoursOf(6, 20), (Colours{15, 1}));   // bright white on blue
  EXPECT_EQ(ColoursOf(15, 20), (Colours{15, 5}));  // bright white on magenta
  EXPECT_EQ(ColoursOf(4, 40), (Colours{14, 0}));
  EXPECT_EQ(screen.frame().cursorRow, 22);
  EXPECT_EQ(screen.frame().cursorColumn, 69);
  EXPECT_EQ(screen.frame().cursorStart, 0);
  EXPECT_EQ(screen.frame().cursorStop, 7);
}

// These are rows that have red, blue or magenta backgrounds in colour; here they must share one
// pair of colours.
TEST_F(MenusTest, MainMenuInBlackAndWhite) {
  session.palette = Palette::BlackAndWhite();
  RunMainMenu();
  for (const int row : {3, 6, 12, 15, 19}) EXPECT_EQ(ColoursOf(row, 20), (Colours{15, 0})) << row;
}

TEST_F(MenusTest, SecondAndUtilitiesScreens) {
  terminal.Type("5");
  RunMainMenu();
  EXPECT_EQ(Text(3, 11, 56), " >>>>>>>>>>   MENU II of ASCII-File-MANAGER   <<<<<<<<< ");
  EXPECT_EQ(Text(14, 10, 58), "  OUTPUT HEX-DUMP of any file to SCREEN with markings     ");
  EXPECT_EQ(Text(19, 70, 1), "7");
  EXPECT_EQ(ColoursOf(3, 20), (Colours{15, 4}));
  EXPECT_EQ(ColoursOf(17, 20), (Colours{15, 5}));
  EXPECT_EQ(ColoursOf(10, 5), (Colours{5, 2}));  // the green background around the rows

  // The new run starts at the main menu again, so this 6 is chosen there and not in menu II.
  terminal.Type("6");
  RunMainMenu();
  EXPECT_EQ(Row(2), "║                                    UTILITIES                                 ║");
  EXPECT_EQ(Text(3, 1, 3), "╠══");
  EXPECT_EQ(Text(3, 78, 3), "══╣");
  EXPECT_EQ(Text(14, 5, 63), "Switch to BLACK and WHITE screen                               ");
  EXPECT_EQ(Text(16, 5, 63), "Turn SOUND OFF                                                 ");
  EXPECT_EQ(Text(22, 5, 64), "                                     Input number ( 1 - 8 )  :  ");
  EXPECT_EQ(Text(20, 72, 1), "8");
  EXPECT_EQ(ColoursOf(5, 10), (Colours{1, 7}));  // blue on white
  EXPECT_EQ(ColoursOf(1, 1), (Colours{10, 3}));  // light green on cyan frame
}

// One press of an arrow key counts as two refused keys of eight tones each, 16 in all, and must
// not start a module.
TEST_F(MenusTest, AnArrowKeyIsRefusedTwice) {
  terminal.PressExtended(72);
  RunMainMenu();
  EXPECT_EQ(ToneCount(), 2 * 8);
  EXPECT_TRUE(calls.empty());
  // Keys above 127 are refused too.
  terminal.ClearRecords();
  // Two single bytes above 127, each refused once. Records add up over a test, so they are cleared
  // first to make the count start at zero.
  terminal.Type("\x81\xff");
  RunMainMenu();
  EXPECT_EQ(ToneCount(), 2 * 8);
}

TEST_F(MenusTest, DispatchAndModuleStateReset) {
  // Leaves a value behind as a module might; the menu must set it back to 0 so that the next
  // module doesn't start with it.
  modules.unformat = [this](Session& s) {
    calls.push_back("unformat");
    s.state.moduleState = 50;
  };
  terminal.Type("3");
  RunMainMenu();
  EXPECT_EQ(calls, std::vector<std::string>{"unformat"});
  EXPECT_EQ(session.state.moduleState, 0);
  // A module not built yet returns at once.
  terminal.Type("2");
  RunMainMenu();
  EXPECT_EQ(Text(3, 25, 9), "MAIN MENU");
}

TEST_F(MenusTest, ReturnPathsEndAtTheMainMenu) {
  // Menu II 6, utilities 7, menu II 7 lands on the main menu.
  terminal.Type("5677");
  RunMainMenu();
  EXPECT_EQ(Text(3, 25, 9), "MAIN MENU");
  // Choice 7 of the utilities leads to menu II even if they were entered from the main menu. That
  // is why a second 7 is needed, and why it doesn't quit the program.
  terminal.Type("677");
  RunMainMenu();
  EXPECT_EQ(Text(3, 25, 9), "MAIN MENU");
  // Modules of menu II and the utilities return to their menus.
  terminal.Type("53");
  RunMainMenu();
  EXPECT_EQ(Text(3, 25, 14), "MENU II of ASC");
  // Chooses the utilities, then 2 for sorting and 3 for the hex dump. The second digit works only
  // if the first module came back to the utilities.
  terminal.Type("623");
  RunMainMenu();
  EXPECT_EQ(calls, (std::vector<std::string>{"filter", "sort", "hexdump"}));
  EXPECT_EQ(Text(2, 38, 9), "UTILITIES");
}

// An accepted key makes five records. Entries 0 to 4 belong to the 6 of the main menu, 5 to 9 to
// the 6 that turns the sound off, which is heard before the switch. The refused 9 then adds
// nothing. Entries 10 to 17 come from switching on, 18 to 22 from the accepted tone after it.
TEST_F(MenusTest, SoundOffThenOn) {
  terminal.Type("6" "6x" "9" "6x");
  RunMainMenu();
  const auto& tones = terminal.tones();
  // Nothing sounded while the sound was off; then ON's three confirmation
  // tones and the accepted tone after the switch.
  ASSERT_EQ(tones.size(), 5U + 5U + 8U + 5U);
  EXPECT_EQ(tones[0].hertz, 600);
  EXPECT_EQ(tones[5].hertz, 600);
  EXPECT_EQ(tones[10].hertz, 1200);
  EXPECT_EQ(tones[18].hertz, 600);
  EXPECT_EQ(session.state.soundOn, 1);
  EXPECT_EQ(Text(16, 5, 63), "Turn SOUND OFF                                                 ");
}

// The script stops at the key wait, the only time the message can be seen: the next key brings
// back the menu text, as the test above shows.
TEST_F(MenusTest, SoundMessageRow) {
  terminal.Type("66");
  RunMainMenu();
  EXPECT_EQ(Text(16, 5, 68), files::PadRight("SOUND has been turned OFF !", 68));
  EXPECT_EQ(ColoursOf(16, 5), (Colours{11, 4}));
  EXPECT_EQ(Text(22, 30, 23), "Continue with any key !");
}

TEST_F(MenusTest, ColourSwitch) {
  terminal.Type("65");
  RunMainMenu();
  EXPECT_EQ(Text(14, 5, 38), "Switched from color to BLACK AND WHITE");
  EXPECT_EQ(ColoursOf(14, 5), (Colours{7, 0}));
  EXPECT_EQ(session.state.colourScreen, 0);
  EXPECT_EQ(session.palette.blue, 0);

  terminal.Type("x" "8");
  // The palette belongs to the session, so a newly started main menu is drawn without colour too.
  RunMainMenu();
  EXPECT_EQ(ColoursOf(3, 20), (Colours{15, 0}));

  // The same choice switches back, so its effect and its message depend on the current state.
  terminal.Type("65");
  RunMainMenu();
  EXPECT_EQ(Text(14, 5, 40), "Switched from black and white to COLOR !");
  EXPECT_EQ(ColoursOf(14, 5), (Colours{14, 0}));
  EXPECT_EQ(session.palette.blue, 1);
}

// Several numbers share a message. The last two rows, 62 and 11, have no text of their own and get
// the fallback with the number put into it.
TEST_F(MenusTest, ErrorMessageTable) {
  struct Case {
    int number;
    const char* message;
  };
  const Case cases[] = {
      {24, "PRINTER not ready - Switch printer ON"},
      {25, "PRINTER not ready - Switch printer ON"},
      {5, "INPUT ERROR !"},
      {6, "Number entered was too big for the program!"},
      {7, "Out of memory ! >>> Cancelled"},
      {27, "Printer out of PAPER !"},
      {61, "Disk full ! >>> Change disk"},
      {70, "ACCESS DENIED >>> Remove write protection !"},
      {52, "Invalid or bad FILE NAME or FILE NOT FOUND"},
      {53, "Invalid or bad FILE NAME or FILE NOT FOUND"},
      {64, "Invalid or bad FILE NAME or FILE NOT FOUND"},
      {58, "PATH/FILE - ERROR >>> Program cancelled"},
      {75, "PATH/FILE - ERROR >>> Program cancelled"},
      {68, "DEVICE not available or DISK not ready"},
      {71, "DEVICE not available or DISK not ready"},
      {72, "DEVICE not available or DISK not ready"},
      {73, "DEVICE not available or DISK not ready"},
      {67, "Number of FILES in CONFIG.SYS too small: CANCELLED"},
      {54, "PATH/FILE ERROR  >>> Procedure CANCELLED"},
      {55, "PATH/FILE ERROR  >>> Procedure CANCELLED"},
      {76, "PATH/FILE ERROR  >>> Procedure CANCELLED"},
      {4, "Program OUT of MEMORY or DATA"},
      {9, "Program OUT of MEMORY or DATA"},
      {14, "Program OUT of MEMORY or DATA"},
      {16, "Program OUT of MEMORY or DATA"},
      {62, "ERROR CODE 62 has been trapped by the program"},
      {11, "ERROR CODE 11 has been trapped by the program"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorMessage(c.number), c.message) << c.number;
}

TEST_F(MenusTest, ErrorTrapScreen) {
  // Starts with the whole screen as the viewport, as the hex dump leaves it. The trap must set the
  // bottom back to row 24, or the menus drawn next would scroll differently.
  screen.SetViewport(1, 25);
  terminal.Type("k");
  ErrorTrap(session, 62);
  EXPECT_EQ(Row(23), "    ERROR CODE 62 has been trapped by the program >>> Push any key");
  EXPECT_EQ(ColoursOf(23, 5), (Colours{14, 0}));
  EXPECT_EQ(terminal.beeps(), 1);
  EXPECT_EQ(session.state.trappedErrors, 1);
  EXPECT_EQ(screen.ViewportBottom(), 24);
  EXPECT_TRUE(terminal.ScriptEmpty());
}

// The "x" ends the banner, the 3 starts the module and the "k" answers the trap. No key is left
// after that, yet the main menu appears, so the restart doesn't wait at the banner again.
TEST_F(MenusTest, ProgramRestartsAfterAnErrorAndForgetsTheNames) {
  modules.unformat = [](Session& s) {
    s.state.originalFile = "TEXT.TXT";
    s.state.newCopy = "COPY.ASC";
    throw TrappedError{61};
  };
  terminal.Type("x" "3" "k");
  RunProgramUntilScriptEnds();
  EXPECT_EQ(session.state.trappedErrors, 1);
  EXPECT_TRUE(session.state.originalFile.empty());
  EXPECT_TRUE(session.state.newCopy.empty());
  EXPECT_EQ(Text(3, 25, 9), "MAIN MENU");
}

// An exception that carries no number is reported as 51. The script has no key for the wait, so
// the message is still on the screen.
TEST_F(MenusTest, AnUnexpectedExceptionIsTrappedWithTheFallbackMessage) {
  modules.unformat = [](Session&) { throw std::runtime_error("surprise"); };
  terminal.Type("x" "3");
  RunProgramUntilScriptEnds();
  EXPECT_EQ(Text(23, 5, 48), "ERROR CODE 51 has been trapped by the program >>");
}

// Esc takes the same way back as an error and forgets the original's name, but it isn't counted
// and shows no message.
TEST_F(MenusTest, EscInsideAModuleRestartsWithoutAnError) {
  modules.unformat = [](Session& s) {
    s.state.originalFile = "TEXT.TXT";
    throw screen::EscapeToMainMenu{};
  };
  terminal.Type("x" "3");
  RunProgramUntilScriptEnds();
  EXPECT_EQ(session.state.trappedErrors, 0);
  EXPECT_TRUE(session.state.originalFile.empty());
}

// Here Esc is thrown while an error is already being handled, and it must still lead to the menu.
// The 7 then quits, so `RunProgram` returns and the result is false. The error stays counted.
TEST_F(MenusTest, EscAtThePushAnyKeyWaitRestarts) {
  modules.unformat = [](Session&) { throw TrappedError{61}; };
  terminal.Type("x" "3").Escape().Type("7");
  EXPECT_FALSE(RunUntilScriptEnds([&] { RunProgram(session, modules); }));
  EXPECT_EQ(session.state.trappedErrors, 1);
}

// A terminal that went away ends the program: the error trap would only
// fail again on it (its bell, its key wait) and never stop trying.
TEST_F(MenusTest, ALostTerminalEndsTheProgramInsteadOfTrappingAnError) {
  // This exception has to get past the handling that turns other unexpected exceptions into error
  // 51, and must reach the caller uncounted.
  modules.unformat = [](Session&) { throw platform::TerminalLost("the terminal has gone away"); };
  terminal.Type("x" "3");
  EXPECT_THROW(RunProgram(session, modules), platform::TerminalLost);
  EXPECT_EQ(session.state.trappedErrors, 0);
}

// Esc is the only key, so reaching the menu shows that the closing prompt is skipped along with
// the animation.
TEST_F(MenusTest, EscDuringTheBannerSkipsIt) {
  terminal.Escape();
  RunProgramUntilScriptEnds();
  EXPECT_EQ(Text(3, 25, 9), "MAIN MENU");
  // Skipped at its first pause: far less than the banner's five cycles.
  EXPECT_LT(terminal.slept(), std::chrono::seconds(1));
}

TEST_F(MenusTest, BannerThenQuit) {
  // The "x" is queued from the start but doesn't shorten the banner: the time slept must exceed 5
  // * 21 * 54 = 5670 milliseconds.
  terminal.Type("x" "7");
  EXPECT_FALSE(RunUntilScriptEnds([&] { RunProgram(session, modules); }));
  // Five cycles of eleven one-tick pauses and a ten-tick pause, then the
  // blinking prompt, then the farewell's moment.
  EXPECT_GT(terminal.slept(), std::chrono::milliseconds(5 * 21 * 54));
  EXPECT_EQ(ColoursOf(12, 40), (Colours{7, 1}));  // white on blue at the end
}

TEST_F(MenusTest, BannerNamesLandInTheirRanges) {
  terminal.Type("x");
  Banner(session);
  int names = 0;
  for (int row = 2; row <= 19; ++row) {
    const std::string text = screen.RowText(row);
    // Searches on from one place past each find, since a row can hold more than one name. Places
    // are checked against ranges, not against fixed positions.
    for (auto at = text.find("<LINEFORGE>"); at != std::string::npos; at = text.find("<LINEFORGE>", at + 1)) {
      ++names;
      EXPECT_GE(row, 3);
      EXPECT_LE(row, 17);
      const auto colours = ColoursOf(row, static_cast<int>(at) + 1);
      EXPECT_GE(colours.foreground, 9);
      EXPECT_NE(colours.background, 1);
    }
  }
  // Without this check a banner that drew no names would pass, because the loop would have nothing
  // to test.
  EXPECT_GT(names, 0);
  EXPECT_EQ(Text(23, 30, 21), "Continue with any key");
  EXPECT_EQ(Text(20, 5, 20), " CHANGE, TRANSFORM, ");
  EXPECT_EQ(ColoursOf(20, 5), (Colours{10, 0}));  // cycle 5: foreground 15 - 5
}

TEST_F(MenusTest, FarewellNamesTheFileOnlyAfterARunWithoutErrors) {
  session.state.originalFile = "NOTES.TXT";
  ShowFarewell(session);
  EXPECT_EQ(Text(9, 34, 11), "<LINEFORGE>");
  // For the 9 letters of NOTES.TXT this is 40 - 41 / 2 = 20 in whole numbers. The line runs from
  // column 20 to 58, and the name starts ten columns in, at 30.
  const int column = 40 - (9 + 32) / 2;
  EXPECT_EQ(Text(12, column, 39), "The File >NOTES.TXT< has been handled !");
  EXPECT_EQ(ColoursOf(12, column + 10), (Colours{0, 7}));
  EXPECT_EQ(Text(15, 16, 47), "The author wishes you much success in your work");
  EXPECT_EQ(terminal.beeps(), 1);

  // The file name is still set, so the empty row 12 can only come from the error count; a single
  // error is enough.
  session.state.trappedErrors = 1;
  ShowFarewell(session);
  EXPECT_EQ(Row(12), "║                                                                              ║");
}

}  // namespace
}  // namespace lineforge::menus
