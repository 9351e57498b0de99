#include "words/word_extraction.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "files/line_builder.hpp"
#include "files/number_forms.hpp"
#include "files/slack_text.hpp"
#include "files/text.hpp"
#include "platform/errors.hpp"
#include "platform/scan/block_marks.hpp"

namespace lineforge::words {

// ---- Word list lines ----------------------------------------------------

namespace {

constexpr std::size_t kShownLength = 30;  // a word in a numbered line, a record, a progress row

// The digits of a number (zero or more) without the blank of its text form,
// with leading zeros up to `width`.
void AppendFilledNumber(std::string& out, std::int64_t value, std::size_t width) {
  const std::size_t start = out.size();
  files::AppendNumberText(out, value);
  out.erase(start, 1);
  const std::size_t digits = out.size() - start;
  if (digits < width) out.insert(start, width - digits, '0');
}

int DigitCount(std::int64_t value) {
  int digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

}  // namespace

void AppendWordListLine(std::string& out, std::string_view word, const WordPlace& place,
                        const WordListOptions& options) {
  if (!options.addLineNumbers) {
    out.append(word);
    return;
  }
  out.append(word.substr(0, kShownLength));
  if (word.size() < kShownLength) out.append(kShownLength - word.size(), ' ');

  if (options.addPageNumbers && options.fixedPageLength) {
    const std::int64_t perPage = options.linesPerPage;
    std::int64_t page = place.lineNumber / perPage + 1;
    std::int64_t lineInPage = place.lineNumber % perPage;
    if (lineInPage == 0) {
      lineInPage = perPage;
      --page;
    }
    out.append(" : Page ");
    AppendFilledNumber(out, page, 3);
    out.append("  (");
    AppendFilledNumber(out, lineInPage, 2);
    out.append("/");
    AppendFilledNumber(out, perPage, 0);
    out.append(")");
    const int spaces = 12 - (DigitCount(lineInPage) + 1) - (DigitCount(perPage) + 1) - (lineInPage < 10 ? 1 : 0);
    out.append(static_cast<std::size_t>(std::max(spaces, 1)), ' ');
    out.append("Line # ");
    AppendFilledNumber(out, place.lineNumber, 0);
  } else if (options.endOfPageCode > 0) {
    out.append("> Page ");
    AppendFilledNumber(out, place.pageNumber, 4);
    out.append("  : Line ");
    AppendFilledNumber(out, place.lineInPage, 3);
  } else {
    out.append(" : Line # ");
    AppendFilledNumber(out, place.lineNumber, 4);
  }
}

// ---- The negative list --------------------------------------------------

namespace {

// The words of the negative list as they are compared: the first 30
// characters of a line without the blanks at both ends, in upper case unless
// case is distinguished. Read once; a word matches when its first 30
// characters equal one of them.
class NegativeList {
 public:
  NegativeList(const platform::FileName& name, int distinguishCase) {
    files::TextReader list(platform::FileHandle::Open(name, platform::FileHandle::Mode::kRead));
    std::string line;
    while (!list.AtEnd()) {
      list.ReadLine(line);
      const std::string_view key = files::TrimBlanks(std::string_view(line).substr(0, kShownLength));
      if (key.empty()) continue;  // no word is empty
      words_.emplace(distinguishCase == 1 ? std::string(key) : files::UpperAscii(key));
    }
    list.Close();
  }

