/*
 * Leads the user through one output: settings, file, counting pass, range and destination. One
 * OutputSettings object collects the answers and is passed on to the chosen output. The order
 * matters, because the range is set against the number of lines that the counting pass finds.
 * Several steps continue at the row where the step before left the cursor, so extra or missing
 * line ends shift the dialogue that follows.
 */
#include "output/file_output.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "files/number_forms.hpp"
#include "files/text.hpp"
#include "files/byte_files.hpp"
#include "menus/file_dialogs.hpp"
#include "output/output_destinations_dialogue.hpp"
#include "output/output_formatter.hpp"
#include "platform/cp437.hpp"
#include "screen/progress_row.hpp"
#include "screen/prompts.hpp"

namespace lineforge::output {

namespace {

using files::Blanks;
using screen::AskAt;
using screen::kAnswerYes;
using screen::LineAt;
using screen::TextScreen;

// ---- The options --------------------------------------------------------------

void DrawIntroduction(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.black, p.white);
  screen.ClearViewport();
  // In the black-and-white palette green is 0, which would give colour 8 on black; bright white is
  // used there instead. The colour palette gives 10 on black.
  const menus::Colours band = menus::OrBrightWhiteOnBlack(p, p.green == 0, {p.bright + p.green, p.black});
  UseColours(screen, band);
  // The band is painted before the frame and the texts, which it would otherwise wipe out.
  for (int row = 1; row <= 11; ++row) screen.WriteAt(row, 1, Blanks(80));
  screen::DrawFrame(screen, 1, 3, 74);
  screen.WriteAt(2, 30, "  OUTPUT of ASCII-FILE ");
  screen.WriteAt(5, 5, "This module of <LINEFORGE> prints an ASCII-TEXT-FILE");
  screen.WriteAt(6, 13, "- either to the STANDARD PRINTER");
  screen.WriteAt(7, 13, "- or to the SCREEN or to a FILE");
  screen.WriteAt(8, 5, "Options are :");
  screen.WriteAt(9, 13, "- Adding Line NUMBERS");
  screen.WriteAt(10, 13, "- Formatting LENGTH of line");
  screen.WriteAt(11, 13, "- Printing PRINTER CODES in brackets (e.g.[9])");
  screen.SetColors(p.bright + p.green, p.black);
  screen.WriteAt(12, 1, files::Repeat("═"_cp437, 80));
}

bool Yes(TextScreen& screen, std::string_view question, int mode) {
  return AskAt(screen, 4, question, mode) == kAnswerYes;
}

std::int16_t AskTabSpaces(TextScreen& screen) {
  screen.MoveCursor(std::nullopt, 4);
  screen.WriteText("How many SPACES to replace each TAB-sign [ASCII-CODE 9]   ( 0 - 9 ) ? ");
  // A single key is enough for 0 to 9. What is shown afterwards is the number made from the key,
  // so the user sees the value in force.
  const std::int16_t spaces = TabSpacesForKey(static_cast<char>(screen.ReadOneKey()));
  screen.WriteNumber(spaces);
  screen.WriteLine();
  return spaces;
}

std::int16_t AskLineLength(TextScreen& screen) {
  if (Yes(screen, "Set LENGTH of LINE to STANDARD [NORM = 80]", screen::kDefaultYes)) return kStandardLineLength;
  // The row is noted before the question, so that the question and the typed number can be
  // overwritten with the corrected length.
  const int inputRow = screen.CursorRow();
  const std::int16_t length = CorrectedLineLength(
      screen::NumberAt(screen, 10, "Input MAXIMUM of LINE LENGTH ...................... (5-999)   : "));
  screen::BlankRow(screen, inputRow);
  screen.MoveCursor(inputRow, 23);
  screen.WriteText("Highest possible number of characters in one line: ");
  screen.WriteNumber(length);
  screen.WriteLine();
  return length;
}

// Questions that do not apply are skipped, and their settings keep the defaults of OutputSettings.
OutputSettings AskSettings(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  DrawIntroduction(session);
  screen.SetColors(p.black, p.white);
  screen.MoveCursor(13, 1);
  OutputSettings settings;
  settings.numberLines = Yes(screen, "ADD LINE NUMBERS at the beginning of every new line", screen::kDefaultNo);
  if (settings.numberLines) {
    settings.numberEmptyLines = Yes(screen, "Also add line numbers to EMPTY LINES", screen::kDefaultYes);
  }
  settings.codesInBrackets = Yes(screen, "Print PRINTER CODES with ASCII-CODES in brackets []", screen::kDefaultNo);
  // With codes in brackets a tab is printed as its code, so there is no replacement to ask for.
  if (!settings.codesInBrackets) settings.tabSpaces = AskTabSpaces(screen);
  settings.lineLength = AskLineLength(screen);
  // Only the wish is noted here; the limits are asked for once the lines have been counted.
  settings.limitRange = Yes(screen, "Do you want to LIMIT the NUMBER of LINES to be printed", screen::kDefaultNo);
  return settings;
}

// ---- The counting pass ------------------------------------------------------

OutputCount CountLines(menus::Session& session, const OutputSettings& settings) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  const std::string& name = session.state.originalFile;
  // Remembered so that the result can later take the place of the waiting message.
  int resultRow = screen.CursorRow();
  screen.MoveCursor(std::nullopt, std::nullopt, false);
  UseColours(screen, BrightRedOnBlack(p));
  screen.WriteLine(Blanks(22) + "Program calculates the number of lines" + Blanks(20));
  // The progress display uses this same row and writes over the waiting text.
  const int messageRow = screen.CursorRow();
  screen.WriteText(Blanks(22) + "........... please wait ! ............" + Blanks(20));

