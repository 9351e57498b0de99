#pragma once
// The title block the dialogues of this folder open with, and the
// column-positioned writes and questions they are made of.

#include <string_view>

#include "screen/prompts.hpp"
#include "files/text.hpp"
#include "screen/text_screen.hpp"

namespace lineforge::reformat {

using screen::AskAt;
using screen::KeyAt;
using screen::LineAt;
using screen::NumberAt;

// Rows 3 to 5 as a band in the current colours, the title on row 4, and a
// frame around it.
inline void DrawTitleBlock(screen::TextScreen& screen, int titleColumn, std::string_view title, int frameWidth) {
  screen.MoveCursor(3, 1);
  screen.WriteLine(files::Blanks(80));
  screen.MoveCursor(4, titleColumn);
  screen.WriteLine(title);
  screen.MoveCursor(5, 1);
  screen.WriteText(files::Blanks(80));
  screen::DrawFrame(screen, 3, 5, frameWidth);
}

}  // namespace lineforge::reformat
