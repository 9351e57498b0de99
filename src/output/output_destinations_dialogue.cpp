/*
 * Sends the original file to the screen, the printer or a new file, each after its own short
 * dialogue. The formatter wraps and numbers the lines; screen and printer take the finished rows
 * through a RowSink, whose false return ends the pass, while the new file is written by
 * WriteFileOutput inside RunCopy. Every pass is given an EscapeCheck in place of a line number
 * display. Quitting at a full screen or leaving the copy unnamed gives false; finished and
 * cancelled outputs give true.
 */
#include "output/output_destinations_dialogue.hpp"

#include <cstdint>
#include <string>

#include "files/text.hpp"
#include "files/byte_files.hpp"
#include "files/text_files.hpp"
#include "menus/file_dialogs.hpp"
#include "menus/run_copy.hpp"
#include "output/output_formatter.hpp"
#include "platform/cp437.hpp"
#include "screen/printer_channel.hpp"
#include "screen/prompts.hpp"

namespace lineforge::output {

namespace {

using files::Blanks;
using files::CentredColumn;
using screen::kAnswerYes;
using screen::TextScreen;

constexpr int kScreenWidth = 80;
// The text area, rows 3 to 22, holds 20 rows; DrawScreenFrame leaves the first one empty, so 19
// remain before a key is awaited.
constexpr std::int64_t kRowsPerScreenful = 19;

std::string DoubleLine() { return files::Repeat("═"_cp437, kScreenWidth); }

// Rows 21 and 22 blanked in white on black, and a message centred on row 21.
void Announce(menus::Session& session, menus::Colours colours, int extra, std::size_t namesLength,
              const std::string& message) {
  auto& screen = session.screen;
  // The rows are blanked in neutral colours before the message colours are set, so that only the
  // message itself carries those. `extra` is the length of the fixed text around the names: for
  // the printer message 10 characters before the name and 21 after it, 31 in all.
  screen.SetColors(session.palette.white, session.palette.black);
  screen::BlankRow(screen, 21);
  screen::BlankRow(screen, 22);
  UseColours(screen, colours);
  screen.WriteAt(21, CentredColumn(namesLength, extra), message);
}

// For a pass that shows no line number: Esc is looked for every so many lines.
files::LineProgress EscapeCheck(TextScreen& screen) {
  constexpr std::uint32_t kLinesPerCheck = 4096;
  // The count lives in the returned function, so each pass starts at zero and first checks at its
  // 4096th line. The line number passed in is ignored and calls are counted instead, which keeps
  // the interval even where numbers do not advance. `screen` is held by reference and must outlive
  // the function.
  return [&screen, lines = std::uint32_t{0}](std::int32_t) mutable {
    if (++lines % kLinesPerCheck == 0) screen.Checkpoint();
  };
}

// Row 21 blanked with the cursor hidden, and a message on it.
void Conclude(menus::Session& session, int column, const std::string& message) {
  // Sets no colours of its own: the message appears in those the caller chose last.
  auto& screen = session.screen;
  screen::BlankRow(screen, 21);
  screen.MoveCursor(21, column, false);
  screen.WriteText(message);
}

// ---- The screen ---------------------------------------------------------------

// Rows in the text area of rows 3 to 22; every 19 rows a key, "Q" ending
// the module at once.
class ScreenPages final : public RowSink {
 public:
  explicit ScreenPages(menus::Session& session)
      : screen_(session.screen),
        numberColours_(
            menus::OrBrightWhiteOnBlack(session.palette, session.palette.red == 7,
                                        {session.palette.bright + session.palette.green, session.palette.red})),
        textColours_{session.palette.black, session.palette.white} {}

  // `number` is empty on the continuation rows of a wrapped line and on unnumbered lines, and then
  // only the text colours are used.
  bool Row(files::SlackText number, files::SlackText text) override {
    if (number.size() != 0) {
      UseColours(screen_, numberColours_);
      screen_.WriteText(number);
    }
    UseColours(screen_, textColours_);
    screen_.WriteText(text);
    // Formatted rows are counted, not lines of the file: a line wrapped into three rows counts
    // three times. The key is read only at rows 19, 38, 57 and so on, because the second condition
    // is not evaluated otherwise.
    if (++formattedRows_ % kRowsPerScreenful == 0 &&
        files::UpperAscii(static_cast<char>(screen_.ReadOneKey())) == 'Q') {
      quit_ = true;
      return false;
    }
    // The line end comes after the key, so a full page stands still, without scrolling, while it
    // is being read.
    screen_.WriteLine();
    return true;
  }
  // Tells a pass ended by "Q" from one that reached the end, since ShowRows gives only a row
  // count.
  bool quit() const { return quit_; }

