#include "cleaning/character_limiter.hpp"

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
using testing::LimitedByTheRules;

RunLimitOptions AllLimited(int maximum) {
  RunLimitOptions options;
  options.maximumRun = static_cast<std::int16_t>(maximum);
  options.allCharacters = true;
  return options;
}

// A mark of 0 means no mark. The function leaves allCharacters at its default, and the cases below
// rely on that being false, since limitedCode has no effect otherwise.
RunLimitOptions OneLimited(int code, int maximum, int mark = 0) {
  RunLimitOptions options;
  options.maximumRun = static_cast<std::int16_t>(maximum);
  options.limitedCode = code;
  options.markCode = mark;
  return options;
}

// The options are taken and returned by value, so a case can alter one field within the table's
// initializer without touching another case.
template <typename Change>
RunLimitOptions With(RunLimitOptions options, Change&& change) {
  change(options);
  return options;
}

// The one size sets both the file buffers and the chunk of LimitRuns, so a small value moves all
// their boundaries into the middle of runs. The empty braces stand for no line callback.
std::string Limited(const testing::TempDir& dir, std::string_view original, const RunLimitOptions& options,
                    std::size_t bufferSize) {
  return testing::CopyThrough<files::ByteReader, files::ByteWriter>(
      dir, original, bufferSize, [&](auto& in, auto& out) { LimitRuns(in, out, options, {}, bufferSize); });
}

TEST(LimitRuns, CutsRunsWhereverTheBuffersEnd) {
  struct Case {
    const char* what;
    std::string original;
    RunLimitOptions options;
    std::string copy;
  };
  // Codes and characters are interchangeable here: 97 is a and 42 is *, so "aaaaab" with a maximum
  // of 2 keeps two letters, marks the third and drops the rest. The s suffix keeps zero bytes in a
  // literal, and "\x1A" "b" is split because b would be taken as a hex digit.
  const std::vector<Case> cases = {
      {"every value at most twice", "aaaa--bbb", AllLimited(2), "aa--bb\x1A"},
      {"one mark per place", "aaaaab", OneLimited(97, 2, 42), "aa*b\x1A"},
      {"one mark for each run", "aaaxaaa", OneLimited('a', 1, '#'), "a#xa#\x1A"},
      {"only the limited code", "aaabbb", OneLimited('b', 1), "aaab\x1A"},
      {"no mark without removal", "aab", OneLimited('a', 2, '*'), "aab\x1A"},
      {"five blanks become two", "a     b", AllLimited(2), "a  b\x1A"},
      {"one blank, whatever the maximum", "a   b", With(AllLimited(9), [](auto& o) { o.oneBlank = true; }), "a b\x1A"},
      {"one blank in single mode", "x   y", With(OneLimited('x', 5), [](auto& o) { o.oneBlank = true; }), "x y\x1A"},
      {"limited blanks: one stays, the mark at the first cut",
       "a     b", With(OneLimited(' ', 2, '*'), [](auto& o) { o.oneBlank = true; }), "a *b\x1A"},
      {"a mark is no previous byte", "aa**", OneLimited('a', 1, '*'), "a***\x1A"},
      {"a line end between two x", "x\r\nx", AllLimited(1), "x\r\nx\x1A"},
      {"500 zero bytes are one run", std::string(500, '\0'), AllLimited(3), "\0\0\0\x1A"s},
      {"the first byte repeats nothing, not even a zero", "\0\0x"s, AllLimited(1), "\0x\x1A"s},
      {"an end sign at the end stays", "ab\x1A", AllLimited(1), "ab\x1A\x1A"},
      {"unless cut as part of a run", "ab\x1A\x1A", AllLimited(1), "ab\x1A\x1A"},
      {"an end sign inside does not end the copy", "a\x1A" "b", AllLimited(5), "a\x1A" "b\x1A"},
      {"end signs become line ends", "a\x1A" "b",
       With(AllLimited(5), [](auto& o) { o.endOfFileToLineEnd = true; }), "a\r\nb\x1A"},
      {"a run of end signs, cut, as line ends", "\x1A\x1A\x1A",
       With(AllLimited(2), [](auto& o) { o.endOfFileToLineEnd = true; }), "\r\n\r\n\x1A"},
      {"an empty file", "", AllLimited(1), "\x1A"},
      {"codes above 127", "\xFF\xFF\xFF\x80", AllLimited(2), "\xFF\xFF\x80\x1A"},
  };
  testing::ForEachCoreRun([&](std::size_t bufferSize) {
    testing::TempDir dir;
    for (const Case& c : cases) EXPECT_EQ(Limited(dir, c.original, c.options, bufferSize), c.copy) << c.what;
  });
}

