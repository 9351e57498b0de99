// The printer-code eliminator with any options the dialogue can give, on any
// bytes at any buffer and chunk size, against the rules one byte at a time:
// the same copy, and a line number that only grows, ending at one more than
// the carriage returns read (after the high bit is cleared, where asked).

#include <algorithm>

#include "byte_module_copy.hpp"
#include "cleaning/printer_code_eliminator.hpp"
#include "support/byte_filter_models.hpp"

using namespace lineforge;
using fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  cleaning::PrinterCodeOptions options;
  options.replaceControls = data.ConsumeBool();
  if (options.replaceControls) options.replacementCode = data.ConsumeIntegral<std::uint8_t>();
  options.treatTabs = data.ConsumeBool();
  if (options.treatTabs) options.blanksPerTab = data.ConsumeIntegralInRange<std::int16_t>(0, 80);
  options.dropLineFeeds = data.ConsumeBool();
  options.dropCarriageReturns = data.ConsumeBool();
  options.reducePairs = data.ConsumeBool();
  options.dropFormFeeds = data.ConsumeBool();
  options.dropEndOfFile = data.ConsumeBool();
  options.endOfFileToLineEnd = !options.dropEndOfFile && data.ConsumeBool();
  options.wordStarToAscii = data.ConsumeBool();
  const std::size_t bufferSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::size_t chunkSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::string file = data.ConsumeRemainingBytesAsString();

  const std::string expected = testing::EliminatedByTheRules(file, options);
  const auto returns =
      std::count_if(file.begin(), file.end(), [&](char c) { return (options.wordStarToAscii ? c & 0x7F : c) == '\r'; });
  const std::string copy = fuzzing::ByteModuleCopy(
      dir, file, bufferSize, returns,
      [&](auto& in, auto& out, auto& progress) { cleaning::EliminateCodes(in, out, options, progress, chunkSize); });
  Check(copy == expected, "the copy differs from the rules");
  return 0;
}
