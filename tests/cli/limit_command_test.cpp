// lineforge limit and the consecutive-character limiter's dialogue write the
// same copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cleaning/text_manipulations.hpp"
#include "support/same_copy.hpp"

namespace lineforge::cli {
namespace {

// Runs of every length up to past the highest limit, of letters, blanks,
// end signs and line ends; equal bytes on both sides of a line end; a run
// of zero bytes; an end sign last.
std::string Runs() {
  std::string bytes = "aaaaab--bbb  x\r\n\r\n\r\nx     y\x1A\x1A\x1A" "z";
  for (int run = 1; run <= 120; run += run < 10 ? 1 : 37) bytes += std::string(static_cast<std::size_t>(run), 'a') + " ";
  bytes += std::string(300, '\0') + "a\r\na" + std::string(150, ' ') + "\xff\xff\xff\x1A";
  return bytes;
}

class LimitCommandTest : public testing::SameCopyTest {};

TEST_F(LimitCommandTest, TheDialogueAndTheCommandLineWriteTheSameCopy) {
  dir.Write("TEXT.TXT", Runs());
  struct Case {
    const char* what;
    // The maximum; yes for all characters, or no, the code and the mark;
    // one blank; code 26 as CR LF.
    std::string keys;
    std::vector<std::string> options;
  };
  for (const Case& c : std::vector<Case>{
           {"every character at most twice", "2\r" "y" "n" "n", {"--max", "2"}},
           {"every character once (nothing typed), one blank, code 26 as CR LF", "\r" "y" "y" "y",
            {"--one-blank", "--eof-to-line-end"}},
           {"every character at most 99 times", "99\r" "y" "n" "n", {"--max=99", "--no-one-blank"}},
           {"one code, its removals marked", "2\r" "n" "97\r" "42\r" "n" "n", {"--max=2", "--code=97", "--mark=42"}},
           {"blanks at most three, no mark (nothing typed), one blank", "3\r" "n" "32\r" "\r" "y" "n",
            {"--max=3", "--code", "32", "--one-blank"}},
           {"code 26 once, marked by 255, as CR LF", "1\r" "n" "26\r" "255\r" "n" "y",
            {"--max=1", "--code=26", "--mark=255", "--eof-to-line-end"}},
           {"code 255 at most five times, mark 0", "5\r" "n" "255\r" "0\r" "n" "n", {"--max=5", "--code=255", "--mark=0"}},
       }) {
    SCOPED_TRACE(c.what);
    ExpectSameCopy("5" + c.keys + testing::FileChoiceKeys("text.txt", "dialog.txt") + "y" "k",
                   cleaning::TextManipulations, "limit", c.options);
  }
}

TEST(LimitCommand, RefusesWhatTheDialogueWouldNotAskOrWouldCorrect) {
  const testing::TempDir dir;
  dir.Write("TEXT.TXT", "aaa\r\n");
  struct Case {
    std::vector<std::string> options;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {{"--max=0"}, "--max: 0 is out of range; it takes 1 to 99"},
           {{"--max=100"}, "--max: 100 is out of range; it takes 1 to 99"},
           // The dialogue ends at once on these.
           {{"--code=0"}, "--code: 0 is out of range; it takes 1 to 255"},
           {{"--code=256"}, "--code: 256 is out of range; it takes 1 to 255"},
           {{"--code=97", "--mark=256"}, "--mark: 256 is out of range; it takes 0 to 255"},
           {{"--mark=42"}, "--mark needs --code"},
           {{"--utf8"}, "--utf8: limit reads bytes, not text"},
           {{"--lf"}, "--lf: limit writes no text lines"},
       }) {
    testing::ExpectRefused("limit", c.options, c.error);
  }
}

}  // namespace
}  // namespace lineforge::cli