  files::ByteReader original(name);
  screen::ProgressRow progressRow(screen, messageRow, 35, "Line #", "......");
  const OutputCount count =
      CountOutputLines(original, settings, [&progressRow](std::int32_t line) { progressRow.Show(line); });
  // Closed before the dialogue goes on; this pass only counts and sends nothing to an output.
  original.Close();

  // The result takes two rows. From row 22 at the latest it ends on row 23, even if the dialogue
  // had reached the bottom of the screen.
  resultRow = std::min(resultRow, 22);
  screen.SetColors(p.black, p.white);
  screen::BlankRow(screen, resultRow);
  screen::BlankRow(screen, resultRow + 1);
  // 30 is the number of characters around the name, with both angle brackets; a change to the text
  // needs a change here.
  screen.MoveCursor(resultRow, files::CentredColumn(name.size(), 30));
  screen.WriteLine("The number of lines in file <" + name + ">");
  screen.MoveCursor(std::nullopt, 24);
  screen.WriteText("- without formatting is");
  screen.WriteNumber(count.countedLines);
  screen.WriteLine("lines");
  screen.MoveCursor(std::nullopt, 24);
  screen.WriteText("-    with formatting is");
  // Shown in its 32 bits; only a file of billions of rows would reach them.
  screen.WriteNumber(
      static_cast<std::int32_t>(std::min<std::int64_t>(count.formattedRows, std::numeric_limits<std::int32_t>::max())));
  screen.WriteLine("lines     ");
  return count;
}

// ---- The range -----------------------------------------------------------------

std::int32_t AskRangeValue(menus::Session& session, std::string_view label) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.brightWhite, p.blue);
  screen::BlankRow(screen, screen.CursorRow());
  screen.MoveCursor(std::nullopt, 19);
  screen.WriteText(label);
  screen.SetColors(p.black, p.white);
  screen.WriteAt(screen.CursorRow(), 37, Blanks(7));
  // Typing starts in column 38, one column inside the field of 7 blanks that begins in column 37.
  screen.MoveCursor(std::nullopt, 38, true, 0, 7);
  return files::TypedLongValue(screen::ReadDigits(screen));
}

void AskRange(menus::Session& session, OutputSettings& settings, std::int32_t countedLines) {
  // Without a limit SetRange receives the line count alone, and nothing is asked or shown.
  if (!settings.limitRange) {
    SetRange(settings, countedLines);
    return;
  }
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.brightWhite, p.blue);
  screen::BlankRow(screen, screen.CursorRow());
  LineAt(screen, 11, "Input the RANGE of original lines to be sent to the output:");
  // Two separate statements keep the questions in order; as arguments of one call they could be
  // evaluated in either order.
  const std::int32_t first = AskRangeValue(session, "starting line #");
  const std::int32_t last = AskRangeValue(session, "up to line number");
  SetRange(settings, countedLines, first, last);

  screen.SetColors(p.black, p.white);
  screen::BlankRow(screen, screen.CursorRow());
  screen.MoveCursor(std::nullopt, 21);
  screen.WriteText("The line number");
  // Shows the limits as SetRange stored them, which need not be the numbers typed.
  screen.WriteNumber(settings.firstLine);
  screen.WriteText("-");
  screen.WriteNumber(settings.lastLine);
  screen.WriteLine("will be printed !");
}

