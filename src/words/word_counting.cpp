#include "words/word_counting.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "files/line_pieces.hpp"
#include "files/number_forms.hpp"
#include "files/text.hpp"
#include "platform/cp437.hpp"
#include "platform/errors.hpp"
#include "platform/host_files.hpp"
#include "words/line_sorter.hpp"

namespace lineforge::words {

// ---- Records ------------------------------------------------------------

namespace {

using RecordBytes = std::array<char, kCountRecordSize>;

// Writes the record at `record` (room for kCountRecordSize bytes).
void EncodeInto(char* record, std::int64_t occurrences, std::string_view word) {
  if (occurrences > std::numeric_limits<std::int32_t>::max()) throw TrappedError{error::kOverflow};
  const auto bits = static_cast<std::uint32_t>(occurrences);
  for (int i = 0; i < 4; ++i) record[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  word = word.substr(0, kRecordWordLength);
  std::memset(record + 4, ' ', kRecordWordLength);
  std::memcpy(record + 4, word.data(), word.size());
}

std::int32_t Occurrences(std::string_view bytes) {
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(bits);
}

void DecodeInto(std::string_view bytes, CountRecord& record) {
  record.occurrences = Occurrences(bytes);
  record.word.assign(bytes.substr(4, kRecordWordLength));
}

}  // namespace

std::string EncodeCountRecord(std::int64_t occurrences, std::string_view word) {
  RecordBytes record;
  EncodeInto(record.data(), occurrences, word);
  return std::string(record.data(), record.size());
}

CountRecord DecodeCountRecord(std::string_view bytes) {
  CountRecord record;
  DecodeInto(bytes, record);
  return record;
}

// ---- Sorting and counting -------------------------------------------------

void SortWordList(const platform::FileName& wordListFile, bool inOrder, const std::function<void()>& stillRunning) {
  if (!inOrder) LineSorter(wordListFile, 1, stillRunning);
}

namespace {

// A line of the file read again from its first character, by the same line
// rules, for a comparison with the characters of the line after it.
class LineAgain {
 public:
  LineAgain(files::ByteReader& file, std::size_t chunkSize)
      : file_(file), chunkSize_(chunkSize), chunk_(new char[chunkSize]) {}

  void Start(std::uint64_t offset) {
    next_ = offset;
    pending_.clear();
    taken_ = 0;
    ended_ = false;
    splitter_.emplace(noProgress_);
  }

  // True when the line's next characters are `text`; they are passed over.
  bool Match(std::string_view text) {
    while (!text.empty()) {
      if (!Available()) return false;
      const std::size_t count = std::min(text.size(), pending_.size() - taken_);
      if (std::string_view(pending_).substr(taken_, count) != text.substr(0, count)) return false;
      taken_ += count;
      text.remove_prefix(count);
    }
    return true;
  }

  // Passes over `count` characters, fewer when the line ends first.
  void Skip(std::uint64_t count) {
    while (count > 0 && Available()) {
      const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(count, pending_.size() - taken_));
      taken_ += step;
      count -= step;
    }
  }

  // The splitter's sink: the characters of the first line only.
  void StartLine() {}
  void Piece(std::string_view text) {
    if (!ended_) pending_.append(text);
  }
  void EndLine() { ended_ = true; }

 private:
  // Characters are waiting, after reading on if need be.
  bool Available() {
    while (taken_ == pending_.size() && !ended_) {
      pending_.clear();
      taken_ = 0;
      const std::size_t got = file_.ReadAt(next_, chunk_.get(), chunkSize_);
      next_ += got;
      if (got == 0 || !splitter_->Split(std::string_view(chunk_.get(), got), *this)) {
        splitter_->Finish(*this);
        ended_ = true;
      }
    }
    return taken_ < pending_.size();
  }

  files::ByteReader& file_;
  std::size_t chunkSize_;
  std::unique_ptr<char[]> chunk_;
  const files::LineProgress noProgress_{};
  std::optional<files::LineSplitter> splitter_;
  std::uint64_t next_ = 0;  // where the file is read on
  std::string pending_;     // characters of the line from the last piece read
  std::size_t taken_ = 0;
  bool ended_ = false;
};

// The sink of the line splitter: each line is compared with the one before
// as its pieces come, and a run of equal lines becomes a record when a
// different line ends it. A line that lies whole in the bytes read, and the
// line before it while those bytes are still there, are looked at where
// they lie; a line is copied only when it goes on past the bytes read.
class EqualWordCounter {
 public:
  static constexpr bool kNumbersItsLines = true;  // in 64 bits: a list may hold more lines than 32 bits count

