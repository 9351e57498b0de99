/*
 * Checks the replacement of typed string pairs, first on single lines and then on whole files. A
 * TypedReplacer is built once from the pairs and the options and then used for line after line,
 * while a decision callback may refuse a hit and a line callback reports the progress. Fixed cases
 * settle the order of hits, the position range and the treatment of single bytes. Random pairs are
 * compared with a naive model, first line by line and then through files read in chunks of
 * different sizes.
 */
#include "reformat/typed_replace.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/core_runs.hpp"
#include "support/replace_models.hpp"
#include "support/session_fixture.hpp"
#include "support/trapped_error.hpp"
#include "files/text.hpp"

namespace lineforge::reformat {
namespace {

using Pairs = std::vector<ReplacePair>;

ReplaceOptions Options(void (*change)(ReplaceOptions&)) {
  ReplaceOptions options;
  change(options);
  return options;
}

std::string Replace(const Pairs& pairs, const ReplaceOptions& options, std::string_view line,
                    const HitDecision& decide = {}) {
  const TypedReplacer replacer(pairs, options);
  files::LineBuilder out;
  // The text put in beforehand has to vanish: ReplaceLine starts its output line afresh, which
  // lets a caller reuse one builder for many lines.
  out.Append("left over");
  replacer.ReplaceLine(files::PaddedText(line).View(), out, decide);
  return std::string(out.View().text());
}

struct LineCase {
  const char* what;
  Pairs pairs;
  ReplaceOptions options;
  std::string line;
  std::string expected;
};

TEST(TypedReplacer, FindsHitsLeftToRightAndConsumesThem) {
  const ReplaceOptions global;
  const auto exact = Options([](ReplaceOptions& o) { o.matchCase = true; });
  // Positions count from 1, include both ends and say where a hit may begin, not where it ends.
  const auto range3to5 = Options([](ReplaceOptions& o) {
    o.globalSearch = false;
    o.firstPosition = 3;
    o.lastPosition = 5;
  });
  // The position in the line comes before the order of the pairs. For abc with bc and ab, position
  // 1 fits only ab, whose replacement uses up the b, so bc finds nothing and the result is 2c.
  // With the range 3 to 5, abcdefg beginning at 5 is replaced up to position 11, while abc
  // beginning at 6 is left. Literals such as \xA8 followed by b are split in two because a hex
  // escape would swallow the b as a further digit.
  const std::vector<LineCase> cases = {
      {"each hit consumes its text", {{"ab", "X"}, {"b", "Y"}}, global, "abab", "XX"},
      {"replacements are never scanned again", {{"a", "aa"}}, global, "aaa", "aaaaaa"},
      {"an empty replacement deletes", {{"cat", ""}}, global, "concatenate", "conenate"},
      {"pairs are tried in order at each position", {{"b", "1"}, {"ab", "2"}}, global, "xab", "x2"},
      {"the earlier position wins over the earlier pair", {{"bc", "1"}, {"ab", "2"}}, global, "abc", "2c"},
      {"no hit overlaps a replaced one", {{"aba", "X"}, {"ab", "Y"}}, global, "ababa", "Xba"},
      {"without case: any case is found", {{"Word", "X"}}, global, "WORD word wOrD", "X X X"},
      {"with case: only the exact text", {{"Word", "X"}}, exact, "WORD Word word", "WORD X word"},
      {"letters above 127 are compared exactly", {{"\x8E", "A"}}, global, "\x84\x8E", "\x84" "A"},
      {"a hit cut off by the line end is no hit", {{"abc", "X"}}, global, "xab", "xab"},
      {"an empty line stays empty", {{"a", "b"}}, global, "", ""},
      {"a code 168 of the text is kept", {{"a", "x"}}, global, "a\xA8" "b\xA8", "x\xA8" "b\xA8"},
      {"a code 168 can be searched like any other", {{"\xA8", "?"}}, global, "a\xA8", "a?"},
      {"code 168 next to a replaced hit", {{"ab", "\xA8\xA8"}}, global, "\xA8" "ab\xA8", "\xA8\xA8\xA8\xA8"},
      {"a search for 168 finds the text's, never replaced text", {{"ab", "X"}, {"\xA8", "Y"}}, global, "ab\xA8",
       "XY"},
      {"an empty search string never matches", {{"", "X"}, {"b", "Y"}}, global, "abc", "aYc"},
      {"a hit may begin only in the range", {{"abc", "Z"}}, range3to5, "xxxxxabc", "xxxxxabc"},
      {"a hit beginning in the range may reach beyond it", {{"abcdefg", "Z"}}, range3to5, "xxxxabcdefgh", "xxxxZh"},
      {"the first position counts", {{"a", "Z"}}, range3to5, "aaaaaaa", "aaZZZaa"},
      {"a range beyond the line", {{"a", "Z"}}, range3to5, "aa", "aa"},
      {"binary bytes are text", {{"\x01\x02", "\r\n"}}, global, std::string("\x00\x01\x02\xFF", 4),
       std::string("\x00\r\n\xFF", 4)},
  };
  for (const auto& c : cases) EXPECT_EQ(Replace(c.pairs, c.options, c.line), c.expected) << c.what;
}

TEST(TypedReplacer, HitsAreReportedInOrderAndARefusalTriesTheNextPair) {
  const Pairs pairs = {{"ab", "X"}, {"a", "Y"}, {"b", "Z"}};
  std::vector<std::pair<std::size_t, std::size_t>> hits;  // position, pair
  // Refusing pair 0 makes the search go on at the same position. At 2, ab is refused and a is
  // taken, giving Y; the b at 3 is then free for the third pair and gives Z. The same happens at 4
  // and 5, so cabab becomes cYZYZ after six questions.
  const auto refuseFirstPair = [&](const ReplaceHit& hit) {
    hits.emplace_back(hit.position, hit.pair);
    EXPECT_EQ(hit.found, std::string_view("cabab").substr(hit.position - 1, hit.found.size()));
    EXPECT_EQ(hit.after, std::string_view("cabab").substr(hit.position - 1 + hit.found.size()));
    EXPECT_TRUE(hit.restOfLine);
    return hit.pair != 0;
  };
  EXPECT_EQ(Replace(pairs, {}, "cabab", refuseFirstPair), "cYZYZ");
  EXPECT_EQ(hits, (std::vector<std::pair<std::size_t, std::size_t>>{{2, 0}, {2, 1}, {3, 2}, {4, 0}, {4, 1}, {5, 2}}));
}

TEST(TypedReplacer, NextLineAfterHitTakesOnlyTheFirstHit) {
  const auto next = Options([](ReplaceOptions& o) { o.nextLineAfterHit = true; });
  // Both pairs search for a, so a second attempt at the same position would show as a 2 in the
  // result or as a second question.
  const Pairs pairs = {{"a", "1"}, {"a", "2"}};
  EXPECT_EQ(Replace(pairs, next, "xa a a"), "x1 a a");
  int asked = 0;
  const auto refuse = [&](const ReplaceHit&) {
    ++asked;
    return false;
  };
  // A refused first hit ends the search of the line too: not even the
  // second pair is tried at the same position.
  EXPECT_EQ(Replace(pairs, next, "xa a a", refuse), "xa a a");
  EXPECT_EQ(asked, 1);
}

TEST(TypedReplacer, SearchStringsAreComparedInUpperCaseWithoutCase) {
  // The stored search string is in upper case, while the replacement keeps its case because it is
  // written out as it stands.
  const TypedReplacer replacer({{"Word", "w"}}, {});
  EXPECT_EQ(replacer.pairs()[0].searchText, "WORD");
  EXPECT_EQ(replacer.pairs()[0].replaceText, "w");
}

TEST(TypedReplacer, TwelvePairsAtMost) {
  const Pairs thirteen(13, ReplacePair{"a", "b"});
  EXPECT_EQ(testing::ErrorOf([&] { TypedReplacer(thirteen, {}); }), error::kBadArgument);
}

TEST(TypedReplacer, GivesWhatTryingEveryPairAtEveryPositionGives) {
  std::mt19937 random(20261222);
  const std::string alphabet = "abAB c\x84\x8E";
  const auto pick = [&](std::size_t count) { return testing::RandomText(random, alphabet, count); };
  for (int round = 0; round < 400; ++round) {
    ReplaceOptions options;
    options.matchCase = round % 2 == 1;
    options.globalSearch = round % 3 != 0;
    options.firstPosition = 1 + static_cast<int>(random() % 40);
    // The range begins at 1 to 40 and spans up to 60 positions, while lines have 0 to 99
    // characters, so a range may cover a line in part or lie beyond its end.
    options.lastPosition = options.firstPosition + static_cast<int>(random() % 60);
    options.nextLineAfterHit = round % 5 == 0;
    Pairs pairs;
    const std::size_t pairCount = 1 + random() % kMaxReplacePairs;
    for (std::size_t i = 0; i < pairCount; ++i) pairs.push_back({pick(random() % 6), pick(random() % 3)});
    const TypedReplacer replacer(pairs, options);
    files::LineBuilder out;  // reused, as a file's lines reuse it
    for (int line = 0; line < 10; ++line) {
      const std::string text = pick(random() % 100);
      const files::PaddedText padded(text);
      replacer.ReplaceLine(padded.View(), out);
      ASSERT_EQ(out.View().text(), testing::NaiveTypedReplace(pairs, options, text)) << text << " round " << round;
    }
  }
}

// Whole files at every chunk size against the model line by line: lines
// longer than the chunks and than the longest search string, so that hits
// fall across the stretches a line is read in, code 0 bytes splitting a
// line into pieces, position ranges beyond a stretch, next-line-after-hit,
// both case modes, search strings with an LF, and the user's decisions with
// the text shown around each hit.
TEST(ReplaceTyped, GivesTheModelsLinesAtEveryChunkSize) {
  std::mt19937 random(20261231);
  const std::string alphabet = "abAB c\x84\x8E\n";
  const auto pick = [&](std::size_t count) { return testing::RandomText(random, alphabet, count); };
  for (int round = 0; round < 120; ++round) {
    ReplaceOptions options;
    options.matchCase = round % 2 == 1;
    options.globalSearch = round % 3 != 0;
    options.firstPosition = 1 + static_cast<int>(random() % 150);
    options.lastPosition = options.firstPosition + static_cast<int>(random() % 200);
    options.nextLineAfterHit = round % 5 == 0;
    Pairs pairs;
    const std::size_t pairCount = 1 + random() % kMaxReplacePairs;
    for (std::size_t i = 0; i < pairCount; ++i) {
      std::string search = pick(random() % (round % 4 == 0 ? 30 : 6));
      // Without its LFs a search string can become empty. It stays in the list as a pair that
      // never matches, which keeps the numbers of the later pairs unchanged.
      if (round % 7 != 6) std::erase(search, '\n');
      pairs.push_back({search, pick(random() % 4)});
    }
    const TypedReplacer replacer(pairs, options);
    const std::vector<std::string> lines = testing::RandomLines(random, pick);
    const std::string file = testing::TextFileOf(random, lines);
    const bool deciding = round % 3 == 1;
    // The answer depends on nothing but the position and the pair, so the model and the replacer
    // get the same one at each chunk size. Position 2 with pair 0 gives 14, rest 2, and is
    // accepted; position 3 with pair 0 gives 21, rest 0, and is refused.
    const auto accept = [](std::size_t position, std::size_t pair) { return (position * 7 + pair) % 3 != 0; };
    std::string expected;
    for (const std::string& line : lines) {
      expected += testing::NaiveTypedReplace(replacer.pairs(), options, line, deciding ? std::function<bool(std::size_t, std::size_t)>(accept) : nullptr) + "\r\n";
    }
    testing::TempDir dir;
    for (const std::size_t chunkSize : testing::kBufferSizes) {
      std::size_t lineNumber = 0;
      const HitDecision decide = [&](const ReplaceHit& hit) {
        // The line callback has to come before the first hit of a line. With lineNumber still at 0
        // the index would wrap around to a huge value and at() would throw.
        const std::string_view line = lines.at(lineNumber - 1);
        const std::string_view rest = line.substr(hit.position - 1);
        EXPECT_EQ(hit.found, rest.substr(0, replacer.pairs()[hit.pair].searchText.size()));
        EXPECT_EQ(hit.after, rest.substr(hit.found.size(), hit.after.size()));
        // All of the rest, or enough of it to show.
        EXPECT_TRUE(hit.restOfLine ? hit.after.size() == rest.size() - hit.found.size()
                                   : hit.after.size() >= kHitContext);
        return accept(hit.position, hit.pair);
      };
      const std::string copy = testing::CopyThrough<files::ByteReader, files::TextWriter>(
          dir, file, chunkSize, [&](auto& in, auto& out) {
            ReplaceTyped(
                in, out, replacer, [&](std::int64_t line) { lineNumber = static_cast<std::size_t>(line); },
                deciding ? decide : HitDecision{}, chunkSize);
          });
      ASSERT_EQ(copy, expected) << "round " << round << ", chunk " << chunkSize;
    }
  }
}

TEST(ReplaceTyped, EveryLineGetsALineEndWhereverTheBufferEnds) {
  const TypedReplacer replacer({{"ab", "X"}, {"b", "Y"}}, {});
  testing::ForEachCoreRun([&](std::size_t bufferSize) {
    testing::TempDir dir;
    std::vector<std::int32_t> shown;
    // Code 26 ends the text, so the ab after it doesn't reach the copy. The last line has no line
    // end of its own and still gets one, and the empty second line counts, which makes 4 lines.
    const std::string copy = testing::CopyThrough<files::ByteReader, files::TextWriter>(
        dir, "abab\r\n\r\nxbx\r\nlast ab\x1A" "ab", bufferSize, [&](auto& in, auto& out) {
          EXPECT_EQ(ReplaceTyped(in, out, replacer, [&](std::int32_t line) { shown.push_back(line); }, {}, bufferSize),
                    4);
        });
    EXPECT_EQ(copy, "XX\r\n\r\nxYx\r\nlast X\r\n") << bufferSize;
    EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 2, 3, 4}));
  });
}

TEST(ReplaceTyped, AVeryLongLine) {
  testing::TempDir dir;
  std::string line;
  std::string expected;
  // The line reaches 5,000,000 characters and has no line end. The search string is in capitals
  // and case is ignored, so abc becomes xyz and the d behind it stays.
  for (int i = 0; i < 500'000; ++i) {
    line += "abcd efgh ";
    expected += "xyzd efgh ";
  }
  const TypedReplacer replacer({{"ABC", "xyz"}}, {});
  const std::string copy = testing::CopyThrough<files::ByteReader, files::TextWriter>(
      dir, line, files::kDefaultBufferSize, [&](auto& in, auto& out) { ReplaceTyped(in, out, replacer); });
  EXPECT_EQ(copy, expected + "\r\n");
}

}  // namespace
}  // namespace lineforge::reformat
