#pragma once
// Positions of a text marked by a table of keys: a position's key is made
// of its first characters (three, or two), and the position is marked when
// the table holds the key's bit. This judges a position for many search
// strings at once (the starts of a long list), where the start marks of
// scan.hpp hold too few. On x86-64 processors with AVX2 eight positions
// are keyed a step and their bits fetched together; the plain twin takes
// one position at a time. The scan kit's sets carry both (scan.hpp).
//
// For a long search list a key's byte also names a row of the few search
// strings that begin with its characters, and those are compared at every
// marked position in the same pass, so that the caller visits only the
// positions where one of them stands, knowing which. With AVX-512 the
// positions where no prefix can stand are passed over sixty-four at a time
// by the prefixes' first three characters, and only the others are keyed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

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

// A byte for each key of three characters (and kValuePadding more bytes
// after the last): 0 for a key that marks no position, otherwise 1 plus the
// number of the key's row of prefixes.
inline constexpr std::size_t kValuePadding = 3;

// Up to four search strings' first characters (kPrefixBytes of each at
// most), tried in their order at a position: the candidates of one key.
// A prefix stands at a position when every byte of the text from there,
// with the mask's byte cleared where it is 0, equals the prefix's byte, and
// no byte of the mask that is not 0 lies at or past the text's end.
inline constexpr std::size_t kRowPrefixes = 4;
inline constexpr std::size_t kPrefixBytes = 16;
struct alignas(64) PrefixRow {
  std::array<std::array<std::uint8_t, kPrefixBytes>, kRowPrefixes> bytes{};
  std::array<std::array<std::uint8_t, kPrefixBytes>, kRowPrefixes> mask{};

  // Four prefixes that stand nowhere.
  PrefixRow();
  // Prefix `p` is `characters` (at most kPrefixBytes, in the form the text
  // is compared in); none stands everywhere.
  void Set(std::size_t p, std::string_view characters);
};

// The first three characters of the prefixes of a table's rows, in
// sixteen groups: for each group and character a set of codes, so that
// where a prefix stands the text's three characters are in one group's
// sets. The widest set passes over the positions outside them before it
// looks up any key.
struct alignas(64) StartGroups {
  // Bit g % 8 of codes[g / 8][k][c]: group g lets code c be character k.
  std::array<std::array<std::array<std::uint8_t, 256>, 3>, 2> codes{};
};
// The groups of the prefixes of `rows` (as the text is folded or not).
StartGroups GroupsOf(std::span<const PrefixRow> rows, bool foldCase);

struct KeyPrefixes {
  const std::uint8_t* values;  // by key, as above
  const PrefixRow* rows;       // the row of value v is rows[v - 1]
  const StartGroups* groups;   // GroupsOf the rows
  bool foldCase;               // a to z are keyed and compared as A to Z
};

// found[i], for i below `count`, is 0 where no prefix of the row of the key
// of the three characters from bytes[from + i] stands there (or the key's
// byte is 0); otherwise it is 1 + 4 * r + p for the first prefix p that
// stands, of row r. Bit i of marks[i / 64] is set where found[i] is not 0,
// the others cleared. Every position's three characters lie before `size`;
// the fast sets read up to kPrefixBytes - 1 bytes past `size` (which must be
// readable), whose values change nothing. marks has room for
// (count + 63) / 64 words.
void MarkKeyPrefixesPlainly(const KeyPrefixes& table, const unsigned char* bytes, std::size_t size, std::size_t from,
                            std::size_t count, std::uint64_t* marks, std::uint16_t* found);
// The same with the keys' bytes fetched eight positions a step and the four
// prefixes of a row compared at once; needs a processor with AVX2.
void MarkKeyPrefixesWide(const KeyPrefixes& table, const unsigned char* bytes, std::size_t size, std::size_t from,
                         std::size_t count, std::uint64_t* marks, std::uint16_t* found);
// The same sixty-four positions a step: the start groups judge them all at
// once, and only the keys of those they let through are fetched; needs a
// processor with AVX-512 (HasWidestRegisters in scan.hpp), and elsewhere is
// the wide one.
void MarkKeyPrefixesWidest(const KeyPrefixes& table, const unsigned char* bytes, std::size_t size, std::size_t from,
                           std::size_t count, std::uint64_t* marks, std::uint16_t* found);

}  // namespace lineforge::scan
