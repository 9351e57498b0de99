// FAST PATH, meant for the scan kit: see block_marks.hpp.

#include "cleaning/block_marks.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/scan/byte_words.hpp"
#include "platform/scan/wide_vectors.hpp"

namespace lineforge::cleaning {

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
    ranges_[rangeCount_++] = {static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(code - 1 - low)};
  }
}

// ---- The plain markers: a byte at a time ---------------------------------------

void MarkSetPlainly(const ByteSet& set, std::uint8_t valueMask, const unsigned char* bytes, std::size_t size,
                    std::uint64_t* masks) {
  std::fill_n(masks, MarkWords(size), 0);
  for (std::size_t i = 0; i < size; ++i) {
    if (set.Contains(static_cast<std::uint8_t>(bytes[i] & valueMask))) masks[i / kMarkBlock] |= std::uint64_t{1} << (i % kMarkBlock);
  }
}

void MarkRepeatsPlainly(const unsigned char* bytes, std::size_t size, int before, std::uint64_t* masks) {
  std::fill_n(masks, MarkWords(size), 0);
  for (std::size_t i = 0; i < size; ++i) {
    const int previous = i == 0 ? before : bytes[i - 1];
    if (bytes[i] == previous) masks[i / kMarkBlock] |= std::uint64_t{1} << (i % kMarkBlock);
  }
}

