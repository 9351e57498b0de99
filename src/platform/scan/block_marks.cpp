// FAST PATH, meant for the scan kit: see block_marks.hpp.

#include "platform/scan/block_marks.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/scan/block.hpp"

#if defined(__x86_64__) && defined(__GNUC__)
#define LINEFORGE_MARKS_WIDE 1
#define LINEFORGE_MARKS_AVX2 __attribute__((target("avx2")))
#endif
// GCC shuffles the bytes of a vector by a mask held in a register (one
// instruction with SSSE3, which AVX2 includes, or with NEON); the packing of
// the wide set uses it there.
#if defined(LINEFORGE_MARKS_WIDE) && !defined(__clang__)
#define LINEFORGE_MARKS_PACK_BY_SHUFFLES 1
#endif

// Vectors never cross a call (the helpers are inlined), so how a call would
// pass them does not matter.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace lineforge::scan {

ByteSet::ByteSet(const std::array<bool, 256>& members) : members_(members) {
  // The maximal runs of member codes, while they fit.
  int code = 0;
  while (code < 256) {
    if (!members_[static_cast<std::size_t>(code)]) {
      ++code;
      continue;
    }
    const int low = code;
    while (code < 256 && members_[static_cast<std::size_t>(code)]) ++code;
    if (rangeCount_ == kMaxRanges) {
      byRanges_ = false;
      rangeCount_ = 0;
      return;
    }
    ranges_[rangeCount_] = {static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(code - 1 - low)};
    lanes_[rangeCount_][0].fill(ranges_[rangeCount_].low);
    lanes_[rangeCount_][1].fill(ranges_[rangeCount_].span);
    ++rangeCount_;
  }
}

namespace {

#define LINEFORGE_MARKS_INLINE inline __attribute__((always_inline))

void SetBit(std::uint64_t* masks, std::size_t at) { masks[at / kMarkBlock] |= std::uint64_t{1} << (at % kMarkBlock); }

// ---- The plain set: one byte at a time ---------------------------------------------

void MarkSetPlainly(const ByteSet& set, std::uint8_t valueMask, const unsigned char* bytes, std::size_t size,
                    std::uint64_t* masks) {
  std::fill_n(masks, MarkWords(size), 0);
  for (std::size_t i = 0; i < size; ++i) {
    if (set.Contains(static_cast<std::uint8_t>(bytes[i] & valueMask))) SetBit(masks, i);
  }
}

void MarkRepeatsPlainly(const unsigned char* bytes, std::size_t size, int before, std::uint64_t* masks) {
  std::fill_n(masks, MarkWords(size), 0);
  for (std::size_t i = 0; i < size; ++i) {
    const int previous = i == 0 ? before : bytes[i - 1];
    if (bytes[i] == previous) SetBit(masks, i);
  }
}

std::size_t FindInSetPlainly(const ByteSet& set, const unsigned char* bytes, std::size_t from, std::size_t size) {
  for (std::size_t i = from; i < size; ++i) {
    if (set.Contains(bytes[i])) return i;
  }
  return size;
}

void ReplaceSetPlainly(const ByteSet& set, unsigned char* bytes, std::size_t size, unsigned char code) {
  for (std::size_t i = 0; i < size; ++i) {
    if (set.Contains(bytes[i])) bytes[i] = code;
  }
}

std::size_t CompactBytesPlainly(const unsigned char* bytes, std::size_t from, std::size_t to,
                                const std::uint64_t* removed, unsigned char* out) {
  std::size_t kept = 0;
  for (std::size_t i = from; i < to; ++i) {
    if ((removed[i / kMarkBlock] >> (i % kMarkBlock) & 1) == 0) out[kept++] = bytes[i];
  }
  return kept;
}

// ---- Vectors: the vector and the wide sets ------------------------------------------

using scan::Block;
using scan::LoadBlock;
using scan::Splat;
using scan::WideBlock;

// A set's ranges in every lane of a block, taken into locals once for a
// long loop (the set's bytes may alias what the loop writes).
template <typename Bytes>
struct LaneRanges {
  static_assert(sizeof(Bytes) <= ByteSet::kLanes);
  Bytes lows[ByteSet::kMaxRanges];
  Bytes spans[ByteSet::kMaxRanges];
  std::size_t count;

