#pragma once
// A byte module's copy through real files, for the fuzz targets of the
// modules that read the ORIGINAL byte by byte and number its lines by its
// carriage returns.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/byte_files.hpp"
#include "files/line_loop.hpp"
#include "fuzz_support.hpp"
#include "support/copy_through.hpp"

namespace lineforge::fuzzing {

// Runs `core(in, out, progress)` over `file` with buffers of `bufferSize`
// and gives the copy. The line numbers it reports must only grow, and the
// last must be one more than `returns` (the 1 it starts at when there is
// none).
template <typename Core>
std::string ByteModuleCopy(const testing::TempDir& dir, std::string_view file, std::size_t bufferSize,
                           std::int64_t returns, Core&& core) {
  std::int64_t lastHeard = 1;
  const files::LineProgress progress = [&](std::int64_t line) {
    Check(line > lastHeard, "the line number does not grow");
    lastHeard = line;
  };
  std::string copy = testing::CopyThrough<files::ByteReader, files::ByteWriter>(
      dir, file, bufferSize, [&](files::ByteReader& in, files::ByteWriter& out) { core(in, out, progress); });
  Check(lastHeard == 1 + returns, "the last line number is not one more than the CRs");
  return copy;
}

}  // namespace lineforge::fuzzing
