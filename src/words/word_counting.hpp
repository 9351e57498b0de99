#pragma once
// Counting the sorted word list and listing the counted words.
//
// The count file holds one record of 34 bytes per distinct word, in the
// order of the sorted word list, without a header: the number of
// occurrences as a 32-bit signed little-endian integer, then the word padded
// with blanks or cut to 30 characters. Record n is the word's running number
// in every listing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/byte_files.hpp"
#include "files/file_buffer.hpp"
#include "files/record_file.hpp"
#include "files/text_files.hpp"
#include "platform/file_name.hpp"
#include "words/word_list_options.hpp"

namespace lineforge::words {

inline constexpr std::size_t kCountRecordSize = 34;
inline constexpr std::size_t kRecordWordLength = 30;

struct CountRecord {
  std::int32_t occurrences = 0;
  std::string word;  // 30 characters
};

// The bytes of a record. A count beyond 32 bits is error 6.
std::string EncodeCountRecord(std::int64_t occurrences, std::string_view word);
CountRecord DecodeCountRecord(std::string_view bytes);

// Sorts the word list by plain character codes (the line sorter, case
// distinguished), unless the extraction found it in order (`inOrder`):
// sorting such a list gives back the same bytes, and the sorter would hold
// each of its lines whole, however long.
void SortWordList(const platform::FileName& wordListFile, bool inOrder, const std::function<void()>& stillRunning = {});

// Called with the number of lines of the sorted word list read so far.
using CountProgress = std::function<void(std::int64_t linesRead)>;

// Collapses the runs of equal lines of the sorted word list into records of
// `counts` (from record 1), comparing only the first 30 characters when the
// lines carry line numbers. Gives the number of records written.
//
// The list is read by the line rules in pieces of `bufferSize` bytes, and
// memory holds at most that much (and 30 characters) of a line and of the
// one before it: a longer line is compared with the one before by reading
// that one again from the file.
std::int32_t CountEqualWords(files::ByteReader& sortedWordList, files::RecordFile& counts, bool addLineNumbers,
                             const CountProgress& progress = {}, std::size_t bufferSize = files::kDefaultBufferSize);

// The counting pass from file to file: `countFile` is emptied first (records
// of an earlier run never stay), then filled from the sorted word list.
std::int32_t CountWordList(const platform::FileName& wordListFile, const platform::FileName& countFile, bool addLineNumbers,
                           const CountProgress& progress = {}, std::size_t bufferSize = files::kDefaultBufferSize);

// The bar of 50 blocks drawn while the words are counted: a block after the
// second line and then every (wordCount / 50 - 1) lines; for fewer than 50
// words a block for nearly every line, and never more than 50.
class CountingBar {
 public:
  static constexpr int kBlocks = 50;
  explicit CountingBar(std::int64_t wordCount) : blockStep_(wordCount / kBlocks - 1) {}

  // True when the line brings the next block.
  bool Advance(std::int64_t linesRead) {
    if (nextThreshold_ >= linesRead) return false;
    nextThreshold_ += blockStep_;
    if (blocksDrawn_ == kBlocks) return false;
    ++blocksDrawn_;
    return true;
  }
  int BlocksDrawn() const { return blocksDrawn_; }

 private:
  std::int64_t blockStep_;
  std::int64_t nextThreshold_ = 2;
  int blocksDrawn_ = 0;
};

// ---- Listings -----------------------------------------------------------

// The header lines of the listing file and of the printed listing.
std::vector<std::string> ListingFileHeader(std::string_view originalFile, const WordListOptions& options);
std::vector<std::string> PrintedListingHeader(std::string_view originalFile, const WordListOptions& options);

// The line of record `number` in the listing file and on the printer.
std::string ListingFileLine(std::int32_t number, const CountRecord& record);
std::string PrintedListingLine(std::int32_t number, const CountRecord& record);

// Where the listing goes: the file (when not null) and the printer (when a
// line printer is given); `progress` hears of every record before it is
// listed.
struct ListingOutputs {
  files::TextWriter* file = nullptr;
  std::function<void(std::string_view line)> printLine{};
  std::function<void(std::int32_t number, const CountRecord& record)> progress{};
};

// Lists every record of `counts`: the headers, a line per record and the
// closing rule.
void WriteListings(files::RecordFile& counts, std::string_view originalFile, const WordListOptions& options,
                   const ListingOutputs& outputs);

}  // namespace lineforge::words
