// FAST PATH, meant for the scan kit: see block_marks.hpp.

#include "cleaning/block_marks.hpp"

#include <algorithm>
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

// ---- The fast markers: 32 bytes per step ----------------------------------------

namespace {

constexpr std::size_t kStep = 32;
using Bytes = unsigned char __attribute__((vector_size(kStep)));
using Marks = signed char __attribute__((vector_size(kStep)));  // 0 or -1 in each lane

// One bit per lane, lane 0 in bit 0.
std::uint32_t BitsOf(const Marks& marks) {
  std::uint64_t words[kStep / 8];
  std::memcpy(words, &marks, sizeof words);
  return scan::MarkBits(words[0], words[1]) | scan::MarkBits(words[2], words[3]) << 16;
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
  const std::size_t ranges = set.RangeCount();
  std::size_t at = 0;
  for (; size - at >= kStep; at += kStep) {
    Bytes codes;
    std::memcpy(&codes, bytes + at, sizeof codes);
    codes &= valueMask;
    Marks in{};
    // A code is in the range from low when code - low, wrapping, is at most its span.
    for (std::size_t r = 0; r < ranges; ++r) {
      const ByteSet::Range range = set.RangeAt(r);
      const Bytes offset = codes - range.low;
      in |= offset <= range.span;
    }
    masks[at / kMarkBlock] |= std::uint64_t{BitsOf(in)} << (at % kMarkBlock);
  }
  MarkTail(set, valueMask, bytes, at, size, masks);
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
