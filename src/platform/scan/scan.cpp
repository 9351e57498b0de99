/*
 * Holds several interchangeable sets of byte routines: searches, counts, in-place translation,
 * start marks and checked case translation of CR LF lines. The plain set works a byte at a time;
 * the others take words or blocks and hand leftovers to byte loops or to a step that overlaps
 * bytes already seen. ByteTranslation and StartTable are filled first and then read by the
 * routines, StartTable also keeping nibble tables in step with its starts. Available lists the
 * sets this processor can run, fastest first, and UseHelpers puts one in the current slot for its
 * own lifetime.
 */
#include "platform/scan/scan.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/scan/block.hpp"
#include "platform/scan/block_marks.hpp"
#include "platform/scan/byte_words.hpp"
#include "platform/scan/punctuation_marks.hpp"

#if defined(__x86_64__) && defined(__GNUC__)
// The attribute below lets single functions use AVX2 while the rest of the file is built for the
// baseline processor, so the program still starts on machines without it and chooses at run time.
#define LINEFORGE_SCAN_WIDE 1
#define LINEFORGE_SCAN_AVX2 __attribute__((target("avx2")))
#endif

// Blocks never cross a call (block.hpp): how a call would pass them does not
// matter.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace lineforge::scan {

// ---- The tables --------------------------------------------------------------------

ByteTranslation::ByteTranslation() {
  // Begin as the identity: a code that is never decided on stands for itself and is kept.
  for (std::size_t code = 0; code < 256; ++code) {
    translated_[code] = static_cast<std::uint8_t>(code);
    kept_[code] = 1;
  }
}

// The first decision on a code wins, whether made here or in Remove. Replacing a code by itself
// also counts as a decision: it shields the code from later calls but stays out of the changed
// list, so it costs the block loops nothing.
void ByteTranslation::Replace(std::uint8_t code, std::uint8_t replacement) {
  if (decided_[code]) return;
  decided_[code] = true;
  if (replacement == code) return;
  translated_[code] = replacement;
  changed_.Add(code);
}

void ByteTranslation::Remove(std::uint8_t code) {
  if (decided_[code]) return;
  decided_[code] = true;
  // A 0 here is added to the write position in TranslateByByte, so the next byte overwrites the
  // removed one.
  kept_[code] = 0;
  removed_.Add(code);
}

// Starts are compared after the cut to kLength, so two long starts that differ only later count as
// one. Returns false only when a new start finds the table full, which leaves the table as it was.
// An empty start is not stored, and BlockStarts relies on that when it reads start[0].
bool StartTable::Add(std::string_view start) {
  start = start.substr(0, kLength);
  if (start.empty()) return true;
  for (std::size_t i = 0; i < count_; ++i) {
    if (StartAt(i) == start) return true;
  }
  if (count_ == kMaxStarts) return false;
  std::memcpy(starts_[count_].data(), start.data(), start.size());
  lengths_[count_++] = start.size();
  // The groups depend on the number of starts and on their sorted order, so one more start can
  // move the others and the tables are built anew.
  GroupStarts();
  return true;
}

void StartTable::GroupStarts() {
  // Only views are sorted; the stored starts keep the order in which they were added.
  std::array<std::string_view, kMaxStarts> sorted{};
  for (std::size_t i = 0; i < count_; ++i) sorted[i] = StartAt(i);
  std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(count_));
  nibbles_ = {};
  // With up to 8 starts each has a group of its own, since i * 8 / 8 is i. With 12 starts, i * 8 /
  // 12 puts starts 0 and 1 in group 0, start 2 in group 1 and start 11 in group 7, so the group
  // number stays below 8.
  for (std::size_t i = 0; i < count_; ++i) {
    // In sorted order neighbours share their first characters, so a shared
    // group lets few mixtures through.
    const std::size_t group = i * kNibbleGroups / std::max(count_, kNibbleGroups);
    const std::string_view start = sorted[i];
    for (std::size_t k = 0; k < kLength; ++k) {
      // A start shorter than kLength must match whatever follows it, so its group allows every
      // byte there, including the zeros that stand for the end of the text.
      if (k >= start.size()) {
        nibbles_.AllowAny(group, k);
        continue;
      }
      const auto code = static_cast<unsigned char>(start[k]);
      nibbles_.Allow(group, k, code);
      // The text's a to z are compared as A to Z.
      if (foldCase_ && code >= 'A' && code <= 'Z') nibbles_.Allow(group, k, static_cast<std::uint8_t>(code + 32));
    }
  }
}

