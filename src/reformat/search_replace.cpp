/*
 * Lets the user pick one of two search-and-replace methods by key and hands the session to the
 * module for it. Separately, UnformatBeforeSearch offers to remove line formatting first and tells
 * its caller through an UnformatStep how to go on. That step talks to Unformat through
 * session.state: moduleState and the two file names are prepared before the call and judged after
 * it. On success the names move along, so that the unformatted copy becomes the file to search.
 */
#include "reformat/search_replace.hpp"

#include <algorithm>
#include <optional>

#include "files/text.hpp"
#include "menus/session.hpp"
#include "reformat/dialogue_lines.hpp"
#include "reformat/list_replace.hpp"
#include "reformat/typed_replace.hpp"
#include "reformat/unformat.hpp"
#include "screen/prompts.hpp"

namespace lineforge::reformat {

namespace {

using files::Blanks;
using screen::TextScreen;

// Six blanks on either side of 18 characters make 30, the same width as the title line DrawChooser
// builds from Blanks.
constexpr std::string_view kTitle = "      SEARCH and REPLACE      ";

// --- the method chooser ----------------------------------------------------------

void DrawChooser(menus::Session& session) {
  // Draws the fixed text only; the question itself goes to rows 20 and 21, where SearchAndReplace
  // writes it.
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.black, p.white);
  screen.ClearViewport();
  screen.SetColors(p.bright + p.brown, p.black);
  screen.MoveCursor(4, 26);
  screen.WriteLine(Blanks(6) + "SEARCH and REPLACE" + Blanks(6));
  screen::DrawFrame(screen, 3, 5, 28);

