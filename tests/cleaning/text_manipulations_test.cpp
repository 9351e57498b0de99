#include "cleaning/text_manipulations.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/core_runs.hpp"
#include "support/manipulation_model.hpp"
#include "support/manipulation_options.hpp"
#include "support/temp_dir.hpp"

namespace lineforge::cleaning {
namespace {

using testing::ManipulationOptions;

using namespace std::string_literals;  // "\0" inside a literal needs the s suffix

// Runs one copy and returns what was written. The optional pointers receive the line numbers given
// to the progress callback and the count ManipulateText returned. The callback is passed even when
// shown is null, so it has to test the pointer itself.
std::string Copy(const testing::TempDir& dir, std::string_view input, const TextManipulationOptions& options,
                 std::size_t bufferSize, std::vector<std::int32_t>* shown = nullptr,
                 std::int32_t* lines = nullptr) {
  return testing::CopyThrough<files::ByteReader, files::ByteWriter>(dir, input, bufferSize, [&](auto& in, auto& out) {
    const std::int32_t count = ManipulateText(
        in, out, options, [&](std::int32_t line) { if (shown != nullptr) shown->push_back(line); }, bufferSize);
    if (lines != nullptr) *lines = count;
  });
}

// A copy as a failure shows it: a long one by its size and its end.
std::string Shown(const std::string& copy) {
  if (copy.size() <= 80) return ::testing::PrintToString(copy);
  return std::to_string(copy.size()) + " bytes ending " + ::testing::PrintToString(copy.substr(copy.size() - 16));
}

struct FrameCase {
  const char* what;
  TextManipulationOptions options;
  std::string input;
  std::string expected;  // the whole copy
  std::int32_t lines = -1;  // the lines counted, where a case says
};

TEST(ManipulateText, CopiesLineByLineWhereverTheBufferEnds) {
  const auto upper = ManipulationOptions(kUpperCaseMode);
  const auto lower = ManipulationOptions(kLowerCaseMode);
  const auto words = ManipulationOptions(kWordStartMode);
  const std::vector<FrameCase> cases = {
      {"an empty file: the end sign alone", upper, "", "\x1A"},
      {"lines end in CR LF, the end sign after them", upper, "ab\r\ncd\r\n", "AB\r\nCD\r\n\x1A"},
      {"a last line without its line end gets one", upper, "ab\r\ncd", "AB\r\nCD\r\n\x1A"},
      {"a CR alone ends a line", upper, "a\rb\r\r\n", "A\r\nB\r\n\r\n\x1A"},
      {"an LF alone is a character of the line", upper, "a\nb\r\n\n", "A\nB\r\n\n\r\n\x1A"},
      {"so is a CR after it", upper, "a\n\rb\r\n", "A\n\rB\r\n\x1A"},
      {"code 0 does not exist", upper, "a\0b\r\0\nc\0"s, "AB\r\nC\r\n\x1A"},
      {"code 26 ends the reading", upper, "ab\r\ncd\x1A" "ef\r\n", "AB\r\nCD\r\n\x1A"},
      {"right after a line end", upper, "ab\r\n\x1A" "cd", "AB\r\n\x1A"},
      {"at the very start", upper, "\x1A" "ab\r\n", "\x1A"},
      {"leading spaces, also on an empty line", ManipulationOptions(kUpperCaseMode, "", 5), "\r\nab\r\n",
       "     \r\n     AB\r\n\x1A"},
      {"trimmed: blanks only, tabs stay", ManipulationOptions(kUpperCaseMode, "t"), "  a b  \r\n\t x \t\r\n   \r\n",
       "A B\r\n\t X \t\r\n\r\n\x1A"},
      {"trimmed, then the leading spaces", ManipulationOptions(kLowerCaseMode, "t", 2), "   AB   \r\n",
       "  ab\r\n\x1A"},
      {"mode 3 starts afresh on each line", words, "one two\r\nthree", "One Two\r\nThree\r\n\x1A"},
      {"mode 3 across a lone LF: the LF is no word end", words, "ab\ncd\r\n", "Ab\ncd\r\n\x1A"},
      {"mode 4 on each line", ManipulationOptions(kPunctuationMode), "Text . Continue\r\nOK?  Yes\r\n",
       "Text. Continue\r\nOK? Yes\r\n\x1A"},
      {"mode 4 on the trimmed line: its end follows the last character", ManipulationOptions(kPunctuationMode, "t"),
       " Stop ( now )   \r\n", "Stop (now)\r\n\x1A"},
      {"two letters for one, at a buffer's end or not", ManipulationOptions(kUpperCaseMode, "sd"), "gr\x81n\r\n",
       "GRUEN\r\n\x1A"},
      // A buffer of whole CR LF lines that starts where the one before ended
      // in a lone LF: its first CR belongs to that line (buffers of 2 and of
      // 64 KiB put the boundary there).
      {"a CR LF after a lone LF, one line", upper, "a\n\r\nb", "A\n\r\nB\r\n\x1A", 1},
      {"after a lone LF at a 64 KiB boundary", lower, std::string(65534, 'A') + "\n\n\r\n",
       std::string(65534, 'a') + "\n\n\r\n\r\n\x1A", 1},
      {"one line of 64 KiB and more", upper, std::string(65535, 'a') + "\n\r\nb",
       std::string(65535, 'A') + "\n\r\nB\r\n\x1A", 1},
      {"after a lone LF and a code 0", lower, "A\n\0\r\nB\r\n"s, "a\n\r\nb\r\n\x1A", 1},
  };
  testing::ForEachCoreRun([&](std::size_t bufferSize) {
    testing::TempDir dir;
    for (const auto& c : cases) {
      std::int32_t lines = 0;
      const std::string copy = Copy(dir, c.input, c.options, bufferSize, nullptr, &lines);
      EXPECT_TRUE(copy == c.expected) << c.what << ": " << Shown(copy) << ", not " << Shown(c.expected);
      if (c.lines >= 0) {
        EXPECT_EQ(lines, c.lines) << c.what;
      }
    }
  });
}

TEST(ManipulateText, CountsEveryLineAsItBegins) {
  // Lines of every kind of ending, and a stretch of plain CR LF lines that
  // large buffers take at once.
  std::string input = "one\rtwo\r\n\nthree\n\r\r\n";
  // Three lines come before these 2000 and one after them: 3 + 2000 + 1 = 2004.
  for (int i = 0; i < 2000; ++i) input += "line\r\n";
  input += "last";
  std::vector<std::int32_t> expected;
  // "\nthree\n\r" is one line: a CR right after a lone LF belongs to it.
  for (std::int32_t line = 1; line <= 2004; ++line) expected.push_back(line);
  // Two modes, because the count must not depend on how the lines are changed.
  for (const int mode : {kUpperCaseMode, kWordStartMode}) {
    testing::ForEachCoreRun([&](std::size_t bufferSize) {
      testing::TempDir dir;
      std::vector<std::int32_t> shown;
      std::int32_t lines = 0;
      Copy(dir, input, ManipulationOptions(mode), bufferSize, &shown, &lines);
      EXPECT_EQ(lines, 2004);
      // The total alone would not notice a number skipped or shown twice; the list must be 1 to
      // 2004 in order.
      EXPECT_EQ(shown, expected);
    });
  }
}

// The lines of a text by the one line reader.
std::vector<std::string> LinesOf(const testing::TempDir& dir, std::string_view input) {
  dir.Write("REFERENCE.TXT", input);
  return testing::LinesOfFile("REFERENCE.TXT");
}

// Random text of plain lines ending in CR LF, and with `noisy` now and
// then a lone CR or LF, a code 0 or an end sign.
std::string RandomText(std::mt19937& random, bool noisy) {
  static const std::string kCharacters = "abcXYZ \t .,;:!?()[]'-09\x84\x8E\x81\xA0\x82\x83";
  std::string text;
  const std::size_t length = random() % 600;
  while (text.size() < length) {
    const auto roll = random() % 100;
    if (roll < 8) {
      text += "\r\n";
    } else if (roll < 20) {
      text.append(1 + random() % 4, ' ');
    } else if (roll == 20 && noisy) {
      // CR and LF stand in the literal twice, code 0 and code 26 once, so line ends are the
      // commoner noise. Without noisy, a roll of 20 falls through to the ordinary characters.
      text += "\r\n\n\r\0\x1A"s[random() % 6];
    } else {
      text += kCharacters[random() % kCharacters.size()];
    }
  }
  return text;
}

TEST(ManipulateText, AgreesWithTheLineReaderOnRandomText) {
  const std::vector<TextManipulationOptions> optionSets = {
      ManipulationOptions(kLowerCaseMode),          ManipulationOptions(kLowerCaseMode, "sd", 3),
      ManipulationOptions(kUpperCaseMode, "s"),     ManipulationOptions(kUpperCaseMode, "sdat"),
      ManipulationOptions(kWordStartMode, "w"),     ManipulationOptions(kWordStartMode, "sfdat", 1),
      ManipulationOptions(kPunctuationMode),        ManipulationOptions(kPunctuationMode, "smt"),
  };
  std::mt19937 random(2024);
  testing::TempDir dir;
  for (int round = 0; round < 40; ++round) {
    const std::string input = RandomText(random, round % 2 == 1);
    const std::vector<std::string> lines = LinesOf(dir, input);
    for (std::size_t set = 0; set < optionSets.size(); ++set) {
      const std::string expected = testing::ManipulatedLines(lines, optionSets[set]);
      for (const std::size_t bufferSize : {std::size_t{1}, std::size_t{7}, std::size_t{64}, kTextChunkSize}) {
        ASSERT_EQ(Copy(dir, input, optionSets[set], bufferSize), expected)
            << "options " << set << ", buffer " << bufferSize << ", input " << ::testing::PrintToString(input);
      }
    }
  }
}

// A line as long as the file goes through in pieces; runs of blanks longer
// than any buffer are trimmed or shrunk all the same.
TEST(ManipulateText, ALineLongerThanTheBuffers) {
  testing::TempDir dir;
  const std::string blanks(300'000, ' ');
  // Only the first and last runs are outer blanks. The lone LF is text and ends the trimmed line,
  // so it stays while the blanks after it go.
  const std::string input = blanks + "a." + blanks + "b\n" + blanks;
  // Whether a run of blanks is the end of the line is known only when something follows it. Each
  // run here spans more than 73 buffers of 4096 bytes, so that decision must hold across many
  // refills: the middle run comes out in full, the last one not at all.
  EXPECT_EQ(Copy(dir, input, ManipulationOptions(kUpperCaseMode, "t"), 4096), "A." + blanks + "B\n\r\n\x1A");
  // The letter is two blanks from the period: it stays small.
  EXPECT_EQ(Copy(dir, input, ManipulationOptions(kPunctuationMode, "t"), 4096), "a. b\n\r\n\x1A");
  // Without trimming all three runs must come out at full length, and b still counts as a word
  // start after its run.
  EXPECT_EQ(Copy(dir, input, ManipulationOptions(kWordStartMode), 4096),
            blanks + "A." + blanks + "B\n" + blanks + "\r\n\x1A");
}

}  // namespace
}  // namespace lineforge::cleaning
