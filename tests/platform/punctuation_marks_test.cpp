#include "platform/scan/punctuation_marks.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace lineforge::scan {
namespace {

// The marks of `count` positions from bytes[2] on, with a word past the room
// that must stay untouched.
std::vector<std::uint64_t> Marks(const Helpers& helpers, const std::string& bytes, std::size_t count) {
  std::vector<std::uint64_t> marks((count + 63) / 64 + 1, ~std::uint64_t{0});
  helpers.markPunctuationWork(reinterpret_cast<const unsigned char*>(bytes.data()) + 2, count, marks.data());
  EXPECT_EQ(marks.back(), ~std::uint64_t{0}) << "a word past the room was written";
  marks.pop_back();
  return marks;
}

TEST(PunctuationMarks, ThePlainSetMarksWhereTheRulesMayAct) {
  struct Case {
    const char* what;
    std::string line;  // two characters before the positions, one after them
    std::string marked;  // "x" under each marked position
  };
  const std::vector<Case> cases = {
      {"plain words need nothing", "ab cd ef g", "       "},
      {"a run of blanks: all but its first", "ab   cd e", " xx   "},
      {"a blank before a period mark, what follows the mark and the blank", "ab . cd e", "x xx  "},
      {"what stands before ! ? ) ] }, and after ( [ {", "abc!d(e)f", "x x x "},
      {"a capital after a capital or a letter, not after a blank", "aBC D e", "x   "},
      {"a code from 128 up after a letter", "ab\x8E\x84 e", "x  "},
      {"whatever follows a period and a blank", "a. b. .x", "xx xx"},
  };
  for (const Case& c : cases) {
    const std::size_t count = c.line.size() - 3;
    ASSERT_EQ(c.marked.size(), count) << c.what;
    const auto marks = Marks(Plain(), c.line, count);
    std::string shown;
    for (std::size_t i = 0; i < count; ++i) shown += (marks[i / 64] >> (i % 64) & 1) != 0 ? 'x' : ' ';
    EXPECT_EQ(shown, c.marked) << c.what;
  }
}

// Every set marks what the plain set marks, at every length and offset of
// the blocks.
TEST(PunctuationMarks, EverySetAgreesWithThePlainOne) {
  static constexpr char kCodes[] = {'a', 'Z', 'z', ' ', ' ', '.', ',', ':', ';', '!', '?', '(', ')', '[',
                                    ']', '{', '}', '@', '`', '\t', '\x7F', '\x80', '\xFF', '0'};
  std::mt19937 random(29);
  for (int round = 0; round < 3000; ++round) {
    const std::size_t count = random() % 300;
    std::string bytes(count + 3, 'x');
    for (char& c : bytes) c = random() % 3 == 0 ? 'e' : kCodes[random() % sizeof kCodes];
    const auto expected = Marks(Plain(), bytes, count);
    for (const Helpers* helpers : Available()) {
      ASSERT_EQ(Marks(*helpers, bytes, count), expected) << helpers->name << ", " << count << " positions";
    }
  }
}

}  // namespace
}  // namespace lineforge::scan
