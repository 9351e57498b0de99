#pragma once
// Blocks of bytes compared and combined side by side: the compiler's vector
// types, one register of SSE2 or NEON for a Block, of AVX2 for a WideBlock
// (two SSE2 registers where a function is not compiled for AVX2), plain code
// on processors without them. Only the scan kit's implementations use them.
//
// The helpers are always inlined, so that in a function compiled for AVX2
// they compile to AVX2 too, and blocks never cross a call (a block passed by
// value would be passed differently by functions compiled for different
// processors).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/scan/byte_words.hpp"

// Blocks never cross a call (the helpers are inlined), so how a call would
// pass them does not matter.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace lineforge::scan {

using Block = unsigned char __attribute__((vector_size(16)));
using WideBlock = unsigned char __attribute__((vector_size(32)));

#define LINEFORGE_SCAN_INLINE inline __attribute__((always_inline))

template <typename B>
LINEFORGE_SCAN_INLINE B LoadBlock(const void* bytes) {
  B block;
  std::memcpy(&block, bytes, sizeof block);
  return block;
}

template <typename B>
LINEFORGE_SCAN_INLINE void StoreBlock(void* to, const B& block) {
  std::memcpy(to, &block, sizeof block);
}

// `code` in every byte.
template <typename B>
LINEFORGE_SCAN_INLINE B Splat(unsigned char code) {
  B block;
  std::memset(&block, code, sizeof block);
  return block;
}

// Whether any byte of the block is not zero.
template <typename B>
LINEFORGE_SCAN_INLINE bool AnySet(const B& block) {
  std::uint64_t words[sizeof(B) / 8];
  std::memcpy(words, &block, sizeof words);
  std::uint64_t any = 0;
  for (const std::uint64_t word : words) any |= word;
  return any != 0;
}

// The same bytes as 64-bit words, for folding marks into bits. (A vector
// type whose width is a template parameter loses its width in GCC: the
// widths are spelled out.)
using Words16 = std::uint64_t __attribute__((vector_size(16)));
using Words32 = std::uint64_t __attribute__((vector_size(32)));
template <typename B>
struct WordsOf;
template <>
struct WordsOf<Block> {
  using type = Words16;
};
template <>
struct WordsOf<WideBlock> {
  using type = Words32;
};
// The comparison of two blocks: 0 or -1 in each lane.
template <typename B>
using MarksOf = decltype(B{} == B{});

// One bit per lane, lane 0 in bit 0: each lane keeps the bit of its place
// among eight, the eight of each 64-bit word are folded into its low byte,
// and those bytes are gathered into one number.
template <typename Bytes>
LINEFORGE_SCAN_INLINE std::uint32_t BitsOf(const MarksOf<Bytes>& marks) {
  constexpr std::size_t kSize = sizeof(Bytes);
  using Words = typename WordsOf<Bytes>::type;
  Bytes bits;
  std::memcpy(&bits, &marks, sizeof bits);
  bits &= LoadBlock<Bytes>(
      "\x01\x02\x04\x08\x10\x20\x40\x80\x01\x02\x04\x08\x10\x20\x40\x80\x01\x02\x04\x08\x10\x20\x40\x80\x01\x02\x04\x08"
      "\x10\x20\x40\x80");
  Words words;
  std::memcpy(&words, &bits, sizeof words);
  words |= words >> 32;
  words |= words >> 16;
  words |= words >> 8;
  std::memcpy(&bits, &words, sizeof bits);
  // The low byte of each word, in memory order.
  if constexpr (std::endian::native == std::endian::little && kSize == 32) {
    const auto low = __builtin_shufflevector(bits, bits, 0, 8, 16, 24);
    std::uint32_t result = 0;
    std::memcpy(&result, &low, sizeof result);
    return result;
  } else if constexpr (std::endian::native == std::endian::little && kSize == 16) {
    const auto low = __builtin_shufflevector(bits, bits, 0, 8);
    std::uint16_t result = 0;
    std::memcpy(&result, &low, sizeof result);
    return result;
  } else {
    std::uint64_t lanes[kSize / 8];
    std::memcpy(lanes, &words, sizeof lanes);
    std::uint32_t result = 0;
    for (std::size_t i = 0; i < kSize / 8; ++i) result |= static_cast<std::uint32_t>(lanes[i] & 0xFF) << (8 * i);
    return result;
  }
}

// One bit per byte of a block of marks (each byte all 0 or all 1 bits): bit
// i for byte i in memory order.
LINEFORGE_SCAN_INLINE std::uint32_t MarkBitsOf(const Block& marks) {
  std::uint64_t halves[2];
  std::memcpy(halves, &marks, sizeof halves);
  return MarkBits(halves[0], halves[1]);
}

// a to z as A to Z; every other code stays.
template <typename B>
LINEFORGE_SCAN_INLINE B UpperBlock(const B& block) {
  const B lower = (block >= Splat<B>('a')) & (block <= Splat<B>('z'));
  return block - (lower & Splat<B>(32));
}

}  // namespace lineforge::scan

#pragma GCC diagnostic pop
