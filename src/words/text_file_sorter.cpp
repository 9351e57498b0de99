#include "words/text_file_sorter.hpp"

#include <string>

#include "menus/file_dialogs.hpp"
#include "menus/run_copy.hpp"
#include "platform/errors.hpp"
#include "screen/prompts.hpp"
#include "files/text.hpp"
#include "words/line_sorter.hpp"

namespace lineforge::words {

// ---- The copy step ------------------------------------------------------

std::string_view CleanedLine(std::string_view line) {
  std::string_view cleaned = files::TrimBlanks(line);
  std::size_t first = 0;
  // Codes from 128 up are text.
  while (first < cleaned.size() && static_cast<unsigned char>(cleaned[first]) <= ' ') ++first;
  cleaned.remove_prefix(first);
  // A line that ends in LF (the last line of a file can, and so can one whose
  // trailing blanks went) would read back with the CR of its line end, and
  // what follows, inside it: it loses its trailing LFs, and the blanks before them.
  while (!cleaned.empty() && (cleaned.back() == '\n' || cleaned.back() == ' ')) cleaned.remove_suffix(1);
  return cleaned;
}

std::int32_t CopyCleanedLines(files::TextReader& original, files::TextWriter& copy,
                              const files::LineProgress& progress) {
  return files::ForEachLine(original, progress, [&](std::string_view line) {
    const std::string_view cleaned = CleanedLine(line);
    if (!cleaned.empty()) copy.WriteLine(cleaned);
  });
}

// ---- The dialogue -------------------------------------------------------

namespace {

void ShowOpeningScreen(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.bright + p.green, p.magenta);
  screen.ClearViewport();
  screen.SetColors(p.brightWhite);
  screen.WriteAt(3, 27, " SORT ANY ASCII TEXT FILE ");
  screen.SetColors(p.bright + p.green);
  screen::DrawFrame(screen, 1, 5, 40);
  screen.WriteAt(8, 17, "This MODULE will SORT any TEXT file LINE by LINE");
  screen.WriteAt(9, 22, "according to ASCII values of characters.");
  screen.SetColors(p.bright + p.red, p.black);
  screen.WriteAt(11, 15, " First, a COPY of the ORIGINAL FILE will be made ! ");
  screen.SetColors(p.bright + p.green, p.magenta);
  screen.WriteAt(13, 3, "In the COPY all PRINTER CODES + SPACES in front of every line are deleted.");
  screen.MoveCursor(15, 1);
}

// Writes the cleaned NEW COPY with the line number on the message row;
// gives the number of lines read.
std::int32_t MakeCleanedCopy(menus::Session& session, int messageRow) {
  const std::string& original = session.state.originalFile;
  return menus::RunCopy<files::TextReader, files::TextWriter>(
      session,
      {.row = messageRow,
       .announcement = "File >" + original + "< will be handled ... ",
       .showCursor = true,
       .progressBefore = "Working on file <" + original + ">  : Line #",
       .progressAfter = "    "},
      [](files::TextReader& source, files::TextWriter& copy, const files::LineProgress& progress) {
        return CopyCleanedLines(source, copy, progress);
      });
}

void ReportCopy(menus::Session& session, int messageRow, std::int32_t linesRead) {
  auto& screen = session.screen;
  screen::BlankRow(screen, messageRow);
  screen.MoveCursor(messageRow, 9);
  screen.WriteText("File <" + session.state.originalFile + "> contains a total of");
  screen.WriteNumber(linesRead);
  screen.WriteLine("lines !");
  screen.MoveCursor(std::nullopt, 9);
  screen.WriteLine("COPY <" + session.state.newCopy + "> has been created.");
  screen.WriteLine();
  screen.WriteLine();
}

}  // namespace

void TextFileSorter(menus::Session& session) {
  auto& screen = session.screen;
  ShowOpeningScreen(session);

  const auto confirmation = menus::ChooseOriginalAndCopy(session);
  if (!confirmation || confirmation->answer != screen::kAnswerYes) return;
  // From here on the texts keep the colours the confirmation screen left.
  const int messageRow = confirmation->questionRow;

  const std::int32_t linesRead = MakeCleanedCopy(session, messageRow);
  ReportCopy(session, messageRow, linesRead);

  screen.WriteText("  PROCEED with SORTING the newly created COPY");
  if (screen::AskYesNo(screen, screen::kDefaultYes) != screen::kAnswerYes) return;
  screen.WriteText("  DISTINGUISH between UPPER and Lower Characters on SORTING");
  const int distinguishCase = screen::AskYesNo(screen, screen::kDefaultNo);

  const std::string& copy = session.state.newCopy;
  screen.WriteLine();
  screen.MoveCursor(std::nullopt, 9);
  screen.WriteText("File <" + copy + "> will be SORTED ... ");
  screen.Present();
  LineSorter(copy, distinguishCase, [&] { screen.Checkpoint(); });

  screen.MoveCursor(std::nullopt, 9, false);
  screen.WriteLine("<" + copy + "> has been SORTED successfully !");
  screen.WriteLine();
  menus::ToneUp(session);
  screen::PressAnyKey(screen);
}

}  // namespace lineforge::words
