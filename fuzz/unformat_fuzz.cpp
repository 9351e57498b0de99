// Unformat with any options on any file, read in chunks of any size: the
// streaming copy is every line of the model through the whole-line form
// (UnformatLine), then CR, LF and code 26.

#include "fuzz_support.hpp"
#include "reformat/unformat.hpp"
#include "support/copy_through.hpp"

using namespace lineforge;

// Every setting comes from the input before the file does; an input that has run out yields the
// low end of each range, so even an empty one runs, with sign 'E' and an empty file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  reformat::UnformatOptions options;
  // The index stops at 2 to keep the literal's closing zero from becoming a sign.
  options.paragraphSign = "ERU"[data.ConsumeIntegralInRange<int>(0, 2)];
  options.maxLeadingBlanks = data.ConsumeIntegralInRange<int>(0, reformat::kAllLeadingBlanks);
  options.trimLeadingFirst = data.ConsumeBool();
  options.trimTrailing = data.ConsumeBool();
  options.removeHyphens = data.ConsumeBool();
  options.addSpace = data.ConsumeBool();
  options.tabHandling = data.ConsumeBool() ? 'U' : 'R';
  options.tabBlanks = data.ConsumeIntegralInRange<int>(0, 80);
  options.removeLowCodes = data.ConsumeBool();
  const std::size_t chunkSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::string file = data.ConsumeRemainingBytesAsString();

  const std::vector<std::string> lines = fuzzing::ModelLines(file);
  std::string expected;
  std::string piece;
  // No line end is added here, so any that a line keeps has to come from UnformatLine in the
  // piece.
  for (const std::string& line : lines) {
    reformat::UnformatLine(line, options, piece);
    expected += piece;
  }
  // Added once after the last line, and also when there are no lines: an empty file is expected to
  // give just these three bytes.
  expected += "\r\n\x1a";
  const std::string copy = testing::CopyThrough<files::ByteReader, files::TextWriter>(
      dir, file, chunkSize, [&](files::ByteReader& in, files::TextWriter& out) {
        const std::int32_t count = reformat::UnformatText(in, out, options, {}, chunkSize);
        fuzzing::Check(static_cast<std::size_t>(count) == lines.size(), "the number of lines");
      });
  fuzzing::Check(copy == expected, "the streamed copy is not the model's lines unformatted");
  return 0;
}
