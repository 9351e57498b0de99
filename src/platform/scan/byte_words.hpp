#pragma once
// Eight bytes of a text as one 64-bit word, for the scans that look at a
// word per step instead of a byte: which bytes are zero or equal to a code,
// which of them comes first in memory, and a to z turned to upper case.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lineforge::scan {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
inline constexpr std::uint64_t kHigh = 0x8080808080808080ULL;

// The code in each of the eight bytes.
constexpr std::uint64_t Repeated(char c) { return kOnes * static_cast<unsigned char>(c); }

inline std::uint64_t WordAt(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// The high bit of every byte that is zero, and of no other byte.
constexpr std::uint64_t ZeroBytes(std::uint64_t word) { return ~(((word & kLow7) + kLow7) | word | kLow7); }

// The high bit of every byte equal to `c`.
constexpr std::uint64_t BytesEqualTo(std::uint64_t word, char c) { return ZeroBytes(word ^ Repeated(c)); }

// The index in memory order of the first byte marked (not zero) in a mask.
inline std::size_t FirstMarked(std::uint64_t mask) {
  if constexpr (std::endian::native == std::endian::little) return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
  return static_cast<std::size_t>(std::countl_zero(mask)) / 8;
}

// One bit per byte of sixteen bytes, each all 0 or all 1 bits, given as two
// words in memory order: bit i for byte i.
inline std::uint32_t MarkBits(std::uint64_t first, std::uint64_t second) {
  const auto gather = [](std::uint64_t marks) -> std::uint32_t {
    if constexpr (std::endian::native == std::endian::little) {
      // Byte i's low bit, multiplied into bit 56 + i.
      return static_cast<std::uint32_t>(((marks & kOnes) * 0x0102040810204080ULL) >> 56);
    }
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 8; ++i) bits |= static_cast<std::uint32_t>(marks >> (56 - 8 * i) & 1) << i;
    return bits;
  };
  return gather(first) | gather(second) << 8;
}

// The marks of a mask without those of its first `skipped` bytes (0 to 7).
constexpr std::uint64_t WithoutFirstBytes(std::uint64_t mask, std::size_t skipped) {
  const auto bits = static_cast<unsigned>(skipped * 8);
  if constexpr (std::endian::native == std::endian::little) return mask >> bits << bits;
  return mask << bits >> bits;
}

// The eight bytes with a to z turned to A to Z, all at once: a byte below
// 128 that is at least 'a' and at most 'z' loses 32.
constexpr std::uint64_t UpperWord(std::uint64_t word) {
  const std::uint64_t low7 = word & ~kHigh;
  const std::uint64_t atLeastA = low7 + kOnes * (0x80 - 'a');
  const std::uint64_t aboveZ = low7 + kOnes * (0x80 - 'z' - 1);
  const std::uint64_t lower = atLeastA & ~aboveZ & ~word & kHigh;
  return word - (lower >> 2);
}

// A hint that the bytes at `address` are to be read soon, so that the
// processor may fetch them meanwhile: a loop that visits scattered places in
// a known order asks for a place some steps ahead. It changes nothing else;
// without the compiler's hint it is no hint at all.
inline void FetchSoon(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  static_cast<void>(address);
#endif
}

}  // namespace lineforge::scan
