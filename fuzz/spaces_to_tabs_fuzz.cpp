// Spaces to tabs with any n and m the dialogue can give, on any file at any
// buffer size: every run of k blanks becomes k / n tabs and min(k % n, m)
// blanks, everything else is copied.

#include <algorithm>

#include "fuzz_support.hpp"
#include "output/spaces_to_tabs.hpp"
#include "support/copy_through.hpp"

using namespace lineforge;

namespace {

std::string ModelLine(std::string_view line, std::size_t n, std::size_t m) {
  std::string out;
  std::size_t blanks = 0;
  const auto endRun = [&] {
    out.append(blanks / n, '\t');
    out.append(std::min(blanks % n, m), ' ');
    blanks = 0;
  };
  for (const char c : line) {
    if (c == ' ') {
      ++blanks;
      continue;
    }
    endRun();
    out.push_back(c);
  }
  endRun();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  output::SpacesToTabsOptions options;
  options.blanksToTab = output::CorrectedBlanksToTab(data.ConsumeIntegralInRange<std::int16_t>(1, 1200));
  options.maxRemainingBlanks = output::CorrectedMaxRemainingBlanks(data.ConsumeIntegral<std::int16_t>());
  const std::size_t bufferSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::string file = data.ConsumeRemainingBytesAsString();

  std::string expected;
  for (const std::string& line : fuzzing::ModelLines(file)) {
    expected += ModelLine(line, static_cast<std::size_t>(options.blanksToTab),
                          static_cast<std::size_t>(options.maxRemainingBlanks)) +
                "\r\n";
  }
  const std::string copy = testing::CopyThrough(dir, file, bufferSize, [&](files::TextReader& in, files::TextWriter& out) {
    output::ConvertSpacesToTabs(in, out, options, {});
  });
  fuzzing::Check(copy == expected, "the copy differs from the plain model");
  return 0;
}