  explicit LaneRanges(const ByteSet& set) : count(set.RangeCount()) {
    for (std::size_t r = 0; r < count; ++r) {
      lows[r] = LoadBlock<Bytes>(set.LowLanes(r));
      spans[r] = LoadBlock<Bytes>(set.SpanLanes(r));
    }
  }
};

// Which lanes hold a code of the set: a code is in the range from low when
// code - low, wrapping, is at most the range's span.
template <typename Bytes>
LINEFORGE_MARKS_INLINE MarksOf<Bytes> Contains(const LaneRanges<Bytes>& ranges, const Bytes& codes) {
  MarksOf<Bytes> in{};
  for (std::size_t r = 0; r < ranges.count; ++r) in |= (codes - ranges.lows[r]) <= ranges.spans[r];
  return in;
}

// The same for a short search, from the set's bytes; a range of one code
// is one comparison.
template <typename Bytes>
LINEFORGE_MARKS_INLINE MarksOf<Bytes> Contains(const ByteSet& set, const Bytes& codes) {
  static_assert(sizeof(Bytes) <= ByteSet::kLanes);
  MarksOf<Bytes> in{};
  for (std::size_t r = 0; r < set.RangeCount(); ++r) {
    const Bytes low = LoadBlock<Bytes>(set.LowLanes(r));
    if (set.RangeAt(r).span == 0) {
      in |= codes == low;
    } else {
      in |= (codes - low) <= LoadBlock<Bytes>(set.SpanLanes(r));
    }
  }
  return in;
}

template <typename Bytes>
LINEFORGE_MARKS_INLINE void MarkSetIn(const ByteSet& set, std::uint8_t valueMask, const unsigned char* bytes,
                                      std::size_t size, std::uint64_t* masks) {
  constexpr std::size_t kSize = sizeof(Bytes);
  if (!set.ByRanges()) return MarkSetPlainly(set, valueMask, bytes, size, masks);
  std::fill_n(masks, MarkWords(size), 0);
  const LaneRanges<Bytes> ranges(set);
  const Bytes keep = Splat<Bytes>(valueMask);
  std::size_t at = 0;
  for (; size - at >= kSize; at += kSize) {
    const Bytes codes = LoadBlock<Bytes>(bytes + at) & keep;
    masks[at / kMarkBlock] |= std::uint64_t{BitsOf<Bytes>(Contains(ranges, codes))} << (at % kMarkBlock);
  }
  for (; at < size; ++at) {
    if (set.Contains(static_cast<std::uint8_t>(bytes[at] & valueMask))) SetBit(masks, at);
  }
}

// Each step compares kSize bytes with the kSize that start one byte earlier.
template <typename Bytes>
LINEFORGE_MARKS_INLINE void MarkRepeatsIn(const unsigned char* bytes, std::size_t size, int before,
                                          std::uint64_t* masks) {
  constexpr std::size_t kSize = sizeof(Bytes);
  std::fill_n(masks, MarkWords(size), 0);
  if (size == 0) return;
  if (bytes[0] == before) masks[0] = 1;
  std::size_t at = 1;
  for (; size - at >= kSize; at += kSize) {
    const std::uint64_t bits = BitsOf<Bytes>(LoadBlock<Bytes>(bytes + at) == LoadBlock<Bytes>(bytes + at - 1));
    // A step may straddle two mask words.
    const std::size_t shift = at % kMarkBlock;
    masks[at / kMarkBlock] |= bits << shift;
    if (shift + kSize > kMarkBlock) masks[at / kMarkBlock + 1] |= bits >> (kMarkBlock - shift);
  }
  for (; at < size; ++at) {
    if (bytes[at] == bytes[at - 1]) SetBit(masks, at);
  }
}

// A search that mostly ends within a step or two (a line of text).
template <typename Bytes>
LINEFORGE_MARKS_INLINE std::size_t FindInSetIn(const ByteSet& set, const unsigned char* bytes, std::size_t from,
                                               std::size_t size) {
  constexpr std::size_t kSize = sizeof(Bytes);
  if (!set.ByRanges()) return FindInSetPlainly(set, bytes, from, size);
  for (std::size_t at = from; at < size; at += kSize) {
    std::uint32_t bits = BitsOf<Bytes>(Contains(set, LoadBlock<Bytes>(bytes + at)));
    if (size - at < kSize) bits &= (std::uint32_t{1} << (size - at)) - 1;
    if (bits != 0) return at + static_cast<std::size_t>(std::countr_zero(bits));
  }
  return size;
}

template <typename Bytes>
LINEFORGE_MARKS_INLINE void ReplaceSetIn(const ByteSet& set, unsigned char* bytes, std::size_t size,
                                         unsigned char code) {
  constexpr std::size_t kSize = sizeof(Bytes);
  if (!set.ByRanges()) return ReplaceSetPlainly(set, bytes, size, code);
  const LaneRanges<Bytes> ranges(set);
  const Bytes replacement = Splat<Bytes>(code);
  std::size_t at = 0;
  for (; size - at >= kSize; at += kSize) {
    const Bytes codes = LoadBlock<Bytes>(bytes + at);
    Bytes in;
    const auto marks = Contains(ranges, codes);
    std::memcpy(&in, &marks, sizeof in);
    const Bytes result = (codes & ~in) | (replacement & in);
    std::memcpy(bytes + at, &result, sizeof result);
  }
  ReplaceSetPlainly(set, bytes + at, size - at, code);
}

// The kept bytes between two removed ones copied in pieces of a fixed size,
// which the compiler turns into a few wide loads and stores; the pieces may
// run past the span, into bytes written again next.
template <std::size_t kPiece>
LINEFORGE_MARKS_INLINE std::size_t CompactBySpansIn(const unsigned char* bytes, std::size_t from, std::size_t to,
                                                    const std::uint64_t* removed, unsigned char* out) {
  static_assert(kPiece <= kSpanSlack);
  const auto copySpan = [&](std::size_t begin, std::size_t end, std::size_t written) {
    for (std::size_t at = begin; at < end; at += kPiece, written += kPiece) std::memcpy(out + written, bytes + at, kPiece);
  };
  std::size_t kept = 0;
  std::size_t begin = from;
  for (std::size_t word = from / kMarkBlock; word * kMarkBlock < to; ++word) {
    std::uint64_t marks = removed[word];
    const std::size_t base = word * kMarkBlock;
    if (base < from) marks &= ~std::uint64_t{0} << (from - base);
    if (to - base < kMarkBlock) marks &= (std::uint64_t{1} << (to - base)) - 1;
    while (marks != 0) {
      const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(marks));
      marks &= marks - 1;
      copySpan(begin, at, kept);
      kept += at - begin;
      begin = at + 1;
    }
  }
  copySpan(begin, to, kept);
  return kept + (to - begin);
}