namespace {

constexpr char kNul = 0;
constexpr char kLineFeed = 10;
constexpr char kReturn = 13;
constexpr char kEndSign = 26;

constexpr bool IsLineStop(char c) { return c == kNul || c == kLineFeed || c == kReturn || c == kEndSign; }

// Rounded up: 64 positions need one word, 65 need two and 0 need none.
std::size_t MarkWords(std::size_t count) { return (count + 63) / 64; }

// For a count of 70 this keeps bits 0 to 5 of the second word. A count that fills its last word
// must be skipped: the mask would come out as 0 and wipe that word, and a count of 0 would index
// far outside the marks.
void ClearPastCount(std::uint64_t* marks, std::size_t count) {
  if (count % 64 != 0) marks[(count - 1) / 64] &= (std::uint64_t{1} << (count % 64)) - 1;
}

// ---- The plain set: one byte at a time ---------------------------------------------

const char* FindLineStopPlainly(const char* from, const char* end) {
  while (from != end && !IsLineStop(*from)) ++from;
  return from;
}

std::size_t FindControlCodePlainly(const char* bytes, std::size_t size, std::size_t from) {
  for (std::size_t i = from; i < size; ++i) {
    // Without the cast, codes from 128 up would be negative where char is signed and would pass
    // for control codes.
    if (static_cast<unsigned char>(bytes[i]) < 32) return i;
  }
  return size;
}

std::size_t FindPairPlainly(const char* bytes, std::size_t size, std::size_t from, char code) {
  // The test against size comes first, because size - at would wrap around for a start beyond the
  // end.
  for (std::size_t at = from; at < size && size - at >= 2; ++at) {
    if (bytes[at] == code && bytes[at + 1] == code) return at;
  }
  return size;
}

std::size_t EndOfRunPlainly(const char* bytes, std::size_t size, std::size_t from, char code) {
  std::size_t at = from;
  while (at < size && bytes[at] == code) ++at;
  return at;
}

std::size_t CountBytePlainly(const char* bytes, std::size_t size, std::uint8_t code) {
  // The code is turned into a char because the bytes are compared as chars: where char is signed,
  // a byte of 200 reads as -56 and would not equal the number 200.
  return static_cast<std::size_t>(std::count(bytes, bytes + size, static_cast<char>(code)));
}

// bytes[from, to) through the table, kept bytes written from `kept` on.
LINEFORGE_SCAN_INLINE std::size_t TranslateByByte(const ByteTranslation& translation, char* bytes, std::size_t from,
                                                  std::size_t to, std::size_t kept) {
  const auto& translated = translation.translated();
  const auto& keeps = translation.kept();
  // Every byte is written and the write position then moves on by 1 or 0, which saves a branch.
  // Since kept does not pass i, no unread byte is overwritten. Removing CR from "a", CR, LF, "b"
  // moves kept through 1, 1, 2, 3: LF lands on the CR, "b" follows, and the new length is 3.
  for (std::size_t i = from; i < to; ++i) {
    const auto code = static_cast<std::uint8_t>(bytes[i]);
    bytes[kept] = static_cast<char>(translated[code]);
    kept += keeps[code];
  }
  return kept;
}

// Works in place and returns the new length; what lies behind that length is left over and has no
// meaning.
std::size_t TranslateBytesPlainly(const ByteTranslation& translation, char* bytes, std::size_t size) {
  if (!translation.ChangesAnything()) return size;
  return TranslateByByte(translation, bytes, 0, size, 0);
}

// The text's character as the starts are compared with it, or 0 past the end. Only the text is
// raised, so a folding table needs its starts in capitals to match.
unsigned char FoldedAt(const StartTable& table, const unsigned char* bytes, std::size_t size, std::size_t at) {
  const unsigned char code = at < size ? bytes[at] : 0;
  return table.FoldsCase() && code >= 'a' && code <= 'z' ? static_cast<unsigned char>(code - 32) : code;
}

void MarkStartsPlainly(const StartTable& table, const unsigned char* bytes, std::size_t size, std::size_t from,
                       std::size_t count, std::uint64_t* marks) {
  std::fill_n(marks, MarkWords(count), 0);
  for (std::size_t at = 0; at < count; ++at) {
    for (std::size_t i = 0; i < table.size(); ++i) {
      const std::string_view start = table.StartAt(i);
      std::size_t k = 0;
      while (k < start.size() && FoldedAt(table, bytes, size, from + at + k) == static_cast<unsigned char>(start[k])) ++k;
      if (k == start.size()) {
        marks[at / 64] |= std::uint64_t{1} << (at % 64);
        // One matching start is enough to mark the position.
        break;
      }
    }
  }
}

// ---- Blocks: the vector and the wide sets ------------------------------------------

// The stop search compares sixteen bytes per step with the four codes at
// once, and eight at a time near the end.
constexpr bool MayHoldControl(std::uint64_t word) { return ((word - Repeated(32)) & ~word & kHigh) != 0; }

// Gives a mask with marks in the bytes that hold one of the four stop codes, for FirstMarked to
// read.
constexpr std::uint64_t StopBytes(std::uint64_t word) {
  return ZeroBytes(word) | BytesEqualTo(word, kLineFeed) | BytesEqualTo(word, kReturn) | BytesEqualTo(word, kEndSign);
}

const char* FindLineStopByBlocks(const char* from, const char* end) {
  while (end - from >= 16) {
    const Block block = LoadBlock<Block>(from);
    const Block stops = (block == Splat<Block>(kNul)) | (block == Splat<Block>(kLineFeed)) |
                        (block == Splat<Block>(kReturn)) | (block == Splat<Block>(kEndSign));
    const std::uint32_t bits = MarkBitsOf(stops);
    // Bit i stands for byte i of the block, so the lowest set bit is the first stop.
    if (bits != 0) return from + std::countr_zero(bits);
    from += 16;
  }
  while (end - from >= 8) {
    const std::uint64_t word = WordAt(from);
    // All four stop codes are below 32, so a word of ordinary text is passed with this one test. A
    // tab gets through it as well, which is why StopBytes has to decide.
    if (MayHoldControl(word)) {
      const std::uint64_t mask = StopBytes(word);
      if (mask != 0) return from + FirstMarked(mask);
    }
    from += 8;
  }
  return FindLineStopPlainly(from, end);
}

// A byte is below 32 exactly when its top three bits are 0.
constexpr bool HasControlCode(std::uint64_t word) { return ZeroBytes(word & Repeated('\xE0')) != 0; }

// Eight bytes a step; the last bytes of a text are taken as its last eight,
// without the marks of the bytes already seen.

// Marks byte i (memory order, 0 to 6) when bytes i and i + 1 are both marked.
constexpr std::uint64_t MarkedPairs(std::uint64_t marks) {
  // On a little-endian machine byte i + 1 lies 8 bits higher, so the shift brings its mark down
  // onto byte i. The last byte receives a zero and is not marked, as its follower is outside the
  // word.
  if constexpr (std::endian::native == std::endian::little) return marks & (marks >> 8);
  return marks & (marks << 8);
}

// Needs from to be at most size, or size - at wraps. The result is the position of the pair's
// first byte, or size when there is none.
std::size_t FindPairByWords(const char* bytes, std::size_t size, std::size_t from, char code) {
  std::size_t at = from;
  while (size - at >= 8) {
    const std::uint64_t pairs = MarkedPairs(BytesEqualTo(WordAt(bytes + at), code));
    if (pairs != 0) return at + FirstMarked(pairs);
    at += 7;  // a pair across the word's last byte is the next word's first
  }
  if (size - at < 2) return size;
  // The last eight bytes overlap what was already searched, so the first at - last marks are
  // dropped. With size 20 and from 0 the steps stand at 0 and 7 and leave at at 14; last is 12,
  // and the pairs beginning at 12 and 13 were covered by the step at 7. Dropping them also keeps a
  // pair before from out of the result.
  if (size >= 8) {
    const std::size_t last = size - 8;
    const std::uint64_t pairs = WithoutFirstBytes(MarkedPairs(BytesEqualTo(WordAt(bytes + last), code)), at - last);
    return pairs != 0 ? last + FirstMarked(pairs) : size;
  }
  return FindPairPlainly(bytes, size, at, code);
}

// Looks for the first byte that differs from the code; from must be at most size. A run that
// reaches the end gives size, and a byte that differs right at from gives from.
std::size_t EndOfRunByWords(const char* bytes, std::size_t size, std::size_t from, char code) {
  std::size_t at = from;
  while (size - at >= 8) {
    // Inverting also sets the bits between the marks, so kHigh keeps just the one mark bit per
    // byte.
    const std::uint64_t others = ~BytesEqualTo(WordAt(bytes + at), code) & kHigh;
    if (others != 0) return at + FirstMarked(others);
    at += 8;
  }
  // With nothing left, at - last below would be a whole word of 8; leaving here keeps it between 1
  // and 7.
  if (at == size) return size;
  if (size >= 8) {
    const std::size_t last = size - 8;
    const std::uint64_t others = WithoutFirstBytes(~BytesEqualTo(WordAt(bytes + last), code) & kHigh, at - last);
    return others != 0 ? last + FirstMarked(others) : size;
  }
  return EndOfRunPlainly(bytes, size, at, code);
}

// The steps only narrow the search down. Breaking out leaves i at the start of the block that
// holds a control code, the words then stop at the right eight bytes, and the plain search names
// the byte. Needs from to be at most size.
template <typename B>
LINEFORGE_SCAN_INLINE std::size_t FindControlCodeIn(const char* bytes, std::size_t size, std::size_t from) {
  std::size_t i = from;
  for (; size - i >= sizeof(B); i += sizeof(B)) {
    if (AnySet(LoadBlock<B>(bytes + i) < Splat<B>(32))) break;
  }
  for (; size - i >= 8; i += 8) {
    if (HasControlCode(WordAt(bytes + i))) break;
  }
  return FindControlCodePlainly(bytes, size, i);
}

// The lanes count a block at a time; they are added up before any lane can
// pass 255.
template <typename B>
LINEFORGE_SCAN_INLINE std::size_t CountByteIn(const char* bytes, std::size_t size, std::uint8_t code) {
  constexpr std::size_t kBlocksPerRound = 255;
  const B wanted = Splat<B>(code);
  const B ones = Splat<B>(1);
  std::size_t total = 0;
  std::size_t at = 0;
  while (size - at >= sizeof(B)) {
    // A text of 10000 bytes holds 625 blocks of 16, which are counted in rounds of 255, 255 and
    // 115.
    const std::size_t blocks = std::min((size - at) / sizeof(B), kBlocksPerRound);
    B lanes{};
    for (std::size_t i = 0; i < blocks; ++i, at += sizeof(B)) {
      const B equal = LoadBlock<B>(bytes + at) == wanted;
      // A lane that matches holds 255, all bits set; masking it with 1 makes each match add
      // exactly one.
      lanes += equal & ones;
    }
    unsigned char counts[sizeof(B)];
    std::memcpy(counts, &lanes, sizeof counts);
    for (const unsigned char count : counts) total += count;
  }
  return total + CountBytePlainly(bytes + at, size - at, code);
}

// A block is copied as it stands unless it holds a changed code.
template <typename B>
LINEFORGE_SCAN_INLINE std::size_t TranslateBytesIn(const ByteTranslation& translation, char* bytes, std::size_t size) {
  const auto& changed = translation.changed();
  const auto& removed = translation.removed();
  if (changed.empty() && removed.empty()) return size;
  // The block loop makes one comparison per listed code, so a long list goes through the table
  // instead. The test also keeps the three arrays below within their bounds.
  if (changed.count + removed.count > ByteTranslation::kBlockCodes) {
    return TranslateByByte(translation, bytes, 0, size, 0);
  }
  B replaced[ByteTranslation::kBlockCodes];
  B replacements[ByteTranslation::kBlockCodes];
  B removals[ByteTranslation::kBlockCodes];
  for (std::size_t i = 0; i < changed.count; ++i) {
    replaced[i] = Splat<B>(changed.codes[i]);
    replacements[i] = Splat<B>(translation.TranslationOf(changed.codes[i]));
  }
  for (std::size_t i = 0; i < removed.count; ++i) removals[i] = Splat<B>(removed.codes[i]);

  // Read and write positions part once something is removed, but kept stays at or below at. A
  // block is loaded before its result is stored, and the store ends no later than the load did, so
  // unread bytes stay untouched.
  std::size_t kept = 0;
  std::size_t at = 0;
  for (; size - at >= sizeof(B); at += sizeof(B)) {
    const B original = LoadBlock<B>(bytes + at);
    if (!removed.empty()) {
      B removal{};
      for (std::size_t i = 0; i < removed.count; ++i) {
        const B match = original == removals[i];
        removal |= match;
      }
      if (AnySet(removal)) {
        // Closing the gaps inside a block is left to the table, which applies the replacements
        // too; the next block is then stored from the new write position.
        kept = TranslateByByte(translation, bytes, at, at + sizeof(B), kept);
        continue;
      }
    }
    // Every comparison looks at the original bytes, so no replacement is
    // replaced again; the codes are distinct, so at most one matches a byte.
    B result = original;
    for (std::size_t i = 0; i < changed.count; ++i) {
      const B match = original == replaced[i];
      // The match is 255 or 0 in each lane, so it picks either the replacement or the byte as it
      // was.
      result = (result & ~match) | (replacements[i] & match);
    }
    StoreBlock(bytes + kept, result);
    kept += sizeof(B);
  }
  return TranslateByByte(translation, bytes, at, size, kept);
}

std::size_t FindControlCodeByBlocks(const char* bytes, std::size_t size, std::size_t from) {
  return FindControlCodeIn<Block>(bytes, size, from);
}
std::size_t CountByteByBlocks(const char* bytes, std::size_t size, std::uint8_t code) {
  return CountByteIn<Block>(bytes, size, code);
}
std::size_t TranslateBytesByBlocks(const ByteTranslation& translation, char* bytes, std::size_t size) {
  return TranslateBytesIn<Block>(translation, bytes, size);
}

// Whether the byte at `i` cannot stand in lines ending in CR LF: code 0 or
// 26, a CR without an LF after it, or something other than a CR before an
// LF.
bool BreaksWholeLines(const unsigned char* in, std::size_t size, std::size_t i) {
  // The last test covers both faults at once, as a CR and a following LF must occur together or
  // not at all. In "a", LF the "a" breaks the rule, and so does a CR at the very end. An LF at
  // position 0 has no byte before it to report it, so the callers test for that one first.
  const unsigned char c = in[i];
  const bool lineFeedNext = i + 1 < size && in[i + 1] == kLineFeed;
  return c == kNul || c == kEndSign || (c == kReturn) != lineFeedNext;
}

// The same as a byte (1 or 0) for a byte with a readable follower, without
// a branch: loops of blocks widen it to their registers.
LINEFORGE_SCAN_INLINE unsigned char BreaksWholeLinesBefore(const unsigned char* at) {
  constexpr auto kLf = static_cast<unsigned char>(kLineFeed);
  constexpr auto kCr = static_cast<unsigned char>(kReturn);
  constexpr auto kEnd = static_cast<unsigned char>(kEndSign);
  const unsigned char c = at[0];
  // The single bars evaluate all the tests instead of jumping past some, which leaves a straight
  // run of operations that can be widened.
  return static_cast<unsigned char>((c == 0) | (c == kEnd) | ((c == kCr) != (at[1] == kLf)));
}

// Case translation of whole lines. The plain twin, one byte at a time.
std::optional<std::size_t> TranslateCaseLinesPlainly(const CaseTable& table, std::string_view bytes, char* to) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  if (size == 0 || in[0] == kLineFeed || in[size - 1] == kReturn) return std::nullopt;
  std::size_t returns = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = in[i];
    if (BreaksWholeLines(in, size, i)) return std::nullopt;
    returns += c == kReturn;
    if (c >= 128) {
      to[i] = table.high[c - 128];
    } else if (table.raise && c >= 'a' && c <= 'z') {
      to[i] = static_cast<char>(c - 32);
    } else if (!table.raise && c >= 'A' && c <= 'Z') {
      to[i] = static_cast<char>(c + 32);
    } else {
      to[i] = static_cast<char>(c);
    }
  }
  return returns;
}

