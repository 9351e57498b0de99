/*
 * Corrects typed settings to usable values and fixes the range of counted lines that the passes
 * output.
 */
#include "output/output_settings.hpp"

#include <algorithm>
#include <utility>

namespace lineforge::output {

std::int16_t TabSpacesForKey(char key) {
  return key >= '0' && key <= '9' ? static_cast<std::int16_t>(key - '0') : std::int16_t{8};
}

std::int16_t CorrectedLineLength(std::int16_t typed) {
  if (typed < 1) return kStandardLineLength;
  return std::clamp<std::int16_t>(typed, 5, 999);
}

std::int16_t CorrectedMarkerCode(std::int16_t typed) { return typed < 32 || typed > 255 ? kDefaultMarkerCode : typed; }

void SetRange(OutputSettings& settings, std::int32_t countedLines, std::int32_t typedFirst, std::int32_t typedLast) {
  if (!settings.limitRange) {
    settings.firstLine = 1;
    settings.lastLine = countedLines;
    return;
  }
  if (typedFirst > typedLast) std::swap(typedFirst, typedLast);
  // The upper limit is applied last, so with countedLines 0 a typed 5 becomes 0 at both ends and
  // InRange accepts nothing; std::clamp would be undefined there, its low bound above its high
  // one.
  const auto corrected = [countedLines](std::int32_t value) { return std::min(std::max(value, 1), countedLines); };
  settings.firstLine = corrected(typedFirst);
  settings.lastLine = corrected(typedLast);
}

}  // namespace lineforge::output
