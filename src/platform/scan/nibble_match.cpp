#include "platform/scan/nibble_match.hpp"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LINEFORGE_NIBBLES_WIDE 1
#endif

namespace lineforge::scan {

void NibbleTables::Allow(std::size_t group, std::size_t index, std::uint8_t code) {
  const auto bit = static_cast<std::uint8_t>(1U << group);
  lowHalf[index][code & 15U] |= bit;
  highHalf[index][code >> 4U] |= bit;
}

void NibbleTables::AllowAny(std::size_t group, std::size_t index) {
  for (std::size_t half = 0; half < 16; ++half) {
    const auto code = static_cast<std::uint8_t>(half * 17);  // both halves `half`
    Allow(group, index, code);
  }
}

namespace {

std::size_t MarkWords(std::size_t count) { return (count + 63) / 64; }

std::uint8_t GroupsAt(const NibbleTables& tables, const unsigned char* bytes, std::size_t size, std::size_t at) {
  std::uint8_t groups = 0xFF;
  for (std::size_t k = 0; k < kNibbleCharacters; ++k) {
    const unsigned char code = at + k < size ? bytes[at + k] : 0;
    groups &= tables.lowHalf[k][code & 15U] & tables.highHalf[k][code >> 4U];
  }
  return groups;
}

#ifdef LINEFORGE_NIBBLES_WIDE

constexpr std::size_t kStep = 32;
constexpr std::size_t kStepReach = kStep + kNibbleCharacters - 1;

struct WideTables {
  __m256i low[kNibbleCharacters];
  __m256i high[kNibbleCharacters];
};

// Bit j: some group allows the three characters from bytes[j] (j below 32).
__attribute__((target("avx2"))) inline std::uint32_t WideGroups(const WideTables& tables, const unsigned char* bytes) {
  const __m256i halfMask = _mm256_set1_epi8(15);
  __m256i groups = _mm256_set1_epi8(-1);
  for (std::size_t k = 0; k < kNibbleCharacters; ++k) {
    const __m256i codes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + k));
    const __m256i low = _mm256_and_si256(codes, halfMask);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(codes, 4), halfMask);
    groups = _mm256_and_si256(groups, _mm256_shuffle_epi8(tables.low[k], low));
    groups = _mm256_and_si256(groups, _mm256_shuffle_epi8(tables.high[k], high));
  }
  const __m256i none = _mm256_cmpeq_epi8(groups, _mm256_setzero_si256());
  return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(none));
}

__attribute__((target("avx2"))) void MarkWide(const NibbleTables& tables, const unsigned char* bytes,
                                               std::size_t size, std::size_t from, std::size_t count,
                                               std::uint64_t* marks) {
  WideTables wide;
  for (std::size_t k = 0; k < kNibbleCharacters; ++k) {
    // The same sixteen entries in both halves: a shuffle looks up within its half.
    wide.low[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.lowHalf[k].data())));
    wide.high[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.highHalf[k].data())));
  }
  const std::size_t words = MarkWords(count);
  std::fill_n(marks, words, 0);
  const auto put = [&](std::size_t at, std::uint64_t bits) { marks[at / 64] |= bits << (at % 64); };
  std::size_t at = 0;
  // Bits from `count` on are cleared at the end.
  const auto clearPastCount = [&] {
    if (count % 64 != 0) marks[words - 1] &= (std::uint64_t{1} << (count % 64)) - 1;
  };
  for (; at < count && size - (from + at) >= kStepReach; at += kStep) put(at, WideGroups(wide, bytes + from + at));
  if (at >= count) return clearPastCount();
  if (size >= kStepReach) {
    // The step that ends with the last three characters, moved back over
    // positions already marked, and the last two by look-up. (A copy
    // followed by zeros would be read before its bytes are all stored.)
    const std::size_t back = from + at - (size - kStepReach);  // up to 33
    put(at, std::uint64_t{WideGroups(wide, bytes + size - kStepReach)} >> back);
    // They need a group that allows code 0 as the third character.
    const bool lastTwoMayPass = (tables.lowHalf[2][0] & tables.highHalf[2][0]) != 0;
    for (std::size_t p = size - 2; lastTwoMayPass && p < size; ++p) {
      if (p >= from + at && p < from + count && GroupsAt(tables, bytes, size, p) != 0) put(p - from, 1);
    }
    return clearPastCount();
  }
  // A line shorter than one step: a copy followed by zeros.
  unsigned char last[2 * kStep + kNibbleCharacters - 1] = {};
  std::memcpy(last, bytes + from + at, size - (from + at));
  for (std::size_t j = 0; at + j < count; j += kStep) put(at + j, WideGroups(wide, last + j));
  clearPastCount();
}

#endif

}  // namespace

void MarkNibbleMatchesPlainly(const NibbleTables& tables, const unsigned char* bytes, std::size_t size,
                              std::size_t from, std::size_t count, std::uint64_t* marks) {
  std::fill_n(marks, MarkWords(count), 0);
  for (std::size_t at = 0; at < count; ++at) {
    if (GroupsAt(tables, bytes, size, from + at) != 0) marks[at / 64] |= std::uint64_t{1} << (at % 64);
  }
}

void MarkNibbleMatchesWide(const NibbleTables& tables, const unsigned char* bytes, std::size_t size,
                           std::size_t from, std::size_t count, std::uint64_t* marks) {
#ifdef LINEFORGE_NIBBLES_WIDE
  MarkWide(tables, bytes, size, from, count, marks);
#else
  MarkNibbleMatchesPlainly(tables, bytes, size, from, count, marks);
#endif
}

}  // namespace lineforge::scan