// Whole lines counted, the plain twin.
std::optional<std::size_t> WholeLineReturnsPlainly(std::string_view bytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  if (size == 0 || in[0] == kLineFeed || in[size - 1] == kReturn) return std::nullopt;
  std::size_t returns = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (BreaksWholeLines(in, size, i)) return std::nullopt;
    returns += in[i] == kReturn;
  }
  return returns;
}

// Blocks of 256 bytes, each byte looked at with its follower: loops of fixed
// length, which the compiler widens to the registers of the function they
// are inlined into. A block that holds a code from 128 up is looked at
// again for those codes. (A block of lines ending in CR LF holds at most
// 128 CRs, so their count fits a byte; a count of any other block is not
// used.)
LINEFORGE_SCAN_INLINE std::optional<std::size_t> TranslateCaseLinesByBlocks(const CaseTable& table,
                                                                           std::string_view bytes, char* to) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  if (size == 0 || in[0] == kLineFeed || in[size - 1] == kReturn) return std::nullopt;
  const unsigned char first = table.raise ? 'a' : 'A';
  // Adding 224 to a byte wraps around and so subtracts 32: "a" is 97, 97 + 224 is 321, and 321 -
  // 256 is 65, "A".
  const auto change = static_cast<unsigned char>(table.raise ? 256 - 32 : 32);
  const auto letter = [&](unsigned char c) {
    // The subtraction wraps as well, so one comparison tests both ends of the alphabet: "@" less
    // "A" is 255, not below 26. Codes from 128 up also fall outside and are copied as they are,
    // for the second pass to translate.
    return static_cast<char>(static_cast<unsigned char>(c - first) < 26 ? static_cast<unsigned char>(c + change) : c);
  };
  const auto high = [&](const unsigned char* from, std::size_t count, char* into) {
    for (std::size_t k = 0; k < count; ++k) {
      if (from[k] >= 128) into[k] = table.high[from[k] - 128];
    }
  };
  constexpr std::size_t kBlock = 256;
  constexpr auto kLf = static_cast<unsigned char>(kLineFeed);
  constexpr auto kCr = static_cast<unsigned char>(kReturn);
  constexpr auto kEnd = static_cast<unsigned char>(kEndSign);
  std::size_t returns = 0;
  std::size_t i = 0;
  // The comparison is strict because the last byte of a block is looked at with its follower. A
  // text of 256 bytes goes wholly to the loop below; one of 257 makes one block and leaves one
  // byte.
  for (; size - i > kBlock; i += kBlock) {
    unsigned char codes = 0;
    unsigned char odd = 0;
    unsigned char blockReturns = 0;
    for (std::size_t k = 0; k < kBlock; ++k) {
      const unsigned char c = in[i + k];
      codes |= c;
      odd |= BreaksWholeLinesBefore(in + i + k);
      blockReturns = static_cast<unsigned char>(blockReturns + (c == kCr));
      to[i + k] = letter(c);
    }
    // Looked at once per block, since leaving from within the inner loop would keep it from being
    // widened.
    if (odd != 0) return std::nullopt;
    returns += blockReturns;
    // The codes were joined by "or", so the result reaches 128 exactly when some byte of the block
    // does.
    if (codes >= 128 && table.highCodesChange) high(in + i, kBlock, to + i);
  }
  // Between 1 and 256 bytes are left here; the place is kept so that the pass for high codes
  // covers just these.
  const std::size_t tail = i;
  for (; i < size; ++i) {
    const unsigned char c = in[i];
    const bool lineFeedNext = i + 1 < size && in[i + 1] == kLf;
    if (c == 0 || c == kEnd || (c == kCr) != lineFeedNext) return std::nullopt;
    returns += c == kCr;
    to[i] = letter(c);
  }
  if (table.highCodesChange) high(in + tail, size - tail, to + tail);
  return returns;
}

