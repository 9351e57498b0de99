// Unformat with any options on any file, at any buffer size: the copy is
// every line of the model through UnformatLine, then CR, LF and code 26.

#include "fuzz_support.hpp"
#include "reformat/unformat.hpp"
#include "support/copy_through.hpp"

using namespace lineforge;

// Once the options and the buffer size are drawn, the remaining bytes are the file. UnformatText,
// reading it through a buffer of that size, is held against UnformatLine called on one model line
// at a time, with the pieces joined in order.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  reformat::UnformatOptions options;
  // The index stops at 2, short of the literal's closing null.
  options.paragraphSign = "ERU"[data.ConsumeIntegralInRange<int>(0, 2)];
  options.maxLeadingBlanks = data.ConsumeIntegralInRange<int>(0, reformat::kAllLeadingBlanks);
  options.trimLeadingFirst = data.ConsumeBool();
  options.trimTrailing = data.ConsumeBool();
  options.removeHyphens = data.ConsumeBool();
  options.addSpace = data.ConsumeBool();
  options.tabHandling = data.ConsumeBool() ? 'U' : 'R';
  options.tabBlanks = data.ConsumeIntegralInRange<int>(0, 80);
  options.removeLowCodes = data.ConsumeBool();
  const std::size_t bufferSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::string file = data.ConsumeRemainingBytesAsString();

  std::string expected;
  std::string piece;
  for (const std::string& line : fuzzing::ModelLines(file)) {
    // No CR LF is added per line here: a break between lines has to come out of UnformatLine
    // itself.
    reformat::UnformatLine(line, options, piece);
    expected += piece;
  }
  // Added once, after the loop, so a file without lines still expects these three bytes.
  expected += "\r\n\x1a";
  const std::string copy = testing::CopyThrough(
      dir, file, bufferSize, [&](files::TextReader& in, files::TextWriter& out) { reformat::UnformatText(in, out, options); });
  fuzzing::Check(copy == expected, "the copy is not the model's lines unformatted");
  return 0;
}
