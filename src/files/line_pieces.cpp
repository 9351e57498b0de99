#include "files/line_pieces.hpp"

#include <limits>

#include "platform/errors.hpp"

namespace lineforge::files {

void LineSplitter::PassWholeLines(std::string_view bytes, std::size_t returns) {
  if (bytes.empty()) return;
  // A line that ends in an LF goes on through the CR LF pairs right after
  // it: each CR there follows an LF, so it and its LF are characters.
  if (afterLineFeed_) {
    std::size_t pairs = 0;
    while (2 * pairs < bytes.size() && bytes[2 * pairs] == kReturn) ++pairs;
    bytes.remove_prefix(2 * pairs);
    returns -= pairs;
    if (bytes.empty()) return;  // the line still ends in an LF
  }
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
}

}  // namespace lineforge::files
