/*
 * Checks helpers that mark bytes as bits in 64-bit mask words, search for them, pack them out and
 * replace them. The plain set is first held to masks worked out by hand; it then serves as the
 * reference that each other available set must match on random bytes. A mistake in the plain set
 * would therefore spread into the comparisons, and only the hand-worked test would show it. The
 * functions that read finished masks are compared with a simple loop over the bits. The random
 * generators have fixed seeds, so a failure repeats.
 */
#include "platform/scan/block_marks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace lineforge::scan {
namespace {

// Random bytes, a quarter of them from `codes`, with kSpanSlack more behind
// them for the fast helpers to read.
std::vector<unsigned char> RandomBytes(std::mt19937& random, std::size_t size, std::string_view codes) {
  // The slack is filled with random bytes too, so a helper that let bytes behind the end into its
  // result would differ from the plain set.
  std::vector<unsigned char> bytes(size + kSpanSlack);
  for (auto& b : bytes) {
    // The codes must not be empty, since their count is the divisor here. The cast keeps the low
    // eight bits of the generator's number.
    b = static_cast<unsigned char>(random() % 4 == 0 ? codes[random() % codes.size()] : random());
  }
  return bytes;
}

// The mask words a marker writes, with a guard word behind them.
template <typename Mark>
std::vector<std::uint64_t> MasksOf(std::size_t size, Mark&& mark) {
  // The odd filler also shows words the marker left unwritten. Callers compare whole words, so
  // bits past the last byte must come out as zero.
  std::vector<std::uint64_t> masks(MarkWords(size) + 1, 0xAAAA);
  mark(masks.data());
  EXPECT_EQ(masks.back(), 0xAAAAU) << "a word past the room was written";
  return masks;
}

TEST(ByteSet, RangesOrLookUp) {
  // The letters form two runs of codes, kept in ascending order. A span is the last code minus the
  // first, so a to z gives 25, not 26.
  const ByteSet letters = ByteSet::Where([](std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
  ASSERT_TRUE(letters.ByRanges());
  ASSERT_EQ(letters.RangeCount(), 2U);
  EXPECT_EQ(letters.RangeAt(1).low, 'a');
  EXPECT_EQ(letters.RangeAt(1).span, 25);
  const ByteSet top = ByteSet::Where([](std::uint8_t c) { return c >= 200; });
  EXPECT_EQ(top.RangeAt(0).span, 55);  // up to 255
  // The odd codes are 128 separate runs of one code each, too many to test as ranges, so this set
  // answers by look-up.
  const ByteSet odd = ByteSet::Where([](std::uint8_t c) { return c % 2 == 1; });
  EXPECT_FALSE(odd.ByRanges());
  EXPECT_TRUE(odd.Contains(7));
  EXPECT_FALSE(odd.Contains(8));
  EXPECT_TRUE(ByteSet().Empty());
}

TEST(BlockMarkers, ThePlainSetSaysWhatEachDoes) {
  const BlockMarkers& plain = *Plain().blockMarks;
  const ByteSet returns = ByteSet::Where([](std::uint8_t c) { return c == 13; });
  // With 130 bytes the marks fill two words and two bits of a third. Positions 0 and 63 are the
  // two ends of the first word, 64 opens the second, and 129 is bit 1 of the third, which has the
  // value 2.
  std::vector<unsigned char> bytes(130 + kSpanSlack, 'x');
  bytes[0] = 13;
  bytes[63] = 13;
  bytes[64] = 13 + 128;  // 13 once the high bit is cleared
  bytes[129] = 13;
  // The value mask is applied to a byte before the set is asked. Under 0xFF the byte 141 stays 141
  // and is not marked; under 0x7F it becomes 13, which sets bit 0 of the second word.
  const auto exact = MasksOf(130, [&](std::uint64_t* m) { plain.markSet(returns, 0xFF, bytes.data(), 130, m); });
  EXPECT_EQ(exact[0], 1 | std::uint64_t{1} << 63);
  EXPECT_EQ(exact[1], 0U);
  EXPECT_EQ(exact[2], 2U);
  EXPECT_EQ(MasksOf(130, [&](std::uint64_t* m) { plain.markSet(returns, 0x7F, bytes.data(), 130, m); })[1], 1U);

  // A byte is marked when it equals the one before it; the third argument stands for the byte
  // before the first, or -1 for none. Three zeros give bits 1 and 2, so 6; with a zero in front
  // bit 0 joins them, giving 7.
  const std::vector<unsigned char> zeros(3, 0);
  EXPECT_EQ(MasksOf(3, [&](std::uint64_t* m) { plain.markRepeats(zeros.data(), 3, -1, m); })[0], 6U)
      << "no byte before the first";
  EXPECT_EQ(MasksOf(3, [&](std::uint64_t* m) { plain.markRepeats(zeros.data(), 3, 0, m); })[0], 7U);

  // The search starts at position 1, so the return at 0 is passed over and the one at 63 is found.
  EXPECT_EQ(plain.findInSet(returns, bytes.data(), 1, 130), 63U);
  unsigned char packed[130 + kSpanSlack];
  EXPECT_EQ(plain.compactBytes(bytes.data(), 0, 130, exact.data(), packed), 127U);  // the three returns gone
  EXPECT_EQ(packed[0], 'x');
  std::vector<unsigned char> text = {'a', 13, 'b', 13};
  plain.replaceSet(returns, text.data(), text.size(), ' ');
  EXPECT_EQ(text, (std::vector<unsigned char>{'a', ' ', 'b', ' '}));
}

// Every set against the plain one, on random bytes at every offset and
// length around the steps, for sets of codes of every kind.
TEST(BlockMarkers, EverySetAgreesWithThePlainOne) {
  std::mt19937 random(20);
  // The length is given because the codes contain a zero byte, at which a plain literal would end.
  // 0x8D is 13 with the high bit set, so the two value masks below treat it differently.
  const auto bytes = RandomBytes(random, 700, std::string("\r\n\t\0\x1A\x8D", 6));
  const std::vector<ByteSet> sets = {
      ByteSet(),
      ByteSet::Where([](std::uint8_t c) { return c < 32 && c != 9 && c != 10 && c != 13; }),
      ByteSet::Where([](std::uint8_t c) { return c == 0 || c == 255 || c == 13; }),
      ByteSet::Where([](std::uint8_t c) { return c % 3 == 0; }),  // by look-up
      ByteSet::Where([](std::uint8_t) { return true; }),
  };
  const BlockMarkers& plain = *Plain().blockMarks;
  for (const Helpers* helpers : Available()) {
    const BlockMarkers* markers = helpers->blockMarks;
    SCOPED_TRACE(markers->name);
    for (std::size_t from = 0; from < 5; ++from) {
      // Each size up to 140 is tried, which covers the ends around two mask words, and then every
      // 37th. The offsets from 0 to 4 shift the start against any alignment.
      for (std::size_t size = 0; size + from <= 700; size += size < 140 ? 1 : 37) {
        const unsigned char* at = bytes.data() + from;
        for (std::size_t s = 0; s < sets.size(); ++s) {
          for (const std::uint8_t valueMask : {std::uint8_t{0xFF}, std::uint8_t{0x7F}}) {
            ASSERT_EQ(MasksOf(size, [&](std::uint64_t* m) { markers->markSet(sets[s], valueMask, at, size, m); }),
                      MasksOf(size, [&](std::uint64_t* m) { plain.markSet(sets[s], valueMask, at, size, m); }))
                << "set " << s << " from " << from << " size " << size;
          }
          ASSERT_EQ(markers->findInSet(sets[s], at, size / 3, size), plain.findInSet(sets[s], at, size / 3, size))
              << "set " << s << " from " << from << " size " << size;
        }
        // Both -1 and 255 are needed: cut down to a byte they would be equal, and a first byte of
        // 255 would be marked although nothing came before it.
        for (const int before : {-1, 0, 13, 255}) {
          ASSERT_EQ(MasksOf(size, [&](std::uint64_t* m) { markers->markRepeats(at, size, before, m); }),
                    MasksOf(size, [&](std::uint64_t* m) { plain.markRepeats(at, size, before, m); }))
              << "from " << from << " size " << size << " before " << before;
        }
      }
    }
  }
}

TEST(BlockMarkers, EverySetPacksAndReplacesLikeThePlainOne) {
  std::mt19937 random(11);
  const auto bytes = RandomBytes(random, 400, "ab");
  const ByteSet removed = ByteSet::Where([](std::uint8_t c) { return c < 40 || (c > 200 && c < 230); });
  // One set of marks, made by the plain markers, serves all the sets, so a difference below comes
  // from the packing alone.
  std::vector<std::uint64_t> marks(MarkWords(400));
  Plain().blockMarks->markSet(removed, 0xFF, bytes.data(), 400, marks.data());
  std::vector<unsigned char> plain(400);
  // Only the kept bytes are compared, so a helper may leave anything in the room behind them.
  std::vector<unsigned char> fast(400 + kSpanSlack);
  for (const Helpers* helpers : Available()) {
    const BlockMarkers* markers = helpers->blockMarks;
    SCOPED_TRACE(markers->name);
    // The steps grow with the distance: short ranges are tried at each length, long ones only now
    // and then. An empty range is included. Marks are looked up by position in the whole input,
    // while the output starts at 0 whatever the range.
    for (std::size_t from = 0; from <= 400; from += 1 + from / 16) {
      for (std::size_t to = from; to <= 400; to += 1 + (to - from) / 8) {
        const std::size_t kept = Plain().blockMarks->compactBytes(bytes.data(), from, to, marks.data(), plain.data());
        ASSERT_EQ(markers->compactBytes(bytes.data(), from, to, marks.data(), fast.data()), kept) << from << " " << to;
        ASSERT_TRUE(std::equal(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(kept), fast.begin()))
            << from << " " << to;
      }
    }
    for (const std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{32}, std::size_t{100}, std::size_t{400}}) {
      // These copies have no slack, so replacing must stay within the given size.
      std::vector<unsigned char> replaced(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
      std::vector<unsigned char> expected = replaced;
      markers->replaceSet(removed, replaced.data(), size, '#');
      Plain().blockMarks->replaceSet(removed, expected.data(), size, '#');
      EXPECT_EQ(replaced, expected) << size;
    }
  }
}

TEST(BlockMarkers, EachSetOfTheKitHasItsOwnMarkers) {
  EXPECT_EQ(Plain().blockMarks, &kPlainBlockMarks);
  EXPECT_EQ(Vector().blockMarks, &kVectorBlockMarks);
  for (const Helpers* helpers : Available()) EXPECT_STREQ(helpers->blockMarks->name, helpers->name);
}

// The readers of the masks against a look at every bit.
TEST(MaskReaders, FindAndCountLikeABitByBitLook) {
  std::mt19937 random(13);
  std::vector<std::uint64_t> masks(4);
  // About a third of the words are empty and one is full, so the readers have to carry a search
  // across whole words without a hit. The generator yields 32 bits at a time, hence two draws for
  // a word.
  for (auto& word : masks) word = random() % 3 == 0 ? 0 : (std::uint64_t{random()} << 32 | random());
  masks[2] = ~std::uint64_t{0};
  const auto marked = [&](std::size_t i) { return (masks[i / 64] >> (i % 64) & 1) != 0; };
  for (std::size_t size = 0; size <= 256; size += 5) {
    for (std::size_t from = 0; from <= size; ++from) {
      // With nothing found, a forward search ends at the size. A start equal to the size is
      // allowed and gives the size, with a count of 0.
      std::size_t next = from;
      while (next < size && !marked(next)) ++next;
      std::size_t unmarked = from;
      while (unmarked < size && marked(unmarked)) ++unmarked;
      std::size_t count = 0;
      for (std::size_t i = from; i < size; ++i) count += marked(i) ? 1 : 0;
      std::size_t previous = kNoPosition;
      std::size_t previousUnmarked = kNoPosition;
      // A backward search looks strictly below the start, so from 0 both answers are kNoPosition.
      for (std::size_t i = 0; i < from; ++i) (marked(i) ? previous : previousUnmarked) = i;
      ASSERT_EQ(NextMarked(masks.data(), from, size), next) << from << " " << size;
      ASSERT_EQ(NextUnmarked(masks.data(), from, size), unmarked) << from << " " << size;
      ASSERT_EQ(CountMarked(masks.data(), from, size), count) << from << " " << size;
      ASSERT_EQ(PreviousMarked(masks.data(), from), previous) << from;
      ASSERT_EQ(PreviousUnmarked(masks.data(), from), previousUnmarked) << from;
    }
  }
}

}  // namespace
}  // namespace lineforge::scan
