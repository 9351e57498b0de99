#include "platform/scan/key_marks.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LINEFORGE_KEYS_WIDE 1
#endif

namespace lineforge::scan {

PrefixRow::PrefixRow() {
  for (auto& prefix : bytes) prefix[0] = 1;  // under an empty mask: never equal
}

void PrefixRow::Set(std::size_t p, std::string_view characters) {
  bytes[p] = {};
  mask[p] = {};
  const std::size_t length = std::min(characters.size(), kPrefixBytes);
  std::copy_n(characters.data(), length, bytes[p].begin());
  std::fill_n(mask[p].begin(), length, std::uint8_t{0xFF});
}

namespace {

unsigned char FoldedByte(bool foldCase, unsigned char c) {
  return foldCase && c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

}  // namespace

StartGroups GroupsOf(std::span<const PrefixRow> rows, bool foldCase) {
  constexpr std::size_t kGroups = 16;
  constexpr std::size_t kCharacters = 3;
  // A prefix's first three characters as pairs of its mask's byte and its
  // own; one that no code can be (a prefix that stands nowhere) is left out.
  using Head = std::array<std::uint8_t, 2 * kCharacters>;
  const auto allows = [&](const Head& head, std::size_t k, std::size_t code) {
    return (FoldedByte(foldCase, static_cast<unsigned char>(code)) & head[2 * k]) == head[2 * k + 1];
  };
  std::vector<Head> heads;
  for (const PrefixRow& row : rows) {
    for (std::size_t p = 0; p < kRowPrefixes; ++p) {
      Head head;
      bool possible = true;
      for (std::size_t k = 0; k < kCharacters; ++k) {
        head[2 * k] = row.mask[p][k];
        head[2 * k + 1] = row.bytes[p][k];
        bool some = false;
        for (std::size_t code = 0; code < 256; ++code) some |= allows(head, k, code);
        possible &= some;
      }
      if (possible) heads.push_back(head);
    }
  }
  // In sorted order neighbours share their first characters, so a group
  // of them lets few others through.
  std::sort(heads.begin(), heads.end());
  heads.erase(std::unique(heads.begin(), heads.end()), heads.end());
  StartGroups groups;
  for (std::size_t i = 0; i < heads.size(); ++i) {
    const std::size_t group = i * kGroups / std::max(heads.size(), kGroups);
    for (std::size_t k = 0; k < kCharacters; ++k) {
      for (std::size_t code = 0; code < 256; ++code) {
        if (allows(heads[i], k, code)) groups.codes[group / 8][k][code] |= static_cast<std::uint8_t>(1U << (group % 8));
      }
    }
  }
  return groups;
}

namespace {

std::size_t MarkWords(std::size_t count) { return (count + 63) / 64; }

std::size_t Folded(const KeyTable& table, unsigned char c) { return FoldedByte(table.foldCase, c); }

std::uint8_t ValueAt(const KeyPrefixes& table, const unsigned char* bytes, std::size_t at) {
  const auto folded = [&](std::size_t i) -> std::size_t { return FoldedByte(table.foldCase, bytes[i]); };
  return table.values[TripleKey(folded(at), folded(at + 1), folded(at + 2))];
}

// The first prefix of `row` that stands at bytes[at], or kRowPrefixes.
std::size_t FirstStandingPlainly(const PrefixRow& row, bool foldCase, const unsigned char* bytes, std::size_t size,
                                 std::size_t at) {
  for (std::size_t p = 0; p < kRowPrefixes; ++p) {
    bool stands = true;
    for (std::size_t k = 0; k < kPrefixBytes; ++k) {
      const std::uint8_t mask = row.mask[p][k];
      const std::uint8_t text = at + k < size ? FoldedByte(foldCase, bytes[at + k]) : 0;
      stands &= (text & mask) == row.bytes[p][k] && (mask == 0 || at + k < size);
    }
    if (stands) return p;
  }
  return kRowPrefixes;
}

// The numbers of the first prefixes standing at the `keyed` positions of
// the `count` from text[0] (`room` before the text's end), whose keys' bytes
// are in `values`, into found[0 .. count) (0 elsewhere); gives the marks of
// those where one stands. Whether one does is as good as a coin's toss, so
// nothing branches on it. Rows::First compares a row with the text at a
// position, as FirstStandingPlainly does.
template <typename Rows>
inline __attribute__((always_inline)) std::uint64_t StandingIn(const KeyPrefixes& table, const unsigned char* text,
                                                               std::size_t room, std::size_t count,
                                                               std::uint64_t keyed, const std::uint8_t* values,
                                                               std::uint16_t* found) {
  std::fill_n(found, count, std::uint16_t{0});
  std::uint64_t standing = 0;
  for (; keyed != 0; keyed &= keyed - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(keyed));
    const std::size_t row = values[i] - 1U;
    const std::size_t p = Rows::First(table.rows[row], text + i, room - i);
    const bool stands = p != kRowPrefixes;
    found[i] = static_cast<std::uint16_t>(stands * (1 + kRowPrefixes * row + p));
    standing |= std::uint64_t{stands} << i;
  }
  return standing;
}

bool MarkedAt(const KeyTable& table, const unsigned char* bytes, std::size_t at) {
  const std::size_t first = Folded(table, bytes[at]);
  const std::size_t second = Folded(table, bytes[at + 1]);
  const std::size_t key = table.triples ? TripleKey(first, second, Folded(table, bytes[at + 2])) : PairKey(first, second);
  return (table.bits[key / 64] >> (key % 64) & 1) != 0;
}

#ifdef LINEFORGE_KEYS_WIDE

// The keys of the eight positions from bytes[0], which has sixteen
// readable bytes.
template <bool kTriples, bool kFold>
__attribute__((target("avx2"))) inline __m256i WideKeys(const unsigned char* bytes) {
  __m128i codes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  if constexpr (kFold) {
    const __m128i fromA = _mm_sub_epi8(codes, _mm_set1_epi8('a'));
    const __m128i lower = _mm_cmpeq_epi8(_mm_min_epu8(fromA, _mm_set1_epi8(25)), fromA);
    codes = _mm_sub_epi8(codes, _mm_and_si128(lower, _mm_set1_epi8(32)));
  }
  const __m256i first = _mm256_cvtepu8_epi32(codes);
  const __m256i second = _mm256_cvtepu8_epi32(_mm_srli_si128(codes, 1));
  if constexpr (kTriples) {
    const __m256i third = _mm256_cvtepu8_epi32(_mm_srli_si128(codes, 2));
    const __m256i key =
        _mm256_xor_si256(_mm256_xor_si256(_mm256_slli_epi32(first, 10), _mm256_slli_epi32(second, 5)), third);
    return _mm256_and_si256(key, _mm256_set1_epi32(static_cast<int>(kTripleKeys - 1)));
  } else {
    return _mm256_or_si256(_mm256_slli_epi32(first, 8), second);
  }
}

template <bool kTriples, bool kFold>
__attribute__((target("avx2"))) inline std::uint32_t WideMarks(const int* table, const unsigned char* bytes) {
  const __m256i key = WideKeys<kTriples, kFold>(bytes);
  const __m256i words = _mm256_i32gather_epi32(table, _mm256_srli_epi32(key, 5), 4);
  const __m256i bits = _mm256_srlv_epi32(words, _mm256_and_si256(key, _mm256_set1_epi32(31)));
  return static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_slli_epi32(bits, 31))));
}

