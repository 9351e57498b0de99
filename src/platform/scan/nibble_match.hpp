#pragma once
// Positions where one of a few groups of three-character starts may begin,
// judged by table look-ups on the two halves of each byte. On x86-64
// processors with AVX2 this takes 32 positions per step (one shuffle per
// half and character); the plain twin takes one position at a time. The
// scan kit's start marks use it (scan.hpp).
//
// A group allows a byte at a character when both its low and its high four
// bits are allowed there, so a group of one start per character is exact
// and a group of several also lets some mixtures through. Callers treat a
// marked position as a candidate only.

#include <array>
#include <cstddef>
#include <cstdint>

namespace lineforge::scan {

inline constexpr std::size_t kNibbleGroups = 8;
inline constexpr std::size_t kNibbleCharacters = 3;

struct NibbleTables {
  // Bit g of lowHalf[k][n]: group g allows, as the k-th character, a byte
  // whose low four bits are n; highHalf likewise for the high four bits.
  std::array<std::array<std::uint8_t, 16>, kNibbleCharacters> lowHalf{};
  std::array<std::array<std::uint8_t, 16>, kNibbleCharacters> highHalf{};

  // Group `group` allows `code` as the character at `index`.
  void Allow(std::size_t group, std::size_t index, std::uint8_t code);
  // Group `group` allows every byte as the character at `index`.
  void AllowAny(std::size_t group, std::size_t index);
};

// Set bit i of marks[i / 64], for i below `count`, when some group allows
// the three characters from bytes[from + i], where bytes from `size` on
// count as code 0. `from + count` is at most `size`; marks has room for
// (count + 63) / 64 words and its bits from `count` on come out clear.
// The wide marker needs a processor with AVX2 (HasWideRegisters in
// scan.hpp); elsewhere it is the plain one.
void MarkNibbleMatchesPlainly(const NibbleTables& tables, const unsigned char* bytes, std::size_t size,
                              std::size_t from, std::size_t count, std::uint64_t* marks);
void MarkNibbleMatchesWide(const NibbleTables& tables, const unsigned char* bytes, std::size_t size,
                           std::size_t from, std::size_t count, std::uint64_t* marks);

}  // namespace lineforge::scan
