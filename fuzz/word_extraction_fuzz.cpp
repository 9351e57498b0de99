// The word list's extraction pass with any options the dialogue can give, a
// negative list of the fuzzer's bytes, on any file at any buffer size (so
// words are held in part and go on to the word list as they grow), against
// the rules one byte at a time with every word held whole: the same word
// list and statistics. A list said to be in order is, and the line sorter
// gives it back unchanged.

#include <algorithm>
#include <set>

#include "files/byte_files.hpp"
#include "files/text.hpp"
#include "fuzz_support.hpp"
#include "support/copy_through.hpp"
#include "support/word_list_model.hpp"
#include "words/line_sorter.hpp"
#include "words/word_extraction.hpp"

using namespace lineforge;

namespace {

words::WordListOptions Options(FuzzedDataProvider& data) {
  words::WordListOptions o;
  o.fileKind = data.ConsumeBool() ? 'A' : 'B';
  o.reuniteHyphens = o.fileKind == 'A' && data.ConsumeBool();
  o.removeEndOfFileSigns = o.fileKind == 'B' || data.ConsumeBool();
  o.convertWordStar = data.ConsumeBool();
  o.specialCharacters = !o.convertWordStar && data.ConsumeBool();
  o.minimumLength = data.ConsumeIntegralInRange(o.fileKind == 'A' ? 1 : 3, 8);
  o.minimumDigit = static_cast<char>('0' + o.minimumLength);
  o.distinguishCase = data.ConsumeBool() ? 1 : 0;
  o.selection = words::CorrectedSelection(data.ConsumeRandomLengthString(10), o.specialCharacters);
  o.selectionActive = !o.selection.empty() && data.ConsumeBool();
  if (!o.selectionActive) o.selection.clear();
  if (o.distinguishCase == 0) o.selection = files::UpperAscii(o.selection);
  o.selectionAnywhere = data.ConsumeBool();
  o.addLineNumbers = data.ConsumeBool();
  o.numberEmptyLines = !o.addLineNumbers || data.ConsumeBool();
  o.addPageNumbers = o.addLineNumbers && data.ConsumeBool();
  o.fixedPageLength = o.addPageNumbers && data.ConsumeBool();
  if (o.fixedPageLength) o.linesPerPage = words::ClampedLinesPerPage(data.ConsumeIntegralInRange(0, 1200));
  if (o.addPageNumbers && !o.fixedPageLength) o.endOfPageCode = data.ConsumeIntegralInRange(1, 255);
  if (data.ConsumeBool()) o.exclusionMarker = data.ConsumeIntegralInRange(1, 255);
  o.useNegativeList = data.ConsumeBool();
  o.negativeListName = "NEGATIVE.LST";
  return o;
}

// The words of the negative list as the pass compares them.
std::set<std::string> NegativeWords(std::string_view list, int distinguishCase) {
  std::set<std::string> words;
  for (const std::string& line : fuzzing::ModelLines(list)) {
    const std::string_view key = files::TrimBlanks(std::string_view(line).substr(0, 30));
    if (!key.empty()) words.insert(distinguishCase == 1 ? std::string(key) : files::UpperAscii(key));
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  const words::WordListOptions options = Options(data);
  const std::string list = options.useNegativeList ? data.ConsumeRandomLengthString(80) : std::string();
  const std::size_t bufferSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::string file = data.ConsumeRemainingBytesAsString();
  dir.Write("NEGATIVE.LST", list);

  const testing::WordListModel expected =
      testing::ModelWordList(file, options, NegativeWords(list, options.distinguishCase));
  words::WordStatistics got;
  const std::string wordList = testing::CopyThrough<files::ByteReader, files::TextWriter>(
      dir, file, bufferSize,
      [&](files::ByteReader& in, files::TextWriter& out) { got = words::ExtractWords(in, out, options, {}, bufferSize); });
  fuzzing::Check(wordList == expected.wordList, "the word list differs from the plain model");
  fuzzing::Check(got.wordCount == expected.statistics.wordCount, "the word count differs");
  fuzzing::Check(got.characterCount == expected.statistics.characterCount, "the character count differs");
  fuzzing::Check(got.lengthCounts == expected.statistics.lengthCounts, "the counts by length differ");
  if (got.listedInOrder) {
    const std::vector<std::string> lines = testing::WordListLines(wordList);
    fuzzing::Check(std::is_sorted(lines.begin(), lines.end()), "a list said to be in order is not");
    words::LineSorter("OUT.TXT", 1, {}, 64);  // stretches of 64 bytes: a quick sort of a small list
    fuzzing::Check(dir.Read("OUT.TXT") == wordList, "the sorter changed a list in order");
  }
  return 0;
}
