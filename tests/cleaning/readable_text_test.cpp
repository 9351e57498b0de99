/*
 * Bytes go through ExtractReadableText by way of temporary files, and the words that come out are
 * compared with literals or with a plain model of the rules. In the copy a word has its blanks in
 * front of it, and CR LF is added at the end only if the file ends inside a word that is kept. The
 * fixed cases check the code and the model alike, and the random test then compares the two with
 * each other. The dialogue tests type scripted keys and check the questions, the settings shown
 * and the finished copy.
 */
#include "cleaning/readable_text.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/scan/block_marks.hpp"
#include "support/byte_filter_models.hpp"
#include "support/core_runs.hpp"
#include "support/session_fixture.hpp"

namespace lineforge::cleaning {
namespace {

using namespace std::string_literals;
using testing::Colours;
using testing::ExtractedByTheRules;

// Applies the change to default options, so a case that sets nothing else still removes end signs
// and drops words shorter than three characters.
template <typename Change>
ReadableTextOptions With(Change&& change) {
  ReadableTextOptions options;
  change(options);
  return options;
}

// The buffer size is used for the files and for the extraction alike, so small sizes split words
// and runs of blanks between two reads.
std::string Extracted(const testing::TempDir& dir, std::string_view original, const ReadableTextOptions& options,
                      std::size_t bufferSize, const files::LineProgress& progress = {}) {
  return testing::CopyThrough<files::ByteReader, files::ByteWriter>(dir, original, bufferSize, [&](auto& in, auto& out) {
    ExtractReadableText(in, out, options, progress, bufferSize);
  });
}

TEST(ExtractReadableText, WordsAndSeparatorsWhereverTheBuffersEnd) {
  struct Case {
    const char* what;
    std::string original;
    ReadableTextOptions options;
    std::string copy;
  };
  const ReadableTextOptions defaults;
  // With this option off, the blanks before a word are kept as they were read, and one is put in
  // where only removed bytes stood between two words.
  const auto ownBlanks = With([](auto& o) {
    o.oneBlankBetweenWords = false;
    // The minimum is held as the digit character, not as the number 2.
    o.minimumWordLength = '2';
  });
  // A removed byte ends a word just as a blank does: "don't" gives "don", and the single t is too
  // short to be kept. In "The cat sat." the full stop has already ended the last word, so no CR LF
  // follows, while "now" runs up to the end of the file and gets one. Kept line ends belong to the
  // word, so in "a\r\nbc\r\n x" everything before the blank is one word of seven bytes.
  const std::vector<Case> cases = {
      {"the removed full stop ends the last word", "The cat sat.", defaults, " The cat sat"},
      {"short words dropped, CR LF after a last word", "I am OK now", defaults, " now\r\n"},
      {"the removed apostrophe ends the word", "don't", defaults, " don"},
      {"hyphen and brackets are word characters", "e-mail (home)", defaults, " e-mail (home)\r\n"},
      {"line ends removed: one line", "one two\r\nsix\r\n", defaults, " one two six"},
      {"codes below 32 and above 127 removed", "ab\x01" "cde\xFF" "fgh\0"s, defaults, " cde fgh"},
      {"end signs removed by default, also in the middle", "abc\x1A" "def", defaults, " abc def\r\n"},
      {"an empty file", "", defaults, ""},
      {"only blanks", "     ", defaults, ""},
      {"blanks as they were", "ab   cd", ownBlanks, " ab   cd\r\n"},
      {"only removed bytes between: one blank", "abc..def", ownBlanks, " abc def\r\n"},
      {"the blanks before the first word", "   ab", ownBlanks, "   ab\r\n"},
      {"blanks after a short word start again", "ab  x   cd", ownBlanks, " ab   cd\r\n"},
      {"line ends kept with their word", "ab\r\n cde", With([](auto& o) { o.retainLineEnds = true; }),
       " ab\r\n cde\r\n"},
      {"and counted towards the minimum", "a\r\nbc\r\n x", With([](auto& o) { o.retainLineEnds = true; }),
       " a\r\nbc\r\n"},
      {"signs accepted, the backslash too", "a+b=c! x\\y", With([](auto& o) { o.acceptSigns = true; }),
       " a+b=c! x\\y\r\n"},
      {"signs 124, 126 and 127 never", "ab|cd~ef\x7F", With([](auto& o) { o.acceptSigns = true; }), ""},
      {"special characters accepted", "caf\x82 \xE1\xE1\xE1", With([](auto& o) { o.acceptSpecial = true; }),
       " caf\x82 \xE1\xE1\xE1\r\n"},
      {"special characters removed", "caf\x82", defaults, " caf"},
      {"high bits cleared first, never written", "\xC8\xE5llo \xA0\xE2", With([](auto& o) { o.wordStarToAscii = true; }),
       " Hello"},
      {"an end sign kept as a word character", "ab\x1A" "cd", With([](auto& o) { o.dropEndOfFile = false; }),
       " ab\x1A" "cd\r\n"},
      {"an end sign as the word piece CR LF", "ab\x1A" "cd\x1A", With([](auto& o) {
         // End signs are removed by default, so the removal has to be switched off before the
         // conversion can take effect. The last sign gives its own CR LF, and the end of the file
         // adds another.
         o.dropEndOfFile = false;
         o.endOfFileToLineEnd = true;
       }),
       " ab\r\ncd\r\n\r\n"},
      {"CR LF counts two towards the minimum", "a\x1A", With([](auto& o) {
         // The letter and the two bytes of CR LF make three, just enough for the default minimum.
         o.dropEndOfFile = false;
         o.endOfFileToLineEnd = true;
       }),
       " a\r\n\r\n"},
      {"minimum 9", "abcdefgh abcdefghi", With([](auto& o) { o.minimumWordLength = '9'; }), " abcdefghi\r\n"},
  };
  testing::ForEachCoreRun([&](std::size_t bufferSize) {
    testing::TempDir dir;
    for (const Case& c : cases) {
      EXPECT_EQ(Extracted(dir, c.original, c.options, bufferSize), c.copy) << c.what;
      EXPECT_EQ(ExtractedByTheRules(c.original, c.options), c.copy) << c.what << " (the rules themselves)";
    }
  });
}

TEST(ExtractReadableText, AgreesWithTheRulesOnRandomBytes) {
  // Every set of the scan kit: the fast ones are held to the plain one.
  testing::ForEachScanSet([&] {
    std::mt19937 random(7);
    // The length is given because of the NUL at the end. Three blanks among the sixteen bytes
    // break the text into words often. Without their high bits, E1 and C1 are letters and 82 is a
    // control.
    const std::string alphabet("abc   -.\r\n\x1A\xE1\x82\xC1\\\0", 16);
    testing::TempDir dir;
    for (int round = 0; round < 300; ++round) {
      ReadableTextOptions o;
      const auto flip = [&] { return random() % 2 == 0; };
      o.acceptSigns = flip();
      o.acceptSpecial = flip();
      // Gives the characters '2' to '5', short enough for random words to fall on both sides of
      // the limit.
      o.minimumWordLength = static_cast<char>('2' + random() % 4);
      o.oneBlankBetweenWords = flip();
      o.retainLineEnds = flip();
      o.dropEndOfFile = flip();
      o.endOfFileToLineEnd = !o.dropEndOfFile && flip();
      // Clearing high bits is drawn only when special characters are not accepted, so the two are
      // never on together.
      o.wordStarToAscii = !o.acceptSpecial && flip();
      // Long words and long runs of blanks now and then.
      std::string original = testing::RandomText(random, alphabet, random() % 300);
      // A word of 150 bytes and 130 blanks outgrow or fill all the buffer sizes below except 4096.
      // As 7 and 6 have no common factor, this ending meets each of the six sizes in turn.
      if (round % 7 == 0) original += std::string(150, 'w') + std::string(130, ' ') + "xyz";
      const std::size_t chunk = std::vector<std::size_t>{1, 3, 64, 65, 130, 4096}[round % 6];
      ASSERT_EQ(Extracted(dir, original, o, chunk), ExtractedByTheRules(original, o)) << "round " << round;
    }
  });
}

TEST(ExtractReadableText, AFileWithoutDelimitersIsOneWord) {
  testing::TempDir dir;
  // No byte here ends the word, so a piece written out early and taken for a word of its own would
  // show as an extra blank or CR LF in the copy.
  const std::string letters(3'000'000, 'q');
  EXPECT_EQ(Extracted(dir, letters, ReadableTextOptions{}, files::kDefaultBufferSize), " " + letters + "\r\n");
}

TEST(ExtractReadableText, TheLineNumberCountsCarriageReturnsAsRead) {
  testing::TempDir dir;
  std::vector<std::int64_t> lines;
  // Buffers of two bytes split the text into "a\r", "b\x8D" and "c\r", one return in each, so the
  // reports are exactly 2, 3 and 4. The returns count although the default options remove them
  // from the copy.
  Extracted(dir, "a\rb\x8D" "c\r", With([](auto& o) { o.wordStarToAscii = true; }), 2,
            [&](std::int64_t line) { lines.push_back(line); });
  EXPECT_EQ(lines, (std::vector<std::int64_t>{2, 3, 4}));
}

// ---- The dialogue -----------------------------------------------------------

class ExtractorDialogue : public testing::SessionTest {
 protected:
  void SetUp() override {
    // Two controls before the first word, two high bytes between the words and an end sign after
    // the last, so the default settings have something to remove in each place.
    dir.Write("IN.BIN", "\x01\x02readable\xFF\xFEtext\x1A");
    screen.MoveCursor(11, 1);  // where the option screen leaves it
  }
  void Run() { ReadableTextExtractor(session); }
};

TEST_F(ExtractorDialogue, IntroductionAndDefaults) {
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_EQ(Row(11), "    ***** This mocule will ELIMINATE all CODE SIGNS except CHARACTERS *****");
  EXPECT_EQ(Row(12), "      ACCEPTED CHARACTERS are A-Z, a-z, 0-9, SPACE, Hyphen and Brackets ()");
  EXPECT_EQ(Row(13), "");
  EXPECT_EQ(Row(14), "    ACCEPT DEFAULT values to make BINARY FILES READABLE" + std::string(10, ' ') + " (Yes/No) ?");
  EXPECT_EQ(ColoursOf(11, 5), (Colours{1, 7}));
}

TEST_F(ExtractorDialogue, OwnSettingsQuestions) {
  // The first n declines the defaults. The other keys answer signs, special characters, length,
  // single blanks, line ends, removing end signs and replacing them, which leaves the WordStar
  // question open on the bottom row.
  terminal.Type("n" "n" "n" "7" "y" "n" "n" "n");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  // The screen has scrolled: the questions stand from the bottom up.
  EXPECT_EQ(Text(24, 5, 39), "CONVERT WORDSTAR-FORMAT to ASCII-FORMAT");
  EXPECT_EQ(Text(22, 5, 55), "REPLACE ASCII-CODE 26 <EOF> with <CR>+<LF> [CODE 13+10]");
  EXPECT_EQ(Text(20, 5, 49), "ELIMINATE all ASCII-CODE 26 [<EOF> = End-of-File]");
  EXPECT_EQ(Text(18, 5, 49), "RETAIN LINE FORMATTING [CODE 13 + 10] <CR> + <LF>");
  EXPECT_EQ(Text(16, 5, 38), "SEPARATE all words with ONE SPACE only");
  EXPECT_EQ(Row(14), "    Minimal LENGTH of WORDS (3 or more characters advised ) ..... (2 - 9)  ? 7");
  EXPECT_EQ(Text(12, 5, 59), "ACCEPT SPECIAL CHARACTERS [CODE 128-168 (e.g. Ä, é, ü)] + ß");
  EXPECT_EQ(Text(10, 5, 59), "ACCEPT also the following signs: !?#@[]_^+*$%&/'`,.:;=<>{}\"");
}

TEST_F(ExtractorDialogue, TheMinimumLengthFromOneKey) {
  struct Case {
    std::string key;
    char shown;
  };
  // A key below '2' counts as 2, such as Enter or 0, and one above '9' counts as 9, such as x. The
  // blank would fall under the first rule but stands for 3 instead.
  const Case cases[] = {{" ", '3'}, {"\r", '2'}, {"0", '2'}, {"x", '9'}, {"5", '5'}};
  for (const Case& c : cases) {
    // The screen is cleared for each case so that FindRow cannot find the question of the case
    // before.
    screen.ClearViewport();
    screen.MoveCursor(11, 1);
    terminal.Type("n" "n" "n" + c.key);
    EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
    const int row = FindRow("Minimal LENGTH of WORDS");
    ASSERT_NE(row, 0);
    EXPECT_EQ(Text(row, 78, 1), std::string(1, c.shown)) << c.key;
  }
}

TEST_F(ExtractorDialogue, AnExtendedKeyIsOneAnswer) {
  // PgDn (scan code 81, "Q") for the length is "2" and answers nothing else.
  terminal.Type("n" "n" "n").PressExtended(81).Type("n");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  const int row = FindRow("Minimal LENGTH of WORDS");
  // If the scan code were read as a second key, it would answer the next question in place of the
  // typed n.
  EXPECT_EQ(Text(row, 78, 1), "2");
  EXPECT_EQ(Text(row + 2, 66, 13), " (Yes/No) ? N");  // one blank only: the "n" typed
}

TEST_F(ExtractorDialogue, DefaultsThroughToTheCopyAndItsEndSign) {
  // The y takes the defaults and skips the single questions. After the file names come the
  // confirmation, the Yes to an end sign and a key for the closing message.
  terminal.Type("y" + testing::FileChoiceKeys("in.bin", "out") + "y" "y" "k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(dir.Read("OUT.ASC"), " readable text\x1A");  // the last word ended at the removed end sign
  EXPECT_TRUE(Shows("        The COPY <OUT.ASC> has been created."));
  EXPECT_EQ(Row(22), std::string(31, ' ') + "End of Procedure");
  EXPECT_EQ(Text(23, 30, 23), "Continue with any key !");
}

TEST_F(ExtractorDialogue, AnythingButYesAtTheConfirmationCancels) {
  terminal.Type("y" + testing::FileChoiceKeys("in.bin", "out") + "n" "k");
  Run();
  EXPECT_FALSE(dir.Exists("OUT.ASC"));
  const int question = FindRow("ALL RIGHT to proceed ?");
  // The rows below are counted from the question, so it must have been found first.
  ASSERT_NE(question, 0);
  EXPECT_EQ(Row(question + 1), "");
  EXPECT_EQ(Row(question + 2), "");
  EXPECT_EQ(Row(question + 3), std::string(27, ' ') + "Program CANCELLED by USER !");
  EXPECT_EQ(Row(22), std::string(31, ' ') + "End of Procedure");
}

}  // namespace
}  // namespace lineforge::cleaning
