/*
 * Draws the three full-screen menus and carries out what the user picks there. Each menu is a loop
 * that draws its whole screen, waits for a digit in its range, runs a module or calls another
 * menu, and draws again, so nothing a module leaves on the screen has to be kept. The menus share
 * the Session: colours come from its palette and the switch labels from its state, which is why a
 * switch shows its effect at the next drawing. Menus call each other as plain functions, and a
 * return from a nested one passes straight through its caller to the main menu.
 */
#include "menus/menus.hpp"

#include <string>

#include "platform/cp437.hpp"
#include "screen/prompts.hpp"
#include "files/text.hpp"

namespace lineforge::menus {

namespace {

using files::Blanks;
using screen::DrawFrame;
using files::PadRight;
using files::Repeat;

// A key between `first` and `last`; every other key (and each of the two
// codes of an extended key) is refused with the falling tone.
char ReadMenuKey(Session& session, char first, char last) {
  for (;;) {
    const auto key = static_cast<char>(session.screen.ReadKey());
    // The menus build on this range: each handles its last digit under default, which no other key
    // can reach.
    if (key >= first && key <= last) return key;
    RefuseKey(session);
  }
}

// Both ends count, so 1 and 24 paint 24 rows. The blanks take the colours set last, and they wipe
// what stood there, so frames and text come afterwards.
void FillRows(screen::TextScreen& screen, int first, int last) {
  for (int row = first; row <= last; ++row) screen.WriteAt(row, 1, Blanks(80));
}

// --- main menu -----------------------------------------------------------------

void DrawMainMenu(Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  // Set at each drawing, since a module may have run in between; the clearing and the frame below
  // count on rows 1 to 24.
  screen.SetViewport(1, 24);
  screen.SetColors(p.bright + p.brown, p.black);
  screen.ClearViewport();
  DrawFrame(screen, 1, 24, 80);

  // The bars are 57 wide from column 10 and so end at column 66, where the right side block
  // stands. Columns 11 to 65 of row 3 are left for the title.
  screen.WriteAt(4, 10, Repeat("▀"_cp437, 57));
  screen.WriteAt(2, 10, Repeat("▄"_cp437, 57));
  screen.WriteAt(3, 10, "█"_cp437);
  screen.WriteAt(3, 66, "█"_cp437);

  // The condition tests a palette entry, not state.colourScreen. Changing a value in a Palette can
  // therefore also change which colours such rows get; the other calls test magenta, red or green.
  UseColours(screen, OrBrightWhiteOnBlack(p, p.cyan == 0, {p.bright + p.brown, p.red}));
  screen.WriteAt(3, 11, "              MAIN MENU <LINEFORGE> MANAGER            ");

  screen.SetColors(p.brightWhite, p.blue);
  const struct {
    int row;
    const char* text;
  } modules[] = {
      {6, "  SEARCH + REPLACE using LIST or by ENTERING Strings     "},
      {8, "  FIND + SORT + LIST WORDS: LINE/PAGE NUMBERS+FREQUENCE  "},
      {10, "  Completely UNFORMAT any ASCII TEXT FILE  ............  "},
      {12, "  OUTPUT formated ASCII-TEXT to SCREEN / PRINTER / FILE  "},
  };
  for (const auto& line : modules) {
    screen.MoveCursor(line.row, 10);
    screen.WriteLine(line.text);
  }

  UseColours(screen, OrBrightWhiteOnBlack(p, p.magenta == 7, {p.brightWhite, p.magenta}));
  screen.WriteAt(15, 10, " MENU II of <LINEFORGE> File Manager with more options   ");
  screen.WriteAt(17, 10, " UTILITIES (Color, Sound, ASCII-CODES, SPACE, TAB) ..... ");
  screen.WriteAt(19, 10, " QUIT <LINEFORGE> Text File Manager .................... ");

  screen.SetColors(p.brightWhite, p.black);
  screen.WriteAt(22, 30, " Your choice ( 1 - 7 ) ............. ");
  // The position in this list gives the digit: row 6 gets 1, row 15 gets 5, row 19 gets 7. The
  // rows must match the labels above and the order must match the cases in MainMenu; a new entry
  // also needs a wider key range there.
  const int digitRows[] = {6, 8, 10, 12, 15, 17, 19};
  char digit = '1';
  for (const int row : digitRows) screen.WriteAt(row, 69, std::string(1, digit++));
  screen.WriteAt(22, 69, " ");
  screen.ShowBlockCursor(22, 69);
}

// --- menu II -------------------------------------------------------------------

void DrawSecondMenu(Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(std::nullopt, p.black);
  screen.ClearViewport();
  screen.SetColors(p.magenta, p.green);
  // Spreads the green over the whole area, which the clearing above left black. It has to come
  // before the frame and the title, or its blanks would wipe them out.
  FillRows(screen, 1, 24);
  DrawFrame(screen, 1, 24, 80);
  screen.MoveCursor(2, 10);
  screen.WriteLine(Repeat("▄"_cp437, 58));
  screen.MoveCursor(4, 10);
  screen.WriteLine(Repeat("▀"_cp437, 58));
  // The box is one column wider than the main menu's: 58 characters from column 10 end at column
  // 67. The digits stand one column further right too, at 70.
  screen.WriteAt(3, 10, "█"_cp437);
  screen.WriteAt(3, 67, "█"_cp437);

  UseColours(screen, OrBrightWhiteOnBlack(p, p.red == 7, {p.brightWhite, p.red}));
  screen.WriteAt(3, 11, " >>>>>>>>>>   MENU II of ASCII-File-MANAGER   <<<<<<<<< ");

  screen.SetColors(p.brightWhite, p.blue);
  screen.WriteAt(6, 10, "  MANIPULATE TEXT (UPPERCASE,PUNCTUATION,etc) in ANY FILE ");
  screen.WriteAt(8, 10, "  LINE MODIFICATIONS: TEXT/SPACES/MARKERS + CREATE TABLES ");
  screen.WriteAt(10, 10, "  REPLACE up to 12 different ASCII-CODES simultaneously   ");
  screen.WriteAt(12, 10, "  REPLACE or ELIMINATE all ASCII-CODES lower than 32      ");
  screen.WriteAt(14, 10, "  OUTPUT HEX-DUMP of any file to SCREEN with markings     ");

  UseColours(screen, OrBrightWhiteOnBlack(p, p.magenta == 7, {p.brightWhite, p.magenta}));
  screen.WriteAt(17, 10, " UTILITIES (Color, Sound, ASCII-CODES, SPACE, TAB) ...... ");
  screen.WriteAt(19, 10, " RETURN to MAIN MENU and QUIT ........................... ");

  screen.SetColors(p.brightWhite, p.black);
  screen.WriteAt(22, 30, "        Your choice ( 1 - 7 ) ....... ");
  // The same scheme as in the main menu, with the cases in SecondMenu: the fifth entry is on row
  // 14 here, not 15.
  const int digitRows[] = {6, 8, 10, 12, 14, 17, 19};
  char digit = '1';
  for (const int row : digitRows) screen.WriteAt(row, 70, std::string(1, digit++));
  screen.WriteAt(22, 70, " ");
  screen.ShowBlockCursor(22, 70);
}

// --- utilities -----------------------------------------------------------------

void DrawUtilitiesMenu(Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  // The label names what the key will do, not how things stand: with soundOn at 1 it offers to
  // turn the sound off. Padded to 63 it fills columns 5 to 67 and stays clear of the digit in
  // column 72.
  const std::string soundLine = PadRight(session.state.soundOn == 1 ? "Turn SOUND OFF" : "Turn SOUND ON", 63);
  const std::string colourLine =
      PadRight(session.state.colourScreen == 1 ? "Switch to BLACK and WHITE screen" : "Switch to COLOR screen", 63);

  screen.SetColors(std::nullopt, p.black);
  screen.ClearViewport();
  screen.SetColors(std::nullopt, p.blue);
  FillRows(screen, 1, 24);
  screen.SetColors(p.brightWhite, p.black);
  screen.WriteAt(2, 1, "                                     UTILITIES                                  ");

  screen.SetColors(p.bright + p.green, p.cyan);
  // Drawn after the title row, which starts in column 1, where the frame's side belongs.
  DrawFrame(screen, 1, 24, 80);
  // The rule runs over the frame's sides in columns 1 and 80, so the two joining pieces must be
  // written after it.
  screen.WriteAt(3, 1, Repeat("═"_cp437, 80));
  screen.WriteAt(3, 1, "╠"_cp437);
  screen.WriteAt(3, 80, "╣"_cp437);

  screen.SetColors(p.blue, p.white);
  screen.WriteAt(5, 4, "   TRANSFORM multiple <SPACES> into <TABS> .................... ");
  screen.WriteAt(7, 4, "   SORT any ASCII-FILE (e.g. any list) LINE by LINE             ");
  screen.WriteAt(9, 4, "   HEX-DUMP of any file to SCREEN with marks for special codes  ");
  screen.WriteAt(11, 4, "   PRINT ASCII CODES to Screen or Printer ..................... ");

  screen.SetColors(p.white, p.blue);
  screen.WriteAt(14, 5, colourLine);
  screen.WriteAt(16, 5, soundLine);
  screen.WriteAt(18, 5, "MENU II of <LINEFORGE> Text File MANAGER");
  screen.WriteAt(20, 5, "RETURN to MAIN-MENU of <LINEFORGE> Text File Manager");

  screen.SetColors(p.brightWhite, p.black);
  // Rows 14 and 16 are also written by SwitchColours and SwitchSound, which put their messages
  // over the labels there. Moving either entry means moving its message.
  const int digitRows[] = {5, 7, 9, 11, 14, 16, 18, 20};
  char digit = '1';
  for (const int row : digitRows) screen.WriteAt(row, 72, std::string(1, digit++));
  screen.WriteAt(22, 5, "                                     Input number ( 1 - 8 )  :  ");
  screen.ShowBlockCursor(22, 72);
}

}  // namespace

void MainMenu(Session& session, const ModuleTable& modules) {
  for (;;) {
    DrawMainMenu(session);
    const char key = ReadMenuKey(session, '1', '7');
    switch (key) {
      case '1': Run(modules.searchAndReplace, session); break;
      case '2': Run(modules.wordList, session); break;
      case '3': Run(modules.unformat, session); break;
      case '4': Run(modules.output, session); break;
      case '5': SecondMenu(session, modules); break;
      case '6': UtilitiesMenu(session, modules); break;
      // Only 7 comes here, and it is the one key that ends this loop.
      default:
        Farewell(session);
        return;
    }
    // Reset after a module and after a whole visit to another menu, so each choice made here
    // starts from 0. The other two menus do not reset it between their own modules.
    session.state.moduleState = 0;
  }
}

void SecondMenu(Session& session, const ModuleTable& modules) {
  auto& screen = session.screen;
  for (;;) {
    DrawSecondMenu(session);
    const char key = ReadMenuKey(session, '1', '7');
    switch (key) {
      case '1': Run(modules.textManipulations, session); break;
      case '2': Run(modules.lineModifications, session); break;
      case '3': Run(modules.codeFilter, session); break;
      case '4': Run(modules.controlCodes, session); break;
      case '5': Run(modules.hexDump, session); break;
      case '6':
        // Coming back from the utilities leaves this menu as well. With the keys 5, 6, 7, 7 the
        // calls nest as SecondMenu, UtilitiesMenu, SecondMenu, and the last 7 unwinds all three to
        // the main menu.
        UtilitiesMenu(session, modules);
        return;
      default:
        return;
    }
    // DrawSecondMenu sets no viewport of its own, so the one a module may have changed is put back
    // here before the next round.
    screen.SetViewport(1, 24);
    screen.ClearViewport();
    ToneDown(session);
  }
}

void UtilitiesMenu(Session& session, const ModuleTable& modules) {
  for (;;) {
    DrawUtilitiesMenu(session);
    const char key = ReadMenuKey(session, '1', '8');
    switch (key) {
      case '1': Run(modules.spacesToTabs, session); break;
      case '2': Run(modules.sortLines, session); break;
      case '3': Run(modules.hexDump, session); break;
      case '4': Run(modules.codeChart, session); break;
      case '5': SwitchColours(session); break;
      case '6': SwitchSound(session); break;
      case '7':
        SecondMenu(session, modules);
        return;
      default:
        ToneUp(session);
        return;
    }
    ToneUp(session);
  }
}

void SwitchColours(Session& session) {
  auto& screen = session.screen;
  // A reference to the session's own palette: the assignments below change the colours of
  // everything drawn from now on, beginning with the message itself.
  auto& p = session.palette;
  if (session.state.colourScreen == 1) {
    p = Palette::BlackAndWhite();
    screen.SetColors(p.white, p.black);
    screen.WriteAt(14, 5, "Switched from color to BLACK AND WHITE                              ");
    // Must change together with the palette: the label in DrawUtilitiesMenu and the message
    // colours in SwitchSound go by this flag.
    session.state.colourScreen = 0;
  } else {
    p = Palette::Colour();
    screen.SetColors(p.bright + p.brown, p.black);
    screen.WriteAt(14, 5, "Switched from black and white to COLOR !                            ");
    session.state.colourScreen = 1;
  }
  // The cursor is hidden while the message waits for a key; ShowBlockCursor brings it back at the
  // menu's input position.
  screen.MoveCursor(22, std::nullopt, false);
  ToneUp(session);
  screen::PressAnyKey(screen);
  screen.ShowBlockCursor(22, 72);
  screen.ClearViewport();
}

void SwitchSound(Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  // Taken before the flag changes, because the message and the later branch both depend on the old
  // state.
  const bool turningOff = session.state.soundOn == 1;
  // 68 characters from column 5 reach column 72, so the message covers the old label and its
  // digit.
  const std::string message = PadRight(turningOff ? "SOUND has been turned OFF !" : "SOUND has been turned ON !", 68);
  if (session.state.colourScreen == 0) {
    screen.SetColors(p.black, p.white);
  } else {
    screen.SetColors(p.bright + p.cyan, p.red);
  }
  screen.MoveCursor(16, 5);
  screen.WriteLine(message);
  if (turningOff) {
    session.state.soundOn = 0;
  } else {
    // The flag is set ahead of the tones, so they are called with the sound already on.
    session.state.soundOn = 1;
    ToneUp(session);
    ToneUp(session);
    ToneDown(session);
  }
  screen.MoveCursor(22, 5, false);
  screen::PressAnyKey(screen);
  screen.ShowBlockCursor(22, 72);
}

void ShowFarewell(Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  const auto& state = session.state;
  screen.ClearViewport();
  screen.SetColors(p.bright + p.brown, p.black);
  // Fifteen line ends follow from row 20, eleven more than it takes to reach row 24, so the text
  // relies on the viewport scrolling.
  screen.MoveCursor(20, 34, false);
  screen.WriteLine("<LINEFORGE>");
  screen.WriteLine();
  screen.WriteLine();
  // The file is named only if no error has been counted and a name is set. The other branch writes
  // an empty line, which keeps the text below at the same height.
  if (state.trappedErrors == 0 && !state.originalFile.empty()) {
    screen.MoveCursor(std::nullopt, files::CentredColumn(state.originalFile.size(), 32, 2));
    screen.WriteText("The File >");
    screen.SetColors(p.black, p.white);
    screen.WriteText(state.originalFile);
    screen.SetColors(p.bright + p.brown, p.black);
    screen.WriteLine("< has been handled !");
  } else {
    screen.WriteLine();
  }
  screen.WriteLine();
  screen.WriteLine();
  ToneDown(session);
  UseColours(screen, OrBrightWhiteOnBlack(p, p.green == 0, {p.bright + p.green, p.black}));
  screen.MoveCursor(std::nullopt, 16);
  screen.WriteLine("The author wishes you much success in your work");
  screen.MoveCursor(std::nullopt, 9);
  screen.WriteLine("and hopes that this program is able to help you with your task.");
  screen.WriteLine();
  screen.WriteLine();
  screen.SetColors(p.brightWhite, p.black);
  screen.WriteLine("    ");
  ToneUp(session);
  screen.WriteLine();
  screen.Beep();
  screen.WriteLine();
  ToneUp(session);
  screen.WriteLine();
  screen.WriteLine();
  screen.SetColors(p.bright + p.red, p.black);
  // Drawn last, as the lines written above would otherwise carry the frame along or overwrite it.
  DrawFrame(screen, 1, 24, 80);
}

void Farewell(Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  ShowFarewell(session);
  // The goodbye stays in view for a moment before the screen is cleared.
  screen.Pause(18.2);
  screen.ClearViewport();
  screen.SetColors(p.white, p.blue);
  // The second clearing lays down the blue. The first one still ran under the bright red on black
  // that ShowFarewell set last.
  screen.ClearViewport();
}

}  // namespace lineforge::menus
