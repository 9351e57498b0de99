// The readable-text extractor with any options the dialogue can give, on
// any bytes at any buffer and chunk size, against the rules one byte at a
// time (each byte's text, then the word and the separator kept whole): the
// same copy, and a line number that only grows, ending at one more than the
// carriage returns read.

#include <algorithm>

#include "cleaning/readable_text.hpp"
#include "fuzz_support.hpp"
#include "support/byte_filter_models.hpp"
#include "support/copy_through.hpp"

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
  const auto returns = std::count_if(file.begin(), file.end(), [&](char c) {
    return (options.wordStarToAscii ? c & 0x7F : c) == '\r';
  });
  std::int64_t lastHeard = 1;
  const std::string copy = testing::CopyThrough<files::ByteReader, files::ByteWriter>(
      dir, file, bufferSize, [&](files::ByteReader& in, files::ByteWriter& out) {
        cleaning::ExtractReadableText(
            in, out, options,
            [&](std::int64_t line) {
              Check(line > lastHeard, "the line number does not grow");
              lastHeard = line;
            },
            chunkSize);
      });
  Check(copy == expected, "the copy differs from the rules");
  Check(lastHeard == 1 + returns, "the last line number is not one more than the CRs");
  return 0;
}
