#pragma once
// The scan kit's block marks: which bytes of a buffer belong to a set of
// codes, or repeat the byte before them, as one
// bit per byte, 64 bytes to a mask word; a search for a byte of a set; a set
// of codes replaced by one; and a buffer packed without the bytes its marks
// remove. The character-level byte filters decide what to do with a buffer
// from these masks and touch single bytes only where something happens.
//
// Every marker belongs to the kit's sets (scan.hpp: `Helpers::blockMarks`):
// the plain set looks at one byte at a time and says what each does; the
// vector set takes sixteen bytes a step; the wide set uses AVX2 where the
// processor has it. All are written with the compiler's vector types (the
// kit's blocks), no intrinsics; tests run every set on the same inputs.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/scan/scan.hpp"

namespace lineforge::scan {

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
  // Range i's low code and span in each of kLanes bytes, for the fast
  // markers to load rather than spread at every call.
  static constexpr std::size_t kLanes = 32;
  const std::uint8_t* LowLanes(std::size_t i) const { return lanes_[i][0].data(); }
  const std::uint8_t* SpanLanes(std::size_t i) const { return lanes_[i][1].data(); }

 private:
  std::array<bool, 256> members_{};
  std::array<Range, kMaxRanges> ranges_{};
  std::size_t rangeCount_ = 0;
  bool byRanges_ = true;
  std::array<std::array<std::array<std::uint8_t, kLanes>, 2>, kMaxRanges> lanes_{};
};

// The slack the fast helpers may read past a buffer's end (FindInSet, the
// packing) or write past what they give (the packing).
inline constexpr std::size_t kFindSlack = 32;
inline constexpr std::size_t kSpanSlack = 32;

struct BlockMarkers {
  const char* name;

  // For every block k of 64 bytes, bit i of masks[k] is set when
  // (bytes[64k + i] & valueMask) is in the set; bits for positions from
  // `size` on are clear. `masks` has room for MarkWords(size) words.
  void (*markSet)(const ByteSet& set, std::uint8_t valueMask, const unsigned char* bytes, std::size_t size,
                  std::uint64_t* masks);

  // Bit i of masks[k] is set when bytes[64k + i] equals the byte before it.
  // The byte before bytes[0] is `before` (0 to 255), or none when negative.
  void (*markRepeats)(const unsigned char* bytes, std::size_t size, int before, std::uint64_t* masks);

  // The first of the bytes from `from` to `size` that is in the set; `size`
  // when none is. May read kFindSlack bytes past `size`.
  std::size_t (*findInSet)(const ByteSet& set, const unsigned char* bytes, std::size_t from, std::size_t size);

  // Every one of `size` bytes that is in the set becomes `code`.
  void (*replaceSet)(const ByteSet& set, unsigned char* bytes, std::size_t size, unsigned char code);

  // The bytes from `from` to `to` of a buffer, without those marked in
  // `removed` (the buffer's masks), written to `out`; gives how many. May
  // read kSpanSlack bytes past `to` and write kSpanSlack past what it gives.
  std::size_t (*compactBytes)(const unsigned char* bytes, std::size_t from, std::size_t to,
                              const std::uint64_t* removed, unsigned char* out);
};

// The markers of the kit's plain, vector and wide sets.
extern const BlockMarkers kPlainBlockMarks;
extern const BlockMarkers kVectorBlockMarks;
extern const BlockMarkers kWideBlockMarks;    // on processors with AVX2 only
extern const BlockMarkers kWidestBlockMarks;  // with AVX-512

// ---- The named helpers -----------------------------------------------------------

inline void MarkSet(const ByteSet& set, std::uint8_t valueMask, const unsigned char* bytes, std::size_t size,
                    std::uint64_t* masks) {
  Current().blockMarks->markSet(set, valueMask, bytes, size, masks);
}
inline void MarkRepeats(const unsigned char* bytes, std::size_t size, int before, std::uint64_t* masks) {
  Current().blockMarks->markRepeats(bytes, size, before, masks);
}
inline std::size_t FindInSet(const ByteSet& set, const unsigned char* bytes, std::size_t from, std::size_t size) {
  return Current().blockMarks->findInSet(set, bytes, from, size);
}
inline void ReplaceSet(const ByteSet& set, unsigned char* bytes, std::size_t size, unsigned char code) {
  Current().blockMarks->replaceSet(set, bytes, size, code);
}
inline std::size_t CompactBytes(const unsigned char* bytes, std::size_t from, std::size_t to,
                                const std::uint64_t* removed, unsigned char* out) {
  return Current().blockMarks->compactBytes(bytes, from, to, removed, out);
}

// ---- Reading the masks (plain code) ---------------------------------------------

// The first marked and the first unmarked position at or after `from`,
// below `size` (`size` when there is none).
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

}  // namespace lineforge::scan
