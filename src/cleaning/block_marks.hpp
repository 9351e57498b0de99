#pragma once
// FAST PATH, meant for the scan kit (platform/scan/): which bytes of a
// buffer belong to a set of codes, or repeat the byte before them, as one
// bit per byte, 64 bytes to a mask word. The character-level byte filters
// decide what to do with a buffer from these masks and touch single bytes
// only where something happens.
//
// Each marker has a plain twin that looks at one byte at a time; the tests
// run both and require the same masks. The fast ones are written with the
// compiler's vector types (no intrinsics): 32 bytes per step on x86-64
// processors with AVX2, 16 elsewhere.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace lineforge::cleaning {

inline constexpr std::size_t kMarkBlock = 64;  // bytes per mask word

// The mask words for `size` bytes.
constexpr std::size_t MarkWords(std::size_t size) { return (size + kMarkBlock - 1) / kMarkBlock; }

// A set of byte values. Tested many bytes at a time as a few ranges of
// codes; a set that needs more ranges than that is tested by look-up.
class ByteSet {
 public:
  static constexpr std::size_t kMaxRanges = 12;

  ByteSet() = default;  // no code
  explicit ByteSet(const std::array<bool, 256>& members);
  // The codes for which member(code) is true.
  template <typename Member>
  static ByteSet Where(Member&& member) {
    std::array<bool, 256> members{};
    for (int code = 0; code < 256; ++code) members[static_cast<std::size_t>(code)] = member(static_cast<std::uint8_t>(code));
    return ByteSet(members);
  }

  bool Contains(std::uint8_t code) const { return members_[code]; }
  bool Empty() const { return rangeCount_ == 0 && byRanges_; }

  struct Range {
    std::uint8_t low;
    std::uint8_t span;  // the codes low to low + span
  };
  bool ByRanges() const { return byRanges_; }
  std::size_t RangeCount() const { return rangeCount_; }
  const Range& RangeAt(std::size_t i) const { return ranges_[i]; }

 private:
  std::array<bool, 256> members_{};
  std::array<Range, kMaxRanges> ranges_{};
  std::size_t rangeCount_ = 0;
  bool byRanges_ = true;
};

// For every block k of 64 bytes, bit i of masks[k] is set when
// (bytes[64k + i] & valueMask) is in the set; bits for positions from `size`
// on are clear. `masks` has room for MarkWords(size) words.
void MarkSet(const ByteSet& set, std::uint8_t valueMask, const unsigned char* bytes, std::size_t size,
             std::uint64_t* masks);
void MarkSetPlainly(const ByteSet& set, std::uint8_t valueMask, const unsigned char* bytes, std::size_t size,
                    std::uint64_t* masks);

// Bit i of masks[k] is set when bytes[64k + i] equals the byte before it.
// The byte before bytes[0] is `before` (0 to 255), or none when `before` is
// negative.
void MarkRepeats(const unsigned char* bytes, std::size_t size, int before, std::uint64_t* masks);
void MarkRepeatsPlainly(const unsigned char* bytes, std::size_t size, int before, std::uint64_t* masks);

// The first of `size` bytes from `from` on that is in the set; `size` when
// none is. The fast one reads up to kFindSlack bytes past `size`: the
// caller vouches they are readable (a SlackText, for example).
inline constexpr std::size_t kFindSlack = 32;
std::size_t FindInSet(const ByteSet& set, const unsigned char* bytes, std::size_t from, std::size_t size);
std::size_t FindInSetPlainly(const ByteSet& set, const unsigned char* bytes, std::size_t from, std::size_t size);

// Every one of `size` bytes that is in the set becomes `code`.
void ReplaceSet(const ByteSet& set, unsigned char* bytes, std::size_t size, unsigned char code);
void ReplaceSetPlainly(const ByteSet& set, unsigned char* bytes, std::size_t size, unsigned char code);

// How many of `size` bytes are `code`.
std::size_t CountCode(const unsigned char* bytes, std::size_t size, unsigned char code);
std::size_t CountCodePlainly(const unsigned char* bytes, std::size_t size, unsigned char code);

// The bytes from `from` to `to` of a buffer, without those marked in
// `removed` (the buffer's masks), written to `out`; gives how many were
// written. The fast one reads up to kSpanSlack bytes past `to` and writes up
// to kSpanSlack bytes past what it gives.
inline constexpr std::size_t kSpanSlack = 32;
std::size_t CompactBytes(const unsigned char* bytes, std::size_t from, std::size_t to, const std::uint64_t* removed,
                         unsigned char* out);
std::size_t CompactBytesPlainly(const unsigned char* bytes, std::size_t from, std::size_t to,
                                const std::uint64_t* removed, unsigned char* out);
// The way CompactBytes goes where the compiler cannot shuffle bytes by a
// mask in a register: the spans between removed bytes in fixed-size pieces.
std::size_t CompactBytesBySpans(const unsigned char* bytes, std::size_t from, std::size_t to,
                                const std::uint64_t* removed, unsigned char* out);

// Reading the masks: the first marked position at or after `from`, and the
// first unmarked one, below `size` (`size` when there is none).
inline std::size_t NextMarked(const std::uint64_t* masks, std::size_t from, std::size_t size) {
  while (from < size) {
    const std::uint64_t bits = masks[from / kMarkBlock] >> (from % kMarkBlock);
    if (bits != 0) {
      const std::size_t at = from + static_cast<std::size_t>(std::countr_zero(bits));
      return at < size ? at : size;
    }
    from += kMarkBlock - from % kMarkBlock;
  }
  return size;
}

inline std::size_t NextUnmarked(const std::uint64_t* masks, std::size_t from, std::size_t size) {
  while (from < size) {
    const std::uint64_t bits = ~masks[from / kMarkBlock] >> (from % kMarkBlock);
    if (bits != 0) {
      const std::size_t at = from + static_cast<std::size_t>(std::countr_zero(bits));
      return at < size ? at : size;
    }
    from += kMarkBlock - from % kMarkBlock;
  }
  return size;
}

// The last marked and the last unmarked position before `before`;
// kNoPosition when there is none.
inline constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);

inline std::size_t PreviousMarked(const std::uint64_t* masks, std::size_t before, bool marked = true) {
  while (before > 0) {
    const std::size_t word = (before - 1) / kMarkBlock;
    const std::size_t bits = (before - 1) % kMarkBlock + 1;  // positions of this word below `before`
    std::uint64_t found = marked ? masks[word] : ~masks[word];
    if (bits < kMarkBlock) found &= (std::uint64_t{1} << bits) - 1;
    if (found != 0) return word * kMarkBlock + kMarkBlock - 1 - static_cast<std::size_t>(std::countl_zero(found));
    before = word * kMarkBlock;
  }
  return kNoPosition;
}

inline std::size_t PreviousUnmarked(const std::uint64_t* masks, std::size_t before) {
  return PreviousMarked(masks, before, false);
}

// The marked positions from `from` to below `to`.
inline std::size_t CountMarked(const std::uint64_t* masks, std::size_t from, std::size_t to) {
  std::size_t count = 0;
  for (std::size_t word = from / kMarkBlock; word * kMarkBlock < to; ++word) {
    std::uint64_t bits = masks[word];
    const std::size_t base = word * kMarkBlock;
    if (base < from) bits &= ~std::uint64_t{0} << (from - base);
    if (to - base < kMarkBlock) bits &= (std::uint64_t{1} << (to - base)) - 1;
    count += static_cast<std::size_t>(std::popcount(bits));
  }
  return count;
}

}  // namespace lineforge::cleaning
