// Search and replace with up to 12 typed pairs and any options, on any file
// at any buffer size, against the plain model that tries every pair at every
// position.

#include "fuzz_support.hpp"
#include "reformat/typed_replace.hpp"
#include "support/copy_through.hpp"
#include "support/replace_models.hpp"

using namespace lineforge;

// The front of the input decides the options, the pairs and the buffer size, and the bytes left
// over become the file. Each line of the model goes through the naive replacer and gets CR LF, and
// the joined result must equal, byte for byte, what ReplaceTyped writes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  reformat::ReplaceOptions options;
  options.globalSearch = data.ConsumeBool();
  options.firstPosition = data.ConsumeIntegralInRange<int>(1, 60);
  // An offset added to the first position keeps the last from falling below it: 60 with an offset
  // of 9999 gives 10059, and an offset of 0 leaves one position.
  options.lastPosition = options.firstPosition + data.ConsumeIntegralInRange<int>(0, data.ConsumeBool() ? 80 : 9999);
  options.nextLineAfterHit = data.ConsumeBool();
  options.matchCase = data.ConsumeBool();
  std::vector<reformat::ReplacePair> pairs(data.ConsumeIntegralInRange<std::size_t>(0, reformat::kMaxReplacePairs));
  for (auto& pair : pairs) {
    pair.searchText = data.ConsumeRandomLengthString(8);
    pair.replaceText = data.ConsumeRandomLengthString(8);
  }
  const std::size_t bufferSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::string file = data.ConsumeRemainingBytesAsString();

  const reformat::TypedReplacer replacer(pairs, options);
  std::string expected;
  for (const std::string& line : fuzzing::ModelLines(file)) {
    // The pairs are taken back from the replacer, so both sides work from the same list.
    expected += testing::NaiveTypedReplace(replacer.pairs(), options, line) + "\r\n";
  }
  const std::string copy = testing::CopyThrough(
      dir, file, bufferSize, [&](files::TextReader& in, files::TextWriter& out) { reformat::ReplaceTyped(in, out, replacer); });
  fuzzing::Check(copy == expected, "the copy differs from the plain model");
  return 0;
}