  // `word` is in the case it is compared in.
  bool Contains(std::string_view word) const { return words_.find(word.substr(0, kShownLength)) != words_.end(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_set<std::string, Hash, std::equal_to<>> words_;
};

// ---- The scan -----------------------------------------------------------

constexpr unsigned char kEndOfFileSign = 26;
constexpr unsigned char kReturn = 13;
constexpr unsigned char kLineFeed = 10;

// How the quick loop treats a byte while no hyphen is pending: part of a
// word, a separator that only ends the word, a line end that ends it and is
// counted, or a byte for the full rules.
enum class ByteClass : std::uint8_t { kLetter, kSeparator, kLineEnd, kFullRules };

// Whether one line of the word list comes before another by character
// codes, from what is known of each: its length and its first characters
// (all of them, or as many as are held). Unknown when both go on equal
// beyond what is held.
enum class Order { kBefore, kNotBefore, kUnknown };

Order LineOrder(std::string_view line, std::uint64_t length, std::string_view other, std::uint64_t otherLength) {
  const std::size_t common = std::min(line.size(), other.size());
  if (const int c = line.substr(0, common).compare(other.substr(0, common)); c != 0) {
    return c < 0 ? Order::kBefore : Order::kNotBefore;
  }
  // The shorter line, when held whole and no longer than the held part of
  // the other, is the other's beginning.
  if (line.size() == length && length <= other.size()) return length < otherLength ? Order::kBefore : Order::kNotBefore;
  if (other.size() == otherLength && otherLength <= line.size()) return Order::kNotBefore;
  return Order::kUnknown;
}

class WordScanner {
 public:
  // A word is held in memory up to `heldLength` characters (30 at least);
  // a longer one goes on to the word list as it grows, and is taken back
  // from it when the word is not listed after all.
  // The pieces scanned are at most `pieceSize` bytes, each followed by
  // kSlack readable bytes.
  WordScanner(const WordListOptions& options, files::TextWriter& wordList, std::size_t heldLength,
              std::size_t pieceSize)
      : options_(options), wordList_(wordList), held_(std::max({heldLength, kShownLength, options.selection.size()})) {
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      const auto c = static_cast<unsigned char>(options.convertWordStar ? byte & 127 : byte);
      converted_[byte] = c;
      listed_[byte] = options.distinguishCase == 1 ? static_cast<char>(c) : files::UpperAscii(static_cast<char>(c));
      classes_[byte] = ClassOf(byte, c);
    }
    plainCopy_ = !options.convertWordStar && options.distinguishCase == 1;
    letters_ = scan::ByteSet::Where([&](std::uint8_t byte) { return classes_[byte] == ByteClass::kLetter; });
    letterMarks_.resize(scan::MarkWords(pieceSize));
  }

  // Scans the next bytes of the file; false when a code 26 has ended the pass.
  bool Scan(const unsigned char* bytes, std::size_t size) {
    // Where the letters are, 64 bytes a step: a word's end is found at once.
    scan::MarkSet(letters_, 0xFF, bytes, size, letterMarks_.data());
    piece_ = bytes;
    const unsigned char* p = bytes;
    const unsigned char* const end = bytes + size;
    while (p < end) {
      if (insideExclusion_) {
        // Everything up to the closing marker is left out.
        const void* marker = std::memchr(p, options_.exclusionMarker, static_cast<std::size_t>(end - p));
        if (marker == nullptr) return true;
        p = static_cast<const unsigned char*>(marker);
      } else if (NoHyphenPending()) {
        p = ScanQuickly(p, end);
        if (p == end) return true;
      }
      ScanByte(*p++);
      if (stopped_) return false;
    }
    return true;
  }

  // The end of the file ends a word still being collected.
  void Finish() { EndWord(); }

  // The pass ends otherwise (an error, Esc): a word going on to the word
  // list as it grows is taken back, so that the list holds whole lines only.
  void Abandon() {
    if (!writingThrough_) return;
    writingThrough_ = false;
    try {
      wordList_.TakeBack(writtenFrom_);
    } catch (const TrappedError&) {
      // What ended the pass is the error to report.
    }
  }

  WordStatistics Statistics() const {
    WordStatistics statistics = statistics_;
    statistics.listedInOrder = inOrder_;
    return statistics;
  }

  const ListedWord* LastListed() {
    if (statistics_.wordCount == 0) return nullptr;
    last_.wordCount = statistics_.wordCount;
    last_.shownLine = std::string_view(lastShown_.data(), lastShownLength_);
    return &last_;
  }

 private:
  ByteClass ClassOf(unsigned char byte, unsigned char c) const {
    if (options_.exclusionMarker > 0 && byte == options_.exclusionMarker) return ByteClass::kFullRules;
    if (options_.endOfPageCode > 0 && byte == options_.endOfPageCode) return ByteClass::kFullRules;
    if (IsWordCharacter(c, options_.specialCharacters)) return ByteClass::kLetter;
    if (c == kReturn || c == kLineFeed) return ByteClass::kLineEnd;
    if (c == kEndOfFileSign || (c == '-' && options_.reuniteHyphens)) return ByteClass::kFullRules;
    return ByteClass::kSeparator;
  }

  // With no hyphen pending, a letter only lengthens the word, a blank, a tab
  // or any other separator only ends it, and a line end ends it and counts.
  bool NoHyphenPending() const {
    return hyphenState_ == 0 && !(options_.reuniteHyphens && previousCharacter_ == '-');
  }

  // Runs of letters and separators, up to the first byte that needs the full
  // rules (or the end).
  const unsigned char* ScanQuickly(const unsigned char* p, const unsigned char* end) {
    const std::size_t size = static_cast<std::size_t>(end - piece_);
    while (p < end) {
      const ByteClass byteClass = classes_[*p];
      if (byteClass == ByteClass::kLetter) {
        const unsigned char* const start = p;
        p = piece_ + scan::NextUnmarked(letterMarks_.data(), static_cast<std::size_t>(p - piece_), size);
        Append(start, p);
        previousCharacter_ = converted_[p[-1]];
        continue;
      }
      if (byteClass == ByteClass::kFullRules) break;
      const unsigned char c = converted_[*p++];
      if (byteClass == ByteClass::kLineEnd) CountLine(c);
      if (word_.size() != 0) EndWord();
      previousCharacter_ = c;
    }
    return p;
  }

  // Bytes of the piece, or a byte of its own (one).
  void Append(const unsigned char* from, const unsigned char* to) {
    wordPlace_ = place_;
    if (long_ || word_.size() + static_cast<std::size_t>(to - from) > held_) return AppendBeyondHeld(from, to);
    AppendListed(word_, from, to);
  }

  // The characters in the case they are listed in.
  void AppendListed(std::string& out, const unsigned char* from, const unsigned char* to) const {
    if (plainCopy_) {
      out.append(reinterpret_cast<const char*>(from), static_cast<std::size_t>(to - from));
    } else {
      for (; from < to; ++from) out.push_back(listed_[*from]);
    }
  }
  void AppendListed(files::LineBuilder& out, const unsigned char* from, const unsigned char* to) const {
    const auto count = static_cast<std::size_t>(to - from);
    if (plainCopy_ && count > 1) {
      // More than one byte comes from the piece, which has slack.
      out.Append(files::SlackText::Promised({reinterpret_cast<const char*>(from), count}));
    } else {
      for (; from < to; ++from) out.Append(listed_[*from]);
    }
  }

  std::string_view Word() const { return word_.View(); }

  // ---- Words longer than memory holds ----

  // word_ keeps the first held_ characters, length_ counts them all. Once a
  // word is that long its fate is known but for a selection found anywhere:
  // it is excluded or not, and starts with the selection or not. A word
  // that may still be listed goes on to the word list as it grows (unless
  // its line is numbered, which holds 30 characters only).
  void AppendBeyondHeld(const unsigned char* from, const unsigned char* to) {
    if (!long_) {
      const unsigned char* const split = from + (held_ - word_.size());
      AppendListed(word_, from, split);
      from = split;
      long_ = true;
      length_ = held_;
      StartLongWord();
    }
    length_ += static_cast<std::uint64_t>(to - from);
    if (rejected_ || from == to || !(writingThrough_ || lookingForSelection_)) return;
    beyond_.clear();
    AppendListed(beyond_, from, to);
    if (lookingForSelection_) LookForSelection(beyond_);
    if (writingThrough_) wordList_.Write(beyond_);
  }

  void StartLongWord() {
    if (Excluded()) {
      rejected_ = true;
      return;
    }
    if (options_.selectionActive) {
      if (!options_.selectionAnywhere) {
        rejected_ = !Word().starts_with(options_.selection);
      } else if (Word().find(options_.selection) == std::string::npos) {
        lookingForSelection_ = true;
        const std::size_t keep = std::min(options_.selection.size() - 1, word_.size());
        selectionTail_.assign(Word().substr(word_.size() - keep, keep));
      }
      if (rejected_) return;
    }
    if (!options_.addLineNumbers) {
      writingThrough_ = true;
      writtenFrom_ = wordList_.Written();
      wordList_.Write(Word());
    }
  }

  // Looks for the selection in the word's next characters, and across the
  // boundary with those before them.
  void LookForSelection(std::string_view next) {
    const std::string& selection = options_.selection;
    const std::size_t overlap = selection.size() - 1;
    std::string boundary = selectionTail_;
    boundary.append(next.substr(0, overlap));
    if (boundary.find(selection) != std::string::npos || next.find(selection) != std::string_view::npos) {
      lookingForSelection_ = false;
      return;
    }
    boundary = selectionTail_;
    boundary.append(next.substr(next.size() > overlap ? next.size() - overlap : 0));
    selectionTail_.assign(boundary, boundary.size() > overlap ? boundary.size() - overlap : 0);
  }

  void EndLongWord() {
    if (!rejected_ && !lookingForSelection_) {
      List(length_);
    } else if (writingThrough_) {
      wordList_.TakeBack(writtenFrom_);
    }
    long_ = rejected_ = lookingForSelection_ = writingThrough_ = false;
  }

  // Every rule for one byte.
  void ScanByte(unsigned char byte) {
    if (options_.exclusionMarker > 0 && byte == options_.exclusionMarker) {
      insideExclusion_ = !insideExclusion_;
      if (insideExclusion_) return;  // the opening marker is left out too
    }
    if (options_.endOfPageCode > 0 && byte == options_.endOfPageCode) {
      ++place_.pageNumber;
      place_.lineInPage = 1;
    }
    const unsigned char c = converted_[byte];
    int wordEnd = 0;  // 1: the word ends here; 2: and this character begins the next one
    if (c == kEndOfFileSign) {
      wordEnd = 1;
      if (!options_.removeEndOfFileSigns) stopped_ = true;
    } else if (IsWordCharacter(c, options_.specialCharacters)) {
      if (options_.reuniteHyphens && previousCharacter_ == '-') {
        wordEnd = 2;
      } else {
        Append(&byte, &byte + 1);
        ClearHyphen();
      }
    } else if (c == '-') {
      if (options_.reuniteHyphens && hyphenState_ == 0) {
        hyphenState_ = 1;  // the hyphen itself is not kept
      } else {
        hyphenState_ = 0;
        wordEnd = 1;
      }
    } else if (c == ' ' || c == '\t') {
      // Blanks at the start of the line after a broken word keep it open.
      wordEnd = hyphenState_ == 2 ? 0 : 1;
    } else if (c == kReturn || c == kLineFeed) {
      CountLine(c);
      wordEnd = HyphenRule(c);
    } else {
      wordEnd = 1;
    }
    if (wordEnd > 0) {
      EndWord();
      if (wordEnd == 2) Append(&byte, &byte + 1);
      ClearHyphen();
    }
    previousCharacter_ = c;
  }

  // Lines are counted by their CR; without numbers for empty lines, a CR
  // right after a line end is not counted.
  void CountLine(unsigned char c) {
    if (c != kReturn) return;
    if (!options_.numberEmptyLines && (previousCharacter_ == kReturn || previousCharacter_ == kLineFeed)) return;
    ++place_.lineNumber;
    ++place_.lineInPage;
  }

  // A hyphen followed by one line end (CR, LF or both) waits for the word's
  // rest on the next line; two line ends, or blanks before the line end, end
  // the word.
  int HyphenRule(unsigned char c) {
    if (hyphenState_ == 0) return 1;
    if (previousCharacter_ == ' ' || previousCharacter_ == '\t') return 1;
    if (c == kReturn) {
      ++returnsAfterHyphen_;
    } else {
      ++lineFeedsAfterHyphen_;
    }
    if (returnsAfterHyphen_ >= 2 || lineFeedsAfterHyphen_ >= 2) return 1;
    hyphenState_ = 2;
    return 0;
  }

  void ClearHyphen() {
    hyphenState_ = 0;
    returnsAfterHyphen_ = 0;
    lineFeedsAfterHyphen_ = 0;
  }

  void EndWord() {
    if (long_) {
      EndLongWord();
    } else if (word_.size() >= static_cast<std::size_t>(options_.minimumLength) && !Excluded() && Selected()) {
      List(word_.size());
    }
    word_.Clear();
  }

  bool Excluded() {
    if (!options_.useNegativeList) return false;
    if (!negativeList_) negativeList_.emplace(options_.negativeListName, options_.distinguishCase);
    return negativeList_->Contains(Word());
  }

  bool Selected() const {
    if (!options_.selectionActive) return true;
    return options_.selectionAnywhere ? Word().find(options_.selection) != std::string::npos
                                      : Word().starts_with(options_.selection);
  }

  // Lists the word, `length` characters of which word_ holds the first (all
  // of them unless it went on to the word list as it grew).
  void List(std::uint64_t length) {
    ++statistics_.wordCount;
    statistics_.characterCount += static_cast<std::int64_t>(length);
    ++statistics_.lengthCounts[std::min<std::uint64_t>(length, 21) - 1];

    std::string_view line = Word();
    std::uint64_t lineLength = length;
    if (options_.addLineNumbers) {
      line_.clear();
      AppendWordListLine(line_, Word(), wordPlace_, options_);
      line = line_;
      lineLength = line.size();
    }
    if (writingThrough_) {
      wordList_.Write("\r\n");
    } else if (options_.addLineNumbers) {
      wordList_.WriteLine(line);
    } else {
      wordList_.WriteLine(word_.View());
    }
    if (inOrder_) NoteOrder(line, lineLength);
    lastShownLength_ = std::min(line.size(), kShownLength);
    if (options_.addLineNumbers) {
      std::memcpy(lastShown_.data(), line.data(), lastShownLength_);
    } else {
      // The word has slack: one block.
      files::CopyInBlock<kShownBlock>(lastShown_.data(), line.data(), lastShownLength_);
    }
    last_.lineNumber = wordPlace_.lineNumber;
  }

  // Whether the lines listed so far are in order: each at least the one
  // before it. What memory holds of the lines decides; where it cannot,
  // they count as out of order.
  void NoteOrder(std::string_view line, std::uint64_t length) {
    if (statistics_.wordCount > 1 && LineOrder(line, length, previousLine_, previousLength_) != Order::kNotBefore) {
      inOrder_ = false;
      return;
    }
    previousLine_.assign(line);
    previousLength_ = length;
  }

  const WordListOptions& options_;
  files::TextWriter& wordList_;
  std::array<ByteClass, 256> classes_{};
  std::array<unsigned char, 256> converted_{};  // after the WordStar conversion
  std::array<char, 256> listed_{};              // and in the case words are listed in
  bool plainCopy_ = false;                      // listed_ changes nothing

  const std::size_t held_;     // characters of a word held in memory
  files::LineBuilder word_;    // the word, or its first held_ characters
  scan::ByteSet letters_;      // the bytes of ByteClass::kLetter
  std::vector<std::uint64_t> letterMarks_;  // where the piece has them
  const unsigned char* piece_ = nullptr;    // the piece being scanned
  WordPlace wordPlace_;     // where the word's last character stands
  // A word longer than held_: its length, and what is known of its fate.
  bool long_ = false;
  std::uint64_t length_ = 0;
  bool rejected_ = false;             // it will not be listed
  bool lookingForSelection_ = false;  // not listed unless the selection comes
  std::string selectionTail_;         // its last characters, one fewer than the selection's
  bool writingThrough_ = false;       // it goes on to the word list as it grows
  std::uint64_t writtenFrom_ = 0;     // where its line begins there
  std::string beyond_;                // the next characters, in the case they are listed in
  WordPlace place_;
  unsigned char previousCharacter_ = ' ';
  int hyphenState_ = 0;  // 1: a hyphen inside a word; 2: and one line end after it
  int returnsAfterHyphen_ = 0;
  int lineFeedsAfterHyphen_ = 0;
  bool insideExclusion_ = false;
  bool stopped_ = false;
  std::optional<NegativeList> negativeList_;  // read when the first word needs it

  WordStatistics statistics_;
  bool inOrder_ = true;
  std::string previousLine_;  // what memory holds of the last line listed
  std::uint64_t previousLength_ = 0;
  std::string line_;
  static constexpr std::size_t kShownBlock = 32;
  std::array<char, kShownBlock> lastShown_{};
  std::size_t lastShownLength_ = 0;
  ListedWord last_{};
};

}  // namespace

WordStatistics ExtractWords(files::ByteReader& original, files::TextWriter& wordList, const WordListOptions& options,
                            const ExtractionProgress& progress, std::size_t pieceSize) {
  const std::size_t size = std::max<std::size_t>(pieceSize, 1);
  WordScanner scanner(options, wordList, size, size);
  // With slack for the copies that take a block at a time.
  const auto piece = std::make_unique<char[]>(size + files::kSlack);
  try {
    for (;;) {
      const std::size_t got = original.Read(piece.get(), size);
      if (got == 0) break;
      const bool goOn = scanner.Scan(reinterpret_cast<const unsigned char*>(piece.get()), got);
      if (progress) progress(scanner.LastListed());
      if (!goOn) break;
    }
    scanner.Finish();
  } catch (...) {
    scanner.Abandon();
    throw;
  }
  if (progress) progress(scanner.LastListed());
  return scanner.Statistics();
}

}  // namespace lineforge::words
