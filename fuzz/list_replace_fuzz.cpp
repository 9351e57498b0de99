// Search and replace with any search list (read from a file like the
// user's, with any end marker) on any file at any buffer size, against the
// plain model that tries every entry in list order at every position.

#include "fuzz_support.hpp"
#include "reformat/list_replace.hpp"
#include "support/copy_through.hpp"
#include "support/replace_models.hpp"

using namespace lineforge;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  reformat::ListReplaceOptions options;
  options.listFile = "LIST.LST";
  options.endMarkerCode = data.ConsumeBool() ? 0 : data.ConsumeIntegralInRange<int>(1, 255);
  options.matchCase = data.ConsumeBool();
  const std::size_t bufferSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  dir.Write("LIST.LST", data.ConsumeRandomLengthString(600));
  const std::string file = data.ConsumeRemainingBytesAsString();

  files::TextReader listFile(options.listFile, bufferSize);
  const reformat::SearchList list = reformat::SearchList::Read(listFile, options);
  std::string expected;
  for (const std::string& line : fuzzing::ModelLines(file)) {
    expected += testing::NaiveListReplace(list.entries(), line, options.matchCase) + "\r\n";
  }
  const std::string copy = testing::CopyThrough(
      dir, file, bufferSize, [&](files::TextReader& in, files::TextWriter& out) { reformat::ReplaceFromList(in, out, list); });
  fuzzing::Check(copy == expected, "the copy differs from the plain model");
  return 0;
}
