#pragma once
// What the fuzz targets share: a scratch directory that is the current
// directory, a plain model of the text-file line rules, the buffer sizes to
// try, and the check that stops a run at the first difference.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.hpp"

namespace lineforge::fuzzing {

// Ends the run with a message: libFuzzer keeps the input as a crash.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void Check(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// The scratch directory, the current one for the whole run: the cores read
// and write real files there.
inline const testing::TempDir& Scratch() {
  static const testing::TempDir dir;
  return dir;
}

// The lines of a text file as the rules read them: nothing from the first
// code 26 on, no code 0 bytes; CR ends a line and takes an LF right after
// it along; an LF is part of the line, and so is a CR right after an LF
// (or a run of them); the end of the file ends the last line.
inline std::vector<std::string> ModelLines(std::string_view bytes) {
  std::string text;
  for (const char c : bytes.substr(0, bytes.find('\x1a'))) {
    if (c != '\0') text.push_back(c);
  }
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::string line;
    bool afterLineFeed = false;
    while (at < text.size()) {
      const char c = text[at++];
      if (c == '\r' && !afterLineFeed) {
        if (at < text.size() && text[at] == '\n') ++at;
        break;
      }
      line.push_back(c);
      afterLineFeed = c == '\n';
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// A buffer size for the readers and writers: 1 to 40, where every boundary
// falls somewhere, or the size used in earnest.
inline std::size_t BufferSize(FuzzedDataProvider& data, std::size_t inEarnest) {
  const auto pick = data.ConsumeIntegralInRange<std::size_t>(1, 41);
  return pick == 41 ? inEarnest : pick;
}

}  // namespace lineforge::fuzzing
