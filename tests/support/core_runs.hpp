#pragma once
// Running a streaming core over real files in every way that could change
// its result: buffer boundaries anywhere (tiny buffers) and the size used in
// earnest. A core's result must not depend on where a buffer ends.

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_buffer.hpp"
#include "support/copy_through.hpp"

namespace lineforge::testing {

// Buffer sizes that put the buffers' boundaries everywhere, and the size
// used in earnest.
inline const std::vector<std::size_t> kBufferSizes = {1, 2, 3, 7, 64, files::kDefaultBufferSize};

// Runs `check(bufferSize)` for every buffer size, each run traced.
template <typename Check>
void ForEachCoreRun(Check&& check) {
  for (const std::size_t bufferSize : kBufferSizes) {
    SCOPED_TRACE("buffer " + std::to_string(bufferSize));
    check(bufferSize);
  }
}

// `count` characters drawn from `alphabet`, for checks of a core against a
// plain reference version on random input.
inline std::string RandomText(std::mt19937& random, std::string_view alphabet, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += alphabet[random() % alphabet.size()];
  return text;
}

}  // namespace lineforge::testing
