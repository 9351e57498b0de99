#include "platform/scan/scan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace lineforge::scan {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// Bytes from a few codes that matter (the line stops, controls, letters,
// codes from 128) at every offset of the blocks.
std::string RandomBytes(std::mt19937& random, std::size_t size) {
  static constexpr char kCodes[] = {'a', 'b', 'A', 'z', ' ', '\0', '\n', '\r', '\x1A', '\x1F', '\x7F', '\x80', '\xFF'};
  std::string bytes(size, 'x');
  for (char& c : bytes) {
    c = random() % 4 == 0 ? kCodes[random() % sizeof kCodes] : static_cast<char>('c' + random() % 20);
  }
  return bytes;
}

std::vector<std::uint64_t> Marks(const Helpers& helpers, const StartTable& table, const std::string& text,
                                 std::size_t from, std::size_t count) {
  std::vector<std::uint64_t> marks((count + 63) / 64 + 1, ~std::uint64_t{0});
  helpers.markStarts(table, reinterpret_cast<const unsigned char*>(text.data()), text.size(), from, count,
                     marks.data());
  EXPECT_EQ(marks.back(), ~std::uint64_t{0}) << "a word past the room was written";
  marks.pop_back();
  return marks;
}

TEST(ScanKit, ThePlainSetSaysWhatEachHelperDoes) {
  const Helpers& plain = Plain();
  const std::string text = "ab\tc\x1A\r\nd\0e"s;
  EXPECT_EQ(plain.findLineStop(text.data(), text.data() + text.size()) - text.data(), 4);
  EXPECT_EQ(plain.findLineStop(text.data(), text.data() + 3), text.data() + 3);
  EXPECT_EQ(plain.findControlCode(text.data(), text.size(), 0), 2U);
  EXPECT_EQ(plain.findControlCode(text.data(), text.size(), 3), 4U);
  EXPECT_EQ(plain.findControlCode("abc", 3, 0), 3U);
  EXPECT_EQ(plain.countByte(text.data(), text.size(), '\r'), 1U);
  EXPECT_EQ(plain.wholeLineReturns("a\r\n\r\nb\tc\r\n"), 3U);
  for (const std::string_view odd : {"\na\r\n"sv, "a\rb\r\n"sv, "a\nb\r\n"sv, "a\x1A\r\n"sv,
                                     "a\0\r\n"sv, "a\r\n\r"sv, ""sv}) {
    EXPECT_EQ(plain.wholeLineReturns(odd), std::nullopt) << odd;
  }
  const std::string blanks = "a b  c   ";
  EXPECT_EQ(plain.findPair(blanks.data(), blanks.size(), 0, ' '), 3U);
  EXPECT_EQ(plain.findPair(blanks.data(), blanks.size(), 5, ' '), 6U);
  EXPECT_EQ(plain.findPair(blanks.data(), 4, 0, ' '), 4U);
  EXPECT_EQ(plain.endOfRun(blanks.data(), blanks.size(), 3, ' '), 5U);
  EXPECT_EQ(plain.endOfRun(blanks.data(), blanks.size(), 6, ' '), blanks.size());

  ByteTranslation translation;
  translation.Replace('a', 'b');
  translation.Replace('b', 'c');  // never chained: a gives b, b gives c
  translation.Replace('a', 'z');  // the first decision holds
  translation.Remove('\t');
  std::string bytes = "aab\tb";
  bytes.resize(plain.translateBytes(translation, bytes.data(), bytes.size()));
  EXPECT_EQ(bytes, "bbcc");

  StartTable table(true);
  EXPECT_TRUE(table.Add("AB"));
  EXPECT_TRUE(table.Add("X"));
  const std::string line = "xaBab Ab";
  const auto marks = Marks(plain, table, line, 0, line.size());
  EXPECT_EQ(marks[0], 0b100'1011U) << "x, aB, ab and Ab stand at 0, 1, 3 and 6";
}

// Every set this processor runs gives what the plain set gives, on random
// bytes at every length and offset; the wide start marks may mark more,
// never less.
TEST(ScanKit, EverySetAgreesWithThePlainOne) {
  std::mt19937 random(4711);
  const Helpers& plain = Plain();
  for (int round = 0; round < 2000; ++round) {
    const std::string bytes = RandomBytes(random, random() % 200);
    const std::size_t from = bytes.empty() ? 0 : random() % bytes.size();
    const char* begin = bytes.data();
    const char* end = bytes.data() + bytes.size();

    ByteTranslation translation;
    const std::size_t decisions = random() % (round % 5 == 0 ? 40 : 8);
    for (std::size_t i = 0; i < decisions; ++i) {
      const auto code = static_cast<std::uint8_t>(RandomBytes(random, 1)[0]);
      if (random() % 3 == 0) {
        translation.Remove(code);
      } else {
        translation.Replace(code, static_cast<std::uint8_t>(RandomBytes(random, 1)[0]));
      }
    }
    std::string expected = bytes;
    expected.resize(plain.translateBytes(translation, expected.data(), expected.size()));

    StartTable table(round % 2 == 0);
    for (std::size_t i = 0, starts = 1 + random() % 16; i < starts; ++i) {
      std::string start = RandomBytes(random, 1 + random() % 3);
      for (char& c : start) {
        if (table.FoldsCase() && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c == '\0') c = 'a';  // text holds no code 0 where starts are looked for
      }
      table.Add(start);
    }
    const std::size_t count = std::min<std::size_t>(bytes.size() - from, 128);
    const auto exactMarks = Marks(plain, table, bytes, from, count);

    // Lines ending in CR LF, now and then irregular.
    CaseTable cases;
    cases.raise = round % 2 == 0;
    cases.highCodesChange = round % 3 != 0;
    for (std::size_t i = 0; i < cases.high.size(); ++i) {
      cases.high[i] = static_cast<char>(cases.highCodesChange ? random() % 256 : 128 + i);
    }
    std::string lines;
    while (lines.size() < random() % 700) {
      lines += RandomBytes(random, random() % 40);
      lines.erase(std::remove_if(lines.begin(), lines.end(), [&](char c) { return round % 7 != 0 && (c == '\r' || c == '\n' || c == '\0' || c == '\x1A'); }), lines.end());
      lines += "\r\n";
    }
    std::string expectedCase(lines.size(), '\0');
    const auto expectedReturns = plain.translateCaseLines(cases, lines, expectedCase.data());

    for (const Helpers* helpers : Available()) {
      SCOPED_TRACE(std::string(helpers->name) + ", round " + std::to_string(round));
      ASSERT_EQ(helpers->findLineStop(begin + from, end), plain.findLineStop(begin + from, end));
      ASSERT_EQ(helpers->findControlCode(begin, bytes.size(), from), plain.findControlCode(begin, bytes.size(), from));
      for (const char code : {' ', 'a', '\r'}) {
        ASSERT_EQ(helpers->findPair(begin, bytes.size(), from, code), plain.findPair(begin, bytes.size(), from, code));
        ASSERT_EQ(helpers->endOfRun(begin, bytes.size(), from, code), plain.endOfRun(begin, bytes.size(), from, code));
      }
      ASSERT_EQ(helpers->countByte(begin + from, bytes.size() - from, '\r'),
                plain.countByte(begin + from, bytes.size() - from, '\r'));
      std::string translated = bytes;
      translated.resize(helpers->translateBytes(translation, translated.data(), translated.size()));
      ASSERT_EQ(translated, expected);

      std::string cased(lines.size(), '\0');
      const auto returns = helpers->translateCaseLines(cases, lines, cased.data());
      ASSERT_EQ(returns, expectedReturns);
      ASSERT_EQ(helpers->wholeLineReturns(lines), expectedReturns);
      if (returns) {
        ASSERT_EQ(cased, expectedCase);
      }

      const auto marks = Marks(*helpers, table, bytes, from, count);
      for (std::size_t w = 0; w < marks.size(); ++w) {
        if (helpers == &Vector()) {
          ASSERT_EQ(marks[w], exactMarks[w]) << "word " << w;
        } else {
          ASSERT_EQ(marks[w] & exactMarks[w], exactMarks[w]) << "a start missed in word " << w;
        }
        if (count % 64 != 0 && w == marks.size() - 1) {
          ASSERT_EQ(marks[w] >> (count % 64), 0U) << "marks past count";
        }
      }
    }
  }
}

// The key marks: a fixture of the plain set, then every set against the
// keys worked out here, for tables of three and of two characters, with and
// without case, at every length and offset (the wide set's steps, its tail,
// and positions whose characters end right at the text's end).
TEST(ScanKit, KeyMarksAreTheTablesBitsAtEveryPosition) {
  const auto key = [](bool triples, bool fold, const std::string& text, std::size_t at) {
    const auto folded = [&](std::size_t i) -> std::size_t {
      const auto c = static_cast<unsigned char>(text[i]);
      return fold && c >= 'a' && c <= 'z' ? c - 32U : c;
    };
    return triples ? TripleKey(folded(at), folded(at + 1), folded(at + 2)) : PairKey(folded(at), folded(at + 1));
  };
  const auto marksOf = [](const Helpers& helpers, const KeyTable& table, const std::string& text, std::size_t from,
                          std::size_t count) {
    std::vector<std::uint64_t> marks((count + 63) / 64 + 1, ~std::uint64_t{0});
    helpers.markKeys(table, reinterpret_cast<const unsigned char*>(text.data()), text.size(), from, count,
                     marks.data());
    EXPECT_EQ(marks.back(), ~std::uint64_t{0}) << "a word past the room was written";
    marks.pop_back();
    return marks;
  };

  std::vector<std::uint64_t> bits(kPairKeys / 64);
  const auto set = [&](std::size_t k) { bits[k / 64] |= std::uint64_t{1} << (k % 64); };
  set(TripleKey('A', 'B', 'C'));
  const std::string fixture = "xabcABCaBc";
  EXPECT_EQ(marksOf(Plain(), {bits.data(), true, true}, fixture, 0, 8)[0], 0b1001'0010U) << "at 1, 4 and 7";
  EXPECT_EQ(marksOf(Plain(), {bits.data(), true, false}, fixture, 0, 8)[0], 0b1'0000U) << "only ABC at 4";

  std::mt19937 random(1231);
  for (int round = 0; round < 1500; ++round) {
    const bool triples = round % 2 == 0;
    const bool fold = round % 3 != 0;
    std::fill(bits.begin(), bits.end(), 0);
    const std::size_t keys = triples ? kTripleKeys : kPairKeys;
    for (std::size_t i = 0, count = random() % 3000; i < count; ++i) set(random() % keys);
    const std::string text = RandomBytes(random, 3 + random() % 300);
    const std::size_t reach = triples ? 3 : 2;
    const std::size_t from = random() % (text.size() - reach + 1);
    const std::size_t count = std::min<std::size_t>(random() % 200, text.size() - reach + 1 - from);
    std::vector<std::uint64_t> expected((count + 63) / 64);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t k = key(triples, fold, text, from + i);
      expected[i / 64] |= (bits[k / 64] >> (k % 64) & 1) << (i % 64);
    }
    // The same keys with bytes: the key's byte for each position, marked
    // where it is not 0.
    std::vector<std::uint8_t> table(kTripleKeys + kValuePadding);
    for (std::size_t k = 0; k < kTripleKeys; ++k) table[k] = random() % 4 == 0 ? static_cast<std::uint8_t>(random()) : 0;
    const std::size_t valued = std::min(count, text.size() - 2 - from);
    std::vector<std::uint8_t> expectedValues(valued);
    std::vector<std::uint64_t> expectedValueMarks((valued + 63) / 64);
    for (std::size_t i = 0; i < valued; ++i) {
      expectedValues[i] = table[key(true, fold, text, from + i)];
      expectedValueMarks[i / 64] |= std::uint64_t{expectedValues[i] != 0} << (i % 64);
    }
    for (const Helpers* helpers : Available()) {
      SCOPED_TRACE(std::string(helpers->name) + ", round " + std::to_string(round));
      ASSERT_EQ(marksOf(*helpers, {bits.data(), triples, fold}, text, from, count), expected);
      std::vector<std::uint64_t> valueMarks((valued + 63) / 64 + 1, ~std::uint64_t{0});
      std::vector<std::uint8_t> values(valued + 1, 0xEE);
      helpers->markKeyValues({table.data(), fold}, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                             from, valued, valueMarks.data(), values.data());
      ASSERT_EQ(valueMarks.back(), ~std::uint64_t{0}) << "a word past the room was written";
      ASSERT_EQ(values.back(), 0xEE) << "a byte past the count was written";
      valueMarks.pop_back();
      values.pop_back();
      ASSERT_EQ(valueMarks, expectedValueMarks);
      ASSERT_EQ(values, expectedValues);
    }
  }
}

TEST(ScanKit, CountsPastTheLanesOfABlock) {
  // More than 255 blocks of the code: the lanes are added up in rounds.
  const std::string bytes(40'000, '\r');
  for (const Helpers* helpers : Available()) {
    EXPECT_EQ(helpers->countByte(bytes.data(), bytes.size(), '\r'), bytes.size()) << helpers->name;
  }
}

TEST(ScanKit, UseHelpersChoosesTheCurrentSetWhileItLives) {
  const Helpers* before = &Current();
  EXPECT_EQ(before, &Fastest());
  {
    const UseHelpers use(Plain());
    EXPECT_EQ(&Current(), &Plain());
  }
  EXPECT_EQ(&Current(), before);
}

}  // namespace
}  // namespace lineforge::scan
