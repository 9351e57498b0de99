#pragma once
// Reading a screen back in tests: rows as UTF-8 text, colours by position.

#include <string>

#include "platform/cp437.hpp"
#include "screen/text_screen.hpp"

namespace lineforge::testing {

// `length` characters of a row from `column`, as UTF-8.
inline std::string TextAt(const screen::TextScreen& screen, int row, int column, int length) {
  return platform::Utf8FromCp437(screen.RowText(row).substr(static_cast<std::size_t>(column - 1),
                                                            static_cast<std::size_t>(length)));
}

// The whole row as UTF-8, trailing blanks removed.
inline std::string Row(const screen::TextScreen& screen, int row) {
  std::string text = screen.RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return platform::Utf8FromCp437(text);
}

struct Colours {
  int foreground;  // 0 to 15, plus 16 when blinking
  int background;
  friend bool operator==(const Colours&, const Colours&) = default;
};

inline Colours ColoursAt(const screen::TextScreen& screen, int row, int column) {
  const auto attribute = screen.CellAt(row, column).attribute;
  return {platform::ForegroundOf(attribute) + (platform::BlinksOf(attribute) ? 16 : 0),
          platform::BackgroundOf(attribute)};
}

inline std::ostream& operator<<(std::ostream& out, const Colours& c) {
  return out << "{" << c.foreground << " on " << c.background << "}";
}

}  // namespace lineforge::testing
