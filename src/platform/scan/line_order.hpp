#pragma once
// Two lines compared by unsigned codes from the first position, a prefix
// being the smaller, with a to z optionally compared as A to Z.
//
// The fast form goes eight bytes a step: a word of each line, folded when
// asked, read as a number whose first byte is the highest, so that one
// comparison of numbers decides eight positions. A line's first eight
// bytes as such a number (`OrderKey`), and the next eight as another, can
// be kept beside it, so that most comparisons of a sort never touch the
// lines. The plain twin goes a byte
// at a time and says what the comparison is; tests hold the two together.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/scan/byte_words.hpp"

namespace lineforge::scan {

namespace line_order_detail {

// `count` (below 8) bytes from `bytes` in a word's first `count` places,
// the others zero; without a call for the variable length.
inline std::uint64_t ShortWordAt(const char* bytes, std::size_t count) {
  if (count == 0) return 0;
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::size_t half = 0;
  if (count >= 4) {
    half = 4;
  } else if (count >= 2) {
    half = 2;
  } else {
    half = 1;
  }
  // Two loads of `half` bytes, one from each end; they overlap when count
  // is below twice `half`, and the overlap holds the same bytes.
  std::memcpy(&low, bytes, half);
  std::memcpy(&high, bytes + count - half, half);
  if constexpr (std::endian::native == std::endian::little) {
    return low | high << (8 * (count - half));
  } else {
    return low | high >> (8 * (count - half));
  }
}

// A word in memory order as a number whose first byte is the highest.
inline std::uint64_t AsNumber(std::uint64_t word, bool fold) {
  if (fold) word = UpperWord(word);
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(word);
  return word;
}

}  // namespace line_order_detail

// The first eight bytes of `line` (bytes past its end as code 0), folded
// when asked, the first byte the highest. Lines whose keys differ compare as
// their keys do.
inline std::uint64_t OrderKey(std::string_view line, bool fold) {
  const std::uint64_t word = line.size() >= 8 ? WordAt(line.data())
                                              : line_order_detail::ShortWordAt(line.data(), line.size());
  return line_order_detail::AsNumber(word, fold);
}

// The same key for a line that has at least seven more readable bytes (of
// any value) after it in memory: one load of eight bytes, whatever its
// length, the bytes past its end cleared.
inline std::uint64_t OrderKeyReadingPast(std::string_view line, bool fold) {
  std::uint64_t word = WordAt(line.data());
  if (line.size() < 8) {
    const auto bits = static_cast<unsigned>(8 * line.size());
    if constexpr (std::endian::native == std::endian::little) {
      word = bits == 0 ? 0 : word << (64 - bits) >> (64 - bits);
    } else {
      word = bits == 0 ? 0 : word >> (64 - bits) << (64 - bits);
    }
  }
  return line_order_detail::AsNumber(word, fold);
}

// Below 0, 0 or above 0 as `a` is smaller than, equal to or larger than `b`.
inline int CompareLines(std::string_view a, std::string_view b, bool fold) {
  using line_order_detail::AsNumber;
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  for (; i + 8 <= common; i += 8) {
    const std::uint64_t x = AsNumber(WordAt(a.data() + i), fold);
    const std::uint64_t y = AsNumber(WordAt(b.data() + i), fold);
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < common) {
    const std::uint64_t x = AsNumber(line_order_detail::ShortWordAt(a.data() + i, common - i), fold);
    const std::uint64_t y = AsNumber(line_order_detail::ShortWordAt(b.data() + i, common - i), fold);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// A line's first sixteen bytes as two keys: OrderKey of the line and of
// what follows its first eight bytes.
struct OrderKeys {
  std::uint64_t first = 0;
  std::uint64_t second = 0;
};

inline OrderKeys OrderKeysOf(std::string_view line, bool fold) {
  return {OrderKey(line, fold), line.size() > 8 ? OrderKey(line.substr(8), fold) : 0};
}

// The same as CompareLines for lines whose keys (same `fold`) are given:
// the bytes are looked at only when the first sixteen are equal.
inline int CompareKeyedLines(std::string_view a, const OrderKeys& keysA, std::string_view b, const OrderKeys& keysB,
                             bool fold) {
  const auto byLength = [&] { return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0); };
  if (keysA.first != keysB.first) return keysA.first < keysB.first ? -1 : 1;
  // Equal keys: the first eight positions are equal, or the shorter line
  // ends within them and is a prefix of the other.
  if (a.size() < 8 || b.size() < 8) return byLength();
  if (keysA.second != keysB.second) return keysA.second < keysB.second ? -1 : 1;
  if (a.size() < 16 || b.size() < 16) return byLength();
  return CompareLines(a.substr(16), b.substr(16), fold);
}

// The plain twin: one character at a time.
inline int CompareLinesPlainly(std::string_view a, std::string_view b, bool fold) {
  const auto code = [fold](char c) {
    const auto u = static_cast<unsigned char>(c);
    return fold && u >= 'a' && u <= 'z' ? u - ('a' - 'A') : u;
  };
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (code(a[i]) != code(b[i])) return code(a[i]) < code(b[i]) ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace lineforge::scan
