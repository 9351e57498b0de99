// The readable-text extractor with any options the dialogue can give, on
// any bytes at any buffer and chunk size, against the rules one byte at a
// time (each byte's text, then the word and the separator kept whole): the
// same copy, and a line number that only grows, ending at one more than the
// carriage returns read.

#include <algorithm>

#include "byte_module_copy.hpp"
#include "cleaning/readable_text.hpp"
#include "support/byte_filter_models.hpp"

using namespace lineforge;
using fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  cleaning::ReadableTextOptions options;
  if (!data.ConsumeBool()) {  // not the defaults
    options.acceptSigns = data.ConsumeBool();
    options.acceptSpecial = data.ConsumeBool();
    options.minimumWordLength = data.ConsumeIntegralInRange<char>('2', '9');
    options.oneBlankBetweenWords = data.ConsumeBool();
    options.retainLineEnds = data.ConsumeBool();
    options.dropEndOfFile = data.ConsumeBool();
    options.endOfFileToLineEnd = !options.dropEndOfFile && data.ConsumeBool();
    options.wordStarToAscii = !options.acceptSpecial && data.ConsumeBool();
  }
  const std::size_t bufferSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::size_t chunkSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::string file = data.ConsumeRemainingBytesAsString();

  const std::string expected = testing::ExtractedByTheRules(file, options);
  const auto returns =
      std::count_if(file.begin(), file.end(), [&](char c) { return (options.wordStarToAscii ? c & 0x7F : c) == '\r'; });
  const std::string copy =
      fuzzing::ByteModuleCopy(dir, file, bufferSize, returns, [&](auto& in, auto& out, auto& progress) {
        cleaning::ExtractReadableText(in, out, options, progress, chunkSize);
      });
  Check(copy == expected, "the copy differs from the rules");
  return 0;
}
