/*
 * Checks the quick byte scanners of the cleaning module against their plain counterparts, which
 * serve as the reference, and pins a few results by hand so that both cannot be wrong in the same
 * way unnoticed. The generators have fixed seeds, so a failure can be repeated. SetMarks and
 * RepeatMarks run either variant of a marker and return its masks with a guard word behind them;
 * comparing two such results therefore compares the marks and the bounds of the writing at once.
 */
#include "cleaning/block_marks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace lineforge::cleaning {
namespace {

// Marks `size` bytes starting at `from`; bit 0 of the first word stands for the byte at `from`,
// not for the first of the vector. `valueMask` is laid over each byte before the look into the
// set.
std::vector<std::uint64_t> SetMarks(bool fast, const ByteSet& set, std::uint8_t valueMask,
                                    const std::vector<unsigned char>& bytes, std::size_t from, std::size_t size) {
  // The words start as 0xAAAA rather than 0, so a word the marker forgets to write does not pass
  // for one without marks.
  std::vector<std::uint64_t> masks(MarkWords(size) + 1, 0xAAAA);  // one guard word
  (fast ? MarkSet : MarkSetPlainly)(set, valueMask, bytes.data() + from, size, masks.data());
  return masks;
}

// Bit i is set when byte i equals the one before it. `before` stands in for the byte ahead of the
// first, with -1 for none.
std::vector<std::uint64_t> RepeatMarks(bool fast, const std::vector<unsigned char>& bytes, std::size_t from,
                                       std::size_t size, int before) {
  std::vector<std::uint64_t> masks(MarkWords(size) + 1, 0xAAAA);
  (fast ? MarkRepeats : MarkRepeatsPlainly)(bytes.data() + from, size, before, masks.data());
  return masks;
}

TEST(ByteSet, RangesOrLookUp) {
  const ByteSet letters = ByteSet::Where([](std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
  ASSERT_TRUE(letters.ByRanges());
  ASSERT_EQ(letters.RangeCount(), 2U);
  EXPECT_EQ(letters.RangeAt(1).low, 'a');
  // The span is the last value less the first, not the number of values: 'z' - 'a' is 25 for 26
  // letters.
  EXPECT_EQ(letters.RangeAt(1).span, 25);
  const ByteSet top = ByteSet::Where([](std::uint8_t c) { return c >= 200; });
  EXPECT_EQ(top.RangeAt(0).span, 55);  // up to 255
  // The odd values make 128 separate ranges of one value each, too many to be tested range by
  // range.
  const ByteSet odd = ByteSet::Where([](std::uint8_t c) { return c % 2 == 1; });
  EXPECT_FALSE(odd.ByRanges());
  EXPECT_TRUE(odd.Contains(7));
  EXPECT_FALSE(odd.Contains(8));
  EXPECT_TRUE(ByteSet().Empty());
}

TEST(MarkSet, AFewMarksByHand) {
  const ByteSet returns = ByteSet::Where([](std::uint8_t c) { return c == 13; });
  // 130 bytes take three mask words, the last with only two bits in use; the fourth word is the
  // guard.
  std::vector<unsigned char> bytes(130, 'x');
  bytes[0] = 13;
  bytes[63] = 13;
  bytes[64] = 13 + 128;  // 13 once the high bit is cleared
  bytes[129] = 13;
  for (const bool fast : {false, true}) {
    // Byte 64 is 141 here and is no match under 0xFF. Byte 129 is bit 129 - 128 = 1 of the third
    // word, hence the value 2.
    const auto exact = SetMarks(fast, returns, 0xFF, bytes, 0, bytes.size());
    EXPECT_EQ(exact[0], 1 | std::uint64_t{1} << 63) << fast;
    EXPECT_EQ(exact[1], 0U) << fast;
    EXPECT_EQ(exact[2], 2U) << fast;
    EXPECT_EQ(exact[3], 0xAAAAU) << fast;  // nothing written past the masks
    EXPECT_EQ(SetMarks(fast, returns, 0x7F, bytes, 0, bytes.size())[1], 1U) << fast;
  }
}

// The fast markers against the plain ones on random bytes, at every offset
// and length around the steps, for sets of every kind.
TEST(MarkSet, FastAgreesWithPlain) {
  std::mt19937 random(20);
  std::vector<unsigned char> bytes(700);
  // About every fourth byte is 13, so that the small sets find matches too.
  for (auto& b : bytes) b = static_cast<unsigned char>(random() % 4 == 0 ? 13 : random());
  // From no value to all 256, with ranges that touch 0 and 255, where a comparison of bytes is
  // easiest to get wrong.
  const std::vector<ByteSet> sets = {
      ByteSet(),
      ByteSet::Where([](std::uint8_t c) { return c < 32 && c != 9 && c != 10 && c != 13; }),
      ByteSet::Where([](std::uint8_t c) { return c == 0 || c == 255 || c == 13; }),
      ByteSet::Where([](std::uint8_t c) { return c % 3 == 0; }),  // by look-up
      ByteSet::Where([](std::uint8_t) { return true; }),
  };
  for (std::size_t s = 0; s < sets.size(); ++s) {
    for (const std::uint8_t valueMask : {std::uint8_t{0xFF}, std::uint8_t{0x7F}}) {
      for (std::size_t from = 0; from < 5; ++from) {
        // Lengths up to 140 go one by one, past the ends of two mask words at 64 and 128; the
        // longer ones go in steps of 37 to save time.
        for (std::size_t size = 0; size + from <= bytes.size(); size += size < 140 ? 1 : 37) {
          ASSERT_EQ(SetMarks(true, sets[s], valueMask, bytes, from, size),
                    SetMarks(false, sets[s], valueMask, bytes, from, size))
              << "set " << s << " mask " << int{valueMask} << " from " << from << " size " << size;
        }
      }
    }
  }
}

TEST(MarkRepeats, FastAgreesWithPlainAndTheByteBefore) {
  std::mt19937 random(9);
  std::vector<unsigned char> bytes(600);
  for (auto& b : bytes) b = static_cast<unsigned char>(random() % 3);  // many repeats
  for (std::size_t from = 0; from < 4; ++from) {
    for (std::size_t size = 0; size + from <= bytes.size(); size += size < 140 ? 1 : 29) {
      // No byte before the first, then each value that the first byte can have.
      for (const int before : {-1, 0, 1, 2}) {
        ASSERT_EQ(RepeatMarks(true, bytes, from, size, before), RepeatMarks(false, bytes, from, size, before))
            << "from " << from << " size " << size << " before " << before;
      }
    }
  }
  const std::vector<unsigned char> zeros(3, 0);
  // Three equal bytes: with nothing before them only bits 1 and 2 are set, which makes 6; with a 0
  // before them bit 0 joins in and makes 7.
  EXPECT_EQ(RepeatMarks(true, zeros, 0, 3, -1)[0], 6U);  // no byte before the first
  EXPECT_EQ(RepeatMarks(true, zeros, 0, 3, 0)[0], 7U);
}

TEST(CompactBytes, FastAgreesWithPlainFromAnyPlaceToAny) {
  std::mt19937 random(11);
  // The quick variants get kSpanSlack bytes beyond the 400, in the source and in the output; the
  // plain output has none.
  std::vector<unsigned char> bytes(400 + kSpanSlack);
  for (auto& b : bytes) b = static_cast<unsigned char>(random());
  const ByteSet removed = ByteSet::Where([](std::uint8_t c) { return c < 40 || (c > 200 && c < 230); });
  std::vector<std::uint64_t> marks(MarkWords(400));
  // The marks are made once for all 400 bytes. Every call below gets them unshifted, so `from` and
  // `to` count from the start of the block in the marks as well as in the bytes.
  MarkSetPlainly(removed, 0xFF, bytes.data(), 400, marks.data());
  std::vector<unsigned char> fast(400 + kSpanSlack);
  std::vector<unsigned char> plain(400);
  // The steps grow with the distance, so that short spans are tried closely and long ones only now
  // and then.
  for (std::size_t from = 0; from <= 400; from += 1 + from / 16) {
    for (std::size_t to = from; to <= 400; to += 1 + (to - from) / 8) {
      const std::size_t kept = CompactBytesPlainly(bytes.data(), from, to, marks.data(), plain.data());
      for (const auto compact : {CompactBytes, CompactBytesBySpans}) {
        ASSERT_EQ(compact(bytes.data(), from, to, marks.data(), fast.data()), kept) << from << " " << to;
        // Only the kept bytes are compared; what the quick variants leave behind them in the
        // output does not count.
        ASSERT_TRUE(std::equal(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(kept), fast.begin()))
            << from << " " << to;
      }
    }
  }
}

TEST(FindInSet, FastAgreesWithPlainFromAnyPlace) {
  std::mt19937 random(14);
  std::vector<unsigned char> bytes(300 + kFindSlack);
  // The slack is filled in the same way and can hold matches, so a search that ran past `size`
  // would give another result than the plain one. The letters go from a to t and include the q of
  // the set.
  for (auto& b : bytes) b = static_cast<unsigned char>(random() % 16 == 0 ? '(' : 'a' + random() % 20);
  const ByteSet brackets = ByteSet::Where([](std::uint8_t c) { return c == '(' || c == ')' || c == 'q'; });
  for (std::size_t size = 0; size <= 300; size += 7) {
    for (std::size_t from = 0; from <= size; ++from) {
      ASSERT_EQ(FindInSet(brackets, bytes.data(), from, size), FindInSetPlainly(brackets, bytes.data(), from, size))
          << from << " " << size;
    }
  }
}

TEST(ReplaceSet, FastAgreesWithPlain) {
  std::mt19937 random(12);
  const ByteSet controls = ByteSet::Where([](std::uint8_t c) { return c < 32 && c != 13; });
  for (std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{32}, std::size_t{100}}) {
    std::vector<unsigned char> fast(size);
    // Values from 0 to 39 lie on both sides of the set's upper end and include the 13 it leaves
    // out. The copy is taken before the first replacement, as both variants work in place.
    for (auto& b : fast) b = static_cast<unsigned char>(random() % 40);
    std::vector<unsigned char> plain = fast;
    ReplaceSet(controls, fast.data(), size, '#');
    ReplaceSetPlainly(controls, plain.data(), size, '#');
    EXPECT_EQ(fast, plain) << size;
  }
}

// The readers of the masks against a look at every bit.
TEST(MaskReaders, FindAndCountLikeABitByBitLook) {
  std::mt19937 random(13);
  std::vector<std::uint64_t> masks(4);
  for (auto& word : masks) word = random() % 3 == 0 ? 0 : (std::uint64_t{random()} << 32 | random());
  // One word full of marks, and by chance some without any, make the readers pass over whole words
  // in both directions.
  masks[2] = ~std::uint64_t{0};
  const auto marked = [&](std::size_t i) { return (masks[i / 64] >> (i % 64) & 1) != 0; };
  for (std::size_t size = 0; size <= 256; size += 5) {
    for (std::size_t from = 0; from <= size; ++from) {
      // The expected place is `size` when no mark follows; with `from` equal to `size` no bit is
      // looked at.
      std::size_t next = from;
      while (next < size && !marked(next)) ++next;
      std::size_t unmarked = from;
      while (unmarked < size && marked(unmarked)) ++unmarked;
      std::size_t count = 0;
      for (std::size_t i = from; i < size; ++i) count += marked(i) ? 1 : 0;
      std::size_t previous = kNoPosition;
      std::size_t previousUnmarked = kNoPosition;
      // The last position of either kind strictly before `from`. At 0 the loop does not run and
      // both stay kNoPosition.
      for (std::size_t i = 0; i < from; ++i) (marked(i) ? previous : previousUnmarked) = i;
      ASSERT_EQ(NextMarked(masks.data(), from, size), next) << from << " " << size;
      ASSERT_EQ(NextUnmarked(masks.data(), from, size), unmarked) << from << " " << size;
      ASSERT_EQ(CountMarked(masks.data(), from, size), count) << from << " " << size;
      ASSERT_EQ(PreviousMarked(masks.data(), from), previous) << from;
      ASSERT_EQ(PreviousUnmarked(masks.data(), from), previousUnmarked) << from;
    }
  }
}

TEST(CountCode, FastAgreesWithPlainPastTheLanesLimit) {
  std::mt19937 random(3);
  std::vector<unsigned char> bytes(20'000, 13);  // every lane passes 255 matches
  for (std::size_t i = 0; i < bytes.size(); i += 1 + random() % 3) bytes[i] = static_cast<unsigned char>(random());
  // 8160 is 255 times 32, the most that 32 one-byte counts can take without a carry when every
  // byte matches; 8193 and the full 20,000 go beyond it.
  for (const std::size_t size : {std::size_t{0}, std::size_t{31}, std::size_t{32}, std::size_t{8160}, std::size_t{8193},
                                 bytes.size()}) {
    EXPECT_EQ(CountCode(bytes.data(), size, 13), CountCodePlainly(bytes.data(), size, 13)) << size;
  }
  // The same length from an odd address.
  EXPECT_EQ(CountCode(bytes.data() + 1, 8160, 13), CountCodePlainly(bytes.data() + 1, 8160, 13));
}

}  // namespace
}  // namespace lineforge::cleaning