// ---- The destination ----------------------------------------------------------

struct Destination {
  char key;
  // The output functions receive this row along with the settings.
  int promptRow;
};

Destination AskDestination(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.black, p.white);
  screen.WriteLine();
  int promptRow = screen.CursorRow();
  // Rows 21 to 23 are needed for the messages below, so the prompt may stand no lower than row 19.
  if (promptRow > 19) {
    // The screen moves up until the prompt stands on row 19.
    screen.MoveCursor(24, 1);
    // A prompt row of 21, for example, gives three line ends, written from row 24.
    for (int i = 0; i < promptRow - 18; ++i) screen.WriteLine();
    promptRow = 19;
    screen::BlankRow(screen, promptRow);
  }
  const std::string& name = session.state.originalFile;
  screen::BlankRow(screen, 21);
  UseColours(screen, YellowOnBlack(p));
  // 35 is the length of the fixed text around the name.
  screen.WriteAt(21, files::CentredColumn(name.size(), 35), "File <" + name + "> is ready for processing ...");
  UseColours(screen, BrightRedOnBlack(p));
  screen.MoveCursor(22, 1, false);
  screen.WriteText(" *********  Output to SCREEN (S), PRINTER (P) or into a NEW FILE (F) ********** ");
  screen.SetColors(p.white, p.black);
  screen.WriteAt(23, 1, " *************** <Q> to QUIT *************** <N> for NEW INPUT **************** ");
  screen.SetColors(p.brightWhite, p.green);
  screen.MoveCursor(promptRow, 13, true);
  screen.WriteText("    S,P,F,Q or N  ?  >>>>>>>>  Your choice  >>>>>>  ");
  // Upper case lets "s" and "S" choose the same destination.
  const char key = files::UpperAscii(static_cast<char>(screen.ReadOneKey()));
  screen.SetColors(p.black, p.white);
  // Row 21 is left out, so the file's name stays visible during the output; Cancel clears it for
  // its own message.
  for (const int row : {promptRow, 22, 23}) screen::BlankRow(screen, row);
  screen.MoveCursor(std::nullopt, std::nullopt, false);
  return {key, promptRow};
}

// Returns true, like an output that wants the closing key wait, so FileOutput can treat both
// alike.
bool Cancel(menus::Session& session) {
  auto& screen = session.screen;
  screen::BlankRow(screen, 21);
  UseColours(screen, YellowOnBlack(session.palette));
  screen.MoveCursor(21, 33, false);
  screen.WriteText("Output CANCELLED");
  menus::ToneDown(session);
  return true;
}

}  // namespace

void FileOutput(menus::Session& session) {
  for (;;) {
    // Created anew in each round, so after "N" no earlier answer carries over.
    OutputSettings settings = AskSettings(session);
    menus::SelectOriginalFile(session);
    // An empty name after the selection means that no file was chosen; the module ends without a
    // message.
    if (session.state.originalFile.empty()) return;
    const OutputCount count = CountLines(session, settings);
    AskRange(session, settings, count.countedLines);
    const Destination destination = AskDestination(session);
    bool endWithKey = true;
    switch (destination.key) {
      case 'N':
        // Acts on the enclosing loop, not on the switch: the questions begin again without a key
        // wait.
        continue;
      case 'S':
        endWithKey = OutputToScreen(session, settings, destination.promptRow);
        break;
      case 'P':
        endWithKey = OutputToPrinter(session, settings, destination.promptRow);
        break;
      case 'F':
        endWithKey = OutputToFile(session, settings, destination.promptRow);
        break;
      // "Q" has no case of its own; it cancels here like any key not offered.
      default:
        endWithKey = Cancel(session);
        break;
    }
    // Each destination decides by its result whether the user still has to press a key before the
    // menu returns.
    if (endWithKey) {
      session.screen.MoveCursor(24, 1, false);
      screen::PressAnyKey(session.screen);
    }
    return;
  }
}

}  // namespace lineforge::output
