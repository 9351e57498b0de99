// The readable-text extractor's copy; its dialogue is in
// readable_text_dialogue.cpp.

#include "cleaning/readable_text.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "cleaning/byte_chunks.hpp"

namespace lineforge::cleaning {

namespace {

constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kReturn = 13;
constexpr unsigned char kEndSign = 26;
constexpr unsigned char kBlank = ' ';
constexpr std::string_view kLineEnd = "\r\n";

bool AlwaysAccepted(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '(' ||
         c == ')';
}
bool IsSign(int c) { return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || c == 123 || c == 125; }
bool IsSpecial(int c) { return (c >= 128 && c <= 168) || c == 225; }

// Whether a byte (its high bit cleared first where asked) adds to a word:
// its text is neither empty nor a blank.
bool IsWordCharacter(int c, const ReadableTextOptions& o) {
  if (c == kEndSign) return !o.dropEndOfFile;
  if (c == kLineFeed || c == kReturn) return o.retainLineEnds;
  if (AlwaysAccepted(c)) return true;
  if (IsSign(c)) return o.acceptSigns;
  if (IsSpecial(c)) return o.acceptSpecial;
  return false;
}

// The state between bytes, and between chunks: the current word (written
// through once long enough, else kept: it is shorter than the minimum) and
// the blanks since the last word character, which are the separator of the
// next word.
class WordCopier {
 public:
  WordCopier(const ReadableTextOptions& options, files::ByteWriter& copy, std::size_t chunkSize)
      : options_(options),
        minimum_(std::clamp(options.minimumWordLength - '0', 2, 9)),
        out_(copy, chunkSize),
        wordMarks_(chunkSize),
        blankMarks_(chunkSize) {
    for (int c = 0; c < 256; ++c) isWord_[static_cast<std::size_t>(c)] = IsWordCharacter(c, options);
    words_ = scan::ByteSet(isWord_);
    blanks_ = scan::ByteSet::Where([](std::uint8_t c) { return c == kBlank; });
  }

  // One chunk, its high bits cleared in place where asked. Gives the
  // returns in it.
  std::size_t Take(unsigned char* bytes, std::size_t size) {
    if (options_.wordStarToAscii) {
      for (std::size_t i = 0; i < size; ++i) bytes[i] &= 0x7F;
    }
    // An end sign as CR LF makes a word piece of two characters: a chunk
    // that has one goes a byte at a time.
    if (options_.endOfFileToLineEnd && !options_.dropEndOfFile && CountCode(bytes, size, kEndSign) != 0) {
      TakeByteByByte(bytes, size);
    } else {
      TakeByMarks(bytes, size);
    }
    return CountCode(bytes, size, kReturn);
  }

  void Finish() {
    if (open_) out_.Append(kLineEnd);
    out_.Flush();
  }

 private:
  // The next `piece` of the current word: written, or kept until the word
  // is long enough, when its separator and the kept part go first.
  void AddToWord(std::string_view piece) {
    wordLength_ += static_cast<std::int64_t>(piece.size());
    if (open_) {
      out_.Append(piece);
    } else if (wordLength_ >= minimum_) {
      WriteSeparator(separatorBlanks_);
      out_.Append(kept_);
      kept_.clear();
      out_.Append(piece);
      open_ = true;
    } else {
      kept_.append(piece);
    }
  }

  // A byte that is no word character: it ends the current word (dropped
  // when too short) or adds to the separator.
  void NotInWord(bool blank) {
    if (wordLength_ > 0) {
      EndWord();
      separatorBlanks_ = blank ? 1 : 0;
    } else if (blank) {
      ++separatorBlanks_;
    }
  }

  void EndWord() {
    wordLength_ = 0;
    open_ = false;
    kept_.clear();
  }

  void WriteSeparator(std::int64_t blanks) {
    if (options_.oneBlankBetweenWords || blanks == 0) blanks = 1;
    static const std::string kBlanks(256, ' ');
    for (; blanks > 0; blanks -= static_cast<std::int64_t>(kBlanks.size())) {
      out_.Append(std::string_view(kBlanks).substr(0, static_cast<std::size_t>(std::min<std::int64_t>(blanks, 256))));
    }
  }

  static std::string_view View(const unsigned char* bytes, std::size_t size) {
    return {reinterpret_cast<const char*>(bytes), size};
  }

  void TakeByteByByte(const unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      const unsigned char c = bytes[i];
      if (!isWord_[c]) {
        NotInWord(c == kBlank);
      } else if (c == kEndSign && options_.endOfFileToLineEnd) {
        AddToWord(kLineEnd);
      } else {
        AddToWord(View(bytes + i, 1));
      }
    }
  }

