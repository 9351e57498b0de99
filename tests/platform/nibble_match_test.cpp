/*
 * Checks the two routines that mark where short character patterns may start in a text, one in
 * plain code and one using wide registers. A table holds groups of allowed codes for each
 * character of a start, and a position is marked when at least one group fits. Marks come back as
 * bits counted from the first position asked for. A fixed example pins the meaning, then random
 * tables and texts compare the two routines.
 */
#include "platform/scan/nibble_match.hpp"

#include "platform/scan/scan.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace lineforge::scan {
namespace {

std::vector<std::uint64_t> Marks(const NibbleTables& tables, const std::string& text, std::size_t from,
                                 std::size_t count, bool plainly) {
  // Room is one bit per position rounded up to whole words, plus a spare word: 70 positions take 2
  // + 1. Starting with all bits set makes any bit the routine fails to clear show up as a false
  // mark.
  std::vector<std::uint64_t> marks((count + 63) / 64 + 1, ~std::uint64_t{0});
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  if (plainly) {
    MarkNibbleMatchesPlainly(tables, bytes, text.size(), from, count, marks.data());
  } else {
    MarkNibbleMatchesWide(tables, bytes, text.size(), from, count, marks.data());
  }
  marks.pop_back();  // the word past the room, left as it was
  return marks;
}

std::string MarkedPositions(const std::vector<std::uint64_t>& marks) {
  std::string positions;
  for (std::size_t i = 0; i < marks.size() * 64; ++i) {
    // Position 70 is bit 6 of word 1.
    if ((marks[i / 64] >> (i % 64) & 1) != 0) positions += std::to_string(i) + " ";
  }
  return positions;
}

TEST(NibbleMatches, AGroupOfOneStartIsExactAndShorterStartsAllowAnyFollower) {
  NibbleTables tables;
  // Group 0 accepts just abc. Group 1 accepts x with any two followers, even past the end of the
  // text: the x at 39 is the last character and is still marked.
  for (std::size_t k = 0; k < 3; ++k) tables.Allow(0, k, static_cast<std::uint8_t>("abc"[k]));
  tables.Allow(1, 0, 'x');
  tables.AllowAny(1, 1);
  tables.AllowAny(1, 2);
  //                        0123456789012345678901234567890123456789
  const std::string text = "abcab abd qbc abc xabcx..........abcabcx";
  for (const bool plainly : {true, false}) {
    // Without wide registers only the plain pass runs.
    if (!plainly && !HasWideRegisters()) continue;
    EXPECT_EQ(MarkedPositions(Marks(tables, text, 0, text.size(), plainly)), "0 14 18 19 22 33 36 39 ");
    // Counted from 10, up to the end, and a stretch that stops short.
    EXPECT_EQ(MarkedPositions(Marks(tables, text, 10, text.size() - 10, plainly)), "4 8 9 12 23 26 29 ");
    // Covers starts 14 to 18. The x at 18 is marked as 4, although its followers lie beyond the
    // stretch.
    EXPECT_EQ(MarkedPositions(Marks(tables, text, 14, 5, plainly)), "0 4 ");
  }
}

TEST(NibbleMatches, TheWideRegistersMarkWhatPlainCodeMarks) {
  if (!HasWideRegisters()) GTEST_SKIP() << "no wide registers on this processor";
  // The fixed seed repeats the same rounds on every run, so a failing round can be reproduced.
  std::mt19937 random(1222);
  for (int round = 0; round < 3000; ++round) {
    // Groups of starts of one to three characters, one or two codes at each.
    NibbleTables tables;
    const std::size_t groups = 1 + random() % kNibbleGroups;
    for (std::size_t group = 0; group < groups; ++group) {
      const std::size_t length = 1 + random() % kNibbleCharacters;
      for (std::size_t k = 0; k < kNibbleCharacters; ++k) {
        if (k >= length) {
          tables.AllowAny(group, k);
          continue;
        }
        for (std::size_t codes = 1 + random() % 2; codes > 0; --codes) {
          tables.Allow(group, k, static_cast<std::uint8_t>("abc \x84\x8E\x01"[random() % 7]));
        }
      }
    }
    std::string text(random() % 150, ' ');
    // Text and tables draw on the same seven codes, which makes full and partial matches frequent.
    for (char& c : text) c = "abc \x84\x8E\x01"[random() % 7];
    // An empty text is handled apart because a remainder by zero is undefined.
    const std::size_t from = text.empty() ? 0 : random() % text.size();
    const std::size_t count = text.size() == from ? 0 : random() % (text.size() - from + 1);
    ASSERT_EQ(Marks(tables, text, from, count, false), Marks(tables, text, from, count, true))
        << "round " << round << " size " << text.size() << " from " << from << " count " << count;
  }
}

}  // namespace
}  // namespace lineforge::scan