  screen.SetColors(p.black, p.white);
  screen.MoveCursor(7, 20);
  screen.WriteLine("SEARCH and REPLACE can be performed by");
  LineAt(screen, 13, "-  ENTERING SEARCH and REPLACEMENT STRINGS (up to 12)");
  LineAt(screen, 13, "-  or by using a FILE with LIST of words to look for");
  LineAt(screen, 24, "and with words for replacement.");
  screen.WriteLine();
  LineAt(screen, 8, "The FILE containing the search strings can be of unlimited length");
  LineAt(screen, 10, "but the search strings must not be longer than 40 characters.");
  LineAt(screen, 13, "The default for the SEARCH STRING FILE is >SEARCH.LST<");
  LineAt(screen, 10, "The first 40 characters in each line serve as SEARCH STRINGS.");
  LineAt(screen, 10, "The characters starting at position 41 of each line are used");
  LineAt(screen, 11, "as REPLACEMENT STRINGS for the corresponding SEARCH STRINGS.");
}

// --- the unformat step of the typed method ------------------------------------------

void DrawTitle(menus::Session& session, int foreground, int background) {
  session.screen.SetColors(foreground, background);
  DrawTitleBlock(session.screen, 26, kTitle, 28);
}

// Steps 1 and 2: the title, the advice, and the question whether to
// unformat first.
bool AsksForUnformat(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  // Cleared at the start so that a name found here later can only come from an unformat step that
  // succeeded after this point.
  session.state.previousOriginal.clear();
  screen.SetColors(p.black, p.white);
  screen.ClearViewport();
  DrawTitle(session, p.bright + p.brown, p.black);

  // A palette whose red is 7 is treated as monochrome, as in ReportUnformatFailure; the advice
  // then appears in black instead of red.
  screen.SetColors(p.red == 7 ? p.black : p.red, p.white);
  screen.MoveCursor(8, 6);
  screen.WriteLine("<SEARCH and REPLACE> allows to simultaneously search for up to 12");
  LineAt(screen, 9, "different text strings, which do not overlap, in every line");
  LineAt(screen, 10, "of a text file and REPLACE it with any other text string.");
  screen.MoveCursor(12, 6);
  screen.WriteLine("A search string will not be found if the string is split on two lines.");
  LineAt(screen, 11, "Therefore, it is advisable to remove line formatting first.");
  screen.SetColors(p.black, p.white);
  screen.MoveCursor(15, 6);
  screen.WriteText("UNFORMAT the ASCII Text File before starting the search");
  return screen::AskYesNo(screen, screen::kDefaultNo) == screen::kAnswerYes;
}

bool UnformatSucceeded(const menus::SessionState& state) {
  return state.moduleState == menus::kUnformatForSearch && !state.newCopy.empty() && !state.originalFile.empty() &&
         state.newCopy != state.originalFile;
}

void ReportUnformatSuccess(menus::Session& session, int row) {
  auto& screen = session.screen;
  auto& state = session.state;
  // Starts one row above the given one, but not above the viewport: row 21 gives 20, while a row
  // equal to the viewport's top stays where it is.
  screen.MoveCursor(std::max(row - 1, screen.ViewportTop()), 1);
  screen.WriteText(Blanks(80));
  screen.MoveCursor(std::nullopt, 5, false);
  screen.WriteLine("The original file >" + state.originalFile + "<");
  LineAt(screen, 10, "was successfully UNFORMATED and line breaks removed. The result");
  LineAt(screen, 10, "is in the new COPY >" + state.newCopy + "<");
  screen.WriteLine();
  screen.WriteText(Blanks(80));
  screen.MoveCursor(std::nullopt, 6, false);
  screen.WriteLine("The copy >" + state.newCopy + "< will now");
  LineAt(screen, 16, "be used for the procedure SEARCH and REPLACE.");
  LineAt(screen, 7, "Next step is to choose a file name for the OUTPUT FILE.");
  // From here on the unformatted copy is the file searched.
  state.previousOriginal = state.originalFile;
  // The order of these assignments matters: the old name is saved before this line overwrites it,
  // and newCopy is emptied only after its name has been taken. A.TXT unformatted to B.TXT ends as
  // previousOriginal A.TXT, originalFile B.TXT and an empty newCopy, ready for the next output
  // name.
  state.originalFile = state.newCopy;
  state.newCopy.clear();
}

// Takes back what the attempt set up: the module state returns to 0 and newCopy is emptied, so no
// output name is carried into the search. The search itself goes on, which is why this gives no
// result and only informs the user.
void ReportUnformatFailure(menus::Session& session) {
  auto& screen = session.screen;
  auto& state = session.state;
  const auto& p = session.palette;
  state.previousOriginal.clear();
  state.moduleState = 0;
  screen.ClearViewport();
  const bool monochrome = p.red == 7;
  DrawTitle(session, monochrome ? p.brightWhite : p.bright + p.red, p.black);
  if (monochrome) {
    screen.SetColors(p.white, p.black);
  } else {
    screen.SetColors(p.red, p.white);
  }
  screen.MoveCursor(10, 1, false);
  screen.WriteText(Blanks(80));
  LineAt(screen, 6, "The module <UNFORMAT ASCII-TEXT> unfortunately has not been successful.");
  screen.WriteText(Blanks(80));
  LineAt(screen, 10, "<SEARCH and REPLACE> will continue without the module <UNFORMAT>");
  state.newCopy.clear();
}

// Step 3: the unformat module on a file the user chooses. Gives whether the
// ORIGINAL file is still to be chosen, or nothing when the user quits.
std::optional<bool> UnformatFirst(menus::Session& session) {
  auto& screen = session.screen;
  auto& state = session.state;
  const auto& p = session.palette;
  // Has to be set before Unformat runs, because UnformatSucceeded later compares against this same
  // value.
  state.moduleState = menus::kUnformatForSearch;
  screen.WriteLine();
  LineAt(screen, 18, "The module UNFORMAT ASCII-TEXT will be invoked.");
  screen.WriteLine();
  screen.MoveCursor(std::nullopt, std::nullopt, false);
  screen::PressAnyKey(screen);
  // Both names are emptied so that whatever stands in them after the call was put there during it;
  // a name left from earlier could otherwise pass for a success.
  state.originalFile.clear();
  state.newCopy.clear();
  Unformat(session);

  screen.SetColors(p.black, p.white);
  int row = screen.CursorRow();
  // On row 24 there is no room below for the report, so three line ends are written from there and
  // the text goes on at row 21. From a higher row the rest is blanked in place: row 18 clears rows
  // 18 to 24.
  if (row == 24) {
    screen.MoveCursor(24, 80);
    screen.WriteLine();
    screen.WriteLine();
    screen.WriteLine(Blanks(80));
    row = 21;
  } else {
    for (int r = row; r <= 24; ++r) screen.WriteAt(r, 1, Blanks(80));
  }
  screen.MoveCursor(row, 1);

  // Kept in a variable because both reports empty newCopy; asking UnformatSucceeded again after
  // them would give false even for a success.
  const bool succeeded = UnformatSucceeded(state);
  if (succeeded) {
    ReportUnformatSuccess(session, row);
  } else {
    ReportUnformatFailure(session);
  }
  screen.WriteLine();
  screen.WriteText("  ***********  Continue with any key   **********  <Q> to QUIT  ************   ");
  // Folded to upper case so that q and Q both quit.
  const char key = files::UpperAscii(static_cast<char>(screen.ReadOneKey()));
  screen.MoveCursor(std::nullopt, 1);
  screen.WriteText(Blanks(80));
  // Quitting is possible after a success too; the file names have already been moved by then and
  // stay so.
  if (key == 'Q') return std::nullopt;
  return !succeeded;
}

// Steps 4 and 5: the ORIGINAL file (unless the unformat step gave it) and
// the NEW COPY. kEnd with `cancelled` set: the cancel ending follows;
// without: the module ends at once.
}  // namespace

// Declining the step and a failed unformat lead to the same result, kChooseOriginal. Only a
// successful one gives kOriginalGiven, with session.state.originalFile already naming the
// unformatted copy.
UnformatStep UnformatBeforeSearch(menus::Session& session) {
  if (!AsksForUnformat(session)) return UnformatStep::kChooseOriginal;
  const auto stillToChoose = UnformatFirst(session);
  if (!stillToChoose) return UnformatStep::kQuit;
  return *stillToChoose ? UnformatStep::kChooseOriginal : UnformatStep::kOriginalGiven;
}

// Leaves only through one of the two methods: each returns straight after its module ends, without
// showing the chooser again. The fixed text is drawn once before the loop, the question on each
// pass.
void SearchAndReplace(menus::Session& session) {
  auto& screen = session.screen;
  DrawChooser(session);
  for (;;) {
    screen.WriteAt(20, 6, "SEARCH and REPLACE using SEARCH FILE (1) or by ENTERING STRINGS (2) :");
    screen.WriteAt(21, 22, "Choose METHOD ... ENTER >1< or >2< ... : ");
    const char key = static_cast<char>(screen.ReadOneKey());
    if (key == '2') {
      TypedSearchAndReplace(session);
      return;
    }
    // Echoes the key for the list method and for refused keys; 2 has already left the loop without
    // an echo.
    screen.WriteLine(std::string(1, key));
    if (key == '1') {
      ListSearchAndReplace(session);
      return;
    }
    // Any other key is refused and the loop puts the question again.
    menus::RefuseKey(session);
  }
}

}  // namespace lineforge::reformat