  // The words found by their marks: only runs of at least the minimum
  // length are written; the others matter only for the separator and for a
  // word that goes on into the next chunk.
  void TakeByMarks(const unsigned char* bytes, std::size_t size) {
    const std::uint64_t* words = wordMarks_.data();
    const std::uint64_t* blanks = blankMarks_.data();
    scan::MarkSet(words_, 0xFF, bytes, size, wordMarks_.data());
    const bool countBlanks = !options_.oneBlankBetweenWords;
    if (countBlanks) scan::MarkSet(blanks_, 0xFF, bytes, size, blankMarks_.data());
    // The blanks before `at` back to the last word character, which is
    // before this chunk when there is none in it.
    const auto separatorBefore = [&](std::size_t at) -> std::int64_t {
      if (!countBlanks) return 0;
      const std::size_t last = scan::PreviousMarked(words, at);
      if (last == scan::kNoPosition) return separatorBlanks_ + static_cast<std::int64_t>(scan::CountMarked(blanks, 0, at));
      return static_cast<std::int64_t>(scan::CountMarked(blanks, last + 1, at));
    };

    std::size_t at = 0;
    if (wordLength_ > 0) {  // the word the last chunk ended in
      const std::size_t end = scan::NextUnmarked(words, 0, size);
      AddToWord(View(bytes, end));
      if (end == size) return;
      EndWord();
      separatorBlanks_ = 0;  // the last word character is just before `end`
      at = end;
    }
    for (;;) {
      const std::size_t start = NextLongWord(words, at, size);
      if (start == size) break;
      const std::size_t end = scan::NextUnmarked(words, start, size);
      WriteSeparator(separatorBefore(start));
      out_.Append(View(bytes + start, end - start));
      if (end == size) {  // it may go on in the next chunk
        wordLength_ = static_cast<std::int64_t>(end - start);
        open_ = true;
        return;
      }
      at = end;
    }
    if (size > 0 && (words[(size - 1) / scan::kMarkBlock] >> ((size - 1) % scan::kMarkBlock) & 1) != 0) {
      // A word too short so far, at the end: kept for the next chunk.
      const std::size_t before = scan::PreviousUnmarked(words, size);
      const std::size_t start = before == scan::kNoPosition ? 0 : before + 1;
      separatorBlanks_ = separatorBefore(start);
      wordLength_ = static_cast<std::int64_t>(size - start);
      kept_.assign(View(bytes + start, size - start));
    } else {
      separatorBlanks_ = separatorBefore(size);
    }
  }

  // The first word of at least the minimum length (within the chunk) that
  // starts at or after `from`.
  std::size_t NextLongWord(const std::uint64_t* words, std::size_t from, std::size_t size) const {
    const std::size_t count = scan::MarkWords(size);
    for (std::size_t k = from / scan::kMarkBlock; k < count; ++k) {
      const std::uint64_t here = words[k];
      const std::uint64_t next = k + 1 < count ? words[k + 1] : 0;
      // Positions followed by minimum_ - 1 more word characters...
      std::uint64_t long_ = here;
      for (int j = 1; j < minimum_; ++j) long_ &= (here >> j) | (next << (scan::kMarkBlock - static_cast<std::size_t>(j)));
      // ...that start a word.
      const std::uint64_t before = k > 0 ? words[k - 1] >> (scan::kMarkBlock - 1) : 0;
      std::uint64_t starts = long_ & ~((here << 1) | before);
      if (k == from / scan::kMarkBlock) starts &= ~std::uint64_t{0} << (from % scan::kMarkBlock);
      if (starts != 0) return std::min(size, k * scan::kMarkBlock + static_cast<std::size_t>(std::countr_zero(starts)));
    }
    return size;
  }

  const ReadableTextOptions& options_;
  const int minimum_;
  GatheredOutput out_;
  std::array<bool, 256> isWord_{};
  scan::ByteSet words_;
  scan::ByteSet blanks_;
  ChunkMasks wordMarks_;
  ChunkMasks blankMarks_;
  std::int64_t wordLength_ = 0;      // characters of the current word
  bool open_ = false;                // the current word is being written
  std::string kept_;                 // the current word while too short
  std::int64_t separatorBlanks_ = 0;  // blanks since the last word character
};

}  // namespace

void ExtractReadableText(files::ByteReader& original, files::ByteWriter& copy, const ReadableTextOptions& options,
                         const files::LineProgress& progress, std::size_t chunkSize) {
  WordCopier copier(options, copy, chunkSize);
  FilterChunks(original, chunkSize, progress, copier);
}

}  // namespace lineforge::cleaning