template <bool kTriples, bool kFold>
__attribute__((target("avx2"))) void MarkWideAs(const KeyTable& table, const unsigned char* bytes, std::size_t size,
                                                 std::size_t from, std::size_t count, std::uint64_t* marks) {
  constexpr std::size_t kStep = 32;
  constexpr std::size_t kRead = kStep + 8;  // the last eight positions read sixteen bytes
  // The table as 32-bit words: bit b of 64-bit word w is bit b % 32 of
  // word 2w + b / 32 in memory (x86-64 is little-endian).
  const auto* words = reinterpret_cast<const int*>(table.bits);
  std::fill_n(marks, MarkWords(count), 0);
  std::size_t at = 0;
  for (; count - at >= kStep && size - (from + at) >= kRead; at += kStep) {
    const unsigned char* step = bytes + from + at;
    const std::uint32_t bits = WideMarks<kTriples, kFold>(words, step) | WideMarks<kTriples, kFold>(words, step + 8) << 8 |
                               WideMarks<kTriples, kFold>(words, step + 16) << 16 |
                               WideMarks<kTriples, kFold>(words, step + 24) << 24;
    marks[at / 64] |= std::uint64_t{bits} << (at % 64);
  }
  for (; at < count; ++at) marks[at / 64] |= std::uint64_t{MarkedAt(table, bytes, from + at)} << (at % 64);
}

