/*
 * Runs the line manipulation dialogue as a loop around a menu: a typed digit picks a LineFunction,
 * that object asks its own questions, and CopyFile sends the chosen file through the edit it
 * supplies. One LineManipulationOptions is filled by Ask and then read by Edit and EditLines, so
 * the questions must come before the copy. A cancelled or refused set of answers leads back to the
 * menu, while a quit answer, or the end of the copy stage whatever its outcome, leaves the module.
 */
#include "output/line_modifications.hpp"

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "files/text.hpp"
#include "menus/file_dialogs.hpp"
#include "menus/run_copy.hpp"
#include "output/line_function_dialogues.hpp"
#include "screen/prompts.hpp"

namespace lineforge::output {

namespace {

using screen::kAnswerNo;
using screen::kAnswerQuit;
using screen::kAnswerYes;
using screen::LineAt;

// The digit ending each text is written by hand and must agree with the range ChooseFunction
// accepts, the cases in FunctionFor and the '7' LineManipulations tests for. Texts stand on every
// second row: index 0 on row 8, index 6 on 8 + 2 * 6 = 20, just above the prompt on row 22.
constexpr std::array<std::string_view, 7> kMenuItems = {
    "REMOVE ALL <SPACES> +/- <TAB> at BEGINNING and END of LINES .....  1",
    "COPY a specified PART of EVERY LINE to a new file ...............  2",
    "DELETE a certain PART of each line of an ASCII file (e.g. line #)  3",
    "ADD TEXT or MARKER at a specified position to every line ........  4",
    "COMPLEX LINE MANIPULATIONS (Handle SPACES, TABS, MARKERS, etc.)..  5",
    "ADD END-of-FIELD-MARKS to lines and CALCULATE/CREATE TABLES .....  6",
    "CANCEL MODULE and go back to MAIN MENU ..........................  7",
};

// The menu, until a key from "1" to "7" is typed.
char ChooseFunction(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  for (;;) {
    screen.SetColors(p.bright + p.brown, p.black);
    screen.ClearViewport();
    screen::DrawFrame(screen, 3, 5, 76);
    screen.WriteAt(4, 26, "ASCII Text LINE MANIPULATIONS");
    screen.SetColors(p.brightWhite, p.black);
    for (std::size_t i = 0; i < kMenuItems.size(); ++i) screen.WriteAt(8 + 2 * static_cast<int>(i), 7, kMenuItems[i]);
    screen.SetColors(p.bright + p.magenta, p.black);
    screen.WriteAt(22, 43, "ENTER number (1 - 7) ........");
    screen::DrawFrame(screen, 1, 24, 80);
    screen.ShowBlockCursor(22, 74);
    const char key = files::UpperAscii(static_cast<char>(screen.ReadOneKey()));
    screen.WriteText(std::string(1, key));
    if (key >= '1' && key <= '7') return key;
    menus::RefuseKey(session);
  }
}

// Key '6' is served by the default branch, and so would '7' be, which is why the caller must sort
// out '7' first. The caller owns the object returned.
std::unique_ptr<LineFunction> FunctionFor(char key) {
  switch (key) {
    case '1':
      return SpaceTrimFunction();
    case '2':
      return AreaCopyFunction();
    case '3':
      return PartDeleteFunction();
    case '4':
      return TextInsertFunction();
    case '5':
      return ComplexFunction();
    default:
      return FieldTableFunction();
  }
}

// How the questions ended: kCopy goes on to the files, kMenu shows the menu again, kLeave returns
// from the module.
enum class Next { kCopy, kMenu, kLeave };

// The function's questions below the top frame, then the cancel message or
// the confirmation.
Next AskOptions(menus::Session& session, LineFunction& function, LineManipulationOptions& options) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  for (int row = 8; row <= 24; ++row) screen::BlankRow(screen, row);
  screen::DrawFrame(screen, 1, 7, 80);
  screen.MoveCursor(9, 1, true);
  screen.SetColors(p.brightWhite, p.black);
  // A false from Ask leaves at once, before `cancelled` is looked at; a function that wants the
  // cancel message and the menu has to return true with `cancelled` set.
  if (!function.Ask(session, options)) return Next::kLeave;

