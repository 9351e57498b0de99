// The consecutive-character limiter with any options the dialogue can give
// (every value or one code, any mark, one blank, end signs as line ends), on
// any bytes at any buffer and chunk size, against the rules one byte at a
// time: the same copy, and a line number that only grows, ending at one
// more than the carriage returns read.

#include <algorithm>

#include "byte_module_copy.hpp"
#include "cleaning/character_limiter.hpp"
#include "support/byte_filter_models.hpp"

using namespace lineforge;
using fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  cleaning::RunLimitOptions options;
  // As the dialogue corrects a typed maximum.
  options.maximumRun = std::clamp<std::int16_t>(data.ConsumeIntegral<std::int16_t>(), 1, 99);
  options.allCharacters = data.ConsumeBool();
  if (!options.allCharacters) {
    options.limitedCode = data.ConsumeIntegralInRange<int>(1, 255);
    options.markCode = data.ConsumeIntegralInRange<int>(0, 255);
  }
  options.oneBlank = data.ConsumeBool();
  options.endOfFileToLineEnd = data.ConsumeBool();
  const std::size_t bufferSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::size_t chunkSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::string file = data.ConsumeRemainingBytesAsString();

  const std::string expected = testing::LimitedByTheRules(file, options);
  const auto returns = std::count(file.begin(), file.end(), '\r');
  const std::string copy = fuzzing::ByteModuleCopy(
      dir, file, bufferSize, returns,
      [&](auto& in, auto& out, auto& progress) { cleaning::LimitRuns(in, out, options, progress, chunkSize); });
  Check(copy == expected, "the copy differs from the rules");
  return 0;
}
