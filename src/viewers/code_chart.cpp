/*
 * Asks for a destination, then shows the codes 32 to 255 with their characters on the screen or
 * sends them to the printer. CodeChart draws the choice screen, ReadDestination narrows the input
 * to S, P or Q, and one of three functions carries out the answer. Both charts walk the same range
 * of codes and join entries of a fixed width, so the columns line up without cursor moves. The
 * session passed along supplies the screen, the palette, the printer and the tones.
 */
#include "viewers/code_chart.hpp"

#include "files/number_forms.hpp"
#include "menus/session.hpp"
#include "screen/printer_channel.hpp"
#include "screen/prompts.hpp"
#include "files/text.hpp"

namespace lineforge::viewers {

namespace {

// Ten entries of 8 characters, or eight of 10 on paper, come to exactly 80 columns, so a change to
// an entry's width has to change these counts too.
constexpr int kScreenEntriesPerRow = 10;
constexpr int kPrintedEntriesPerRow = 8;

// Colour mode: the palette's brown is a colour of its own.
bool ColourMode(const menus::Palette& p) { return p.brown != p.white; }

// The text colour of a code in colour mode: (code mod 7) + 1, blue to white.
int EntryColour(int code, const menus::Palette& p) {
  // The order of the array decides the colour: code 32 gives 32 % 7 = 4, magenta, and code 35
  // starts again at blue.
  const int colours[] = {p.blue, p.green, p.cyan, p.red, p.magenta, p.brown, p.white};
  return colours[code % 7];
}

void DrawChoiceScreen(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.bright + p.brown, p.black);
  screen.ClearViewport();
  screen.MoveCursor(2, 33, false);
  screen.WriteText(" ASCII - CODES ");
  screen::DrawFrame(screen, 1, 3, 16);
  screen.WriteAt(5, 18, "To INPUT special characters use <ALT> + NUMBER");

  screen.SetColors(p.brightWhite, p.black);
  screen.MoveCursor(7, 33);
  screen.WriteLine("ASCII-CODES are sent to");
  screen.MoveCursor(std::nullopt, 45);
  screen.WriteLine("the SCREEN");
  screen.MoveCursor(std::nullopt, 40);
  screen.WriteLine("or   the PRINTER");
  screen.WriteLine();
  screen.WriteLine();
  screen.MoveCursor(std::nullopt, 13);
  screen.WriteLine("Input <S> for SCREEN -- <P> for PRINTER -- <Q> for QUIT");
}

// One whole key per question, so an extended key cannot answer with its
// scan code as a second key (Down is 80, a "P").
// The falling tone sounds before the first key too; only after a refused
// key are the keys typed behind it dropped.
char ReadDestination(menus::Session& session) {
  menus::ToneDown(session);
  for (;;) {
    const char key = files::UpperAscii(static_cast<char>(session.screen.ReadOneKey()));
    if (key == 'S' || key == 'P' || key == 'Q') return key;
    menus::RefuseKey(session);
  }
}

void ShowScreenChart(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  const bool colour = ColourMode(p);
  screen.ClearViewport();
  int entriesInRow = 1;
  for (int code = kFirstChartCode; code <= kLastChartCode; ++code) {
    if (colour) {
      screen.SetColors(EntryColour(code, p), p.black);
    } else {
      screen.SetColors(p.brightWhite, p.black);
    }
    screen.WriteText(ScreenChartEntry(code));
    // The counter holds the place of the next entry, so it reaches 11 once the tenth is written.
    // The 224 codes fill 22 rows and leave 4 entries on an unfinished one.
    if (++entriesInRow == kScreenEntriesPerRow + 1) {
      screen.WriteLine();
      entriesInRow = 1;
    }
  }
  // Those 4 entries take 32 columns; 17 blanks lead to column 49, and the 23 characters of the
  // prompt end at column 72, still on the same row.
  screen.SetColors(p.black, p.black);
  screen.WriteText(files::Blanks(17));
  screen.SetColors(colour ? p.red : p.black, p.white);
  screen.WriteText("Continue with any key !");
  screen.ReadOneKey();
}

void PrintChart(menus::Session& session) {
  auto& screen = session.screen;
  screen.WriteAt(21, 19, "Feed paper to printer and switch printer on !");
  screen.MoveCursor(23, 1);
  screen::PressAnyKey(screen);
  screen.WriteLine();

  screen::PrintJob job(session.printer);
  session.printer.PrintText(PrintedCodeChart());
  job.Finish();

  // The request for paper and its key prompt are blanked out first, since the shorter texts that
  // follow would leave parts of them standing.
  screen.WriteAt(21, 1, files::Blanks(80));
  screen.MoveCursor(21, 33, false);
  screen.WriteText("Output terminated");
  screen.WriteAt(23, 1, files::Blanks(80));
  menus::ToneUp(session);
  screen.MoveCursor(24, 1);
  screen::PressAnyKey(screen);
}

void Cancel(menus::Session& session) {
  auto& screen = session.screen;
  screen.WriteLine();
  screen.WriteLine();
  screen.MoveCursor(std::nullopt, 27);
  screen.WriteText("Program has been cancelled !");
  menus::ToneDown(session);
  menus::ToneUp(session);
  screen.MoveCursor(24, 1);
  screen::PressAnyKey(screen);
}

}  // namespace

std::string ScreenChartEntry(int code) {
  std::string entry = files::NumberForm(code);
  entry += code < 100 ? "  " : " ";
  entry += static_cast<char>(code);
  entry += ' ';
  return entry;
}

std::string PrintedChartEntry(int code) {
  std::string entry = files::NumberForm(code);
  entry += code < 100 ? " = " : "= ";
  entry += static_cast<char>(code);
  entry += "  ";
  return entry;
}

std::string PrintedCodeChart() {
  std::string chart;
  int entriesInRow = 1;
  for (int code = kFirstChartCode; code <= kLastChartCode; ++code) {
    chart += PrintedChartEntry(code);
    // 224 codes divide evenly into 28 rows of eight, so the last row gets its CR here too and
    // nothing is left to end after the loop.
    if (++entriesInRow == kPrintedEntriesPerRow + 1) {
      chart += '\r';
      entriesInRow = 1;
    }
  }
  return chart;
}

void CodeChart(menus::Session& session) {
  DrawChoiceScreen(session);
  switch (ReadDestination(session)) {
    case 'S':
      ShowScreenChart(session);
      break;
    case 'P':
      PrintChart(session);
      break;
    // Q arrives here, as ReadDestination returns nothing but S, P or Q.
    default:
      Cancel(session);
      break;
  }
}

}  // namespace lineforge::viewers
