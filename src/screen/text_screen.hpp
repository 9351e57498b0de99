#pragma once
// The 25 x 80 text screen every module writes on: cells, current colours, a
// cursor that may hang behind column 80, a scrolling viewport, the keyboard
// (keys, line input, field input), tones, pauses and the bell.
//
// The screen knows nothing of terminals: it hands its frame to a
// platform::Terminal, which shows it.
//
// Esc: a lone Esc never reaches a caller. It throws EscapeToMainMenu at the
// screen's checkpoints: in PollKey and Pause, in writes made while no
// blocking read waits (so a file loop that rewrites its progress row notices
// Esc at once), and right after a blocking read (ReadKey, InputLine,
// InputField) completes — the read ends with the next key (or Enter) and its
// result is never acted on.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal.hpp"

namespace lineforge::screen {

struct EscapeToMainMenu {};

class TextScreen {
 public:
  static constexpr std::size_t kMaxLineInput = 255;

  explicit TextScreen(platform::Terminal& terminal);

  // --- colours, cursor, viewport -------------------------------------------
  // Foreground 0 to 31 (16 to 31 blink), background 0 to 7; a left-out value
  // stays. Anything else is error 5.
  void SetColors(std::optional<int> foreground, std::optional<int> background = std::nullopt);
  // A left-out row keeps the stored row (also while the cursor hangs). Rows
  // outside the viewport (row 25 excepted) and columns outside 1 to 80 are
  // error 5. start/stop are the cursor's scan lines (0 to 7).
  void MoveCursor(std::optional<int> row, std::optional<int> column = std::nullopt,
                  std::optional<bool> visible = std::nullopt, std::optional<int> start = std::nullopt,
                  std::optional<int> stop = std::nullopt);
  // The cursor shown as a full block where the program waits for a menu key.
  void ShowBlockCursor(int row, int column) { MoveCursor(row, column, true, 0, 7); }
  void SetViewport(int top, int bottom);
  void ClearViewport();

  int CursorRow() const;
  int CursorColumn() const;
  int ViewportTop() const { return viewportTop_; }
  int ViewportBottom() const { return viewportBottom_; }
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }

  // --- writing ---------------------------------------------------------------
  void WriteText(std::string_view text);
  void WriteLine(std::string_view text = {});
  // Every byte as its glyph, one cell each: codes that are controls for
  // WriteText (tab, line feed, form feed, ...) show their pictures here. For
  // the bytes of a file.
  void WriteGlyphs(std::string_view text);
  void WriteNumber(std::int64_t value);
  // MoveCursor(row, column) and WriteText(text): the positioned write most
  // screens are made of.
  void WriteAt(int row, int column, std::string_view text);

  // --- keyboard ----------------------------------------------------------------
  // Blocks for a key: a character, or 0 for an extended key whose scan code
  // the next call gives.
  std::uint8_t ReadKey();
  // One whole key as one code: an extended key gives 0 and its scan code is
  // dropped. For "one key" questions, so a stray arrow key cannot answer the
  // question after them too.
  std::uint8_t ReadOneKey();
  // "" when no key waits, one character, or 0 and the scan code.
  std::string PollKey();
  // At most `maxLength` characters are taken (255 unless a caller has less room).
  std::string InputLine(std::string_view prompt, bool stayOnLine, std::size_t maxLength = kMaxLineInput);
  std::string InputField(std::string_view prompt, bool questionMark, bool stayOnLine);
  // Drops the keys typed ahead and not read yet (the second code of an
  // extended key already read stays). An Esc among them is acted on at
  // once: EscapeToMainMenu.
  void DropTypeAhead();

  // --- sound and time ----------------------------------------------------------
  // Durations in clock ticks of 1/18.2 second; fractions are allowed.
  void Tone(int hertz, double ticks);
  void Pause(double ticks);
  // A pause that ends early when a key is typed; the key stays for the next
  // read. True when a key is waiting.
  bool PauseUnlessKey(double ticks);
  void Beep();

  // --- reading back ------------------------------------------------------------
  const platform::Frame& frame() const { return frame_; }
  platform::Cell CellAt(int row, int column) const { return frame_.At(row, column); }
  // The 80 characters of a row.
  std::string RowText(int row) const;

  // Shows the current frame on the terminal now (before a long computation
  // that writes nothing, for example).
  void Present();
  // --- for the progress row ---------------------------------------------------
  // Counts every change of cells, cursor, colours or viewport: a text found
  // unchanged since can be updated in place.
  std::uint64_t ChangeCount() const { return changeCount_; }
  // Replaces characters on one row (the text must fit on it) in the current
  // colours, without moving the cursor and without counting as a change;
  // like any write it is a checkpoint for Esc.
  void OverwriteInPlace(int row, int column, std::string_view text);
  // One character of a cell whose colours stay, for the commonest update of
  // all: the last digit of a line number. The position must be on the screen.
  void ReplaceCharacterInPlace(int row, int column, char character) {
    frame_.At(row, column).character = static_cast<std::uint8_t>(character);
    AfterWrite();
  }

  // For long work that writes nothing to the screen: offers the frame to the
  // terminal and throws EscapeToMainMenu when Esc was pressed. Cheap enough
  // to call every few thousand lines.
  void Checkpoint();

 private:
  void PutGlyph(std::uint8_t character);
  void PutControl(std::uint8_t control);
  void LineEnd();
  void AdvanceRow();
  void ScrollViewportUp();
  void FillRow(int row, int first, int last);
  // A write is cheap; looking at the terminal is not. Every so many writes
  // the frame is offered to the terminal and Esc is looked for.
  static constexpr int kWritesPerCheckpoint = 16;
  void AfterWrite() {
    if (blockingRead_) return;
    if (++writesSinceCheckpoint_ >= kWritesPerCheckpoint) Checkpoint();
  }
  void SyncCursorToFrame();

  platform::Key NextKey();  // blocking; an Esc is remembered, not returned
  void ThrowIfEscapeHeld();
  std::string ReadLineEchoed(std::size_t maxLength = kMaxLineInput);

  platform::Terminal& terminal_;
  platform::Frame frame_;
  int foreground_ = 7;
  int background_ = 0;
  std::uint8_t attribute_ = platform::MakeAttribute(7, 0);
  int row_ = 1;
  int column_ = 1;  // 81: hanging behind column 80
  int viewportTop_ = 1;
  int viewportBottom_ = 24;
  long scrollCount_ = 0;
  std::uint64_t changeCount_ = 0;  // lets line input find its echo after a scroll
  int writesSinceCheckpoint_ = 0;
  bool blockingRead_ = false;
  bool escapeHeld_ = false;
  std::optional<std::uint8_t> pendingScanCode_;
  std::optional<platform::Key> keptKey_;  // typed during PauseUnlessKey
};

}  // namespace lineforge::screen