  EqualWordCounter(files::ByteReader& list, files::RecordFile& counts, bool addLineNumbers,
                   const CountProgress& progress, std::size_t bufferSize)
      : counts_(counts),
        progress_(progress),
        // With numbers, the word is the line's first 30 characters.
        wordLimit_(addLineNumbers ? kRecordWordLength : std::numeric_limits<std::uint64_t>::max()),
        held_(std::max(bufferSize, kRecordWordLength)),
        again_(list, bufferSize) {}

  // Where the bytes handed to the splitter lie in the file.
  void ReadFrom(const char* chunk, std::uint64_t offset) {
    chunk_ = chunk;
    chunkOffset_ = offset;
  }

  // The bytes read are about to be replaced: what is still needed of them
  // is copied.
  void ChunkEnds() {
    if (!previousOwned_) {
      previousCopy_.assign(previous_);
      previous_ = previousCopy_;
      previousOwned_ = true;
    }
    if (length_ > 0 && !wordOwned_) Own();
  }

  void StartLine() {
    word_ = {};
    wordOwned_ = false;
    length_ = 0;
    differs_ = false;
    readingAgain_ = false;
  }

  void Piece(std::string_view text) {
    if (length_ >= wordLimit_) return;
    text = text.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(text.size(), wordLimit_ - length_)));
    if (length_ == 0) {
      // A line's first piece always lies in the bytes read (only a CR
      // inside a line comes from elsewhere), and is no longer than memory
      // holds of a line.
      start_ = chunkOffset_ + static_cast<std::uint64_t>(text.data() - chunk_);
      if (!differs_) differs_ = !SameAsBefore(text);
      word_ = text;
      length_ = text.size();
      return;
    }
    if (!differs_) differs_ = !SameAsBefore(text);
    if (length_ < held_) {
      if (!wordOwned_) Own();
      wordCopy_.append(text.substr(0, static_cast<std::size_t>(held_ - length_)));
      word_ = wordCopy_;
    }
    length_ += text.size();
  }

  void EndLine() {
    ++linesRead_;
    if (progress_) progress_(linesRead_);
    if (!differs_ && length_ == previousLength_) {
      ++runLength_;
      return;
    }
    if (previousLength_ > 0) WriteRecord();
    runLength_ = 1;
    if (wordOwned_) {
      std::swap(previousCopy_, wordCopy_);
      previous_ = previousCopy_;
    } else {
      previous_ = word_;
    }
    previousOwned_ = wordOwned_;
    previousLength_ = length_;
    previousStart_ = start_;
  }

  // After the last line.
  std::int32_t Finish() {
    if (previousLength_ > 0) WriteRecord();
    return distinctCount_;
  }

 private:
  // The line so far is copied, to go on past the bytes read.
  void Own() {
    wordCopy_.assign(word_);
    word_ = wordCopy_;
    wordOwned_ = true;
  }

  // Whether `text`, the characters of this line from length_ on, are those
  // of the line before at the same place.
  bool SameAsBefore(std::string_view text) {
    if (length_ + text.size() > previousLength_) return false;
    if (length_ < held_) {
      const std::size_t inMemory = static_cast<std::size_t>(std::min<std::uint64_t>(text.size(), held_ - length_));
      if (previous_.substr(static_cast<std::size_t>(length_), inMemory) != text.substr(0, inMemory)) return false;
      text.remove_prefix(inMemory);
      if (text.empty()) return true;
    }
    // Beyond what memory holds of the line before: read it again.
    if (!readingAgain_) {
      again_.Start(previousStart_);
      again_.Skip(held_);
      readingAgain_ = true;
    }
    return again_.Match(text);
  }

  void WriteRecord() {
    if (distinctCount_ == std::numeric_limits<std::int32_t>::max()) throw TrappedError{error::kOverflow};
    // Checked before the record takes its room.
    if (runLength_ > std::numeric_limits<std::int32_t>::max()) throw TrappedError{error::kOverflow};
    ++distinctCount_;
    EncodeInto(counts_.Place(distinctCount_), runLength_, previous_);
  }

  files::RecordFile& counts_;
  const CountProgress& progress_;
  const std::uint64_t wordLimit_;
  const std::uint64_t held_;  // characters of a line held in memory
  LineAgain again_;

  const char* chunk_ = nullptr;
  std::uint64_t chunkOffset_ = 0;