void MarkWide(const KeyTable& table, const unsigned char* bytes, std::size_t size, std::size_t from,
              std::size_t count, std::uint64_t* marks) {
  if (table.triples) {
    table.foldCase ? MarkWideAs<true, true>(table, bytes, size, from, count, marks)
                   : MarkWideAs<true, false>(table, bytes, size, from, count, marks);
  } else {
    table.foldCase ? MarkWideAs<false, true>(table, bytes, size, from, count, marks)
                   : MarkWideAs<false, false>(table, bytes, size, from, count, marks);
  }
}

// Sixteen bytes, all ones from the `room`-th (below kPrefixBytes) on.
__attribute__((target("avx2"))) inline __m128i PastTheEnd(std::size_t room) {
  alignas(32) static constexpr std::uint8_t kPast[2 * kPrefixBytes] = {
      0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPast + kPrefixBytes - room));
}

// The first prefix of `row` that stands at `text` (kPrefixBytes readable,
// `room` of them before the text's end), or kRowPrefixes: the sixteen bytes
// against two prefixes in each register, a word of them at a time.
template <bool kFold>
__attribute__((target("avx2"))) inline std::size_t FirstStandingWide(const PrefixRow& row, const unsigned char* text,
                                                                      std::size_t room) {
  __m256i codes = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)));
  if constexpr (kFold) {
    const __m256i fromA = _mm256_sub_epi8(codes, _mm256_set1_epi8('a'));
    const __m256i lower = _mm256_cmpeq_epi8(_mm256_min_epu8(fromA, _mm256_set1_epi8(25)), fromA);
    codes = _mm256_sub_epi8(codes, _mm256_and_si256(lower, _mm256_set1_epi8(32)));
  }
  const auto* masks = reinterpret_cast<const __m256i*>(row.mask.data());
  const auto* prefixes = reinterpret_cast<const __m256i*>(row.bytes.data());
  const __m256i firstMasks = _mm256_load_si256(masks);
  const __m256i secondMasks = _mm256_load_si256(masks + 1);
  // Bit 2p + w: word w of prefix p is equal.
  const __m256i first = _mm256_cmpeq_epi64(_mm256_and_si256(codes, firstMasks), _mm256_load_si256(prefixes));
  const __m256i second = _mm256_cmpeq_epi64(_mm256_and_si256(codes, secondMasks), _mm256_load_si256(prefixes + 1));
  auto equal = static_cast<std::uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(first)) |
                                          _mm256_movemask_pd(_mm256_castsi256_pd(second)) << 4);
  if (room < kPrefixBytes) {
    // The words whose masks reach past the end do not stand.
    const __m256i past = _mm256_broadcastsi128_si256(PastTheEnd(room));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i firstInside = _mm256_cmpeq_epi64(_mm256_and_si256(firstMasks, past), zero);
    const __m256i secondInside = _mm256_cmpeq_epi64(_mm256_and_si256(secondMasks, past), zero);
    equal &= static_cast<std::uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(firstInside)) |
                                        _mm256_movemask_pd(_mm256_castsi256_pd(secondInside)) << 4);
  }
  const std::uint32_t standing = equal & equal >> 1 & 0x55;
  return static_cast<std::size_t>(std::countr_zero(standing | 0x100)) / 2;
}

template <bool kFold>
struct WideRows {
  __attribute__((target("avx2"))) static std::size_t First(const PrefixRow& row, const unsigned char* text,
                                                            std::size_t room) {
    return FirstStandingWide<kFold>(row, text, room);
  }
};

