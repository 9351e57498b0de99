#include "platform/scan/line_order.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace lineforge::scan {
namespace {

using namespace std::string_literals;

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(LineOrder, ThePlainTwinSaysWhatTheOrderIs) {
  struct Case {
    std::string a, b;
    bool fold;
    int expected;
  };
  const Case cases[] = {
      {"", "", false, 0},
      {"", "a", false, -1},
      {"abc", "abcd", false, -1},
      {"Banana", "apple", false, -1},  // 66 < 97
      {"Banana", "apple", true, 1},
      {"apple", "APPLE", true, 0},
      {"\x80", "~", false, 1},  // unsigned codes
      {"\x8e", "z", true, 1},   // only a to z fold
      {"[", "a", true, 1},      // 'a' folds to 65, below 91
      {"[", "a", false, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareLinesPlainly(c.a, c.b, c.fold)), c.expected) << c.a << " " << c.b;
    EXPECT_EQ(Sign(CompareLinesPlainly(c.b, c.a, c.fold)), -c.expected) << c.a << " " << c.b;
  }
}

// Lines of every length around the word sizes, from a few codes that sit
// at the edges of the fold (@ A Z [ ` a z {), code 0 and high codes, so
// that equal words, prefixes and case twins are common.
TEST(LineOrder, WordsAtATimeAndKeysAgreeWithThePlainTwin) {
  static const std::string kCodes = "@AZ[`az{\x7f\x80\xff"s + '\0';
  std::mt19937 random(7);
  const auto line = [&] {
    std::string text(random() % 20, 'a');
    for (char& c : text) c = kCodes[random() % kCodes.size()];
    return text;
  };
  for (int i = 0; i < 200000; ++i) {
    // Lengths up to 40, so that the bytes after both keys decide too.
    const std::string a = line() + (random() % 2 ? line() : "");
    // Often the same start, so that later words decide.
    std::string b = random() % 2 ? a.substr(0, random() % (a.size() + 1)) + line() : line();
    for (const bool fold : {false, true}) {
      const int expected = Sign(CompareLinesPlainly(a, b, fold));
      ASSERT_EQ(Sign(CompareLines(a, b, fold)), expected) << i << " fold " << fold;
      ASSERT_EQ(Sign(CompareKeyedLines(a, OrderKeysOf(a, fold), b, OrderKeysOf(b, fold), fold)), expected)
          << i << " fold " << fold;
      // A key alone never contradicts the order; read past the line's end
      // (into other bytes than zeros) it is the same key.
      const std::uint64_t keyA = OrderKey(a, fold);
      const std::uint64_t keyB = OrderKey(b, fold);
      const std::string trailed = a + "\xff\x61\x7a\x41\x01\xfe\x80";
      ASSERT_EQ(OrderKeyReadingPast(std::string_view(trailed).substr(0, a.size()), fold), keyA) << i;
      if (keyA != keyB) {
        ASSERT_EQ(keyA < keyB ? -1 : 1, expected) << i;
      }
    }
  }
}

}  // namespace
}  // namespace lineforge::scan
