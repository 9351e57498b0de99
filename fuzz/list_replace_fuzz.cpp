// Search and replace with any search list (read from a file like the
// user's, with any end marker; the front bytes choose the options and the
// scan kit's set) on any file read in chunks of any size: the streaming
// copy against the whole-line form line by line and against the plain
// model that tries every entry in list order at every position.

#include "fuzz_support.hpp"
#include "platform/scan/scan.hpp"
#include "reformat/list_replace.hpp"
#include "support/copy_through.hpp"
#include "support/replace_models.hpp"

using namespace lineforge;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  // Any set of the scan kit this processor runs: the fast paths held to the model too.
  const auto sets = scan::Available();
  const scan::UseHelpers use(*sets[data.ConsumeIntegralInRange<std::size_t>(0, sets.size() - 1)]);
  reformat::ListReplaceOptions options;
  options.listFile = "LIST.LST";
  options.endMarkerCode = data.ConsumeBool() ? 0 : data.ConsumeIntegralInRange<int>(1, 255);
  options.matchCase = data.ConsumeBool();
  const std::size_t chunkSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  dir.Write("LIST.LST", data.ConsumeRandomLengthString(600));
  const std::string file = data.ConsumeRemainingBytesAsString();

  files::TextReader listFile(options.listFile, chunkSize);
  const reformat::SearchList list = reformat::SearchList::Read(listFile, options);
  const std::vector<std::string> lines = fuzzing::ModelLines(file);
  std::string expected;
  std::string wholeLines;
  files::LineBuilder line;
  for (const std::string& text : lines) {
    expected += testing::NaiveListReplace(list.entries(), text, options.matchCase) + "\r\n";
    list.ReplaceLine(files::PaddedText(text).View(), line);
    wholeLines += std::string(line.View().text()) + "\r\n";
  }
  fuzzing::Check(wholeLines == expected, "the whole-line form differs from the plain model");
  const std::string copy = testing::CopyThrough<files::ByteReader, files::TextWriter>(
      dir, file, chunkSize, [&](files::ByteReader& in, files::TextWriter& out) {
        const std::int32_t count = reformat::ReplaceFromList(in, out, list, {}, chunkSize);
        fuzzing::Check(static_cast<std::size_t>(count) == lines.size(), "the number of lines");
      });
  fuzzing::Check(copy == expected, "the streamed copy differs from the plain model");
  return 0;
}
