#pragma once
// What the streaming cores of this folder share: the progress callback the
// dialogue turns into its "Line #" row, and the 32-bit line counter.

#include <cstdint>
#include <functional>
#include <limits>

#include "platform/errors.hpp"

namespace lineforge::reformat {

// Called once per line read, with the line's number (from 1).
using LineProgress = std::function<void(std::int32_t line)>;

// Counts one more line. The counter is a 32-bit integer; a file with more
// lines overflows it, which is error 6 like any other overflow.
inline std::int32_t CountLine(std::int32_t& counter) {
  if (counter == std::numeric_limits<std::int32_t>::max()) throw TrappedError{error::kOverflow};
  return ++counter;
}

}  // namespace lineforge::reformat
