#include <algorithm>
#include <string>
#include <vector>

#include "menus/file_dialogs.hpp"
#include "platform/cp437.hpp"
#include "platform/host_files.hpp"
#include "screen/prompts.hpp"
#include "files/text.hpp"

namespace lineforge::menus {

namespace {

using files::Blanks;

constexpr std::size_t kListingCell = 15;
constexpr int kNamesPerRow = 5;
constexpr int kRowsBetweenPauses = 20;

// A listing cell: the name padded to 15 characters. Host names can be longer
// than DOS names; a longer one is cut and ends in "»", so the row keeps five
// cells and a blank between names.
std::string ListingCell(const std::string& name) {
  return files::PadRight(files::ShownName(name, kListingCell - 1), kListingCell);
}

void ListNames(screen::TextScreen& screen, std::vector<std::string> names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return files::PadRight(a, kListingCell) < files::PadRight(b, kListingCell);
  });
  int rowCounter = 1;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i % kNamesPerRow == 0) {
      ++rowCounter;
      if (rowCounter % kRowsBetweenPauses == 0) {
        screen.WriteLine();
        screen::PressAnyKey(screen);
        screen.MoveCursor(std::nullopt, 1);
        screen.WriteText(Blanks(80));
        // Back to the row just blanked (also when it is the bottom row).
        screen.MoveCursor(std::nullopt, 1);
      }
      screen.WriteText(Blanks(5));
    }
    screen.WriteText(ListingCell(names[i]));
  }
  screen.WriteLine();
}

void OfferListing(Session& session) {
  auto& screen = session.screen;
  screen.WriteLine(Blanks(80));
  screen.WriteLine("      Next, the name of the ORIGINAL file is needed for data processing.        ");
  screen.WriteText(Blanks(80));
  screen.MoveCursor(std::nullopt, 1, true);
  screen.WriteText("   Do you want to see FILE NAMES on disk or in directories first  (Yes/No) ? ");
  if (files::UpperAscii(static_cast<char>(screen.ReadOneKey())) != 'Y') {
    screen.WriteText("N");
    return;
  }
  screen.WriteLine("Y");
  const int firstRow = screen.CursorRow();
  for (int row = firstRow; row <= 24; ++row) screen.WriteText(Blanks(80));
  screen.MoveCursor(firstRow, 1);
  screen.WriteText("     Input DRIVE and DIRECTORY and specify which file names you want to see:   ");
  screen.WriteLine("        e.g. <A:>, <B:\\DOC.*>, <C:*.TXT> or <A:\\DIR\\UTIL\\TOOLS\\*.*>, etc.       ");
  screen.MoveCursor(std::nullopt, 25);
  std::string pattern = screen.InputField(" Input   > ", false, true);
  screen.WriteText(" < ");
  if (pattern.empty()) {
    pattern = "*.*";
    screen.MoveCursor(std::nullopt, 25);
    screen.WriteText(" Input   > *.* < ");
  }
  screen.WriteLine();

  const std::vector<std::string> names = platform::FindFiles(pattern);
  if (names.empty()) {
    screen.WriteLine("     No files found according to the specification in the called directory !    ");
  } else {
    screen.WriteLine("     In the called directory, the following specified files have been found:    ");
    screen.WriteLine(files::Repeat("─"_cp437, 80));
    ListNames(screen, names);
  }
  screen.WriteLine();
}

// "<label><name>>  " from column 14 of a row blanked in `blankBackground`;
// a long name is cut so that the row ends in column 80 (row 24 would scroll
// the screen, or wrap into row 25 after the hex dump's full-screen viewport).
void ShowLastName(Session& session, int row, int blankBackground, std::string_view label, const std::string& name) {
  constexpr int kLabelColumn = 14;
  constexpr std::string_view kClosing = ">  ";
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.white, blankBackground);
  screen.WriteAt(row, 1, Blanks(80));
  screen.SetColors(p.white, p.blue);
  screen.WriteAt(row, kLabelColumn, label);
  screen.SetColors(p.blue, p.white);
  const std::size_t room = 80 - (kLabelColumn - 1) - label.size() - kClosing.size();
  screen.WriteText(files::ShownName(files::UpperAscii(name), room));
  screen.SetColors(p.white, p.blue);
  screen.WriteText(kClosing);
}

void AskForName(Session& session) {
  auto& screen = session.screen;
  auto& state = session.state;
  const auto& p = session.palette;
  if (state.newCopy == "KOPIE.ASC") state.newCopy.clear();

  int row = screen.CursorRow();
  screen.MoveCursor(24);
  for (int i = 0; i < 4; ++i) screen.WriteLine();
  row = std::max(row - 4, 1);

  const bool showsLastCopy = !state.newCopy.empty();
  if (showsLastCopy) {
    ShowLastName(session, 23, p.magenta == 7 ? p.black : p.magenta, "  File Name of the last COPY was <", state.newCopy);
  }
  state.previousOriginal = state.originalFile;
  const bool showsLastOriginal = !state.originalFile.empty();
  if (showsLastOriginal) {
    ShowLastName(session, 24, p.red == 7 ? p.black : p.red, "  Name of the last ORIGINAL file <", state.originalFile);
  }

  screen.SetColors(p.bright + p.brown, p.black);
  screen.WriteAt(row, 1, "     <ENTER> without input of an existing file name will QUIT processing !      ");
  screen.SetColors(p.black, p.white);
  screen.WriteAt(row + 1, 1, Blanks(80));
  constexpr std::string_view kPrompt = "          FILE NAME for processing >";
  constexpr std::string_view kAfterInput = "<  ";
  screen.MoveCursor(row + 1, 5);
  const std::string line = screen.InputLine(kPrompt, true);
  const std::string name = std::string(files::TrimBlanks(files::UpperAscii(line)));
  screen.WriteText(kAfterInput);
  state.originalFile = name;

  // A long name runs on from the input row onto the rows below it; they are
  // blanked with it.
  const std::size_t reach = 4 + kPrompt.size() + line.size() + kAfterInput.size();
  const int lastRow = row + 1 + static_cast<int>((reach - 1) / 80);
  for (int blanked = row; blanked <= lastRow; ++blanked) screen.WriteAt(blanked, 1, Blanks(80));
  // Label, name and ">" fit on the row: a longer name is shown cut.
  constexpr std::string_view kIsLabel = "FILE NAME for processing is <";
  const std::string shown = files::ShownName(name, 80 - kIsLabel.size() - 1);
  screen.MoveCursor(row, files::CentredColumn(shown.size(), 30), false);
  screen.WriteLine(std::string(kIsLabel) + shown + ">");

  // A name that stands for something other than a file (a directory, a
  // FIFO) passes, like a pattern does: opening it then says what is wrong
  // through the error trap, instead of claiming that nothing is there.
  if (!platform::NamesAnEntry(name) && platform::FindFiles(name).empty()) {
    screen.WriteText(Blanks(80));
    screen.MoveCursor(std::nullopt, 10);
    screen.WriteLine("The computer was unable to locate the file for processing.");
    screen.MoveCursor(std::nullopt, 23);
    screen.WriteLine("Please, check DRIVE, PATH and FILE NAME !");
    screen::PressAnyKey(screen);
    state.originalFile.clear();
  }

  if (showsLastCopy) screen.WriteAt(23, 1, Blanks(80));
  if (showsLastOriginal) screen.WriteAt(24, 1, Blanks(80));
  screen.MoveCursor(row + 1, 1);
}

}  // namespace

void SelectOriginalFile(Session& session) {
  OfferListing(session);
  AskForName(session);
}

}  // namespace lineforge::menus