void MarkSetByBlocks(const ByteSet& set, std::uint8_t valueMask, const unsigned char* bytes, std::size_t size,
                     std::uint64_t* masks) {
  MarkSetIn<Block>(set, valueMask, bytes, size, masks);
}
void MarkRepeatsByBlocks(const unsigned char* bytes, std::size_t size, int before, std::uint64_t* masks) {
  MarkRepeatsIn<Block>(bytes, size, before, masks);
}
std::size_t FindInSetByBlocks(const ByteSet& set, const unsigned char* bytes, std::size_t from, std::size_t size) {
  return FindInSetIn<Block>(set, bytes, from, size);
}
void ReplaceSetByBlocks(const ByteSet& set, unsigned char* bytes, std::size_t size, unsigned char code) {
  ReplaceSetIn<Block>(set, bytes, size, code);
}
std::size_t CompactBySpans(const unsigned char* bytes, std::size_t from, std::size_t to, const std::uint64_t* removed,
                           unsigned char* out) {
  return CompactBySpansIn<16>(bytes, from, to, removed, out);
}

#ifdef LINEFORGE_MARKS_WIDE

LINEFORGE_MARKS_AVX2 void MarkSetWide(const ByteSet& set, std::uint8_t valueMask, const unsigned char* bytes,
                                      std::size_t size, std::uint64_t* masks) {
  MarkSetIn<WideBlock>(set, valueMask, bytes, size, masks);
}
LINEFORGE_MARKS_AVX2 void MarkRepeatsWide(const unsigned char* bytes, std::size_t size, int before,
                                          std::uint64_t* masks) {
  MarkRepeatsIn<WideBlock>(bytes, size, before, masks);
}
LINEFORGE_MARKS_AVX2 std::size_t FindInSetWide(const ByteSet& set, const unsigned char* bytes, std::size_t from,
                                               std::size_t size) {
  return FindInSetIn<WideBlock>(set, bytes, from, size);
}
LINEFORGE_MARKS_AVX2 void ReplaceSetWide(const ByteSet& set, unsigned char* bytes, std::size_t size,
                                         unsigned char code) {
  ReplaceSetIn<WideBlock>(set, bytes, size, code);
}

