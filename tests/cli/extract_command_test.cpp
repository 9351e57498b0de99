// lineforge extract and the readable-text extractor's dialogue write the
// same copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cleaning/text_manipulations.hpp"
#include "support/same_copy.hpp"

namespace lineforge::cli {
namespace {

using namespace std::string_literals;

// Words of every length between signs, blanks and control codes; accented
// letters and ß; line ends; end signs inside; bytes with the high bit set
// that are letters once it is cleared; a short last word.
std::string Binaryish() {
  std::string bytes = "The cat sat.  I am OK now\r\ndon't e-mail (home) a+b=c {x} [yes]! | ~\x7f\r\n";
  bytes += "\x01\x02" "header\x00\x00" "\x82" "cole na\xe1" "e\x84pfel\x1A" "tail\x1A\x1A"s;
  bytes += "\xc8\xe5\xec\xec\xef world\x0c" "form\tfeed   spaced    out\r\n\r\nzz";
  return bytes;
}

class ExtractCommandTest : public testing::SameCopyTest {};

TEST_F(ExtractCommandTest, TheDialogueAndTheCommandLineWriteTheSameCopy) {
  dir.Write("TEXT.TXT", Binaryish());
  struct Case {
    const char* what;
    // From "ACCEPT DEFAULT values" on: signs, special characters, the
    // minimum length (one key), one blank, line ends, code 26 (and CR LF
    // for it), the high bit (without special characters).
    std::string keys;
    bool endSign;
    std::vector<std::string> options;
  };
  for (const Case& c : std::vector<Case>{
           {"the default values", "y", true, {}},
           {"the default values, no end sign", "y", false, {"--no-end-sign"}},
           {"the default values answered one by one (a blank is the advised 3)", "n" "n" "n" " " "y" "n" "y" "n", true,
            {"--no-accept-signs", "--min-length=3", "--one-blank", "--drop-eof", "--no-wordstar-to-ascii"}},
           {"signs, words of five, blanks as they were, line ends kept, code 26 as CR LF",
            "n" "y" "n" "5" "n" "y" "n" "y" "n", true,
            {"--accept-signs", "--min-length", "5", "--no-one-blank", "--retain-line-ends", "--no-drop-eof",
             "--eof-to-line-end"}},
           {"special characters, words of two, code 26 kept", "n" "n" "y" "2" "y" "n" "n" "n", false,
            {"--accept-special", "--min-length=2", "--no-drop-eof", "--no-end-sign"}},
           {"the high bit cleared", "n" "n" "n" "3" "y" "n" "y" "y", true, {"--wordstar-to-ascii"}},
           {"words of nine", "n" "y" "n" "9" "y" "y" "y" "n", true,
            {"--accept-signs", "--min-length=9", "--retain-line-ends"}},
       }) {
    SCOPED_TRACE(c.what);
    ExpectSameCopy("7" + c.keys + testing::FileChoiceKeys("text.txt", "dialog.txt") + "y" + (c.endSign ? "y" : "n") +
                       "k",
                   cleaning::TextManipulations, "extract", c.options);
  }
}

// A byte module whose copy is a line of words: --lf applies, --utf8 does not.
TEST(ExtractCommand, WritesLinesOfBytes) {
  const testing::TempDir dir;
  dir.Write("TEXT.TXT", "one two\r\nsix");
  const auto result = testing::RunModule("extract", {"--lf"}, "TEXT.TXT", "-");
  EXPECT_EQ(result.status, 0) << result.error;
  EXPECT_EQ(result.output, " one two six\n\x1A");
}

TEST(ExtractCommand, RefusesWhatTheDialogueWouldNotAskOrWouldCorrect) {
  const testing::TempDir dir;
  dir.Write("TEXT.TXT", "one two\r\n");
  struct Case {
    std::vector<std::string> options;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {{"--min-length=1"}, "--min-length: 1 is out of range; it takes 2 to 9"},
           {{"--min-length=10"}, "--min-length: 10 is out of range; it takes 2 to 9"},
           {{"--eof-to-line-end"}, "--eof-to-line-end needs --no-drop-eof"},
           {{"--accept-special", "--wordstar-to-ascii"}, "--wordstar-to-ascii cannot go with --accept-special"},
           {{"--utf8"}, "--utf8: extract reads bytes, not text"},
       }) {
    testing::ExpectRefused("extract", c.options, c.error);
  }
}

}  // namespace
}  // namespace lineforge::cli