// The keys' bytes of the eight positions from bytes[0] (sixteen readable)
// into values[0 .. 8), and their marks as eight bits.
template <bool kFold>
__attribute__((target("avx2"))) inline std::uint32_t WideValues(const std::uint8_t* table, const unsigned char* bytes,
                                                                 std::uint8_t* values) {
  const __m256i key = WideKeys<true, kFold>(bytes);
  // Four bytes from each key's own: the table has room past the last key.
  const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), key, 1);
  const __m256i found = _mm256_and_si256(words, _mm256_set1_epi32(0xFF));
  // The low byte of each lane to the front of its half, the halves side by side.
  const __m256i packed = _mm256_shuffle_epi8(
      found, _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12, -1, -1, -1, -1,
                              -1, -1, -1, -1, -1, -1, -1, -1));
  const auto low = static_cast<std::uint32_t>(_mm256_extract_epi32(packed, 0));
  const auto high = static_cast<std::uint32_t>(_mm256_extract_epi32(packed, 4));
  const std::uint64_t both = std::uint64_t{low} | std::uint64_t{high} << 32;
  std::memcpy(values, &both, sizeof both);
  const __m256i none = _mm256_cmpeq_epi32(found, _mm256_setzero_si256());
  return ~static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(none))) & 0xFF;
}

// Sixty-four positions at most: their keys' bytes, then the prefixes of the
// marked ones.
template <bool kFold>
__attribute__((target("avx2"))) void MarkPrefixesWideAs(const KeyPrefixes& table, const unsigned char* bytes,
                                                         std::size_t size, std::size_t from, std::size_t count,
                                                         std::uint64_t* marks, std::uint16_t* found) {
  constexpr std::size_t kStep = 8;
  constexpr std::size_t kRead = 16;
  for (std::size_t block = 0; block < count; block += 64) {
    const std::size_t inBlock = std::min<std::size_t>(64, count - block);
    const std::size_t start = from + block;
    std::uint8_t values[64];
    std::uint64_t keyed = 0;
    std::size_t at = 0;
    for (; inBlock - at >= kStep && size - (start + at) >= kRead; at += kStep) {
      keyed |= std::uint64_t{WideValues<kFold>(table.values, bytes + start + at, values + at)} << at;
    }
    for (; at < inBlock; ++at) {
      values[at] = ValueAt(table, bytes, start + at);
      keyed |= std::uint64_t{values[at] != 0} << at;
    }
    marks[block / 64] = StandingIn<WideRows<kFold>>(table, bytes + start, size - start, inBlock, keyed, values,
                                                    found + block);
  }
}

// ---- The widest set: AVX-512 -------------------------------------------------------

#define LINEFORGE_KEYS_WIDEST \
  __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,popcnt")))

// GCC's AVX-512 intrinsics start some results from an undefined register,
// which it then takes for a variable used uninitialized.
#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// The first prefix of `row` that stands at `text`, as FirstStandingWide
// finds it, the four in one register.
template <bool kFold>
LINEFORGE_KEYS_WIDEST inline std::size_t FirstStandingWidest(const PrefixRow& row, const unsigned char* text,
                                                              std::size_t room) {
  __m512i codes = _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)));
  if constexpr (kFold) {
    const __mmask64 lower = _mm512_cmple_epu8_mask(_mm512_sub_epi8(codes, _mm512_set1_epi8('a')), _mm512_set1_epi8(25));
    codes = _mm512_mask_sub_epi8(codes, lower, codes, _mm512_set1_epi8(32));
  }
  const __m512i masks = _mm512_load_si512(row.mask.data());
  // Bit 2p + w: word w of prefix p is equal.
  std::uint32_t equal = _mm512_cmpeq_epi64_mask(_mm512_and_si512(codes, masks), _mm512_load_si512(row.bytes.data()));
  if (room < kPrefixBytes) equal &= _mm512_testn_epi64_mask(masks, _mm512_broadcast_i32x4(PastTheEnd(room)));
  const std::uint32_t standing = equal & equal >> 1 & 0x55;
  return static_cast<std::size_t>(std::countr_zero(standing | 0x100)) / 2;
}

