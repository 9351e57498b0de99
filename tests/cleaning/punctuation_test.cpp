/*
 * Single lines are run through the punctuation rules and compared with written-out results, each
 * case being a line, its expected form and the option letters. A last test builds random lines and
 * compares the corrector with a plain model of the rules, once with the line given whole and once
 * cut into pieces. Piecewise use has a fixed order: StartLine, then Feed for each piece, then
 * EndLine, with the write position handed from call to call.
 */
#include "cleaning/punctuation.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.hpp"
#include "support/core_runs.hpp"
#include "support/manipulation_options.hpp"
#include "support/punctuation_model.hpp"

namespace lineforge::cleaning {
namespace {

using testing::ManipulationOptions;

// The letters are left out in most cases, which then run with neither option set.
struct PunctuationCase {
  const char* what;
  std::string_view line;
  std::string_view expected;
  std::string_view letters = {};  // m: multiple dots allowed, s: special characters
};

// EXPECT rather than ASSERT, so one failing case does not hide those after it; the text in what
// tells them apart.
void ExpectCorrections(const std::vector<PunctuationCase>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(CorrectPunctuation(c.line, ManipulationOptions(kPunctuationMode, c.letters)), c.expected) << c.what;
  }
}

TEST(CorrectPunctuation, TheCorrectionsOnTheScreen) {
  // The rules build on one another: in "e.g. this" each period first gets its blank, and the
  // letter after that blank becomes a capital, giving "e. G. This". Commas and colons get the
  // blank but no capital. With dots allowed to stand together, "..." keeps its blank in front,
  // while a single dot still loses it.
  ExpectCorrections({
      {"a) no blank before a period mark", "Text . Continue", "Text. Continue"},
      {"b) a blank after it", "Text.Continue", "Text. Continue"},
      {"c) a capital after a period and a blank", "Text. continue", "Text. Continue"},
      {"d) capitals inside words become small", "TeXT. Continue", "Text. Continue"},
      {"e) runs of blanks shrink", "Text.  Continue", "Text. Continue"},
      {"f) one period mark; no capital after the last", "Text,.;continue", "Text, continue"},
      {"dots become one", "wait ... now", "wait. Now"},
      {"or stay together", "wait ... now", "wait ... Now", "m"},
      {"a blank before one dot goes all the same", "a . b", "a. B", "m"},
      {"a colon after a period stays", "z.B.: x", "z. B.: x"},
      {"abbreviations come apart", "e.g. this", "e. G. This"},
      {"brackets lose their inner blanks", "( a )", "(a)"},
      {"only the blank right before a closing bracket", "say (  yes  )", "say (yes )"},
      {"a bracket counts as a small letter before a capital", "[A]", "[a]"},
      {"leading blanks stay", "  two  spaces", "  two spaces"},
      {"the first character never changes", "text. more", "text. More"},
      {"a line of one character", ".", "."},
      {"a tab is no blank and no small letter", "\tCD", "\tCD"},
      {"a digit after the period and then a blank", "3.5 m", "3.5 m"},
      {"a letter before the digit", "No.5", "No. 5"},
  });
}

// The cases where the rules as first written lost text or broke numbers.
TEST(CorrectPunctuation, NothingLostAndNumbersWhole) {
  // What stands before the mark decides about numbers: "3.14" and "12:30" have a digit on both
  // sides and stay whole, whereas "No.5" in the test above has a letter there and is parted.
  ExpectCorrections({
      {"words do not merge after a question mark", "OK?  Yes", "OK? Yes"},
      {"a question mark after a period mark stays", "Text.? More", "Text? More"},
      {"at the line's end too", "Really,?", "Really?"},
      {"no blank inside a decimal number", "3.14 m", "3.14 m"},
      {"nor in thousands", "1,000", "1,000"},
      {"nor in a time", "12:30", "12:30"},
      {"no blank before a closing bracket after a period", "(Stop.)", "(Stop.)"},
      {"a word right after a question mark gets a blank, followed by a blank or not", "Why?I am", "Why? I am"},
      {"likewise", "Stop!Go", "Stop! Go"},
  });
}

TEST(CorrectPunctuation, TheRulesInTheirOrder) {
  // In "Yes?.x" the period turns into a blank and the copy has two blanks, which are not shrunk
  // again. In "aBCD" the B is lowered because of the a, then the C because of the lowered b, and
  // so on; in "4WD" the digit starts no such chain.
  ExpectCorrections({
      {"an empty line", "", ""},
      {"nothing before an exclamation mark", "Stop ! Go", "Stop! Go"},
      {"nor a period mark before a question mark", "Why,?", "Why?"},
      {"a period after a question mark before a letter becomes a blank", "Yes?.x", "Yes?  X"},
      {"before a blank it goes", "Yes?. x", "Yes? X"},
      {"a closing bracket after a question mark stays", "(Why?)", "(Why?)"},
      {"two question marks stay", "What??", "What??"},
      {"capitals lowered in a row: each sees the last one lowered", "aBCD", "abcd"},
      {"a capital after a digit stays", "4WD", "4WD"},
      {"accented capitals inside words with the special characters", "aÄb aÑ"_cp437, "aäb aÑ"_cp437, "s"},
      {"and without them", "aÄb"_cp437, "aÄb"_cp437},
      {"a blank after an opening bracket", "[ x", "[x"},
      {"the first character stays, even a blank before a period mark", " .a", " . A"},
  });
}

// A line through the corrector in pieces of random sizes.
std::string CorrectedInPieces(std::mt19937& random, std::string_view line, const TextManipulationOptions& options) {
  PunctuationCorrector corrector(options);
  // Feed and EndLine write through a bare pointer and are told no limit, so the room for the whole
  // line, plus what the end may add, must exist before the first call.
  std::string out(RoomFor(line.size()) + kEndRoom, '\0');
  char* end = out.data();
  // Needed for an empty line too: the loop is then skipped and just the start and the end are run.
  corrector.StartLine();
  while (!line.empty()) {
    // About half the pieces have 1 to 4 bytes, which cuts runs of marks and blanks apart; the
    // others have up to 300. A piece has at least one byte, so the loop ends.
    const std::size_t piece = std::min<std::size_t>(line.size(), 1 + random() % (random() % 2 == 0 ? 4 : 300));
    end = corrector.Feed(line.substr(0, piece), end);
    line.remove_prefix(piece);
  }
  // The end of the line may still write, so its result, not that of the last Feed, gives the
  // length.
  end = corrector.EndLine(end);
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

// The corrector skips what the scan kit says needs no rule, and a line may
// come in pieces: on random lines dense with what the rules look for, under
// every set of the kit, it gives what the rules give one position after the
// other.
TEST(CorrectPunctuation, AgreesWithTheRulesOnRandomLinesUnderEveryScanSet) {
  // Ä, ä, Ü and Ç among them.
  const std::string alphabet = "aaazZA   .,:;!?()[]{}19\t\x8E\x84\x9A\x80";
  std::mt19937 random(29);
  // The lines and options are drawn once, before the scan sets are gone through, so every set gets
  // the same ones.
  std::vector<std::pair<std::string, TextManipulationOptions>> runs;
  for (int round = 0; round < 3000; ++round) {
    // One round in ten may reach 699 bytes, the others at most 39; a length of 0 also occurs.
    const std::size_t length = random() % (round % 10 == 0 ? 700 : 40);
    std::string letters;
    if (random() % 2 == 0) letters += 'm';
    if (random() % 2 == 0) letters += 's';
    runs.emplace_back(testing::RandomText(random, alphabet, length), ManipulationOptions(kPunctuationMode, letters));
  }
  testing::ForEachScanSet([&] {
    // Seeded anew for each set, so the lines are also cut at the same places.
    std::mt19937 pieces(4);
    for (const auto& [line, options] : runs) {
      const std::string expected = testing::PunctuationByTheRules(line, options);
      // The leading colons reach GoogleTest's own namespace; plain testing means the project's
      // namespace here. PrintToString makes control and high bytes readable in a failure message.
      ASSERT_EQ(CorrectPunctuation(line, options), expected) << ::testing::PrintToString(line);
      ASSERT_EQ(CorrectedInPieces(pieces, line, options), expected) << ::testing::PrintToString(line);
    }
  });
}

}  // namespace
}  // namespace lineforge::cleaning
