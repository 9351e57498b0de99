/*
 * These tests run the letter-case conversion against tables of exact results, then against random
 * lines, and last on whole buffers of lines. The tables go through one helper that picks the
 * function from the mode and gives it options built from a string of option letters. The random
 * test checks a property of the results instead of exact text. For whole buffers, ByteForByte must
 * first give a translation for the options, and TranslateWholeLines then applies it; its result is
 * compared with the line functions, which serve as the reference.
 */
#include "cleaning/case_conversion.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.hpp"
#include "support/core_runs.hpp"
#include "support/manipulation_options.hpp"

namespace lineforge::cleaning {
namespace {

using testing::ManipulationOptions;

struct LineCase {
  const char* what;
  std::string_view letters;  // the options, as in support/manipulation_options.hpp
  std::string_view line;
  std::string_view expected;
};

// WordStartLine serves both the word-start and the lower-case mode and learns from the options
// which one is meant; kUpperCaseMode alone goes to UpperCaseLine. EXPECT_EQ lets the remaining
// rows run after a failure, and the row's text tells which one failed.
void ExpectLines(int mode, const std::vector<LineCase>& cases) {
  for (const auto& c : cases) {
    const auto options = ManipulationOptions(mode, c.letters);
    const std::string result = mode == kUpperCaseMode ? UpperCaseLine(c.line, options) : WordStartLine(c.line, options);
    EXPECT_EQ(result, c.expected) << c.what;
  }
}

// The pairs of rows for "ábc" show what "s" changes. Code page 437 has no capital for á, so with
// "s" the letter uses up the word start and stays small, while without it the letter is passed
// over and the b becomes the capital. In the last row é has a capital and keeps its accent, but î
// has none and "a" turns it into a plain I.
TEST(WordStartLine, CapitalsAtWordStarts) {
  ExpectLines(kWordStartMode, {
      {"an apostrophe starts a word", "", "don't", "Don'T"},
      {"so does a hyphen", "", "well-known", "Well-Known"},
      {"and a period", "", "e.g.", "E.G."},
      {"the other letters become small", "", "mcDONALD", "Mcdonald"},
      {"a digit leaves the start to the next letter", "", "3rd", "3Rd"},
      {"so does a bracket", "", "see (note", "See (Note"},
      {"a sign does not start a word", "", "a+b x/y", "A+b X/y"},
      {"a tab does", "", "ab\tcd", "Ab\tCd"},
      {"leading blanks", "", "  two words", "  Two Words"},
      {"one character", "", "x", "X"},
      {"accented letters pass without the special characters", "", "élan"_cp437, "éLan"_cp437},
      {"signs start words", "w", "a+b x/y [z] 3rd", "A+B X/Y [Z] 3Rd"},
      {"a tab does not, with the signs", "w", "ab\tcd", "Ab\tcd"},
      {"an accented first letter is the word's start", "s", "élan"_cp437, "Élan"_cp437},
      {"accents inside words stay", "s", "ñandú"_cp437, "Ñandú"_cp437},
      {"a special code at a word start takes the start", "s", "ábc"_cp437, "ábc"_cp437},
      {"without the special characters it does not", "", "ábc"_cp437, "áBc"_cp437},
      {"accented capitals inside words become small", "s", "GRÜN"_cp437, "Grün"_cp437},
      {"umlauts to two letters at word starts and inside", "sfd", "österreich ÄRGER grün"_cp437,
       "Oesterreich Aerger Gruen"},
      {"umlauts to two letters at word starts only", "sf", "ärger grün"_cp437, "Aerger Grün"_cp437},
      {"plain capitals at word starts", "sa", "école îles"_cp437, "École Iles"_cp437},
  });
}

// The letter "d" acts on umlauts and leaves other accents alone: with "sd" GRÜN becomes gruen, one
// byte longer, but CôTÉ becomes côté.
TEST(WordStartLine, ModeOneLowersEveryLetter) {
  ExpectLines(kLowerCaseMode, {
      {"A to Z", "", "Don'T SHOUT", "don't shout"},
      {"accented capitals pass without the special characters", "", "ÄRGER"_cp437, "Ärger"_cp437},
      {"accented capitals", "s", "ÄÖÜ ÆÉÇÑÅ"_cp437, "äöü æéçñå"_cp437},
      {"umlauts to two letters", "sd", "GRÜN"_cp437, "gruen"},
      {"accents stay", "sd", "CôTÉ"_cp437, "côté"_cp437},
  });
}

// With "sda" the ü grows to UE, à and ô fall back to plain A and O because they have no capital in
// the code page, and é becomes É. Without "a", as in the row for "s", â stays small.
TEST(UpperCaseLine, EveryLetterACapital) {
  ExpectLines(kUpperCaseMode, {
      {"a to z", "", "Hello, world 42", "HELLO, WORLD 42"},
      {"accented letters pass without the special characters", "", "ä"_cp437, "ä"_cp437},
      {"umlauts and accents", "sda", "Müller à côté"_cp437, "MUELLER A COTÉ"_cp437},
      {"small to capital only", "s", "ä â ñ"_cp437, "Ä â Ñ"_cp437},
      {"capital umlauts to two letters too", "sd", "Ärger"_cp437, "AERGER"},
  });
}

// Every combination of the options on random lines: mode 1 never gives a
// capital, mode 2 never a small letter.
TEST(CaseModes, NeverTurnALetterTheWrongWay) {
  // These are the letters that exist in both cases in code page 437. Accented letters with no
  // capital, such as â, are left out because they may rightly stay small in upper-case mode.
  const std::string_view smallSpecials = "æéçñåäüö"_cp437;
  const std::string_view capitalSpecials = "ÆÉÇÑÅÄÜÖ"_cp437;
  std::string alphabet = "aZz' -.\t+0";
  for (int code = 128; code < 256; ++code) alphabet += static_cast<char>(code);
  // The fixed seed gives the same lines on each run, so a failure can be repeated.
  std::mt19937 random(19);
  for (int combination = 0; combination < 32; ++combination) {
    std::string letters;
    for (std::size_t bit = 0; bit < 5; ++bit) {
      // Each bit stands for one option letter: combination 5 has bits 0 and 2 set and gives "sf",
      // and combination 0 gives no options.
      if ((combination >> bit) & 1) letters += "sdfaw"[bit];
    }
    for (int i = 0; i < 20; ++i) {
      const std::string line = testing::RandomText(random, alphabet, 30);
      const std::string lower = WordStartLine(line, ManipulationOptions(kLowerCaseMode, letters));
      const std::string upper = UpperCaseLine(line, ManipulationOptions(kUpperCaseMode, letters));
      // Without "s" the special letters pass unchanged, so they may appear in either result and
      // only A to Z or a to z can be checked.
      const bool special = letters.find('s') != std::string::npos;
      for (const char c : lower) {
        EXPECT_FALSE(c >= 'A' && c <= 'Z') << letters << " " << line;
        if (special) {
          EXPECT_EQ(capitalSpecials.find(c), std::string_view::npos) << letters;
        }
      }
      for (const char c : upper) {
        EXPECT_FALSE(c >= 'a' && c <= 'z') << letters << " " << line;
        if (special) {
          EXPECT_EQ(smallSpecials.find(c), std::string_view::npos) << letters;
        }
      }
    }
  }
}

// ---- Whole buffers of lines at once ------------------------------------------------

TEST(TranslateWholeLines, OnlyLinesEndingInCrLf) {
  const auto translation = ByteForByte(ManipulationOptions(kUpperCaseMode, "s"));
  // The translation is dereferenced below, so the test has to stop here if there is none.
  ASSERT_TRUE(translation);
  testing::ForEachScanSet([&] {
    char to[64];
    // The result counts line ends, not pieces of text: "ef" has no line end, so the count is 2,
    // yet it is translated too, as the next check shows.
    EXPECT_EQ(TranslateWholeLines("ab\r\ncd\r\nef", *translation, to), 2U);
    EXPECT_EQ(std::string_view(to, 10), "AB\r\nCD\r\nEF");
    EXPECT_EQ(TranslateWholeLines("\r\n\r\n", *translation, to), 2U);
    // A buffer with any of these must be refused and left to another path. The zero needs an
    // explicit length of 5, or the string would end at "ab", and the literal after \x1A is split
    // because c and d would be read as more hex digits.
    const std::vector<std::pair<const char*, std::string>> irregular = {
        {"a CR alone", "ab\rcd"},
        {"an LF alone", "ab\ncd"},
        {"an LF first: the line end began before", "\nab"},
        {"a CR last: its LF may follow", "ab\r"},
        {"an LF before a CR", "ab\n\r\ncd"},
        {"a code 0", std::string("ab\0cd", 5)},
        {"a code 26", "ab\x1A" "cd"},
        {"nothing", ""},
    };
    for (const auto& [what, bytes] : irregular) EXPECT_FALSE(TranslateWholeLines(bytes, *translation, to)) << what;
  });
  EXPECT_FALSE(ByteForByte(ManipulationOptions(kUpperCaseMode, "sd"))) << "umlauts may become two letters";
  // A word-start result depends on the byte before the letter, so no table from one byte to one
  // byte can express it.
  EXPECT_FALSE(ByteForByte(ManipulationOptions(kWordStartMode)));
  EXPECT_TRUE(ByteForByte(ManipulationOptions(kUpperCaseMode, "d"))) << "umlauts stay without the special characters";
}

// A buffer of whole lines translated at once is the lines translated one by
// one, at every length (the blocks and what is left of them), in every set of
// the scan kit.
TEST(TranslateWholeLines, AsTheLinesOneByOne) {
  // The signs @ [ ` { are the direct neighbours of A, Z, a and z, so a range check that is off by
  // one shows up. The alphabet has no CR, LF, code 0 or code 26, which would make the buffer
  // irregular.
  std::string alphabet = "abyzABYZ09 .,@[`{";
  for (int code = 128; code < 256; code += 3) alphabet += static_cast<char>(code);
  std::mt19937 random(7);
  // None of these has "d" or "f", so no letter grows and a translation exists in both modes.
  for (const auto& letters : {"", "s", "sa"}) {
    for (const int mode : {kLowerCaseMode, kUpperCaseMode}) {
      const auto options = ManipulationOptions(mode, letters);
      const auto translation = ByteForByte(options);
      ASSERT_TRUE(translation);
      for (int i = 0; i < 40; ++i) {
        std::string bytes;
        std::string expected;
        std::size_t lines = 0;
        while (bytes.size() < static_cast<std::size_t>(i * 20)) {
          const std::string line = testing::RandomText(random, alphabet, random() % 90);
          bytes += line + "\r\n";
          expected += (mode == kUpperCaseMode ? UpperCaseLine(line, options) : WordStartLine(line, options)) + "\r\n";
          ++lines;
        }
        // The piece without a line end is translated but not counted in lines. Its length argument
        // starts at 1 because for i = 0 there is no line before it, and an empty buffer is
        // refused.
        std::string last = testing::RandomText(random, alphabet, 1 + random() % 5);
        bytes += last;
        expected += mode == kUpperCaseMode ? UpperCaseLine(last, options) : WordStartLine(last, options);
        testing::ForEachScanSet([&] {
          std::string to(bytes.size(), '\0');
          EXPECT_EQ(TranslateWholeLines(bytes, *translation, to.data()), lines);
          EXPECT_EQ(to, expected) << "mode " << mode << " " << letters;
        });
      }
    }
  }
}

}  // namespace
}  // namespace lineforge::cleaning
