#pragma once
// The progress text a module rewrites for every line it works on, such as
// "Working on file <NOTES.TXT> : Line # 12 ". One write per line: the text
// before the number, the number in number form, and the text after it.

#include <cstdint>
#include <string>

#include "screen/text_screen.hpp"

namespace lineforge::screen {

class ProgressRow {
 public:
  enum class Blanking {
    kNone,        // only the text is rewritten
    kWholeRow,    // the row is blanked from column 1 first, for every line
  };

  ProgressRow(TextScreen& screen, int row, int column, std::string before, std::string after = {},
              Blanking blanking = Blanking::kNone);

  // Shows the number (cursor hidden). Cheap: it runs once per line of a file.
  void Show(std::int32_t number);

 private:
  TextScreen& screen_;
  int row_;
  int column_;
  std::size_t beforeLength_;
  std::string after_;
  Blanking blanking_;
  std::string text_;
};

}  // namespace lineforge::screen
