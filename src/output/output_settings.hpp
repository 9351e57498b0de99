#pragma once
// The settings of one run of the output module (main-menu key 4), the
// corrections of what the user types, and the numbering of the lines that
// every pass over the ORIGINAL file shares: which counted-line number a line
// carries and whether it lies in the range to output.

#include <cstdint>

#include "files/line_loop.hpp"

namespace lineforge::output {

// All cleared when the module starts; the dialogue fills them.
struct OutputSettings {
  bool numberLines = false;
  bool numberEmptyLines = false;  // also count (and number) empty lines; off without numberLines
  bool codesInBrackets = false;   // every code below 32 as "[" code "]"
  std::int16_t tabSpaces = 0;     // blanks for one tab sign, 0 to 9
  std::int16_t lineLength = 80;   // most characters in one output row, 5 to 999
  bool limitRange = false;
  std::int32_t firstLine = 1;  // the range of counted-line numbers to output
  std::int32_t lastLine = 0;
};

inline constexpr std::int16_t kStandardLineLength = 80;
inline constexpr std::int16_t kDefaultMarkerCode = 92;  // "\"

// The tab width a key gives: "0" to "9" that number, any other key 8.
std::int16_t TabSpacesForKey(char key);
// A typed line length: below 1 gives 80, below 5 gives 5, above 999 gives 999.
std::int16_t CorrectedLineLength(std::int16_t typed);
// A typed marker code outside 32 to 255 gives 92.
std::int16_t CorrectedMarkerCode(std::int16_t typed);

// The range of counted lines to output. Without a limited range 1 to
// `countedLines`. With one, the typed values swapped when the first is the
// greater, then each raised to 1 and lowered to `countedLines`.
void SetRange(OutputSettings& settings, std::int32_t countedLines, std::int32_t typedFirst = 1,
              std::int32_t typedLast = 0);

// The counted-line number of each line of a pass. A line that is not empty
// counts one more, an empty one only with numberEmptyLines; an empty line
// that does not count carries the number before it (0 at the file's start).
class LineCounter {
 public:
  explicit LineCounter(const OutputSettings& settings) : countEmpty_(settings.numberEmptyLines) {}

  std::int32_t Next(bool emptyLine) {
    if (!emptyLine || countEmpty_) files::CountLine(counted_);
    return counted_;
  }
  std::int32_t counted() const { return counted_; }

 private:
  bool countEmpty_;
  std::int32_t counted_ = 0;
};

// Whether a line with this counted-line number is output. Lines numbered 0
// (empty lines before the first counted one) never are, whatever the range.
inline bool InRange(const OutputSettings& settings, std::int32_t number) {
  return number >= 1 && number >= settings.firstLine && number <= settings.lastLine;
}

}  // namespace lineforge::output
