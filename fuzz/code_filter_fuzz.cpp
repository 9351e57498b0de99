// The code filter with any table of entries (values outside 0 to 255
// included) on any bytes, at any buffer and chunk size: each byte is
// translated by the first entry for it or kept, a target of 0 removes it,
// and the line number heard grows by one at every byte 13.

#include "cleaning/code_filter.hpp"
#include "files/byte_files.hpp"
#include "fuzz_support.hpp"
#include "support/copy_through.hpp"

using namespace lineforge;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  cleaning::CodeFilterOptions options;
  options.entryCount = data.ConsumeIntegralInRange<int>(0, cleaning::kMaxCodePairs);
  for (int i = 0; i < options.entryCount; ++i) {
    options.fromCodes[static_cast<std::size_t>(i)] = data.ConsumeIntegralInRange<std::int16_t>(-2, 257);
    options.toCodes[static_cast<std::size_t>(i)] = data.ConsumeIntegralInRange<std::int16_t>(-2, 257);
  }
  const std::size_t bufferSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::size_t chunkSize = fuzzing::BufferSize(data, cleaning::kFilterChunkSize);
  const std::string file = data.ConsumeRemainingBytesAsString();

  std::string expected;
  std::int32_t returns = 0;
  for (const char c : file) {
    const auto code = static_cast<unsigned char>(c);
    if (code == 13) ++returns;
    int to = code;
    for (int i = 0; i < options.entryCount; ++i) {
      const auto from = options.fromCodes[static_cast<std::size_t>(i)];
      const auto target = options.toCodes[static_cast<std::size_t>(i)];
      if (from != code || target < 0 || target > 255) continue;
      to = target == 0 ? -1 : target;
      break;
    }
    if (to >= 0) expected.push_back(static_cast<char>(to));
  }
  std::int32_t lastHeard = 1;
  const std::string copy = testing::CopyThrough<files::ByteReader, files::ByteWriter>(
      dir, file, bufferSize, [&](files::ByteReader& in, files::ByteWriter& out) {
        cleaning::FilterCodes(
            in, out, options,
            [&](std::int32_t line) {
              fuzzing::Check(line == lastHeard + 1, "the line number does not grow by one");
              lastHeard = line;
            },
            chunkSize);
      });
  fuzzing::Check(copy == expected, "the copy differs from the plain model");
  fuzzing::Check(lastHeard == 1 + returns, "the last line number is not one more than the CRs");
  return 0;
}