std::optional<std::size_t> TranslateCaseLinesByVectors(const CaseTable& table, std::string_view bytes, char* to) {
  return TranslateCaseLinesByBlocks(table, bytes, to);
}

// Whole lines counted as the translation above tells them, without the
// translation.
LINEFORGE_SCAN_INLINE std::optional<std::size_t> WholeLineReturnsByBlocks(std::string_view bytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  if (size == 0 || in[0] == kLineFeed || in[size - 1] == kReturn) return std::nullopt;
  constexpr std::size_t kBlock = 256;
  std::size_t returns = 0;
  std::size_t i = 0;
  for (; size - i > kBlock; i += kBlock) {
    unsigned char odd = 0;
    unsigned char blockReturns = 0;
    for (std::size_t k = 0; k < kBlock; ++k) {
      odd |= BreaksWholeLinesBefore(in + i + k);
      blockReturns = static_cast<unsigned char>(blockReturns + (in[i + k] == kReturn));
    }
    if (odd != 0) return std::nullopt;
    returns += blockReturns;
  }
  // The last byte of the text has no follower to read, so the rest uses the test that knows the
  // size.
  for (; i < size; ++i) {
    if (BreaksWholeLines(in, size, i)) return std::nullopt;
    returns += in[i] == kReturn;
  }
  return returns;
}

