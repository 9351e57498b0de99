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
#include "platform/scan/scan.hpp"
#include "support/copy_through.hpp"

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

// `count` characters drawn from `alphabet`, for checks of a core against a
// plain reference version on random input.
inline std::string RandomText(std::mt19937& random, std::string_view alphabet, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += alphabet[random() % alphabet.size()];
  return text;
}

// Up to eleven lines of `pick(length)` characters, mostly short and now
// and then longer than a few small buffers, none ending in an LF (as
// TextFileOf wants them).
template <typename Pick>
std::vector<std::string> RandomLines(std::mt19937& random, Pick&& pick) {
  std::vector<std::string> lines;
  for (std::size_t count = random() % 12; lines.size() < count;) {
    std::string line = pick(random() % (random() % 4 == 0 ? 400 : 60));
    while (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A text file that the line rules read back as `lines` (none of which may
// hold a CR, or end in an LF): each line ended by CR LF or, before a line
// that does not begin with an LF, by a lone CR; the last one now and then
// by nothing or by a code 26 and bytes after it; code 0 bytes anywhere.
inline std::string TextFileOf(std::mt19937& random, const std::vector<std::string>& lines) {
  std::string file;
  const auto put = [&](std::string_view text) {
    for (const char c : text) {
      if (random() % 16 == 0) file += '\0';
      file += c;
    }
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    put(lines[i]);
    const bool last = i + 1 == lines.size();
    if (last && !lines[i].empty() && random() % 3 == 0) break;
    const bool lineFeedNext = !last && !lines[i + 1].empty() && lines[i + 1][0] == '\n';
    put(lineFeedNext || random() % 4 != 0 ? "\r\n" : "\r");
  }
  if (random() % 4 == 0) file += "\x1A" "ab\r\n";
  return file;
}

}  // namespace lineforge::testing