  // The first held_ characters of the line: in the bytes read, or copied.
  std::string_view word_;
  bool wordOwned_ = false;
  std::string wordCopy_;
  std::uint64_t length_ = 0;
  std::uint64_t start_ = 0;  // where its first character lies in the file
  bool differs_ = false;     // known to differ from the line before
  bool readingAgain_ = false;

  // The same of the line before.
  std::string_view previous_;
  bool previousOwned_ = true;
  std::string previousCopy_;
  std::uint64_t previousLength_ = 0;
  std::uint64_t previousStart_ = 0;

  std::int64_t runLength_ = 1;
  std::int64_t linesRead_ = 0;
  std::int32_t distinctCount_ = 0;
};

}  // namespace

std::int32_t CountEqualWords(files::ByteReader& sortedWordList, files::RecordFile& counts, bool addLineNumbers,
                             const CountProgress& progress, std::size_t bufferSize) {
  bufferSize = std::max<std::size_t>(bufferSize, 1);
  EqualWordCounter counter(sortedWordList, counts, addLineNumbers, progress, bufferSize);
  const files::LineProgress noProgress;
  files::LineSplitter splitter(noProgress);
  const std::unique_ptr<char[]> chunk(new char[bufferSize]);
  std::uint64_t offset = 0;
  for (std::size_t got; (got = sortedWordList.Read(chunk.get(), bufferSize)) != 0; offset += got) {
    counter.ReadFrom(chunk.get(), offset);
    const bool goOn = splitter.Split(std::string_view(chunk.get(), got), counter);
    counter.ChunkEnds();
    if (!goOn) break;
  }
  splitter.Finish(counter);
  return counter.Finish();
}

std::int32_t CountWordList(const platform::FileName& wordListFile, const platform::FileName& countFile, bool addLineNumbers,
                           const CountProgress& progress, std::size_t bufferSize) {
  using Mode = platform::FileHandle::Mode;
  files::ByteReader sorted(platform::FileHandle::Open(wordListFile, Mode::kRead), bufferSize);
  platform::FileHandle::Open(countFile, Mode::kWrite).Close();  // emptied
  files::RecordFile counts(countFile, kCountRecordSize, bufferSize);
  const std::int32_t distinctCount = CountEqualWords(sorted, counts, addLineNumbers, progress, bufferSize);
  sorted.Close();
  counts.Close();
  return distinctCount;
}

// ---- Listings -----------------------------------------------------------

namespace {

using files::Blanks;

// The digits of a number without the blank of its text form.
std::string Digits(std::int64_t value) { return files::NumberText(value).substr(1); }

std::string SelectionLine(const WordListOptions& options) {
  return std::string("which") + (options.selectionAnywhere ? " contain" : " start with") +
         " the character string <" + options.selection + ">";
}

// The lines both headers share after the case line.
void AppendExclusionLines(std::vector<std::string>& lines, const WordListOptions& options) {
  if (options.useNegativeList) lines.push_back("  Words in LIST <" + options.negativeListName.text() + "> habe been EXCLUDED.");
  if (options.exclusionMarker > 0) {
    lines.push_back("  Characters between two ASCII-CODES >" + files::NumberForm(options.exclusionMarker) +
                    "< are NOT included.");
  }
}

// Prints minimumDigit, while the callers test minimumLength, so both must stand for the same
// value.
std::string MinimumLengthLine(const WordListOptions& options) {
  return std::string("All the words with at least ") + options.minimumDigit + " characters";
}

// The running number: its digits, then blanks up to 8 characters.
std::string NumberField(std::int32_t number) { return files::PadRight(Digits(number), 8); }

}  // namespace

// Between three lines (title, case, rule) and seven, depending on the options.
std::vector<std::string> ListingFileHeader(std::string_view originalFile, const WordListOptions& options) {
  std::vector<std::string> lines;
  lines.push_back(Blanks(16) + "SORTED WORD LIST Found in File <" + std::string(originalFile) + ">");
  if (options.minimumLength > 1) lines.push_back(Blanks(16) + MinimumLengthLine(options));
  if (options.selectionActive) lines.push_back(Blanks(16) + SelectionLine(options) + " ");
  lines.push_back(Blanks(10) + (options.distinguishCase == 1
                                    ? "UPPERCASE were DISTINGUISHED from lowercase characters."
                                    : "UPPERCASE were NOT distinguished from lowercase characters."));
  AppendExclusionLines(lines, options);
  lines.push_back(files::Repeat("═"_cp437, 80));
  return lines;
}