template <bool kFold>
struct WidestRows {
  LINEFORGE_KEYS_WIDEST static std::size_t First(const PrefixRow& row, const unsigned char* text, std::size_t room) {
    return FirstStandingWidest<kFold>(row, text, room);
  }
};

// The keys' bytes of the sixteen positions whose three characters are the
// kQuarter-th sixteen bytes of `first`, `second` and `third`.
template <int kQuarter>
LINEFORGE_KEYS_WIDEST inline __attribute__((always_inline)) __m128i WidestValues(const std::uint8_t* table,
                                                                                 const __m512i& first,
                                                                                 const __m512i& second,
                                                                                 const __m512i& third) {
  const __m512i key = _mm512_and_si512(
      _mm512_xor_si512(
          _mm512_xor_si512(_mm512_slli_epi32(_mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(first, kQuarter)), 10),
                           _mm512_slli_epi32(_mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(second, kQuarter)), 5)),
          _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(third, kQuarter))),
      _mm512_set1_epi32(static_cast<int>(kTripleKeys - 1)));
  // Four bytes from each key's own: the table has room past the last key.
  return _mm512_cvtepi32_epi8(_mm512_i32gather_epi32(key, table, 1));
}

// Sixty-four positions a step: the groups let a few through, their three
// characters are packed side by side and keyed sixteen at a time, and
// their keys' bytes go back to their places; then the prefixes of the
// marked ones.
template <bool kFold>
LINEFORGE_KEYS_WIDEST void MarkPrefixesWidestAs(const KeyPrefixes& table, const unsigned char* bytes,
                                                std::size_t size, std::size_t from, std::size_t count,
                                                std::uint64_t* marks, std::uint16_t* found) {
  // The groups' sets of 256 codes as four registers each.
  __m512i groups[2][3][4];
  for (std::size_t plane = 0; plane < 2; ++plane) {
    for (std::size_t k = 0; k < 3; ++k) {
      for (std::size_t q = 0; q < 4; ++q) groups[plane][k][q] = _mm512_load_si512(&table.groups->codes[plane][k][64 * q]);
    }
  }
  for (std::size_t block = 0; block < count; block += 64) {
    const std::size_t inBlock = std::min<std::size_t>(64, count - block);
    const std::size_t start = from + block;
    // The positions' characters, all before the text's end.
    const __mmask64 positions = inBlock == 64 ? ~__mmask64{0} : (__mmask64{1} << inBlock) - 1;
    __m512i characters[3];
    __m512i allowed[2] = {_mm512_set1_epi8(-1), _mm512_set1_epi8(-1)};
    for (std::size_t k = 0; k < 3; ++k) {
      characters[k] = _mm512_maskz_loadu_epi8(positions, bytes + start + k);
      if constexpr (kFold) {
        const __m512i fromA = _mm512_sub_epi8(characters[k], _mm512_set1_epi8('a'));
        const __mmask64 lower = _mm512_cmple_epu8_mask(fromA, _mm512_set1_epi8(25));
        characters[k] = _mm512_mask_sub_epi8(characters[k], lower, characters[k], _mm512_set1_epi8(32));
      }
      // Codes from 128 on are looked up in the second half of each set.
      const __mmask64 high = _mm512_movepi8_mask(characters[k]);
      for (std::size_t plane = 0; plane < 2; ++plane) {
        const __m512i low = _mm512_permutex2var_epi8(groups[plane][k][0], characters[k], groups[plane][k][1]);
        const __m512i upper = _mm512_permutex2var_epi8(groups[plane][k][2], characters[k], groups[plane][k][3]);
        allowed[plane] = _mm512_and_si512(allowed[plane], _mm512_mask_blend_epi8(high, low, upper));
      }
    }
    const __mmask64 passed =
        (_mm512_test_epi8_mask(allowed[0], allowed[0]) | _mm512_test_epi8_mask(allowed[1], allowed[1])) & positions;
    const __m512i first = _mm512_maskz_compress_epi8(passed, characters[0]);
    const __m512i second = _mm512_maskz_compress_epi8(passed, characters[1]);
    const __m512i third = _mm512_maskz_compress_epi8(passed, characters[2]);
    const auto* values = table.values;
    const auto passing = static_cast<std::size_t>(std::popcount(passed));
    __m512i packed = _mm512_castsi128_si512(WidestValues<0>(values, first, second, third));
    if (passing > 16) packed = _mm512_inserti32x4(packed, WidestValues<1>(values, first, second, third), 1);
    if (passing > 32) packed = _mm512_inserti32x4(packed, WidestValues<2>(values, first, second, third), 2);
    if (passing > 48) packed = _mm512_inserti32x4(packed, WidestValues<3>(values, first, second, third), 3);
    const __m512i valued = _mm512_maskz_expand_epi8(passed, packed);
    alignas(64) std::uint8_t keyValues[64];
    _mm512_store_si512(keyValues, valued);
    marks[block / 64] = StandingIn<WidestRows<kFold>>(table, bytes + start, size - start, inBlock,
                                                      _mm512_test_epi8_mask(valued, valued), keyValues, found + block);
  }
}

