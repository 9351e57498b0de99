// Spaces to tabs with any n and m the dialogue can give, on any file read in
// chunks of any size: the whole-line form (ConvertLine) against the plain
// rule (every run of k blanks becomes k / n tabs and min(k % n, m) blanks,
// everything else is copied), and the streaming copy against both.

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
  const std::size_t chunkSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::string file = data.ConsumeRemainingBytesAsString();

  const std::vector<std::string> lines = fuzzing::ModelLines(file);
  std::string expected;
  std::string scratch;
  for (const std::string& line : lines) {
    const std::string modelLine = ModelLine(line, static_cast<std::size_t>(options.blanksToTab),
                                            static_cast<std::size_t>(options.maxRemainingBlanks));
    fuzzing::Check(output::ConvertLine(line, options, scratch) == modelLine,
                   "the whole-line form differs from the plain model");
    expected += modelLine + "\r\n";
  }
  const std::string copy = testing::CopyThrough<files::ByteReader, files::TextWriter>(
      dir, file, chunkSize, [&](files::ByteReader& in, files::TextWriter& out) {
        const std::int32_t count = output::ConvertSpacesToTabs(in, out, options, {}, chunkSize);
        fuzzing::Check(static_cast<std::size_t>(count) == lines.size(), "the number of lines");
      });
  fuzzing::Check(copy == expected, "the streamed copy differs from the plain model");
  return 0;
}