  screen.WriteLine();
  screen.SetColors(p.bright + p.brown, p.black);
  if (options.cancelled) {
    LineAt(screen, 22, "*** CANCELLED due to user input ***");
    screen.MoveCursor(std::nullopt, 22, false);
    screen.WriteText("***** Continue with any key ! *****");
    menus::ToneDown(session);
    menus::WaitForKey(session);
    // The cursor was hidden for the message above and must be visible again before the menu is
    // drawn.
    screen.MoveCursor(std::nullopt, std::nullopt, true);
    return Next::kMenu;
  }
  screen.MoveCursor(std::nullopt, 5);
  screen.WriteText("ALL RIGHT to PROCEED  [<Q> to QUIT]");
  // Only quit and no are tested, so any other answer counts as consent and starts the file
  // dialogue.
  const int answer = screen::AskYesNo(screen, screen::kYesNoQuit);
  if (answer == kAnswerQuit) return Next::kLeave;
  if (answer == kAnswerNo) {
    menus::ToneDown(session);
    return Next::kMenu;
  }
  return Next::kCopy;
}

// The files, the copy through the function's edit, and the closing screens.
void CopyFile(menus::Session& session, LineFunction& function, const LineManipulationOptions& options) {
  auto& screen = session.screen;
  const auto confirmation = menus::ChooseOriginalAndCopy(session);
  if (!confirmation) {
    // No confirmation means nothing to copy. The tone is given here only when no original file is
    // named.
    if (session.state.originalFile.empty()) menus::ToneDown(session);
    return;
  }
  // No and quit are treated alike at this point: both end in the cancel message, and no edit has
  // been requested yet.
  if (confirmation->answer != kAnswerYes) {
    screen.WriteLine();
    LineAt(screen, 30, "Module CANCELLED !");
    menus::ToneDown(session);
    screen::PressAnyKey(screen);
    return;
  }

  // The row of the answered question is used again, first for the progress text and later for the
  // closing message.
  const int statusRow = confirmation->questionRow;
  const std::string& originalName = session.state.originalFile;
  // The edit is held by reference, so `function` must outlive the copy; LineManipulations keeps it
  // until CopyFile returns.
  LineEdit& edit = function.Edit(options);
  const EditedCopy copied = menus::RunCopy<files::ByteReader, files::TextWriter>(
      session,
      {.row = statusRow,
       .announcement = "File <" + originalName + "> is handled ... ",
       .progressBefore = "File <" + originalName + ">  : Line #",
       .progressAfter = "   "},
      [&](files::ByteReader& original, files::TextWriter& copy, const files::LineProgress& progress) {
        return EditLines(original, copy, edit, options, progress);
      });
  // After a stop the function writes its own closing on the status row, and the "is ready" message
  // is skipped.
  if (copied.stopped) {
    function.Stopped(session, statusRow);
    return;
  }

  screen::BlankRow(screen, statusRow);
  screen.MoveCursor(statusRow, 9);
  screen.WriteLine("File <" + originalName + "> has been handled.");
  function.AfterHandled(session);
  screen.MoveCursor(std::nullopt, 9, false);
  screen.WriteLine("COPY <" + session.state.newCopy + "> is ready !");
  screen.WriteLine();
  function.AfterReady(session, statusRow);
  screen.WriteLine();
  screen::PressAnyKey(screen);
}

}  // namespace

void LineManipulations(menus::Session& session) {
  for (;;) {
    const char key = ChooseFunction(session);
    // Tested before FunctionFor, whose default branch would otherwise start the field table
    // function.
    if (key == '7') return;
    // Every answer is asked afresh for every choice.
    LineManipulationOptions options;
    const auto function = FunctionFor(key);
    switch (AskOptions(session, *function, options)) {
      case Next::kMenu:
        continue;
      case Next::kLeave:
        return;
      case Next::kCopy:
        CopyFile(session, *function, options);
        return;
    }
  }
}

}  // namespace lineforge::output
