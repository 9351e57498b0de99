#include "files/line_pieces.hpp"

#include <limits>

#include "platform/errors.hpp"

namespace lineforge::files {

bool LineSplitter::PassWholeLines(std::string_view bytes, std::size_t returns) {
  if (bytes.empty()) return true;
  if (afterLineFeed_ && bytes.front() == kReturn) return false;
  // A line begins at the first byte unless it continues one, and after
  // every CR LF but a last one.
  const bool endsWithLine = bytes.back() == kLineFeed;
  std::size_t begun = returns + (inLine_ ? 0 : 1) - (endsWithLine ? 1 : 0);
  if (progress_) {
    for (; begun > 0; --begun) CountLine();
  } else {
    // Counted at once when no one hears the numbers; the limit is CountLine's.
    if (begun > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - lines_)) {
      throw TrappedError{error::kOverflow};
    }
    lines_ += static_cast<std::int32_t>(begun);
  }
  inLine_ = !endsWithLine;
  afterLineFeed_ = false;
  lineFeedEndsLine_ = false;
  return true;
}

}  // namespace lineforge::files
