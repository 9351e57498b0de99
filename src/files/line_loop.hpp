#pragma once
// What the line cores share: the progress callback a dialogue turns into its
// "Line #" row, the 32-bit line counter, and the loop over a file's lines.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/errors.hpp"
#include "files/text_files.hpp"

namespace lineforge::files {

// Called with the number of the line being worked on (from 1). Wide: the
// byte modules count the returns of files of any size, and a number that
// only feeds the screen never ends a copy.
using LineProgress = std::function<void(std::int64_t line)>;

// Counts one more line. The counter is a 32-bit integer; a file with more
// lines overflows it, which is error 6 like any other overflow.
inline std::int32_t CountLine(std::int32_t& counter) {
  if (counter == std::numeric_limits<std::int32_t>::max()) throw TrappedError{error::kOverflow};
  return ++counter;
}

// Every line of the file, counted, reported to `progress` and handed to
// `handle` as a view that holds until the next line. A `handle` that gives
// a bool stops the loop by giving false. Gives the number of lines read.
template <typename Handle>
std::int32_t ForEachLine(TextReader& in, const LineProgress& progress, Handle&& handle) {
  std::int32_t lines = 0;
  while (!in.AtEnd()) {
    const SlackText line = in.ReadLineView();
    CountLine(lines);
    if (progress) progress(lines);
    if constexpr (std::is_same_v<std::invoke_result_t<Handle&, const SlackText&>, bool>) {
      if (!handle(line)) break;
    } else {
      handle(line);
    }
  }
  return lines;
}

}  // namespace lineforge::files
