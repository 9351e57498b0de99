#pragma once
// What the text screen needs of a terminal: show a frame of cells, deliver
// keys in the DOS form, sound the bell and tones, and wait.
//
// The real one is AnsiTerminal; tests use a scripted one.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace lineforge::platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// A cell: one code page 437 character and a DOS attribute byte
// (bits 0-3 foreground, bits 4-6 background, bit 7 blink).
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

constexpr std::uint8_t MakeAttribute(int foreground, int background) {
  // Foregrounds 16 to 31 are 0 to 15 blinking.
  const int blink = foreground >= 16 ? 0x80 : 0;
  return static_cast<std::uint8_t>(blink | ((background & 0x07) << 4) | (foreground & 0x0F));
}
constexpr int ForegroundOf(std::uint8_t attribute) { return attribute & 0x0F; }
constexpr int BackgroundOf(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }
constexpr bool BlinksOf(std::uint8_t attribute) { return (attribute & 0x80) != 0; }

struct Frame {
  std::array<Cell, kScreenRows * kScreenColumns> cells{};
  int cursorRow = 1;     // 1 to 25
  int cursorColumn = 1;  // 1 to 80 (a hanging cursor is shown at 80)
  bool cursorVisible = true;
  int cursorStart = 6;  // scan lines 0 to 7: 0..7 is a full block, 6..7 an underline
  int cursorStop = 7;

  Cell& At(int row, int column) { return cells[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)]; }
  const Cell& At(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)];
  }
  friend bool operator==(const Frame&, const Frame&) = default;
};

// A key in the DOS form: a character of code page 437, or an extended key
// (function, cursor, Alt+letter) given by its scan code.
struct Key {
  bool extended = false;
  std::uint8_t code = 0;  // the character, or the scan code when extended

  static constexpr Key Character(std::uint8_t c) { return {false, c}; }
  static constexpr Key Extended(std::uint8_t scan) { return {true, scan}; }
  friend bool operator==(const Key&, const Key&) = default;
};

inline constexpr std::uint8_t kEscape = 27;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kBackspace = 8;

// Scan codes of the extended keys the program tests for.
namespace scan {
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
}  // namespace scan

using Duration = std::chrono::microseconds;

// The terminal can no longer be read or written (its window or server went
// away without a hang-up signal reaching us). Nothing can be shown any
// more, not even an error message: the program ends.
struct TerminalLost : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Every operation may throw TerminalLost.
class Terminal {
 public:
  // Shows the frame. While the program works the terminal may show only some
  // of the frames it is given (a few dozen a second); it always shows the
  // latest one before it waits for a key. The frame stays valid and may be
  // read again until the next call.
  virtual void Present(const Frame& frame) = 0;

  // The next key; waits at most `waitAtMost` (forever when empty).
  // Gives nothing when no key came in time.
  virtual std::optional<Key> ReadKey(std::optional<Duration> waitAtMost) = 0;

  // Called often while the program works: true when the user has pressed a
  // lone Esc since the last call (the Esc, and every key typed before it, is
  // taken out of the input). Cheap: a terminal looks at its input only every
  // few milliseconds.
  virtual bool EscapePressed() = 0;

  // Drops every key typed but not read yet, those still in the terminal's
  // input included. True when an Esc was among them (dropped too: the
  // caller acts on it). For a refused key: what was typed behind it was
  // meant for screens that do not come.
  virtual bool DropTypeAhead() = 0;

  virtual void Beep() = 0;
  virtual void Tone(int hertz, Duration duration) = 0;
  virtual void Sleep(Duration duration) = 0;

  virtual ~Terminal() = default;
};

}  // namespace lineforge::platform
