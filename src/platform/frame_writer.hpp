#pragma once
// Turns frames into the bytes that show them on an ANSI terminal.
//
// It remembers the last frame it rendered and writes only what changed:
// cursor moves only where the changed cells are not adjacent, colours only
// when the attribute changes, glyphs as UTF-8. Each result is one frame in
// synchronized-output mode, so a terminal that knows the mode shows it at
// once; the cursor is hidden while cells are drawn.

#include <optional>
#include <string>

#include "platform/terminal.hpp"

namespace lineforge::platform {

// How the terminal takes a cursor shape: DECSCUSR (`CSI n SP q`) almost
// everywhere, the Linux console its own `CSI ? n c`.
enum class CursorShapeDialect { kDecscusr, kLinuxConsole };

class FrameWriter {
 public:
  explicit FrameWriter(CursorShapeDialect dialect = CursorShapeDialect::kDecscusr);

  // The bytes that change the screen from the last rendered frame to `next`
  // (everything, with a clear, the first time and after Invalidate). Empty
  // when nothing changed. Remembers `next`.
  std::string Render(const Frame& next);

  // What the terminal shows is unknown (resized, cleared, taken back after a
  // stop): the next Render draws the whole frame.
  void Invalidate();

  // The last rendered frame, kept across Invalidate so it can be drawn again.
  const std::optional<Frame>& Last() const { return last_; }

 private:
  void MoveTo(std::string& out, int row, int column);
  void SetAttribute(std::string& out, std::uint8_t attribute);
  void DrawCell(std::string& out, int row, int column, const Cell& cell);
  void PlaceCursor(std::string& out, const Frame& next);

  const CursorShapeDialect dialect_;
  std::optional<Frame> last_;
  bool screenKnown_ = false;
  // What the terminal is known to be in; 0 or -1 is unknown.
  int row_ = 0;
  int column_ = 0;
  int attribute_ = -1;
  int cursorVisible_ = -1;
  int cursorBlock_ = -1;
};

// The SGR sequence that sets a DOS attribute, with a reset so no earlier
// state leaks: "\x1B[0;34;47m" and so on.
std::string SgrForAttribute(std::uint8_t attribute);

}  // namespace lineforge::platform
