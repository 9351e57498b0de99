// The sort-lines copy step on any file at any buffer size: every line of the
// model loses every code 0 to 32 in front of its text, and the blanks and
// LFs at its end (a line ending in LF would not read back as written);
// lines left empty are dropped; every line counts.

#include "files/text.hpp"
#include "fuzz_support.hpp"
#include "support/copy_through.hpp"
#include "words/text_file_sorter.hpp"

using namespace lineforge;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  const std::size_t bufferSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::string file = data.ConsumeRemainingBytesAsString();

  std::string expected;
  const std::vector<std::string> lines = fuzzing::ModelLines(file);
  for (std::string_view line : lines) {
    while (!line.empty() && static_cast<unsigned char>(line.front()) <= ' ') line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n')) line.remove_suffix(1);
    if (!line.empty()) expected += std::string(line) + "\r\n";
  }
  std::int32_t counted = -1;
  const std::string copy = testing::CopyThrough(dir, file, bufferSize, [&](files::TextReader& in, files::TextWriter& out) {
    counted = words::CopyCleanedLines(in, out);
  });
  fuzzing::Check(copy == expected, "the copy differs from the plain model");
  fuzzing::Check(counted == static_cast<std::int32_t>(lines.size()), "not every line was counted");
  return 0;
}