#ifdef LINEFORGE_MARKS_PACK_BY_SHUFFLES
// Sixteen bytes a step, packed by a shuffle whose pattern is looked up by
// the eight keep bits of each half.
struct PackingPatterns {
  std::array<std::uint64_t, 256> lanes{};  // the kept lanes' numbers, in order, from byte 0
  std::array<std::uint8_t, 256> counts{};
  PackingPatterns() {
    for (unsigned keep = 0; keep < 256; ++keep) {
      std::uint8_t order[8] = {};
      std::uint8_t count = 0;
      for (std::uint8_t lane = 0; lane < 8; ++lane) {
        if ((keep >> lane & 1) != 0) order[count++] = lane;
      }
      std::memcpy(&lanes[keep], order, sizeof order);
      counts[keep] = count;
    }
  }
};

LINEFORGE_MARKS_AVX2 std::size_t CompactWide(const unsigned char* bytes, std::size_t from, std::size_t to,
                                             const std::uint64_t* removed, unsigned char* out) {
  using Sixteen = Block;
  static const PackingPatterns patterns;
  // The ends that are not whole steps, plainly (a step's marks then always
  // lie within one mask word).
  const std::size_t first = std::min(to, (from + 15) / 16 * 16);
  std::size_t kept = CompactBytesPlainly(bytes, from, first, removed, out);
  std::size_t at = first;
  for (; to - at >= 16; at += 16) {
    const std::uint64_t keeps = ~removed[at / kMarkBlock] >> (at % kMarkBlock);
    const auto low = static_cast<std::uint8_t>(keeps);
    const auto high = static_cast<std::uint8_t>(keeps >> 8);
    const std::uint64_t order[2] = {patterns.lanes[low], patterns.lanes[high] + 0x0808080808080808ULL};
    const Sixteen packed = __builtin_shuffle(LoadBlock<Sixteen>(bytes + at), LoadBlock<Sixteen>(order));
    std::memcpy(out + kept, &packed, 8);
    kept += patterns.counts[low];
    std::memcpy(out + kept, reinterpret_cast<const unsigned char*>(&packed) + 8, 8);
    kept += patterns.counts[high];
  }
  return kept + CompactBytesPlainly(bytes, at, to, removed, out + kept);
}
#else
LINEFORGE_MARKS_AVX2 std::size_t CompactWide(const unsigned char* bytes, std::size_t from, std::size_t to,
                                             const std::uint64_t* removed, unsigned char* out) {
  return CompactBySpansIn<32>(bytes, from, to, removed, out);
}
#endif

#endif

}  // namespace

const BlockMarkers kPlainBlockMarks{"plain", MarkSetPlainly, MarkRepeatsPlainly, FindInSetPlainly, ReplaceSetPlainly,
                                    CompactBytesPlainly};
const BlockMarkers kVectorBlockMarks{"vector", MarkSetByBlocks, MarkRepeatsByBlocks, FindInSetByBlocks,
                                     ReplaceSetByBlocks, CompactBySpans};
#ifdef LINEFORGE_MARKS_WIDE
const BlockMarkers kWideBlockMarks{"wide", MarkSetWide, MarkRepeatsWide, FindInSetWide, ReplaceSetWide, CompactWide};
// AVX-512 speeds none of them up: the widest set marks as the wide one does.
const BlockMarkers kWidestBlockMarks{"widest", MarkSetWide, MarkRepeatsWide, FindInSetWide, ReplaceSetWide,
                                     CompactWide};
#else
const BlockMarkers kWideBlockMarks = kVectorBlockMarks;
const BlockMarkers kWidestBlockMarks = kVectorBlockMarks;
#endif

}  // namespace lineforge::scan
