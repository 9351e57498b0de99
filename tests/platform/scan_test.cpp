/*
 * Checks the sets of scan helpers from Available() against the plain set, which is first pinned by
 * small worked fixtures. The random tests draw bytes, tables and offsets from fixed seeds, take
 * the expected result from Plain() or work it out themselves, and then run each set on the same
 * input. Output arrays carry one extra element with a known value, so that a write past the room
 * shows. Start marks are the one result that may differ: sets other than Vector() may mark too
 * much, but may not miss a start.
 */
#include "platform/scan/scan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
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
    // One byte in four comes from the chosen codes and the others are c to v, so a, b, A and z
    // occur just as chosen codes.
    c = random() % 4 == 0 ? kCodes[random() % sizeof kCodes] : static_cast<char>('c' + random() % 20);
  }
  return bytes;
}

// Position from + i is bit i % 64 of word i / 64 in the result.
std::vector<std::uint64_t> Marks(const Helpers& helpers, const StartTable& table, const std::string& text,
                                 std::size_t from, std::size_t count) {
  // The room is rounded up to whole words plus one guard: a count of 70 gives two words and the
  // guard, a count of 0 the guard alone. Filling with ones also shows a helper that sets bits
  // without first clearing the word.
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
  // The tab at 2 does not stop a line but code 1A at 4 does. When nothing is found, the end
  // pointer comes back, as the next check shows.
  EXPECT_EQ(plain.findLineStop(text.data(), text.data() + text.size()) - text.data(), 4);
  EXPECT_EQ(plain.findLineStop(text.data(), text.data() + 3), text.data() + 3);
  // Here the tab counts, so the search from 0 gives 2 and the search from 3 passes on to 4. A text
  // without a control code gives its size.
  EXPECT_EQ(plain.findControlCode(text.data(), text.size(), 0), 2U);
  EXPECT_EQ(plain.findControlCode(text.data(), text.size(), 3), 4U);
  EXPECT_EQ(plain.findControlCode("abc", 3, 0), 3U);
  EXPECT_EQ(plain.countByte(text.data(), text.size(), '\r'), 1U);
  EXPECT_EQ(plain.wholeLineReturns("a\r\n\r\nb\tc\r\n"), 3U);
  // A result needs every line to end in CR LF: a lone LF, a lone CR, code 0, code 1A, a CR cut off
  // at the end and an empty text each give no count at all.
  for (const std::string_view odd : {"\na\r\n"sv, "a\rb\r\n"sv, "a\nb\r\n"sv, "a\x1A\r\n"sv,
                                     "a\0\r\n"sv, "a\r\n\r"sv, ""sv}) {
    EXPECT_EQ(plain.wholeLineReturns(odd), std::nullopt) << odd;
  }
  const std::string blanks = "a b  c   ";
  // The blanks stand at 1, 3, 4, 6, 7 and 8, so the first pair begins at 3 and the next one after
  // 5 at 6.
  EXPECT_EQ(plain.findPair(blanks.data(), blanks.size(), 0, ' '), 3U);
  EXPECT_EQ(plain.findPair(blanks.data(), blanks.size(), 5, ' '), 6U);
  // With a size of 4 the blank at 3 has its partner outside the text, so there is no pair and the
  // size comes back.
  EXPECT_EQ(plain.findPair(blanks.data(), 4, 0, ' '), 4U);
  EXPECT_EQ(plain.endOfRun(blanks.data(), blanks.size(), 3, ' '), 5U);
  EXPECT_EQ(plain.endOfRun(blanks.data(), blanks.size(), 6, ' '), blanks.size());

  ByteTranslation translation;
  translation.Replace('a', 'b');
  translation.Replace('b', 'c');  // never chained: a gives b, b gives c
  translation.Replace('a', 'z');  // the first decision holds
  translation.Remove('\t');
  std::string bytes = "aab\tb";
  // The bytes are rewritten in place and the new length is returned: five go in, the tab drops out
  // and four remain, hence the resize.
  bytes.resize(plain.translateBytes(translation, bytes.data(), bytes.size()));
  EXPECT_EQ(bytes, "bbcc");

  // A folding table is given its starts in capitals, while the text may hold either case. The last
  // match, Ab at 6, ends exactly at the text's end.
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
    // An empty text has no position to draw, and the remainder by zero would be undefined, so it
    // starts at 0.
    const std::size_t from = bytes.empty() ? 0 : random() % bytes.size();
    const char* begin = bytes.data();
    const char* end = bytes.data() + bytes.size();

    ByteTranslation translation;
    // Every fifth round may draw up to 39 decisions and the others up to 7, so both small and
    // large translations occur. Repeated codes are welcome, since the first decision must hold in
    // every set.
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
        // Lower case moves to capitals by subtracting 32, so z, 122, becomes Z, 90, as a folding
        // table expects.
        if (table.FoldsCase() && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c == '\0') c = 'a';  // text holds no code 0 where starts are looked for
      }
      // The answer of Add is not looked at: whatever the table has taken, each set is compared on
      // that same table.
      table.Add(start);
    }
    // At most 128 positions are marked, which is two words, and fewer when the text ends sooner.
    const std::size_t count = std::min<std::size_t>(bytes.size() - from, 128);
    const auto exactMarks = Marks(plain, table, bytes, from, count);

    // Lines ending in CR LF, now and then irregular.
    CaseTable cases;
    cases.raise = round % 2 == 0;
    cases.highCodesChange = round % 3 != 0;
    // When the high codes are said not to change, each entry maps to itself, entry 0 to 128 and
    // entry 127 to 255, so that the flag and the table agree.
    for (std::size_t i = 0; i < cases.high.size(); ++i) {
      cases.high[i] = static_cast<char>(cases.highCodesChange ? random() % 256 : 128 + i);
    }
    std::string lines;
    // The limit is drawn anew at each turn, so the total length varies widely. A first draw of 0
    // leaves the text empty, which must give no count.
    while (lines.size() < random() % 700) {
      lines += RandomBytes(random, random() % 40);
      // Stray CR, LF, code 0 and code 1A are taken out before the line end is added, so six rounds
      // in seven hold regular lines. The seventh keeps them, to reach the refusals.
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
      // Counting alone and counting while translating must agree, also on whether the text is
      // refused.
      ASSERT_EQ(helpers->wholeLineReturns(lines), expectedReturns);
      // After a refusal the output buffers are not compared, so sets may differ in how far they
      // had written.
      if (returns) {
        ASSERT_EQ(cased, expectedCase);
      }

      const auto marks = Marks(*helpers, table, bytes, from, count);
      for (std::size_t w = 0; w < marks.size(); ++w) {
        // Vector() must match bit for bit. For the others the mask asks that no exact mark is
        // missing: with exact marks 0011, marks of 1011 pass and 0001 fail.
        if (helpers == &Vector()) {
          ASSERT_EQ(marks[w], exactMarks[w]) << "word " << w;
        } else {
          ASSERT_EQ(marks[w] & exactMarks[w], exactMarks[w]) << "a start missed in word " << w;
        }
        // Extra marks may not lie beyond the count. For 70 positions the second word shifted right
        // by 6 must be 0; a full last word has no spare bits, and a shift by 0 would wrongly
        // demand an empty word.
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
  // Works out the key from the characters without the helpers, folding a to z alone, so that the
  // expected marks do not depend on the plain set.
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

  // One bit stands for each key. The same room serves tables of three characters too, so the test
  // relies on kTripleKeys being no larger than kPairKeys.
  std::vector<std::uint64_t> bits(kPairKeys / 64);
  const auto set = [&](std::size_t k) { bits[k / 64] |= std::uint64_t{1} << (k % 64); };
  set(TripleKey('A', 'B', 'C'));
  const std::string fixture = "xabcABCaBc";
  // Ten characters have eight places where three fit, 0 to 7. The match at 7 uses the last
  // character of the text.
  EXPECT_EQ(marksOf(Plain(), {bits.data(), true, true}, fixture, 0, 8)[0], 0b1001'0010U) << "at 1, 4 and 7";
  EXPECT_EQ(marksOf(Plain(), {bits.data(), true, false}, fixture, 0, 8)[0], 0b1'0000U) << "only ABC at 4";

  std::mt19937 random(1231);
  for (int round = 0; round < 1500; ++round) {
    // The remainders by 2 and by 3 meet in every combination within six rounds, so both key
    // lengths run with and without folding.
    const bool triples = round % 2 == 0;
    const bool fold = round % 3 != 0;
    std::fill(bits.begin(), bits.end(), 0);
    const std::size_t keys = triples ? kTripleKeys : kPairKeys;
    for (std::size_t i = 0, count = random() % 3000; i < count; ++i) set(random() % keys);
    const std::string text = RandomBytes(random, 3 + random() % 300);
    const std::size_t reach = triples ? 3 : 2;
    const std::size_t from = random() % (text.size() - reach + 1);
    // The last key must end inside the text: with 10 characters, a reach of 3 and a start at 2, at
    // most 6 positions remain, and the last one reads 7, 8 and 9.
    const std::size_t count = std::min<std::size_t>(random() % 200, text.size() - reach + 1 - from);
    std::vector<std::uint64_t> expected((count + 63) / 64);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t k = key(triples, fold, text, from + i);
      // Picks the key's bit out of the table and puts it at the position's place in the marks.
      expected[i / 64] |= (bits[k / 64] >> (k % 64) & 1) << (i % 64);
    }
    for (const Helpers* helpers : Available()) {
      SCOPED_TRACE(std::string(helpers->name) + ", round " + std::to_string(round));
      ASSERT_EQ(marksOf(*helpers, {bits.data(), triples, fold}, text, from, count), expected);
    }
  }
}

// The key prefixes: a fixture of the plain set, then every set against the
// first standing prefix worked out here from the prefixes' characters, for
// rows of up to four (some of no characters, some standing nowhere), with
// and without case, at every length and offset, with prefixes that would
// stand if the readable bytes past the text's end counted, and keys
// without a row.
TEST(ScanKit, KeyPrefixesGiveTheFirstOfTheirKeysRowThatStands) {
  struct Found {
    std::vector<std::uint64_t> marks;
    std::vector<std::uint16_t> found;
  };
  // `buffer` holds the text's `size` bytes and readable bytes after them.
  const auto foundBy = [](const Helpers& helpers, const KeyPrefixes& table, const std::string& buffer,
                          std::size_t size, std::size_t from, std::size_t count) {
    // The numbers are filled with EEEE as well, so a helper must write 0 itself where no prefix
    // stands; the last element is the guard.
    Found result{std::vector<std::uint64_t>((count + 63) / 64 + 1, ~std::uint64_t{0}),
                 std::vector<std::uint16_t>(count + 1, 0xEEEE)};
    helpers.markKeyPrefixes(table, reinterpret_cast<const unsigned char*>(buffer.data()), size, from, count,
                            result.marks.data(), result.found.data());
    EXPECT_EQ(result.marks.back(), ~std::uint64_t{0}) << "a word past the room was written";
    EXPECT_EQ(result.found.back(), 0xEEEE) << "a number past the count was written";
    result.marks.pop_back();
    result.found.pop_back();
    return result;
  };
  const auto folded = [](bool fold, std::string text) {
    for (char& c : text) c = fold && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    return text;
  };
  const auto keyAt = [&](bool fold, const std::string& text, std::size_t at) {
    const std::string three = folded(fold, text.substr(at, 3));
    const auto code = [&](std::size_t k) { return static_cast<unsigned char>(three[k]); };
    return TripleKey(code(0), code(1), code(2));
  };

  // Each key has one byte: 0 for no row, otherwise the row's index plus 1. The padding gives
  // readable bytes after the last key.
  std::vector<std::uint8_t> values(kTripleKeys + kValuePadding);
  std::vector<PrefixRow> rows(2);
  // The order in a row decides: ABCD must come before ABC, since with ABC first the longer prefix
  // would never be found.
  rows[0].Set(0, "ABCD");
  rows[0].Set(1, "ABC");
  rows[1].Set(1, "XY");  // its first stands nowhere
  values[TripleKey('A', 'B', 'C')] = 1;
  values[TripleKey('X', 'Y', 'Z')] = 2;
  const std::string fixture = "ABCDxABCxXYZabcdABCD";
  // The groups are derived from the rows and the folding, so they are built again whenever either
  // changes.
  StartGroups groups = GroupsOf(rows, false);
  const Found withCase = foundBy(Plain(), {values.data(), rows.data(), &groups, false}, fixture, 18, 0, 16);
  EXPECT_EQ(withCase.marks[0], 0b10'0010'0001U) << "at 0, 5 and 9";
  // A number is 1 + 4 * row + place: ABCD gives 1, ABC gives 2, and XY, second in row 1, gives 6.
  // At 12 abcd has no row without folding, so 0.
  EXPECT_EQ((std::vector<std::uint16_t>{withCase.found[0], withCase.found[5], withCase.found[9], withCase.found[12]}),
            (std::vector<std::uint16_t>{1, 2, 6, 0}));
  groups = GroupsOf(rows, true);
  const Found folding = foundBy(Plain(), {values.data(), rows.data(), &groups, true}, fixture, 18, 0, 16);
  EXPECT_EQ(folding.found[12], 1) << "abcd as ABCD";
  // The text ends inside the second ABCD: only its ABC stands.
  groups = GroupsOf(rows, false);
  EXPECT_EQ(foundBy(Plain(), {values.data(), rows.data(), &groups, false}, fixture, 19, 16, 1).found[0], 2);

  std::mt19937 random(20261231);
  const auto pick = [&](std::string_view codes, std::size_t count) {
    std::string text(count, ' ');
    for (char& c : text) c = codes[random() % codes.size()];
    return text;
  };
  for (int round = 0; round < 1500; ++round) {
    const bool fold = round % 2 == 0;
    // Few codes, so that keys recur and prefixes stand often.
    const std::string buffer = pick("abAB\x80", 3 + random() % 300 + kPrefixBytes);
    // The buffer runs kPrefixBytes beyond the text, so helpers may read there, but a match that
    // needs those bytes must not count.
    const std::size_t size = buffer.size() - kPrefixBytes;
    std::fill(values.begin(), values.end(), 0);
    rows.assign(1 + random() % 6, PrefixRow{});
    // The characters of each row's prefixes; none: it stands nowhere.
    std::vector<std::array<std::optional<std::string>, kRowPrefixes>> prefixes(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // Mostly the text's own, from a place where the row's key stands
      // (sometimes running past the text's end), else anything.
      const std::size_t at = random() % (size - 2);
      // Two rows may draw the same key; the later one then takes it over. The expected result
      // reads the same values, so it follows.
      values[keyAt(fold, buffer, at)] = static_cast<std::uint8_t>(r + 1);
      for (std::size_t p = 0; p < kRowPrefixes; ++p) {
        // One place in five stays unset and can match nowhere, while a prefix of length 0 stands
        // wherever its key does. The optional keeps these two apart.
        if (random() % 5 == 0) continue;
        const std::size_t length = random() % (kPrefixBytes + 1);
        std::string characters = random() % 4 == 0 ? pick("abAB", length) : buffer.substr(at, length);
        prefixes[r][p] = folded(fold, characters);
        rows[r].Set(p, *prefixes[r][p]);
      }
    }
    const std::size_t from = random() % (size - 2);
    const std::size_t count = std::min<std::size_t>(random() % 200, size - 2 - from);
    Found expected{std::vector<std::uint64_t>((count + 63) / 64), std::vector<std::uint16_t>(count)};
    const std::string text = folded(fold, buffer.substr(0, size));
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = from + i;
      const std::size_t value = values[keyAt(fold, text, at)];
      if (value == 0) continue;
      for (std::size_t p = 0; p < kRowPrefixes; ++p) {
        const auto& prefix = prefixes[value - 1][p];
        // The text is cut at its size, so a prefix that runs past the end meets a shorter piece
        // and does not match.
        if (!prefix || text.compare(at, prefix->size(), *prefix) != 0 || at + prefix->size() > size) continue;
        expected.found[i] = static_cast<std::uint16_t>(1 + kRowPrefixes * (value - 1) + p);
        expected.marks[i / 64] |= std::uint64_t{1} << (i % 64);
        // The first standing prefix wins, even if later ones in the row stand too.
        break;
      }
    }
    groups = GroupsOf(rows, fold);
    for (const Helpers* helpers : Available()) {
      SCOPED_TRACE(std::string(helpers->name) + ", round " + std::to_string(round));
      const Found found = foundBy(*helpers, {values.data(), rows.data(), &groups, fold}, buffer, size, from, count);
      ASSERT_EQ(found.marks, expected.marks);
      ASSERT_EQ(found.found, expected.found);
    }
  }
}

TEST(ScanKit, CountsPastTheLanesOfABlock) {
  // More than 255 blocks of the code: the lanes are added up in rounds.
  const std::string bytes(40'000, '\r');
  // With blocks of 64 bytes this is 625 blocks, and a lane of one byte that counts once per block
  // would wrap after 255.
  for (const Helpers* helpers : Available()) {
    EXPECT_EQ(helpers->countByte(bytes.data(), bytes.size(), '\r'), bytes.size()) << helpers->name;
  }
}

TEST(ScanKit, UseHelpersChoosesTheCurrentSetWhileItLives) {
  // This needs no other UseHelpers to be alive, as the current set is expected to be the fastest
  // at the start.
  const Helpers* before = &Current();
  EXPECT_EQ(before, &Fastest());
  {
    // The choice ends with this object's scope, which is why the last check stands after the
    // block.
    const UseHelpers use(Plain());
    EXPECT_EQ(&Current(), &Plain());
  }
  EXPECT_EQ(&Current(), before);
}

}  // namespace
}  // namespace lineforge::scan
