#pragma once
// The output module's line formatter as it is described, on the whole text
// of a line at once: expanded character by character, numbered, then
// wrapped. The streaming formatter, whatever pieces a line comes in, must
// give exactly these rows, in the tests and in the fuzzers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/output_settings.hpp"

namespace lineforge::testing {

inline std::string ExpandedByCharacter(std::string_view line, const output::OutputSettings& settings, bool screen) {
  std::string out;
  for (const char c : line) {
    const auto code = static_cast<unsigned char>(c);
    if (settings.codesInBrackets && code < 32) {
      out += "[" + std::to_string(code) + "]";
    } else if (c == '\t') {
      out += std::string(static_cast<std::size_t>(settings.tabSpaces), ' ');
    } else if (screen && c == '\f') {
      out += static_cast<char>(220);
    } else {
      out += c;
    }
  }
  return out;
}

// Rows of `firstWidth` (below 1: an empty first row), then of `width`.
inline std::vector<std::string> WrappedByDescription(const std::string& text, int firstWidth, int width) {
  std::vector<std::string> rows;
  std::size_t w = static_cast<std::size_t>(firstWidth);
  if (firstWidth < 1) {
    rows.emplace_back();
    if (text.empty()) return rows;
    w = static_cast<std::size_t>(width);
  }
  std::size_t start = 0;  // the remaining text begins here
  while (text.size() - start > w) {
    std::size_t cut = w;
    for (std::size_t position = w; position >= 2; --position) {
      if (text[start + position - 1] == ' ') {
        cut = position;
        break;
      }
    }
    rows.push_back(text.substr(start, cut));
    start += cut;
    w = static_cast<std::size_t>(width);
  }
  rows.push_back(text.substr(start));
  return rows;
}

inline bool NumberedByDescription(const std::string& expanded, const output::OutputSettings& settings) {
  return settings.numberLines && (!expanded.empty() || settings.numberEmptyLines);
}

// The rows on paper (the printer, the new file and the counting pass).
inline std::vector<std::string> FormattedByDescription(std::string_view line, std::int32_t number,
                                                       const output::OutputSettings& settings, char separator,
                                                       int width) {
  std::string text = ExpandedByCharacter(line, settings, false);
  if (NumberedByDescription(text, settings)) text = std::to_string(number) + "." + separator + text;
  return WrappedByDescription(text, width, width);
}

// The rows on the screen as "number|text": the number stands apart on the
// first row and leaves it less room.
inline std::vector<std::string> ScreenRowsByDescription(std::string_view line, std::int32_t number,
                                                        const output::OutputSettings& settings, int lineLength) {
  const std::string text = ExpandedByCharacter(line, settings, true);
  std::string label;
  if (NumberedByDescription(text, settings)) label = std::to_string(number) + ". ";
  std::vector<std::string> rows = WrappedByDescription(text, lineLength - static_cast<int>(label.size()), lineLength);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = (i == 0 ? label : "") + "|" + rows[i];
  return rows;
}

}  // namespace lineforge::testing
