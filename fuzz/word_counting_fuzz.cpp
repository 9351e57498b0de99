// The word list's counting pass and its listing file on any list, or on its
// lines sorted, with or without line numbers, at any buffer size (so lines
// are held in part and compared with the line before by reading it again),
// against a plain count of the list's lines: the same count file, the same
// listing lines.

#include <algorithm>
#include <cstdio>

#include "files/text.hpp"
#include "fuzz_support.hpp"
#include "support/word_list_model.hpp"
#include "words/word_counting.hpp"

using namespace lineforge;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  const bool addLineNumbers = data.ConsumeBool();
  const bool sorted = data.ConsumeBool();
  const std::size_t bufferSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  std::string list = data.ConsumeRemainingBytesAsString();
  std::vector<std::string> lines = fuzzing::ModelLines(list);
  if (sorted) {
    // As the sorter leaves a word list: its lines in order, each with CR LF.
    std::sort(lines.begin(), lines.end());
    list.clear();
    for (std::string& line : lines) {
      while (!line.empty() && line.back() == '\n') line.pop_back();
      list += line + "\r\n";
    }
    lines = fuzzing::ModelLines(list);
  }
  dir.Write("WORDLIST.ASC", list);

  const std::vector<testing::CountedWord> expected = testing::ModelCounts(lines, addLineNumbers);
  const std::int32_t records = words::CountWordList("WORDLIST.ASC", "LINFORG.TMP", addLineNumbers, {}, bufferSize);
  fuzzing::Check(records == static_cast<std::int32_t>(expected.size()), "the number of records differs");
  std::string countFile;
  for (const testing::CountedWord& c : expected) {
    for (int i = 0; i < 4; ++i) countFile += static_cast<char>((c.occurrences >> (8 * i)) & 0xFF);
    countFile += c.word;
  }
  fuzzing::Check(dir.Read("LINFORG.TMP") == countFile, "the count file differs from the plain count");

  // The listing file's lines of the records, read back through the record
  // file's window.
  {
    files::RecordFile counts("LINFORG.TMP", words::kCountRecordSize, bufferSize);
    files::TextWriter listing("LIST.TXT", files::TextWriter::Mode::kWrite, bufferSize);
    words::WriteListings(counts, "IN.TXT", words::WordListOptions{}, {.file = &listing});
    listing.Close();
  }
  std::string lineText;
  for (const std::string& header : words::ListingFileHeader("IN.TXT", words::WordListOptions{})) {
    lineText += header + "\r\n";
  }
  for (std::size_t n = 0; n < expected.size(); ++n) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " # %-8zu : Number of equal words = %lld\r\n", n + 1,
                  static_cast<long long>(expected[n].occurrences));
    lineText += expected[n].word + numbers;
  }
  lineText += files::Repeat("\xCD", 80) + "\r\n";  // the double rule
  fuzzing::Check(dir.Read("LIST.TXT") == lineText, "the listing file differs");
  return 0;
}