std::size_t CountCodePlainly(const unsigned char* bytes, std::size_t size, unsigned char code) {
  return static_cast<std::size_t>(std::count(bytes, bytes + size, code));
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

// The kept bytes between two removed ones copied in pieces of a fixed size,
// which the compiler turns into a few wide loads and stores; the pieces may
// run past the span, into bytes written again next.
std::size_t CompactBytesBySpans(const unsigned char* bytes, std::size_t from, std::size_t to, const std::uint64_t* removed,
                           unsigned char* out) {
  const auto copySpan = [&](std::size_t begin, std::size_t end, std::size_t written) {
    for (std::size_t at = begin; at < end; at += kSpanSlack, written += kSpanSlack) {
      std::memcpy(out + written, bytes + at, kSpanSlack);
    }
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

namespace {

#if defined(__GNUC__) && !defined(__clang__)
// Where the compiler shuffles bytes by a mask held in a register (GCC's
// __builtin_shuffle: one instruction with SSSE3 or NEON), eight bytes are
// packed at once by a pattern looked up by their eight keep bits.
#define LINEFORGE_PACK_BY_SHUFFLES 1
#if defined(__x86_64__)
#define LINEFORGE_PACKING_TARGET __attribute__((target("ssse3")))
#else
#define LINEFORGE_PACKING_TARGET
#endif

using Sixteen = unsigned char __attribute__((vector_size(16)));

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

LINEFORGE_PACKING_TARGET std::size_t CompactByShuffles(const unsigned char* bytes, std::size_t from, std::size_t to,
                                                        const std::uint64_t* removed, unsigned char* out) {
  static const PackingPatterns patterns;
  // The ends that are not whole steps of sixteen, plainly (a step's marks
  // are then always within one mask word).
  const std::size_t first = std::min(to, (from + 15) / 16 * 16);
  std::size_t kept = CompactBytesPlainly(bytes, from, first, removed, out);
  std::size_t at = first;
  for (; to - at >= 16; at += 16) {
    const std::uint64_t marks = ~removed[at / kMarkBlock] >> (at % kMarkBlock);
    const auto low = static_cast<std::uint8_t>(marks);
    const auto high = static_cast<std::uint8_t>(marks >> 8);
    const std::uint64_t lanes[2] = {patterns.lanes[low], patterns.lanes[high] + 0x0808080808080808ULL};
    Sixteen codes;
    Sixteen order;
    std::memcpy(&codes, bytes + at, sizeof codes);
    std::memcpy(&order, lanes, sizeof order);
    const Sixteen packed = __builtin_shuffle(codes, order);
    std::memcpy(out + kept, &packed, 8);
    kept += patterns.counts[low];
    std::memcpy(out + kept, reinterpret_cast<const unsigned char*>(&packed) + 8, 8);
    kept += patterns.counts[high];
  }
  return kept + CompactBytesPlainly(bytes, at, to, removed, out + kept);
}
#endif

}  // namespace

std::size_t CompactBytes(const unsigned char* bytes, std::size_t from, std::size_t to, const std::uint64_t* removed,
                         unsigned char* out) {
#ifdef LINEFORGE_PACK_BY_SHUFFLES
#if defined(__x86_64__)
  static const bool shuffles = __builtin_cpu_supports("ssse3");
  if (shuffles) return CompactByShuffles(bytes, from, to, removed, out);
#else
  return CompactByShuffles(bytes, from, to, removed, out);
#endif
#endif
  return CompactBytesBySpans(bytes, from, to, removed, out);
}

// ---- The fast markers: 32 bytes per step ----------------------------------------

namespace {

constexpr std::size_t kStep = 32;
using Bytes = unsigned char __attribute__((vector_size(kStep)));
using Marks = signed char __attribute__((vector_size(kStep)));  // 0 or -1 in each lane

// One bit per lane, lane 0 in bit 0: each lane keeps the bit of its place
// among eight, the eight of each 64-bit word are folded into its low byte,
// and the four bytes are gathered into one word.
using Words = std::uint64_t __attribute__((vector_size(kStep)));

std::uint32_t BitsOf(const Marks& marks) {
  static constexpr std::uint8_t kPlaces[kStep] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128,
                                                  1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  Bytes places;
  std::memcpy(&places, kPlaces, sizeof places);
  Bytes bits;
  std::memcpy(&bits, &marks, sizeof bits);
  bits &= places;
  Words words;
  std::memcpy(&words, &bits, sizeof words);
  words |= words >> 32;
  words |= words >> 16;
  words |= words >> 8;
  std::memcpy(&bits, &words, sizeof bits);
  // The low byte of each word, in memory order.
  if constexpr (std::endian::native == std::endian::little) {
    const auto gathered = __builtin_shufflevector(bits, bits, 0, 8, 16, 24);
    std::uint32_t result = 0;
    std::memcpy(&result, &gathered, sizeof result);
    return result;
  }
  std::uint64_t lanes[kStep / 8];
  std::memcpy(lanes, &words, sizeof lanes);
  std::uint32_t result = 0;
  for (std::size_t i = 0; i < kStep / 8; ++i) result |= static_cast<std::uint32_t>(lanes[i] & 0xFF) << (8 * i);
  return result;
}

// A set's ranges, each bound in every lane, made once per call.
struct LaneRanges {
  Bytes lows[ByteSet::kMaxRanges];
  Bytes spans[ByteSet::kMaxRanges];
  std::size_t count;
};

inline void SpreadRanges(const ByteSet& set, LaneRanges& lanes) {
  lanes.count = set.RangeCount();
  for (std::size_t r = 0; r < lanes.count; ++r) {
    std::memset(&lanes.lows[r], set.RangeAt(r).low, sizeof lanes.lows[r]);
    std::memset(&lanes.spans[r], set.RangeAt(r).span, sizeof lanes.spans[r]);
  }
}

// Which lanes hold a code of the set. A code is in the range from low when
// code - low, wrapping, is at most the range's span. Inline, so each of the
// callers' two compilations gets its own.
inline void Contains(const LaneRanges& lanes, const Bytes& codes, Marks& in) {
  in = Marks{};
  for (std::size_t r = 0; r < lanes.count; ++r) in |= (codes - lanes.lows[r]) <= lanes.spans[r];
}

// The last words: those of a block that the steps did not fill.
void MarkTail(const ByteSet& set, std::uint8_t valueMask, const unsigned char* bytes, std::size_t from,
              std::size_t size, std::uint64_t* masks) {
  for (std::size_t i = from; i < size; ++i) {
    if (set.Contains(static_cast<std::uint8_t>(bytes[i] & valueMask))) masks[i / kMarkBlock] |= std::uint64_t{1} << (i % kMarkBlock);
  }
}

}  // namespace

LINEFORGE_WIDE_VECTORS void MarkSet(const ByteSet& set, std::uint8_t valueMask, const unsigned char* bytes,
                                    std::size_t size, std::uint64_t* masks) {
  if (!set.ByRanges()) return MarkSetPlainly(set, valueMask, bytes, size, masks);
  std::fill_n(masks, MarkWords(size), 0);
  LaneRanges lanes;
  SpreadRanges(set, lanes);
  std::size_t at = 0;
  for (; size - at >= kStep; at += kStep) {
    Bytes codes;
    std::memcpy(&codes, bytes + at, sizeof codes);
    codes &= valueMask;
    Marks in;
    Contains(lanes, codes, in);
    masks[at / kMarkBlock] |= std::uint64_t{BitsOf(in)} << (at % kMarkBlock);
  }
  MarkTail(set, valueMask, bytes, at, size, masks);
}

// A search that mostly ends within a step or two (a line of text): the
// ranges are bound to the lanes in each step rather than once.
LINEFORGE_WIDE_VECTORS std::size_t FindInSet(const ByteSet& set, const unsigned char* bytes, std::size_t from,
                                             std::size_t size) {
  if (!set.ByRanges()) return FindInSetPlainly(set, bytes, from, size);
  for (std::size_t at = from; at < size; at += kStep) {
    Bytes codes;
    std::memcpy(&codes, bytes + at, sizeof codes);
    Marks in{};
    for (std::size_t r = 0; r < set.RangeCount(); ++r) {
      const ByteSet::Range range = set.RangeAt(r);
      const Bytes offset = codes - range.low;
      in |= offset <= range.span;
    }
    std::uint32_t bits = BitsOf(in);
    if (size - at < kStep) bits &= (std::uint32_t{1} << (size - at)) - 1;
    if (bits != 0) return at + static_cast<std::size_t>(std::countr_zero(bits));
  }
  return size;
}

LINEFORGE_WIDE_VECTORS void ReplaceSet(const ByteSet& set, unsigned char* bytes, std::size_t size,
                                       unsigned char code) {
  if (!set.ByRanges()) return ReplaceSetPlainly(set, bytes, size, code);
  LaneRanges lanes;
  SpreadRanges(set, lanes);
  std::size_t at = 0;
  for (; size - at >= kStep; at += kStep) {
    Bytes codes;
    std::memcpy(&codes, bytes + at, sizeof codes);
    Marks in;
    Contains(lanes, codes, in);
    Bytes replaced;
    std::memcpy(&replaced, &in, sizeof replaced);
    codes = (codes & ~replaced) | (replaced & code);
    std::memcpy(bytes + at, &codes, sizeof codes);
  }
  ReplaceSetPlainly(set, bytes + at, size - at, code);
}

LINEFORGE_WIDE_VECTORS std::size_t CountCode(const unsigned char* bytes, std::size_t size, unsigned char code) {
  // Each lane counts its matches; the lanes are added up before any can pass 255.
  constexpr std::size_t kStepsPerRound = 255;
  std::size_t total = 0;
  std::size_t at = 0;
  while (size - at >= kStep) {
    const std::size_t steps = std::min((size - at) / kStep, kStepsPerRound);
    Bytes lanes{};
    for (std::size_t i = 0; i < steps; ++i, at += kStep) {
      Bytes codes;
      std::memcpy(&codes, bytes + at, sizeof codes);
      lanes -= codes == code;  // a match is -1
    }
    unsigned char counts[kStep];
    std::memcpy(counts, &lanes, sizeof counts);
    for (const unsigned char count : counts) total += count;
  }
  return total + CountCodePlainly(bytes + at, size - at, code);
}

LINEFORGE_WIDE_VECTORS void MarkRepeats(const unsigned char* bytes, std::size_t size, int before,
                                        std::uint64_t* masks) {
  std::fill_n(masks, MarkWords(size), 0);
  if (size == 0) return;
  if (bytes[0] == before) masks[0] = 1;
  // Each step compares 32 bytes with the 32 that start one byte earlier.
  std::size_t at = 1;
  for (; size - at >= kStep; at += kStep) {
    Bytes these;
    Bytes previous;
    std::memcpy(&these, bytes + at, sizeof these);
    std::memcpy(&previous, bytes + at - 1, sizeof previous);
    const std::uint64_t bits = BitsOf(these == previous);
    // A step straddles two mask words unless `at` is a multiple of 64.
    const std::size_t shift = at % kMarkBlock;
    masks[at / kMarkBlock] |= bits << shift;
    if (shift + kStep > kMarkBlock) masks[at / kMarkBlock + 1] |= bits >> (kMarkBlock - shift);
  }
  for (; at < size; ++at) {
    if (bytes[at] == bytes[at - 1]) masks[at / kMarkBlock] |= std::uint64_t{1} << (at % kMarkBlock);
  }
}

}  // namespace lineforge::cleaning
