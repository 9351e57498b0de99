#pragma once
// Running a streaming core over real files in every way that could change
// its result: buffer boundaries anywhere (tiny buffers) and the size used in
// earnest, under every set of the scan kit this processor runs (the fast
// paths and their plain twins). A core's result must depend on neither.

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_buffer.hpp"
#include "files/text_files.hpp"
#include "platform/scan/scan.hpp"
#include "support/temp_dir.hpp"

namespace lineforge::testing {

// Buffer sizes that put the buffers' boundaries everywhere, and the size
// used in earnest.
inline const std::vector<std::size_t> kBufferSizes = {1, 2, 3, 7, 64, files::kDefaultBufferSize};

// Runs `check()` under every set of the scan kit, each run traced: cores
// made inside `check` use that set.
template <typename Check>
void ForEachScanSet(Check&& check) {
  for (const scan::Helpers* helpers : scan::Available()) {
    SCOPED_TRACE(std::string("scan set ") + helpers->name);
    const scan::UseHelpers use(*helpers);
    check();
  }
}

// Runs `check(bufferSize)` for every buffer size under every set of the
// scan kit, each run traced.
template <typename Check>
void ForEachCoreRun(Check&& check) {
  ForEachScanSet([&] {
    for (const std::size_t bufferSize : kBufferSizes) {
      SCOPED_TRACE("buffer " + std::to_string(bufferSize));
      check(bufferSize);
    }
  });
}

// Writes `input` to IN.TXT, runs `core(reader, writer)` with both files'
// buffers of `bufferSize`, closes them and gives the bytes written to OUT.TXT.
template <typename Reader = files::TextReader, typename Writer = files::TextWriter, typename Core>
std::string CopyThrough(const TempDir& dir, std::string_view input, std::size_t bufferSize, Core&& core) {
  dir.Write("IN.TXT", input);
  {
    Reader in("IN.TXT", bufferSize);
    Writer out("OUT.TXT", Writer::Mode::kWrite, bufferSize);
    core(in, out);
    in.Close();
    out.Close();
  }
  return dir.Read("OUT.TXT");
}

// `count` characters drawn from `alphabet`, for checks of a core against a
// plain reference version on random input.
inline std::string RandomText(std::mt19937& random, std::string_view alphabet, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += alphabet[random() % alphabet.size()];
  return text;
}

}  // namespace lineforge::testing