 private:
  TextScreen& screen_;
  menus::Colours numberColours_;
  menus::Colours textColours_;
  std::int64_t formattedRows_ = 0;
  bool quit_ = false;
};

void DrawScreenFrame(menus::Session& session, const OutputSettings& settings) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  const std::string& name = session.state.originalFile;
  UseColours(screen, BrightRedOnBlack(p));
  screen.ClearViewport();
  // The 9 counts the characters around the name: eight before it and the closing bracket.
  screen.WriteAt(1, CentredColumn(name.size(), 9), "FILE : <" + name + ">");
  screen.WriteAt(2, 1, DoubleLine());
  screen.WriteAt(23, 1, DoubleLine());
  screen::BlankRow(screen, 24);
  screen.WriteAt(24, 19, "ANY KEY for NEXT SCREEN  ****  [<Q> to QUIT]");
  // The range is written over the middle of the double line already drawn on row 2, so it has to
  // follow that line.
  if (settings.limitRange) {
    screen.WriteAt(2, 29, " Lines numbers");
    screen.WriteNumber(settings.firstLine);
    screen.WriteText("-");
    screen.WriteNumber(settings.lastLine);
  }
  // Title, lines and key hint are drawn before the viewport narrows; the clearing below then
  // affects the text area alone and leaves them standing.
  screen.SetViewport(3, 22);
  screen.SetColors(p.black, p.white);
  screen.ClearViewport();
  screen.WriteLine();
  screen.MoveCursor(std::nullopt, std::nullopt, false);
}

}  // namespace

// `settings` is a copy because the line length may be cut to 80 here, and that must not reach the
// caller's settings.
bool OutputToScreen(menus::Session& session, OutputSettings settings, int promptRow) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  const std::string& name = session.state.originalFile;
  screen.SetColors(p.white, p.black);
  screen::BlankRow(screen, 21);
  UseColours(screen, YellowOnBlack(p));
  screen.WriteAt(21, CentredColumn(name.size(), 34), "The File <" + name + "> will be sent to SCREEN");
  screen.SetColors(p.black, p.white);
  screen::BlankRow(screen, promptRow);
  screen.MoveCursor(promptRow, 7, true);
  if (settings.lineLength > kScreenWidth) {
    settings.lineLength = kScreenWidth;
    screen.WriteText("For output to the SCREEN the maximal line length was set to <80> !  ");
  }
  screen.MoveCursor(22, 1);
  screen::PressAnyKey(screen);

  DrawScreenFrame(session, settings);
  files::ByteReader original(name);
  ScreenPages pages(session);
  ShowRows(original, settings, settings.lineLength, pages, EscapeCheck(screen));
  if (pages.quit()) return false;
  original.Close();

  // The viewport must cover the whole screen again before row 23, which lies below the text area,
  // is written.
  screen.SetViewport(1, 24);
  UseColours(screen, BrightRedOnBlack(p));
  screen.MoveCursor(23, 1, false);
  screen.WriteText(DoubleLine());
  UseColours(screen, YellowOnBlack(p));
  screen.WriteAt(23, 26, " Output successfully completed ");
  menus::ToneUp(session);
  return true;
}

// ---- The printer --------------------------------------------------------------

namespace {

// Rows gathered into larger writes; the channel's line ends and line width
// come out the same as for one row at a time.
class PrinterRows final : public RowSink {
 public:
  explicit PrinterRows(screen::PrinterChannel& printer) : printer_(printer) {}

  // Number and text need no separate colours on paper, so both parts are simply joined. The batch
  // size is a threshold, not a limit: the row that crosses it is still added whole, then
  // everything goes out. The result is true throughout, so this sink does not end a pass.
  bool Row(files::SlackText first, files::SlackText rest) override {
    pending_.append(first);
    pending_.append(rest);
    pending_.push_back('\r');
    if (pending_.size() >= kBatch) Flush();
    return true;
  }
  // Has to be called once more after the last row, because less than a full batch usually remains
  // and no destructor sends it.
  void Flush() {
    printer_.PrintText(pending_);
    pending_.clear();
  }

 private:
  static constexpr std::size_t kBatch = 64 * 1024;
  screen::PrinterChannel& printer_;
  std::string pending_;
};

void Print(menus::Session& session, const OutputSettings& settings) {
  // The file is opened before the print job begins, so the job starts with its reader already in
  // place.
  files::ByteReader original(session.state.originalFile);
  auto& printer = session.printer;
  screen::PrintJob job(printer);
  for (const std::string& line : PrinterHeader(settings, session.state.originalFile)) printer.PrintLine(line);
  PrinterRows rows(printer);
  SendRows(original, settings, ' ', rows, EscapeCheck(session.screen));
  // The footer bypasses the batch and goes straight to the printer, so the waiting rows must be
  // sent first to keep the order on paper.
  rows.Flush();
  for (const std::string& line : PrinterFooter()) printer.PrintLine(line);
  job.Finish();
  original.Close();
}

}  // namespace