std::optional<std::size_t> WholeLineReturnsByVectors(std::string_view bytes) { return WholeLineReturnsByBlocks(bytes); }

// Starts by blocks: sixteen positions compared with every start at once.
// Reads two bytes past the block.
template <bool kFold>
LINEFORGE_SCAN_INLINE std::uint32_t BlockStarts(const StartTable& table, const unsigned char* bytes) {
  // Lane p of characters[k] is the character k places after position p, so one comparison tests
  // the same character of a start at sixteen positions.
  Block characters[StartTable::kLength];
  for (std::size_t k = 0; k < StartTable::kLength; ++k) {
    characters[k] = LoadBlock<Block>(bytes + k);
    if constexpr (kFold) characters[k] = UpperBlock(characters[k]);
  }
  Block hits{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::string_view start = table.StartAt(i);
    // A start's first character is there to read because StartTable::Add stores no empty one;
    // shorter starts are compared over their own length only.
    Block hit = characters[0] == Splat<Block>(static_cast<unsigned char>(start[0]));
    for (std::size_t k = 1; k < start.size(); ++k) {
      hit &= characters[k] == Splat<Block>(static_cast<unsigned char>(start[k]));
    }
    hits |= hit;
  }
  return MarkBitsOf(hits);
}

template <bool kFold>
void MarkStartsByBlocksIn(const StartTable& table, const unsigned char* bytes, std::size_t size, std::size_t from,
                          std::size_t count, std::uint64_t* marks) {
  // The block's last position still needs the kLength - 1 characters after it.
  constexpr std::size_t kBlockReach = sizeof(Block) + StartTable::kLength - 1;
  std::fill_n(marks, MarkWords(count), 0);
  for (std::size_t i = 0; i < count; i += sizeof(Block)) {
    std::uint64_t starts = 0;
    // The subtraction cannot wrap as long as from + count is at most size, which the caller has to
    // ensure.
    if (size - (from + i) >= kBlockReach) {
      starts = BlockStarts<kFold>(table, bytes + from + i);
    } else {
      // The text's last characters, followed by zeros.
      unsigned char last[kBlockReach] = {};
      std::memcpy(last, bytes + from + i, size - (from + i));
      starts = BlockStarts<kFold>(table, last);
    }
    // A step of sixteen begins at bit 0, 16, 32 or 48, so its marks fit within one word.
    marks[i / 64] |= starts << (i % 64);
  }
  // The last step may mark positions beyond the count: for a count of 20 it judges positions 16 to
  // 31, and bits 20 to 31 must come out clear.
  ClearPastCount(marks, count);
}

