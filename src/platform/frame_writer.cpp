/*
 * Builds the terminal output for a frame by comparing it with the one before. Render collects cell
 * output first and cursor output second, then wraps both in one synchronized update. DrawCell and
 * PlaceCursor share the fields that record the terminal's position, colours and cursor state, and
 * each helper sends a sequence only when its field differs. Those fields must therefore change
 * together with the bytes sent, and the caller must write every result, in order.
 */
#include "platform/frame_writer.hpp"

#include <algorithm>

#include "platform/cp437.hpp"

namespace lineforge::platform {

namespace {

constexpr std::string_view kBeginSynchronized = "\x1B[?2026h";
constexpr std::string_view kEndSynchronized = "\x1B[?2026l";
constexpr std::string_view kHideCursor = "\x1B[?25l";
constexpr std::string_view kShowCursor = "\x1B[?25h";

// DOS numbers colours blue-green-red from bit 0, ANSI red-green-blue.
constexpr int AnsiColour(int dosColour) {
  // Swaps bits 0 and 2 and keeps bit 1: blue 1 becomes 4, red 4 becomes 1, and 6 becomes 3.
  return ((dosColour & 1) << 2) | (dosColour & 2) | ((dosColour & 4) >> 2);
}

void AppendNumber(std::string& out, int value) { out += std::to_string(value); }

bool IsBlock(const Frame& frame) { return frame.cursorStart == 0 && frame.cursorStop == 7; }

}  // namespace

std::string SgrForAttribute(std::uint8_t attribute) {
  const int foreground = ForegroundOf(attribute);
  // Bright foregrounds as 90-97: "bold" would change the font on many terminals.
  const int foregroundCode = (foreground < 8 ? 30 : 90) + AnsiColour(foreground & 7);
  std::string out = "\x1B[0;";
  AppendNumber(out, foregroundCode);
  out += ';';
  AppendNumber(out, 40 + AnsiColour(BackgroundOf(attribute)));
  if (BlinksOf(attribute)) out += ";5";
  out += 'm';
  return out;
}

FrameWriter::FrameWriter(CursorShapeDialect dialect) : dialect_(dialect) {}

void FrameWriter::Invalidate() {
  // The values set here equal no real position, attribute or cursor state, so the next comparison
  // with each one fails and its sequence is sent again.
  screenKnown_ = false;
  row_ = 0;
  column_ = 0;
  attribute_ = -1;
  cursorVisible_ = -1;
  cursorBlock_ = -1;
}

std::string FrameWriter::Render(const Frame& next) {
  std::string cells;
  const bool full = !screenKnown_ || !last_;
  if (full) {
    Invalidate();
    // The clear does not move the cursor; with the position unknown, the first cell gets an
    // absolute move.
    cells += "\x1B[0m\x1B[2J";  // a bigger terminal shows nothing beside the frame
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = next.At(row, column);
      // The full test comes first because last_ may still be empty.
      if (full || cell != last_->At(row, column)) DrawCell(cells, row, column, cell);
    }
  }

  // An unknown visibility (-1) counts as visible. Recording 0 makes PlaceCursor show the cursor
  // again if the frame wants it.
  const bool hideWhileDrawing = !cells.empty() && cursorVisible_ != 0;
  if (hideWhileDrawing) cursorVisible_ = 0;
  std::string cursor;
  PlaceCursor(cursor, next);
  last_ = next;
  screenKnown_ = true;
  // An unchanged frame yields no bytes, not even an empty synchronized pair.
  if (cells.empty() && cursor.empty()) return {};

  std::string out;
  out.reserve(cells.size() + cursor.size() + 32);
  out += kBeginSynchronized;
  if (hideWhileDrawing) out += kHideCursor;
  out += cells;
  out += cursor;
  out += kEndSynchronized;
  return out;
}

void FrameWriter::DrawCell(std::string& out, int row, int column, const Cell& cell) {
  MoveTo(out, row, column);
  SetAttribute(out, cell.attribute);
  AppendGlyphUtf8(out, cell.character);
  // After the last column the terminal's cursor waits to wrap (or stays put
  // in a wider window): its position is best not relied on.
  column_ = column < kScreenColumns ? column + 1 : 0;
}

void FrameWriter::MoveTo(std::string& out, int row, int column) {
  if (row_ == row && column_ == column) return;
  // Moves right within a row by a relative step: from column 11 to 15 sends a count of 4, and to
  // 12 no count, which means 1. Moves to the left, to another row or from an unknown column are
  // absolute.
  if (row_ == row && column_ != 0 && column > column_) {
    out += "\x1B[";
    if (column - column_ > 1) AppendNumber(out, column - column_);
    out += 'C';
  } else {
    out += "\x1B[";
    AppendNumber(out, row);
    out += ';';
    AppendNumber(out, column);
    out += 'H';
  }
  row_ = row;
  column_ = column;
}

void FrameWriter::SetAttribute(std::string& out, std::uint8_t attribute) {
  if (attribute_ == attribute) return;
  out += SgrForAttribute(attribute);
  attribute_ = attribute;
}

void FrameWriter::PlaceCursor(std::string& out, const Frame& next) {
  // Clamped so that the recorded position is one the terminal can really take.
  MoveTo(out, std::clamp(next.cursorRow, 1, kScreenRows), std::clamp(next.cursorColumn, 1, kScreenColumns));
  const int block = IsBlock(next) ? 1 : 0;
  if (cursorBlock_ != block) {
    if (dialect_ == CursorShapeDialect::kLinuxConsole) {
      out += block ? "\x1B[?6c" : "\x1B[?2c";
    } else {
      out += block ? "\x1B[1 q" : "\x1B[3 q";  // blinking, as a DOS cursor
    }
    cursorBlock_ = block;
  }
  // Comes last so the cursor reappears only once its place and shape are set.
  const int visible = next.cursorVisible ? 1 : 0;
  if (cursorVisible_ != visible) {
    out += visible ? kShowCursor : kHideCursor;
    cursorVisible_ = visible;
  }
}

}  // namespace lineforge::platform