std::vector<std::string> PrintedListingHeader(std::string_view originalFile, const WordListOptions& options) {
  std::vector<std::string> lines;
  lines.push_back(Blanks(5) + "SORTED WORD LIST of File >" + std::string(originalFile) + "<");
  if (options.minimumLength > 1) lines.push_back(Blanks(5) + MinimumLengthLine(options));
  if (options.selectionActive) lines.push_back(Blanks(5) + SelectionLine(options));
  lines.push_back(options.distinguishCase == 0 ? Blanks(6) + "No matching of UPPER/lowercase characters "
                                               : Blanks(7) + "Matching UPPERCASE/lowercase characters");
  AppendExclusionLines(lines, options);
  lines.push_back(Blanks(9) + "(Number of Equal Words in Brackets)");
  // The number starts after four blanks and takes eight characters in PrintedListingLine, so words
  // begin in column 13 under this heading.
  lines.push_back(Blanks(4) + "Word #  ************ WORD *********** (Number)");
  return lines;
}

namespace {

// The longest line of the listing file after its word: " # ", a number
// field of up to 10 digits, the text, and the count's text form.
constexpr std::size_t kMostListingLineBytes = 3 + 10 + 26 + files::kMostNumberTextBytes;

// Writes the listing file line of a record at `to` (room for the word and
// kMostListingLineBytes); gives where it ends.
char* PutListingFileLine(char* to, std::int32_t number, std::int32_t occurrences, std::string_view word) {
  // A record's word has 30 characters: one copy of a known size.
  if (word.size() == kRecordWordLength) {
    std::memcpy(to, word.data(), kRecordWordLength);
  } else {
    std::memcpy(to, word.data(), word.size());
  }
  to += word.size();
  std::memcpy(to, " # ", 3);
  to += 3;
  // The running number's digits, without the blank of its text form, then
  // blanks up to 8 characters.
  char digits[files::kMostNumberTextBytes];
  const char* const digitsEnd = files::PutNumberText(digits, number);
  const std::size_t count = static_cast<std::size_t>(digitsEnd - digits) - 1;
  std::memset(to, ' ', 8);
  std::memcpy(to, digits + 1, count);
  to += std::max<std::size_t>(count, 8);
  std::memcpy(to, " : Number of equal words =", 26);
  return files::PutNumberText(to + 26, occurrences);
}

}  // namespace

std::string ListingFileLine(std::int32_t number, const CountRecord& record) {
  std::string line(record.word.size() + kMostListingLineBytes, ' ');
  line.resize(static_cast<std::size_t>(PutListingFileLine(line.data(), number, record.occurrences, record.word) -
                                       line.data()));
  return line;
}

std::string PrintedListingLine(std::int32_t number, const CountRecord& record) {
  // Digits drops that blank, so a count of 12 appears as (12).
  return "    " + NumberField(number) + record.word + "  (" + Digits(record.occurrences) + ")";
}

void WriteListings(files::RecordFile& counts, std::string_view originalFile, const WordListOptions& options,
                   const ListingOutputs& outputs) {
  if (outputs.file != nullptr) {
    for (const std::string& line : ListingFileHeader(originalFile, options)) outputs.file->WriteLine(line);
  }
  if (outputs.printLine) {
    for (const std::string& line : PrintedListingHeader(originalFile, options)) outputs.printLine(line);
  }
  const std::int32_t recordCount = counts.RecordCount();
  CountRecord record;
  // A line is built in place, with slack behind it for the writer's copy.
  char line[kRecordWordLength + kMostListingLineBytes + files::kSlack];
  const bool decoded = outputs.progress || outputs.printLine;
  for (std::int32_t number = 1; number <= recordCount; ++number) {
    const std::string_view bytes = counts.View(number);
    if (decoded) DecodeInto(bytes, record);
    if (outputs.progress) outputs.progress(number, record);
    if (outputs.file != nullptr) {
      const char* const end = PutListingFileLine(line, number, Occurrences(bytes), bytes.substr(4));
      outputs.file->WriteLine(files::SlackText::Promised({line, static_cast<std::size_t>(end - line)}));
    }
    if (outputs.printLine) outputs.printLine(PrintedListingLine(number, record));
  }
  if (outputs.printLine) outputs.printLine(files::Repeat("═"_cp437, 52));
  if (outputs.file != nullptr) outputs.file->WriteLine(files::Repeat("═"_cp437, 80));
}

}  // namespace lineforge::words