// Folding is settled once per call as a template argument, so the loops carry no test for it.
void MarkStartsByBlocks(const StartTable& table, const unsigned char* bytes, std::size_t size, std::size_t from,
                        std::size_t count, std::uint64_t* marks) {
  if (table.FoldsCase()) {
    MarkStartsByBlocksIn<true>(table, bytes, size, from, count, marks);
  } else {
    MarkStartsByBlocksIn<false>(table, bytes, size, from, count, marks);
  }
}

#ifdef LINEFORGE_SCAN_WIDE

// The shared body is inlined here and so built with AVX2. Such functions must run only on
// processors that have it, which is why Available offers their sets after asking HasWideRegisters.
LINEFORGE_SCAN_AVX2 std::size_t CountByteWide(const char* bytes, std::size_t size, std::uint8_t code) {
  return CountByteIn<WideBlock>(bytes, size, code);
}
LINEFORGE_SCAN_AVX2 std::size_t TranslateBytesWide(const ByteTranslation& translation, char* bytes, std::size_t size) {
  return TranslateBytesIn<WideBlock>(translation, bytes, size);
}
LINEFORGE_SCAN_AVX2 std::optional<std::size_t> TranslateCaseLinesWide(const CaseTable& table, std::string_view bytes,
                                                                      char* to) {
  return TranslateCaseLinesByBlocks(table, bytes, to);
}
LINEFORGE_SCAN_AVX2 std::optional<std::size_t> WholeLineReturnsWide(std::string_view bytes) {
  return WholeLineReturnsByBlocks(bytes);
}
// Case folding is already in the tables. Every true start is marked, but with more than eight
// starts a shared group may also mark a mixture of its members, so callers must compare the text
// at a marked position.
void MarkStartsByNibbles(const StartTable& table, const unsigned char* bytes, std::size_t size, std::size_t from,
                         std::size_t count, std::uint64_t* marks) {
  MarkNibbleMatchesWide(table.nibbleTables(), bytes, size, from, count, marks);
}