// Runs longer than a 16-bit counter: a wrapped count would let bytes through
// or mark again.
TEST(LimitRuns, LongRunsStayCut) {
  // 70,000 passes 65,536 once and 140,000 passes it twice, so a 16-bit count would return to small
  // values in the middle of the run. The first check covers the rule for all characters, the
  // second the single code with its mark.
  testing::TempDir dir;
  EXPECT_EQ(Limited(dir, std::string(70'000, '\0') + "x", AllLimited(99), files::kDefaultBufferSize),
            std::string(99, '\0') + "x\x1A");
  EXPECT_EQ(Limited(dir, std::string(140'000, 'a'), OneLimited('a', 1, '*'), 4096), "a*\x1A");
}

TEST(LimitRuns, AgreesWithTheRulesOnRandomBytes) {
  // Every set of the scan kit: the fast ones are held to the plain one.
  testing::ForEachScanSet([&] {
    // Seeding inside the lambda gives each scan set the same 200 rounds.
    std::mt19937 random(5);
    // The length of 12 is given because the string contains a zero. Doubled characters come up
    // more often, which makes runs more likely.
    const std::string alphabet("aa  \x1A\x1A\r\n\0**\xFF", 12);
    testing::TempDir dir;
    for (int round = 0; round < 200; ++round) {
      RunLimitOptions options;
      options.maximumRun = static_cast<std::int16_t>(1 + random() % 4);
      options.allCharacters = random() % 2 == 0;
      // The cast keeps \xFF at 255; as a signed char it would be -1 and match no byte.
      options.limitedCode = static_cast<unsigned char>(alphabet[random() % alphabet.size()]);
      // The mark belongs to the single-code rule, so it is 0 when all characters are limited and
      // otherwise 0, 42 or 84.
      options.markCode = options.allCharacters ? 0 : static_cast<int>(random() % 3) * 42;
      options.oneBlank = random() % 2 == 0;
      options.endOfFileToLineEnd = random() % 2 == 0;
      const std::string original = testing::RandomText(random, alphabet, random() % 300);
      const std::size_t chunk = std::vector<std::size_t>{1, 3, 64, 65, 200}[round % 5];
      ASSERT_EQ(Limited(dir, original, options, chunk), LimitedByTheRules(original, options)) << "round " << round;
    }
  });
}

TEST(LimitRuns, TheLineNumberCountsEveryReturnRead) {
  testing::TempDir dir;
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{4}, files::kDefaultBufferSize}) {
    std::vector<std::int64_t> lines;
    testing::CopyThrough<files::ByteReader, files::ByteWriter>(dir, "a\r\r\rb\r\nc", chunk, [&](auto& in, auto& out) {
      LimitRuns(in, out, AllLimited(1), [&](std::int64_t line) { lines.push_back(line); }, chunk);
    });
    // The check must stop the test, since back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    // Counting starts at 1 and the original has four returns, hence 5. Two of them are cut from
    // the copy.
    EXPECT_EQ(lines.back(), 5) << chunk;  // the cut returns count too
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
  }
}

// ---- The dialogue -----------------------------------------------------------

class LimiterDialogue : public testing::SessionTest {
 protected:
  void SetUp() override {
    dir.Write("IN.TXT", "aaaa  bbbb\r\n");
    // As the text manipulations leave it: their option screen above.
    screen.MoveCursor(11, 1);
  }
  void Run() { ConsecutiveCharacterLimiter(session); }
};

TEST_F(LimiterDialogue, QuestionsForOneCharacter) {
  // The keys end before the file choice, so the questions are still on the screen for the checks.
  // The maximum of 0 stays visible as typed, but the next question already speaks of 1, the lowest
  // value allowed.
  terminal.Type("0\r" "n" "97\r" "300\r" "y" "n");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_EQ(Row(10), "  ********  Modul removes certain number of any character in any file ********");
  EXPECT_EQ(ColoursOf(10, 3), (Colours{1, 7}));
  EXPECT_EQ(Row(11), "");
  EXPECT_EQ(Row(12), "    What is the MAXIMAL NUMBER of consecutive characters allowed (1-99) ? 0");
  EXPECT_EQ(Row(13), "    ARE ALL CHARACTERS allowed only 1 times in the file" + std::string(10, ' ') + " (Yes/No) ? N");
  EXPECT_EQ(Row(14), "    ASCII-CODE (1-255) of CHARACTER consecutively allowed 1 times : 97");
  EXPECT_EQ(Row(15), "    MARK SITE of REMOVAL with CODE SIGN 1-255  [<0> for NO >MARK<] : 300");
  EXPECT_EQ(Row(16), "");
  EXPECT_EQ(Text(17, 5, 49), "SET maximal number of SPACES between words to ONE");
  EXPECT_EQ(Text(17, 66, 13), " (Yes/No) ? Y");
  EXPECT_EQ(Text(18, 5, 47), "REPLACE END-OF-FILE SIGN <EOF> with <CR> + <LF>");
}

TEST_F(LimiterDialogue, ThroughToTheCopy) {
  // Two "a" at most, the removal marked with "#", one blank between words.
  terminal.Type("2\r" "n" "97\r" "35\r" "y" "n" + testing::FileChoiceKeys("in.txt", "out") + "y" "k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(dir.Read("OUT.ASC"), "aa# bbbb\r\n\x1A");
  EXPECT_EQ(Row(11), "        The COPY <OUT.ASC> has been created !");
  EXPECT_EQ(Text(22, 30, 23), "Continue with any key !");
  EXPECT_FALSE(screen.frame().cursorVisible);
}

TEST_F(LimiterDialogue, AllCharactersAsksNoCodeAndNoMark) {
  // 150 is taken as 99. The keys after the first "y" answer the questions about spaces and end
  // signs directly, as neither a code nor a mark is asked for.
  terminal.Type("150\r" "y" "n" "y");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_EQ(Text(13, 5, 50), "ARE ALL CHARACTERS allowed only 99 times in the fi");
  EXPECT_EQ(Row(14), "");
  EXPECT_EQ(Text(15, 5, 8), "SET maxi");
  EXPECT_EQ(Text(16, 5, 8), "REPLACE ");
}

TEST_F(LimiterDialogue, ACodeOf0OrAbove255EndsAtOnce) {
  for (const char* code : {"0\r", "256\r", "x\r"}) {
    terminal.Type(std::string("3\r" "n") + code);
    Run();  // returns without waiting for anything
    EXPECT_TRUE(terminal.ScriptEmpty()) << code;
    EXPECT_FALSE(Shows("FILE NAME")) << code;
  }
}

TEST_F(LimiterDialogue, NoOrQuitAtTheConfirmationCancels) {
  std::size_t tonesAfterNo = 0;
  // The order matters: the pass for "n" records the number of tones that the pass for "q" is
  // compared with.
  for (const char* answer : {"n", "q"}) {
    // Without this the tones of the first pass would be counted again in the second.
    terminal.ClearRecords();
    terminal.Type("2\r" "y" "n" "n" + testing::FileChoiceKeys("in.txt", "out") + answer + "k");
    Run();
    EXPECT_FALSE(dir.Exists("OUT.ASC")) << answer;
    // An empty row below the question, then the message.
    const int question = FindRow("ALL RIGHT to proceed ?");
    // A row of 0 means the text was not found, and the rows below it could not be checked.
    ASSERT_NE(question, 0);
    EXPECT_EQ(Row(question + 1), "") << answer;
    EXPECT_EQ(Row(question + 2), std::string(30, ' ') + "Program CANCELLED !") << answer;
    EXPECT_EQ(Text(22, 30, 23), "Continue with any key !");
    // Quit adds the falling chirp of eight tones.
    if (answer[0] == 'n') {
      tonesAfterNo = terminal.tones().size();
    } else {
      EXPECT_EQ(terminal.tones().size(), tonesAfterNo + 8);
    }
  }
}

}  // namespace
}  // namespace lineforge::cleaning