#pragma GCC diagnostic pop

#endif

}  // namespace

void MarkKeyPrefixesPlainly(const KeyPrefixes& table, const unsigned char* bytes, std::size_t size, std::size_t from,
                            std::size_t count, std::uint64_t* marks, std::uint16_t* found) {
  std::fill_n(marks, MarkWords(count), 0);
  for (std::size_t at = 0; at < count; ++at) {
    found[at] = 0;
    const std::uint8_t value = ValueAt(table, bytes, from + at);
    if (value == 0) continue;
    const std::size_t row = value - 1U;
    const std::size_t p = FirstStandingPlainly(table.rows[row], table.foldCase, bytes, size, from + at);
    if (p == kRowPrefixes) continue;
    found[at] = static_cast<std::uint16_t>(1 + kRowPrefixes * row + p);
    marks[at / 64] |= std::uint64_t{1} << (at % 64);
  }
}

void MarkKeyPrefixesWide(const KeyPrefixes& table, const unsigned char* bytes, std::size_t size, std::size_t from,
                         std::size_t count, std::uint64_t* marks, std::uint16_t* found) {
#ifdef LINEFORGE_KEYS_WIDE
  table.foldCase ? MarkPrefixesWideAs<true>(table, bytes, size, from, count, marks, found)
                 : MarkPrefixesWideAs<false>(table, bytes, size, from, count, marks, found);
#else
  MarkKeyPrefixesPlainly(table, bytes, size, from, count, marks, found);
#endif
}

void MarkKeyPrefixesWidest(const KeyPrefixes& table, const unsigned char* bytes, std::size_t size, std::size_t from,
                           std::size_t count, std::uint64_t* marks, std::uint16_t* found) {
#ifdef LINEFORGE_KEYS_WIDE
  table.foldCase ? MarkPrefixesWidestAs<true>(table, bytes, size, from, count, marks, found)
                 : MarkPrefixesWidestAs<false>(table, bytes, size, from, count, marks, found);
#else
  MarkKeyPrefixesWide(table, bytes, size, from, count, marks, found);
#endif
}

void MarkKeysPlainly(const KeyTable& table, const unsigned char* bytes, std::size_t, std::size_t from,
                     std::size_t count, std::uint64_t* marks) {
  std::fill_n(marks, MarkWords(count), 0);
  for (std::size_t at = 0; at < count; ++at) {
    marks[at / 64] |= std::uint64_t{MarkedAt(table, bytes, from + at)} << (at % 64);
  }
}

void MarkKeysWide(const KeyTable& table, const unsigned char* bytes, std::size_t size, std::size_t from,
                  std::size_t count, std::uint64_t* marks) {
#ifdef LINEFORGE_KEYS_WIDE
  MarkWide(table, bytes, size, from, count, marks);
#else
  MarkKeysPlainly(table, bytes, size, from, count, marks);
#endif
}

}  // namespace lineforge::scan