#endif

// The entries are matched to the members of Helpers by position, so a new member has to be added
// at the same place in all the sets.
constexpr Helpers kPlain{"plain",           FindLineStopPlainly,   FindControlCodePlainly, FindPairPlainly,
                         EndOfRunPlainly,       CountBytePlainly,
                         TranslateBytesPlainly, MarkStartsPlainly,     TranslateCaseLinesPlainly,
                         &kPlainBlockMarks,  WholeLineReturnsPlainly, MarkKeysPlainly,
                         MarkKeyPrefixesPlainly, MarkPunctuationWorkPlainly};
// The key markers have no block form here and are taken from the plain set.
constexpr Helpers kVector{"vector",           FindLineStopByBlocks,   FindControlCodeByBlocks, FindPairByWords,
                          EndOfRunByWords,        CountByteByBlocks,
                          TranslateBytesByBlocks, MarkStartsByBlocks, TranslateCaseLinesByVectors,
                          &kVectorBlockMarks,  WholeLineReturnsByVectors, MarkKeysPlainly,
                          MarkKeyPrefixesPlainly, MarkPunctuationWorkByBlocks};
#ifdef LINEFORGE_SCAN_WIDE
// Lines are short: the searches within a line keep sixteen bytes a step.
constexpr Helpers kWide{"wide",          FindLineStopByBlocks, FindControlCodeByBlocks, FindPairByWords,
                        EndOfRunByWords,      CountByteWide,
                        TranslateBytesWide, MarkStartsByNibbles,  TranslateCaseLinesWide,
                        &kWideBlockMarks,  WholeLineReturnsWide, MarkKeysWide,
                        MarkKeyPrefixesWide, MarkPunctuationWorkWide};
