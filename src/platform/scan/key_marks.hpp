#pragma once
// Positions of a text marked by a table of keys: a position's key is made
// of its first characters (three, or two), and the position is marked when
// the table holds the key's bit. This judges a position for many search
// strings at once (the starts of a long list), where the start marks of
// scan.hpp hold too few. On x86-64 processors with AVX2 eight positions
// are keyed a step and their bits fetched together; the plain twin takes
// one position at a time. The scan kit's sets carry both (scan.hpp).

#include <cstddef>
#include <cstdint>

namespace lineforge::scan {

// Three characters as 15 bits: the last one's 8, the middle one shifted by
// 5 and the first by 10, cut to 15 bits.
inline constexpr std::size_t kTripleKeyBits = 15;
inline constexpr std::size_t kTripleKeys = std::size_t{1} << kTripleKeyBits;
constexpr std::size_t TripleKey(std::size_t first, std::size_t second, std::size_t third) {
  return ((first << 10) ^ (second << 5) ^ third) & (kTripleKeys - 1);
}
// Two characters as 16 bits: first * 256 + second.
inline constexpr std::size_t kPairKeys = std::size_t{1} << 16;
constexpr std::size_t PairKey(std::size_t first, std::size_t second) { return first * 256 + second; }

struct KeyTable {
  const std::uint64_t* bits;  // bit key of word key / 64: marked
  bool triples;               // keys of three characters (kTripleKeys bits), else of two (kPairKeys)
  bool foldCase;              // a to z are keyed as A to Z
};

// A byte for each key of three characters (and kValuePadding more bytes
// after the last): 0 for a key that does not mark its position.
inline constexpr std::size_t kValuePadding = 3;
struct KeyValues {
  const std::uint8_t* values;
  bool foldCase;  // a to z are keyed as A to Z
};

// Sets bit i of marks[i / 64], for i below `count`, when the table holds
// the key of the characters from bytes[from + i]; clears the others. Every
// position's characters lie before `size`, which is never read from; marks
// has room for (count + 63) / 64 words.
void MarkKeysPlainly(const KeyTable& table, const unsigned char* bytes, std::size_t size, std::size_t from,
                     std::size_t count, std::uint64_t* marks);
// The same eight positions a step; needs a processor with AVX2
// (HasWideRegisters in scan.hpp), and elsewhere is the plain one.
void MarkKeysWide(const KeyTable& table, const unsigned char* bytes, std::size_t size, std::size_t from,
                  std::size_t count, std::uint64_t* marks);

// values[i], for i below `count`, is the table's byte for the key of the
// three characters from bytes[from + i], and bit i of marks[i / 64] is set
// when it is not 0 (the others cleared). As for MarkKeysPlainly, every
// position's characters lie before `size`.
void MarkKeyValuesPlainly(const KeyValues& table, const unsigned char* bytes, std::size_t size, std::size_t from,
                          std::size_t count, std::uint64_t* marks, std::uint8_t* values);
void MarkKeyValuesWide(const KeyValues& table, const unsigned char* bytes, std::size_t size, std::size_t from,
                       std::size_t count, std::uint64_t* marks, std::uint8_t* values);

}  // namespace lineforge::scan
