/*
 * Keeps a frame of cells and a logical cursor, turns text and control codes into changes to them,
 * and hands the frame to the terminal. Glyphs from WriteText and WriteGlyphs go through PutGlyph;
 * wrapping and line ends meet in AdvanceRow, which scrolls when needed. AfterWrite counts writes
 * and at intervals runs Checkpoint, so a write can leave with EscapeToMainMenu. Blocking reads
 * instead note Esc in escapeHeld_ and throw once the read is over. The stored column may be 81, so
 * the frame gets its cursor through SyncCursorToFrame, which has to run before the frame is shown.
 */
#include "screen/text_screen.hpp"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "platform/errors.hpp"
#include "files/number_forms.hpp"

namespace lineforge::screen {

namespace {

using platform::Cell;
using platform::Key;
using platform::kScreenColumns;
using platform::kScreenRows;

constexpr double kTickMicroseconds = 1'000'000.0 / 18.2;
// A poll waits this long for a key, so a loop that polls does not spin.
constexpr auto kPollWait = std::chrono::milliseconds(5);
// Pauses are slept in slices so Esc cuts them short.
constexpr auto kPauseSlice = std::chrono::milliseconds(20);

platform::Duration TicksToDuration(double ticks) {
  // The cast drops fractions of a microsecond: one tick becomes 54,945.
  return platform::Duration(static_cast<std::int64_t>(ticks * kTickMicroseconds));
}

[[noreturn]] void BadArgument() { throw TrappedError{error::kBadArgument}; }

// The codes PutControl acts on. Others below 32, such as 8 or 27, are drawn as glyphs.
bool IsControl(std::uint8_t c) {
  switch (c) {
    case 7: case 9: case 10: case 11: case 12: case 13: case 28: case 29: case 30: case 31:
      return true;
    default:
      return false;
  }
}

}  // namespace

TextScreen::TextScreen(platform::Terminal& terminal) : terminal_(terminal) {
  for (auto& cell : frame_.cells) cell = Cell{' ', attribute_};
  SyncCursorToFrame();
}

// --- colours, cursor, viewport ---------------------------------------------

void TextScreen::SetColors(std::optional<int> foreground, std::optional<int> background) {
  ++changeCount_;
  // Both values are checked before either is stored, so a refused call leaves the colours as they
  // were.
  if (foreground && (*foreground < 0 || *foreground > 31)) BadArgument();
  if (background && (*background < 0 || *background > 7)) BadArgument();
  if (foreground) foreground_ = *foreground;
  if (background) background_ = *background;
  attribute_ = platform::MakeAttribute(foreground_, background_);
}

void TextScreen::MoveCursor(std::optional<int> row, std::optional<int> column, std::optional<bool> visible,
                            std::optional<int> start, std::optional<int> stop) {
  ++changeCount_;
  // All checks come before the first assignment, so a bad argument moves nothing. Row 25 is
  // allowed even when the viewport ends above it.
  if (row && *row != kScreenRows && (*row < viewportTop_ || *row > viewportBottom_)) BadArgument();
  if (column && (*column < 1 || *column > kScreenColumns)) BadArgument();
  if (start && (*start < 0 || *start > 7)) BadArgument();
  if (stop && (*stop < 0 || *stop > 7)) BadArgument();
  if (row) row_ = *row;
  if (column) column_ = *column;
  if (visible) frame_.cursorVisible = *visible;
  if (start) frame_.cursorStart = *start;
  if (stop) frame_.cursorStop = *stop;
  SyncCursorToFrame();
}

void TextScreen::SetViewport(int top, int bottom) {
  ++changeCount_;
  if (top < 1 || bottom > kScreenRows || top > bottom) BadArgument();
  viewportTop_ = top;
  viewportBottom_ = bottom;
  // The old row may lie outside the new viewport, so the cursor starts again at its top left.
  row_ = top;
  column_ = 1;
  SyncCursorToFrame();
}

void TextScreen::ClearViewport() {
  ++changeCount_;
  for (int row = viewportTop_; row <= viewportBottom_; ++row) FillRow(row, 1, kScreenColumns);
  row_ = viewportTop_;
  column_ = 1;
  SyncCursorToFrame();
  AfterWrite();
}

int TextScreen::CursorRow() const {
  // A hanging cursor is reported where the next glyph will land: after column 80 of row 5 that is
  // row 6, column 1. On the viewport's bottom row the number stays, since the scroll brings the
  // new line to that same row.
  if (column_ <= kScreenColumns) return row_;
  return row_ == viewportBottom_ || row_ == kScreenRows ? row_ : row_ + 1;
}

int TextScreen::CursorColumn() const { return column_ <= kScreenColumns ? column_ : 1; }

// --- writing -----------------------------------------------------------------

void TextScreen::WriteText(std::string_view text) {
  for (const char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    if (IsControl(code)) {
      PutControl(code);
    } else {
      PutGlyph(code);
    }
  }
  // The cursor is synchronised first because AfterWrite may present the frame.
  SyncCursorToFrame();
  AfterWrite();
}

void TextScreen::WriteLine(std::string_view text) {
  WriteText(text);
  LineEnd();
  SyncCursorToFrame();
}

void TextScreen::WriteGlyphs(std::string_view text) {
  for (const char c : text) PutGlyph(static_cast<std::uint8_t>(c));
  SyncCursorToFrame();
  AfterWrite();
}

void TextScreen::WriteNumber(std::int64_t value) { WriteText(files::NumberForm(value)); }

void TextScreen::WriteAt(int row, int column, std::string_view text) {
  MoveCursor(row, column);
  WriteText(text);
}

std::string TextScreen::RowText(int row) const {
  std::string text;
  text.reserve(kScreenColumns);
  for (int column = 1; column <= kScreenColumns; ++column) {
    text.push_back(static_cast<char>(frame_.At(row, column).character));
  }
  return text;
}

void TextScreen::PutGlyph(std::uint8_t character) {
  ++changeCount_;
  // The wrap waits for the next glyph. Filling column 80 of the bottom row therefore leaves
  // column_ at 81 and does not scroll until more text comes.
  if (column_ > kScreenColumns) {
    column_ = 1;
    AdvanceRow();
  }
  frame_.At(row_, column_) = Cell{character, attribute_};
  ++column_;
}

void TextScreen::PutControl(std::uint8_t control) {
  ++changeCount_;
  switch (control) {
    case 7:
      Beep();
      break;
    case 9:
      // Writes at least one blank and stops at columns 9, 17 and so on. From column 75 it fills up
      // to column 80, where the hanging cursor counts as column 1 and ends the loop.
      do {
        PutGlyph(' ');
      } while ((CursorColumn() - 1) % 8 != 0);
      break;
    case 10:
    case 13:
      // Each of the two codes ends a line, so a CR LF pair advances two rows.
      LineEnd();
      break;
    case 11:
      row_ = viewportTop_;
      column_ = 1;
      break;
    case 12:
      ClearViewport();
      break;
    case 28:
      // Moves right without writing. Past column 80 it goes to the next row, but it never scrolls:
      // on the viewport's bottom row or row 25 it stays at column 80.
      if (column_ < kScreenColumns) {
        ++column_;
      } else if (row_ != viewportBottom_ && row_ < kScreenRows) {
        ++row_;
        column_ = 1;
      } else {
        column_ = kScreenColumns;
      }
      break;
    case 29:
      // A hanging cursor first comes back to column 80; from column 1 the move goes to column 80
      // of the row above, unless this is the viewport's top row.
      if (column_ > kScreenColumns) {
        column_ = kScreenColumns;
      } else if (column_ > 1) {
        --column_;
      } else if (row_ != viewportTop_ && row_ > 1) {
        --row_;
        column_ = kScreenColumns;
      }
      break;
    case 30:
      if (row_ > viewportTop_) --row_;
      break;
    case 31:
      if (row_ < viewportBottom_) ++row_;
      break;
    default:
      break;
  }
}

void TextScreen::LineEnd() {
  ++changeCount_;
  column_ = 1;
  AdvanceRow();
}

// The next row, scrolling the viewport on its bottom row. Below the viewport
// (row 25 of the usual one) the cursor moves down without scrolling.
void TextScreen::AdvanceRow() {
  // On row 25 below the viewport neither branch applies: the row stays, and later text overwrites
  // it.
  if (row_ == viewportBottom_) {
    ScrollViewportUp();
  } else if (row_ < kScreenRows) {
    ++row_;
  }
}

void TextScreen::ScrollViewportUp() {
  auto* cells = frame_.cells.data();
  const auto rowStart = [&](int row) { return cells + (row - 1) * kScreenColumns; };
  // The ranges overlap, which a forward copy allows because the target starts before the source.
  // In a viewport of one row the range is empty and the row is only blanked.
  std::copy(rowStart(viewportTop_ + 1), rowStart(viewportBottom_ + 1), rowStart(viewportTop_));
  FillRow(viewportBottom_, 1, kScreenColumns);
  // ReadLineEchoed uses this count to find echoed characters that have moved up.
  ++scrollCount_;
}

void TextScreen::FillRow(int row, int first, int last) {
  for (int column = first; column <= last; ++column) frame_.At(row, column) = Cell{' ', attribute_};
}

void TextScreen::SyncCursorToFrame() {
  frame_.cursorRow = CursorRow();
  frame_.cursorColumn = CursorColumn();
}

void TextScreen::Checkpoint() {
  // Reset before anything can throw, so the next checkpoint is a full interval away.
  writesSinceCheckpoint_ = 0;
  terminal_.Present(frame_);
  if (terminal_.EscapePressed()) throw EscapeToMainMenu{};
}

void TextScreen::OverwriteInPlace(int row, int column, std::string_view text) {
  // The whole text must fit, since the loop below steps through adjacent cells and would run into
  // the next row. Ten characters at column 71 just fit.
  if (row < 1 || row > kScreenRows || column < 1 || column + static_cast<int>(text.size()) - 1 > kScreenColumns) {
    BadArgument();
  }
  Cell* cell = &frame_.At(row, column);
  for (const char c : text) *cell++ = Cell{static_cast<std::uint8_t>(c), attribute_};
  AfterWrite();
}

void TextScreen::Present() {
  SyncCursorToFrame();
  terminal_.Present(frame_);
}

// --- keyboard ------------------------------------------------------------------

Key TextScreen::NextKey() {
  for (;;) {
    // A key kept by PauseUnlessKey was typed earlier, so it is handed out before the terminal is
    // asked.
    auto key = std::exchange(keptKey_, std::nullopt);
    if (!key) key = terminal_.ReadKey(std::nullopt);
    if (!key) continue;
    if (!key->extended && key->code == platform::kEscape) {
      // Only remembered here: the read goes on to the next key, and the caller throws through
      // ThrowIfEscapeHeld.
      escapeHeld_ = true;
      continue;
    }
    return *key;
  }
}

void TextScreen::ThrowIfEscapeHeld() {
  if (!escapeHeld_) return;
  escapeHeld_ = false;
  // The key that ended the read may have been an extended one; its scan code must not turn up in
  // the next read.
  pendingScanCode_.reset();
  throw EscapeToMainMenu{};
}

std::uint8_t TextScreen::ReadKey() {
  if (pendingScanCode_) {
    const auto scan = *pendingScanCode_;
    pendingScanCode_.reset();
    return scan;
  }
  Present();
  const Key key = NextKey();
  // The first call returns 0 and stores the scan code, which the next call returns without
  // touching the terminal.
  if (key.extended) pendingScanCode_ = key.code;
  ThrowIfEscapeHeld();
  return key.extended ? 0 : key.code;
}

std::uint8_t TextScreen::ReadOneKey() {
  const std::uint8_t code = ReadKey();
  pendingScanCode_.reset();
  return code;
}

std::string TextScreen::PollKey() {
  // The second half of an extended key that ReadKey began; it comes alone, without the leading 0.
  if (pendingScanCode_) {
    const auto scan = *pendingScanCode_;
    pendingScanCode_.reset();
    return std::string(1, static_cast<char>(scan));
  }
  Present();
  auto key = std::exchange(keptKey_, std::nullopt);
  if (!key) key = terminal_.ReadKey(std::chrono::duration_cast<platform::Duration>(kPollWait));
  if (!key) return {};
  if (!key->extended && key->code == platform::kEscape) throw EscapeToMainMenu{};
  if (key->extended) return std::string{'\0', static_cast<char>(key->code)};
  return std::string(1, static_cast<char>(key->code));
}

void TextScreen::DropTypeAhead() {
  const bool keptEscape = std::exchange(keptKey_, std::nullopt) == Key::Character(platform::kEscape);
  // The terminal is asked first, so its waiting keys are dropped even when the kept key was Esc.
  if (terminal_.DropTypeAhead() || keptEscape) throw EscapeToMainMenu{};
}

// Typed characters are echoed as glyphs (one cell each, so Backspace can
// take any of them back); Backspace removes the last one; Enter ends.
// Extended keys are ignored. The cursor shows where the next character goes
// while the line is typed, whatever the caller left; afterwards it is shown
// or hidden as before.
std::string TextScreen::ReadLineEchoed(std::size_t maxLength) {
  struct EchoPosition {
    int row;
    int column;
    long scrolls;
  };
  // Restores the cursor's visibility and ends the blocking state on every way out, exceptions
  // included. While blockingRead_ is set, AfterWrite makes no checkpoint, so echoing cannot throw
  // in the middle of a line.
  struct WhileTyping {
    TextScreen& screen;
    bool cursorWasVisible;
    explicit WhileTyping(TextScreen& s) : screen(s), cursorWasVisible(s.frame_.cursorVisible) {
      screen.frame_.cursorVisible = true;
      screen.blockingRead_ = true;
    }
    ~WhileTyping() {
      screen.frame_.cursorVisible = cursorWasVisible;
      screen.blockingRead_ = false;
    }
    WhileTyping(const WhileTyping&) = delete;
    WhileTyping& operator=(const WhileTyping&) = delete;
  };
  std::string text;
  std::vector<EchoPosition> positions;
  const WhileTyping typing(*this);
  Present();
  for (;;) {
    const Key key = NextKey();
    if (key.extended) continue;
    if (key.code == platform::kEnter) break;
    if (key.code == platform::kBackspace) {
      if (text.empty()) continue;
      text.pop_back();
      const EchoPosition at = positions.back();
      positions.pop_back();
      // Each scroll since the character was typed moved it up a row: typed on row 24 with two
      // scrolls after it, it is now on row 22. One that scrolled out of view is clamped to the
      // viewport's top row.
      const int row = std::max(viewportTop_, at.row - static_cast<int>(scrollCount_ - at.scrolls));
      row_ = row;
      column_ = at.column;
      PutGlyph(' ');
      // PutGlyph moved the cursor on, so it is set back for the next character.
      row_ = row;
      column_ = at.column;
    } else if (key.code != 0 && text.size() < maxLength) {
      // The pending wrap is done here rather than in PutGlyph, so the recorded position is the
      // cell the character really gets, not column 81.
      if (column_ > kScreenColumns) {
        column_ = 1;
        AdvanceRow();
      }
      positions.push_back({row_, column_, scrollCount_});
      text.push_back(static_cast<char>(key.code));
      PutGlyph(key.code);
    }
    Present();
  }
  return text;
}

std::string TextScreen::InputLine(std::string_view prompt, bool stayOnLine, std::size_t maxLength) {
  WriteText(prompt);
  std::string text = ReadLineEchoed(maxLength);
  if (!stayOnLine) LineEnd();
  SyncCursorToFrame();
  // Thrown only after the line end, so the typed text is discarded but the cursor is in order.
  ThrowIfEscapeHeld();
  return text;
}

namespace {
// The one field of a typed line, or nothing when more than blanks follow it.
std::optional<std::string> ParseField(std::string_view line) {
  const auto start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::string();
  line.remove_prefix(start);
  std::string_view field;
  std::string_view rest;
  if (line.front() == '"') {
    const auto close = line.find('"', 1);
    // A quoted field keeps its commas and blanks; without a closing quote it runs to the end of
    // the line.
    field = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    rest = close == std::string_view::npos ? std::string_view() : line.substr(close + 1);
  } else {
    const auto comma = line.find(',');
    field = line.substr(0, comma);
    // The comma stays in the rest, so even "12," is refused, while "12  " gives "12".
    rest = comma == std::string_view::npos ? std::string_view() : line.substr(comma);
    const auto end = field.find_last_not_of(' ');
    field = end == std::string_view::npos ? std::string_view() : field.substr(0, end + 1);
  }
  if (rest.find_first_not_of(' ') != std::string_view::npos) return std::nullopt;
  return std::string(field);
}
}  // namespace

std::string TextScreen::InputField(std::string_view prompt, bool questionMark, bool stayOnLine) {
  for (;;) {
    WriteText(prompt);
    if (questionMark) WriteText("? ");
    const std::string line = ReadLineEchoed();
    if (!stayOnLine) LineEnd();
    SyncCursorToFrame();
    ThrowIfEscapeHeld();
    if (auto field = ParseField(line)) return *field;
    // The cursor is still behind the typed text in this case, so the message needs a line end
    // first.
    if (stayOnLine) LineEnd();
    WriteLine("Redo from start");
  }
}

// --- sound and time --------------------------------------------------------------

void TextScreen::Tone(int hertz, double ticks) {
  Present();
  terminal_.Tone(hertz, TicksToDuration(ticks));
}

void TextScreen::Pause(double ticks) {
  Present();
  auto remaining = TicksToDuration(ticks);
  const auto slice = std::chrono::duration_cast<platform::Duration>(kPauseSlice);
  while (remaining.count() > 0) {
    // One tick is slept as 20, 20 and about 15 milliseconds, with a look for Esc after each slice.
    const auto step = std::min(remaining, slice);
    terminal_.Sleep(step);
    remaining -= step;
    if (terminal_.EscapePressed()) throw EscapeToMainMenu{};
  }
}

bool TextScreen::PauseUnlessKey(double ticks) {
  Present();
  // With a key already kept there is no wait at all, and the answer is true until some read takes
  // that key.
  if (!keptKey_) keptKey_ = terminal_.ReadKey(TicksToDuration(ticks));
  if (!keptKey_) return false;
  if (!keptKey_->extended && keptKey_->code == platform::kEscape) {
    // Removed before the throw, or the next read would meet the same Esc again.
    keptKey_.reset();
    throw EscapeToMainMenu{};
  }
  return true;
}

void TextScreen::Beep() { terminal_.Beep(); }

}  // namespace lineforge::screen