// Differs from the wide set, besides its name, in the block marks and the key prefixes.
constexpr Helpers kWidest{"widest",        FindLineStopByBlocks, FindControlCodeByBlocks, FindPairByWords,
                          EndOfRunByWords,      CountByteWide,
                          TranslateBytesWide, MarkStartsByNibbles,  TranslateCaseLinesWide,
                          &kWidestBlockMarks,  WholeLineReturnsWide, MarkKeysWide,
                          MarkKeyPrefixesWidest, MarkPunctuationWorkWide};
#endif

}  // namespace



// The processor is asked once, at the first call, and the answer is kept.
bool HasWideRegisters() {
#ifdef LINEFORGE_SCAN_WIDE
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
#else
  return false;
#endif
}

// All the listed features are required together: with one of them absent the widest set is not
// offered and the choice falls back to the wide or the vector set.
bool HasWidestRegisters() {
#ifdef LINEFORGE_SCAN_WIDE
  static const bool widest = HasWideRegisters() && __builtin_cpu_supports("avx512f") &&
                             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
                             __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
                             __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
  return widest;
#else
  return false;
#endif
}

const Helpers& Plain() { return kPlain; }
const Helpers& Vector() { return kVector; }

// The order matters: Fastest takes the first entry. The plain and the vector set are in each list,
// so it is never empty, and the arrays are static, so the returned span stays valid.
std::span<const Helpers* const> Available() {
#ifdef LINEFORGE_SCAN_WIDE
  static const Helpers* const withWidest[] = {&kWidest, &kWide, &kVector, &kPlain};
  static const Helpers* const withWide[] = {&kWide, &kVector, &kPlain};
  static const Helpers* const withoutWide[] = {&kVector, &kPlain};
  if (HasWidestRegisters()) return withWidest;
  if (HasWideRegisters()) return withWide;
  return withoutWide;
#else
  static const Helpers* const sets[] = {&kVector, &kPlain};
  return sets;
#endif
}

const Helpers& Fastest() { return *Available().front(); }

// Keeps the address of the helpers and not a copy, so they must outlive their use. Objects of this
// type have to end in the reverse order of their making, as each puts back what it found in the
// slot.
UseHelpers::UseHelpers(const Helpers& helpers) : previous_(CurrentSlot()) { CurrentSlot() = &helpers; }
UseHelpers::~UseHelpers() { CurrentSlot() = previous_; }

}  // namespace lineforge::scan