bool OutputToPrinter(menus::Session& session, const OutputSettings& settings, int promptRow) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  const std::string& name = session.state.originalFile;
  Announce(session, {p.bright + p.green, p.black}, 31, name.size(), "The File <" + name + "> will be printed ...");
  UseColours(screen, BrightRedOnBlack(p));
  screen.MoveCursor(22, 1, true);
  screen.WriteText("                Please SWITCH ON your PRINTER and FEED PAPER to it !            ");

  screen.SetColors(p.black, p.white);
  screen.MoveCursor(promptRow, 1);
  // Unlike the screen, the printer keeps a length above 80; the user is only told about it.
  if (settings.lineLength > kScreenWidth) {
    screen.WriteText("            The maximum of line length has been set to");
    screen.WriteNumber(settings.lineLength);
    screen.WriteLine();
    screen.WriteLine("     If you should experience problems with your printer, set it to <80> ! ");
  }
  UseColours(screen, YellowOnBlack(p));
  // Read from the cursor because the warning above, when shown, has moved it down; the question
  // then stands below that text.
  const int questionRow = screen.CursorRow();
  screen::BlankRow(screen, questionRow);
  const int answer = screen::AskAt(screen, 9, "Are these settings complete and correct", screen::kYesNoQuit);
  screen.SetColors(p.black, p.white);
  screen::BlankRow(screen, questionRow);
  screen.MoveCursor(std::nullopt, std::nullopt, false);

  // Only yes prints. No and quit both end as cancelled, and the result is true either way.
  if (answer == kAnswerYes) {
    Print(session, settings);
    UseColours(screen, YellowOnBlack(p));
    Conclude(session, 27, "OUTPUT successfully completed !");
    screen::BlankRow(screen, 22);
    menus::ToneUp(session);
  } else {
    Conclude(session, 31, "Output CANCELLED !");
    screen::BlankRow(screen, 22);
    menus::ToneDown(session);
  }
  return true;
}

// ---- The new file -------------------------------------------------------------

namespace {

// Asked only for numbered lines; the marker is shown and a key awaited.
std::int16_t AskMarkerCode(menus::Session& session) {
  auto& screen = session.screen;
  screen.MoveCursor(std::nullopt, 4);
  const std::int16_t code =
      CorrectedMarkerCode(screen::ReadNumber(screen, "ENTER CODE for >MARK< between LINE NUMBER and TEXT (32-255) : "));
  screen.MoveCursor(23, 5);
  screen.WriteText("As a MARKER >" + std::string(1, static_cast<char>(code)) + "< [ASCII-CODE");
  screen.WriteNumber(code);
  screen.WriteLine("] will be inserted !");
  screen.WriteText("   The MARK can later be used to DELETE line numbers !  *** Push any key *** ");
  menus::WaitForKey(session);
  return code;
}

}  // namespace

bool OutputToFile(menus::Session& session, const OutputSettings& settings, int promptRow) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  const auto& state = session.state;
  Announce(session, YellowOnBlack(p), 24, state.originalFile.size(),
           "File <" + state.originalFile + "> will be handled.");
  screen.SetColors(p.black, p.white);
  screen::BlankRow(screen, promptRow);
  screen.MoveCursor(promptRow, 6, true);
  FileOutputOptions options;
  screen.WriteText("Should a TITEL be added with the name of the original file");
  options.addTitle = screen::AskYesNo(screen, screen::kDefaultYes) == kAnswerYes;
  // Without line numbers the code keeps its default, which does no harm to the output because the
  // separator is written only behind a number.
  if (settings.numberLines) options.markerCode = AskMarkerCode(session);

  menus::NameNewCopy(session);
  // `state` refers to the session, so the name just entered is visible here; an empty one goes
  // back without the key wait.
  if (state.newCopy.empty()) return false;
  // Taken before the question is asked, so that this row can be blanked once the answer is yes.
  const int confirmationRow = screen.CursorRow();
  const std::size_t namesLength = state.originalFile.size() + state.newCopy.size();
  if (screen::AskYesNo(screen, screen::kYesNoQuit) != kAnswerYes) {
    UseColours(screen, YellowOnBlack(p));
    Conclude(session, 30, "Procedure CANCELLED");
    menus::ToneUp(session);
    menus::ToneDown(session);
    return true;
  }
  screen::BlankRow(screen, confirmationRow);
  Announce(session, YellowOnBlack(p), 41, namesLength,
           "Based on <" + state.originalFile + "> the new file <" + state.newCopy + "> will be created");
  // The progress RunCopy offers is left unnamed and unused; the pass gets an EscapeCheck instead,
  // so row 21 keeps the announcement while the file is written.
  menus::RunCopy<files::ByteReader, files::TextWriter>(
      session, {.row = 21}, [&](files::ByteReader& original, files::TextWriter& copy, const files::LineProgress&) {
        WriteFileOutput(original, copy, settings, options, state.originalFile, EscapeCheck(screen));
      });

  screen::BlankRow(screen, 21);
  UseColours(screen, YellowOnBlack(p));
  // The 25 is again the fixed text: 9 characters before the first name, 15 between the two and 1
  // at the end.
  screen.MoveCursor(21, CentredColumn(namesLength, 25), false);
  screen.WriteText("Copy of <" + state.originalFile + "> is saved as <" + state.newCopy + ">");
  for (int i = 0; i < 3; ++i) menus::ToneUp(session);
  return true;
}

}  // namespace lineforge::output
