#pragma once
// The positioned writes and questions the dialogues of this folder are made
// of: a text or a question that starts at a given column of the cursor's
// row, and the title block their screens open with.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/prompts.hpp"
#include "screen/text.hpp"
#include "screen/text_screen.hpp"

namespace lineforge::reformat {

// The text from `column` of the cursor's row, and a line end.
inline void LineAt(screen::TextScreen& screen, int column, std::string_view text) {
  screen.MoveCursor(std::nullopt, column);
  screen.WriteLine(text);
}

// A yes/no question from `column`, answered on the same row.
inline int AskAt(screen::TextScreen& screen, int column, std::string_view question, int mode) {
  screen.MoveCursor(std::nullopt, column);
  screen.WriteText(question);
  return screen::AskYesNo(screen, mode);
}

// One key, in upper case, after a prompt from `column`.
inline char KeyAt(screen::TextScreen& screen, int column, std::string_view prompt) {
  screen.MoveCursor(std::nullopt, column);
  screen.WriteText(prompt);
  return screen::UpperAscii(static_cast<char>(screen.ReadOneKey()));
}

// A number question from `column`: the typed digits as a 16-bit value.
inline std::int16_t NumberAt(screen::TextScreen& screen, int column, std::string_view question) {
  screen.MoveCursor(std::nullopt, column);
  screen.WriteText(question);
  return screen::ReadNumber(screen);
}

// Rows 3 to 5 as a band in the current colours, the title on row 4, and a
// frame around it.
inline void DrawTitleBlock(screen::TextScreen& screen, int titleColumn, std::string_view title, int frameWidth) {
  screen.MoveCursor(3, 1);
  screen.WriteLine(screen::Blanks(80));
  screen.MoveCursor(4, titleColumn);
  screen.WriteLine(title);
  screen.MoveCursor(5, 1);
  screen.WriteText(screen::Blanks(80));
  screen::DrawFrame(screen, 3, 5, frameWidth);
}

}  // namespace lineforge::reformat
