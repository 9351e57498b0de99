#pragma once
// What the copy of the text manipulations holds, made the plain way, for
// the tests and the fuzzers: every line as the line reader gives it,
// trimmed on request, through its mode's step as one whole line, behind
// the leading spaces and followed by CR LF; one code 26 at the end.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cleaning/case_conversion.hpp"
#include "cleaning/punctuation.hpp"
#include "cleaning/text_manipulations.hpp"
#include "files/text.hpp"
#include "files/text_files.hpp"

namespace lineforge::testing {

// The lines of a file by the one line reader.
inline std::vector<std::string> LinesOfFile(std::string_view dosName) {
  files::TextReader reader(dosName);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

// The copy of those lines (leadingSpaces 0 to 80).
inline std::string ManipulatedLines(const std::vector<std::string>& lines,
                                    const cleaning::TextManipulationOptions& options) {
  std::string copy;
  for (const std::string& read : lines) {
    const std::string_view line = options.trimSpaces ? files::TrimBlanks(read) : std::string_view(read);
    copy.append(static_cast<std::size_t>(options.leadingSpaces), ' ');
    switch (options.manipulationMode) {
      case cleaning::kUpperCaseMode: copy += cleaning::UpperCaseLine(line, options); break;
      case cleaning::kPunctuationMode: copy += cleaning::CorrectPunctuation(line, options); break;
      default: copy += cleaning::WordStartLine(line, options); break;
    }
    copy += "\r\n";
  }
  return copy + "\x1A";
}

}  // namespace lineforge::testing
