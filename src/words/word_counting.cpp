#include "words/word_counting.hpp"

#include <limits>

#include "files/number_forms.hpp"
#include "files/text.hpp"
#include "platform/cp437.hpp"
#include "platform/errors.hpp"
#include "platform/file_handle.hpp"

namespace lineforge::words {

// ---- Records ------------------------------------------------------------

std::string EncodeCountRecord(std::int64_t occurrences, std::string_view word) {
  if (occurrences > std::numeric_limits<std::int32_t>::max()) throw TrappedError{error::kOverflow};
  const auto bits = static_cast<std::uint32_t>(occurrences);
  std::string record;
  record.reserve(kCountRecordSize);
  for (int shift = 0; shift < 32; shift += 8) record.push_back(static_cast<char>((bits >> shift) & 0xFF));
  record.append(word.substr(0, kRecordWordLength));
  record.resize(kCountRecordSize, ' ');
  return record;
}

CountRecord DecodeCountRecord(std::string_view bytes) {
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
  return {static_cast<std::int32_t>(bits), std::string(bytes.substr(4, kRecordWordLength))};
}

// ---- Counting -----------------------------------------------------------

std::int32_t CountEqualWords(files::TextReader& sortedWordList, files::RecordFile& counts, bool addLineNumbers,
                             const CountProgress& progress) {
  std::int32_t distinctCount = 0;
  std::string previousWord;
  std::int64_t runLength = 1;
  std::int64_t linesRead = 0;
  const auto writeRecord = [&] {
    if (distinctCount == std::numeric_limits<std::int32_t>::max()) throw TrappedError{error::kOverflow};
    ++distinctCount;
    counts.Write(distinctCount, EncodeCountRecord(runLength, previousWord));
  };
  while (!sortedWordList.AtEnd()) {
    std::string_view word = sortedWordList.ReadLineView().text();
    // With numbers, the word is the line's first 30 characters.
    if (addLineNumbers) word = word.substr(0, kRecordWordLength);
    ++linesRead;
    if (progress) progress(linesRead);
    if (word != previousWord) {
      if (!previousWord.empty()) writeRecord();
      runLength = 1;
      previousWord.assign(word);
    } else {
      ++runLength;
    }
  }
  if (!previousWord.empty()) writeRecord();
  return distinctCount;
}

std::int32_t CountWordList(const platform::FileName& wordListFile, const platform::FileName& countFile, bool addLineNumbers,
                           const CountProgress& progress) {
  using Mode = platform::FileHandle::Mode;
  files::TextReader sorted(platform::FileHandle::Open(wordListFile, Mode::kRead));
  platform::FileHandle::Open(countFile, Mode::kWrite).Close();  // emptied
  files::RecordFile counts(countFile, kCountRecordSize);
  const std::int32_t distinctCount = CountEqualWords(sorted, counts, addLineNumbers, progress);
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
  if (options.useNegativeList) {
    lines.push_back("  Words in LIST <" + options.negativeListName.text() + "> habe been EXCLUDED.");
  }
  if (options.exclusionMarker > 0) {
    lines.push_back("  Characters between two ASCII-CODES >" + files::NumberForm(options.exclusionMarker) +
                    "< are NOT included.");
  }
}

std::string MinimumLengthLine(const WordListOptions& options) {
  return std::string("All the words with at least ") + options.minimumDigit + " characters";
}

// The running number: its digits, then blanks up to 8 characters.
std::string NumberField(std::int32_t number) { return files::PadRight(Digits(number), 8); }

}  // namespace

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
  lines.push_back(Blanks(4) + "Word #  ************ WORD *********** (Number)");
  return lines;
}

std::string ListingFileLine(std::int32_t number, const CountRecord& record) {
  return record.word + " # " + NumberField(number) + " : Number of equal words =" +
         files::NumberText(record.occurrences);
}

std::string PrintedListingLine(std::int32_t number, const CountRecord& record) {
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
  for (std::int32_t number = 1; number <= recordCount; ++number) {
    const CountRecord record = DecodeCountRecord(counts.Read(number));
    if (outputs.progress) outputs.progress(number, record);
    if (outputs.file != nullptr) outputs.file->WriteLine(ListingFileLine(number, record));
    if (outputs.printLine) outputs.printLine(PrintedListingLine(number, record));
  }
  if (outputs.printLine) outputs.printLine(files::Repeat("═"_cp437, 52));
  if (outputs.file != nullptr) outputs.file->WriteLine(files::Repeat("═"_cp437, 80));
}

}  // namespace lineforge::words
