// A small program for the end-to-end test of the real terminal: draws a
// double-line frame in colours and echoes the DOS codes of the keys it reads.
//
//   terminal_probe           echo keys; "w" works until Esc; "q" ends
//   terminal_probe --sleep   draw, then sleep until killed

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/ansi_terminal.hpp"
#include "platform/cp437.hpp"

namespace lineforge {
namespace {

using platform::Frame;
using platform::Key;
using platform::MakeAttribute;

const std::uint8_t kBorder = MakeAttribute(14, 1);  // yellow on blue
const std::uint8_t kInside = MakeAttribute(15, 1);  // bright white on blue
const std::uint8_t kTitle = MakeAttribute(15, 4);   // bright white on red

constexpr int kKeysRow = 5;
constexpr int kLastRow = 7;
constexpr int kStatusRow = 9;
constexpr int kPidRow = 11;
constexpr int kTextWidth = 70;

// Writes one cell per byte, so the text must already be in the screen's code page, where a frame
// character is a single byte. Rows and columns count from 1.
void Put(Frame& frame, int row, int column, std::string_view cp437, std::uint8_t attribute) {
  for (const char byte : cp437) frame.At(row, column++) = {static_cast<std::uint8_t>(byte), attribute};
}

// A labelled line inside the box, blanked to its full width.
void Line(Frame& frame, int row, std::string_view text) {
  // Cuts at 70 characters and fills up with blanks, using columns 4 to 73. Without the blanks,
  // "Checkpoint" over "Working 12345" would leave "345" standing.
  std::string padded(text.substr(0, kTextWidth));
  padded.resize(kTextWidth, ' ');
  Put(frame, row, 4, padded, kInside);
}

Frame DrawBox() {
  Frame frame;
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    for (int column = 1; column <= platform::kScreenColumns; ++column) {
      const bool top = row == 1;
      const bool bottom = row == platform::kScreenRows;
      const bool left = column == 1;
      const bool right = column == platform::kScreenColumns;
      std::string_view glyph = " ";
      // Later assignments win: the cell at row 1, column 1 goes from ═ to ║ to ╔, so the corners
      // have to come last.
      if (top || bottom) glyph = "═"_cp437;
      if (left || right) glyph = "║"_cp437;
      if (top && left) glyph = "╔"_cp437;
      if (top && right) glyph = "╗"_cp437;
      if (bottom && left) glyph = "╚"_cp437;
      if (bottom && right) glyph = "╝"_cp437;
      const bool border = top || bottom || left || right;
      Put(frame, row, column, glyph, border ? kBorder : kInside);
    }
  }
  constexpr std::string_view title = " LINEFORGE terminal probe ";
  // Centres the title: 26 characters give 41 - 13 = 28, so it fills columns 28 to 53.
  Put(frame, 1, static_cast<int>(41 - title.size() / 2), title, kTitle);
  Line(frame, kPidRow, "pid " + std::to_string(::getpid()));
  frame.cursorRow = kLastRow;
  frame.cursorColumn = 4;
  frame.cursorStart = 0;
  frame.cursorStop = 7;
  return frame;
}

// An extended key shows a 0 before its code, so code 72 reads "0 72" when extended and "72" when
// plain.
std::string Codes(const Key& key) {
  if (!key.extended && key.code == platform::kEscape) return "ESC";
  return key.extended ? "0 " + std::to_string(key.code) : std::to_string(key.code);
}

// Redraws a counter until Esc or 30 seconds. The closing message is only put into the frame; it
// appears with the caller's next Present.
void Work(platform::Terminal& terminal, Frame& frame) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (long step = 0; std::chrono::steady_clock::now() < end; ++step) {
    Line(frame, kStatusRow, "Working " + std::to_string(step));
    terminal.Present(frame);
    if (terminal.EscapePressed()) {
      Line(frame, kStatusRow, "Checkpoint");
      return;
    }
  }
  Line(frame, kStatusRow, "Worked 30 s without an Esc");
}

void EchoKeys(platform::Terminal& terminal, Frame& frame) {
  std::string history;
  Line(frame, kKeysRow, "Keys:");
  Line(frame, kLastRow, "Last:");
  Line(frame, kStatusRow, "Ready");
  while (true) {
    terminal.Present(frame);
    const auto key = terminal.ReadKey(std::nullopt);
    if (!key) continue;
    // Tested before the history is touched, so "q" ends the loop without being echoed.
    if (*key == Key::Character('q')) return;
    const std::string codes = Codes(*key);
    history += (history.empty() ? "" : " | ") + codes;
    // "Keys: " takes 6 of the 70 columns, which leaves 64. The oldest characters go first, even in
    // the middle of a code; otherwise Line would cut off the newest keys.
    if (history.size() > kTextWidth - 6) history.erase(0, history.size() - (kTextWidth - 6));
    Line(frame, kKeysRow, "Keys: " + history);
    Line(frame, kLastRow, "Last: " + codes);
    // Comes after the echo, so the first frame Work presents already shows the "w".
    if (*key == Key::Character('w')) Work(terminal, frame);
  }
}

int Run(bool sleepForever) {
  platform::AnsiTerminal terminal;
  Frame frame = DrawBox();
  if (sleepForever) {
    Line(frame, kStatusRow, "Sleeping");
    terminal.Present(frame);
    while (true) terminal.Sleep(std::chrono::hours(1));
  }
  EchoKeys(terminal, frame);
  return 0;
}

}  // namespace
}  // namespace lineforge

int main(int argc, char** argv) {
  // Only the exact single argument counts; anything else on the command line ends with the usage
  // text and status 2.
  const bool sleepForever = argc == 2 && std::string_view(argv[1]) == "--sleep";
  if (argc > 2 || (argc == 2 && !sleepForever)) {
    std::fprintf(stderr, "usage: terminal_probe [--sleep]\n");
    return 2;
  }
  try {
    return lineforge::Run(sleepForever);
  } catch (const std::runtime_error& error) {
    // The terminal object is local to Run, so it has been destroyed before this message is
    // printed.
    std::fprintf(stderr, "terminal_probe: %s\n", error.what());
    return 2;
  }
}
