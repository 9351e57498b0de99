// The line sorter on any file, both comparison modes, with any small memory
// for lines or none (runs formed in memory when case is distinguished, a
// few blocks for the passes in memory when it is folded): the file holds
// the same lines in order
// (identical to a plain sort when case is distinguished), and nothing but
// the file is left in the directory.

#include <algorithm>

#include "fuzz_support.hpp"
#include "words/line_sorter.hpp"

using namespace lineforge;

namespace {

unsigned char Folded(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 'a' && code <= 'z' ? static_cast<unsigned char>(code - 32) : code;
}

bool FoldedLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Folded(x) < Folded(y); });
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  const int distinguishCase = data.ConsumeBool() ? 1 : 0;
  const std::size_t runFormingBytes = data.ConsumeBool() ? 0 : data.ConsumeIntegralInRange<std::size_t>(1, 4096);
  const std::string file = data.ConsumeRemainingBytesAsString();
  dir.Write("TARGET.TXT", file);

  // A last line ending in LFs loses them: written with CR LF it would read
  // back as another line.
  std::vector<std::string> lines = fuzzing::ModelLines(file);
  if (!lines.empty()) {
    std::string& last = lines.back();
    while (!last.empty() && last.back() == '\n') last.pop_back();
  }
  words::LineSorter("TARGET.TXT", distinguishCase, {}, runFormingBytes);
  const std::string sorted = dir.Read("TARGET.TXT");
  fuzzing::Check(dir.Names() == std::vector<std::string>{"TARGET.TXT"}, "a work file was left");

  if (distinguishCase == 1) {
    std::sort(lines.begin(), lines.end());
    fuzzing::Check(sorted == Joined(lines), "the file is not the lines sorted");
    return 0;
  }
  std::vector<std::string> result = fuzzing::ModelLines(sorted);
  fuzzing::Check(std::is_sorted(result.begin(), result.end(), FoldedLess), "the file is not in order");
  std::sort(lines.begin(), lines.end());
  std::sort(result.begin(), result.end());
  fuzzing::Check(result == lines, "the file does not hold the same lines");
  return 0;
}
