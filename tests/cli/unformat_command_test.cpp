// lineforge unformat and the unformat dialogue write the same copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reformat/unformat.hpp"
#include "support/same_copy.hpp"

namespace lineforge::cli {
namespace {

// Every option changes something here: blanks at both ends, hyphens, tab
// signs, the paragraph sign, control codes before and from position 3,
// short and empty lines, an LF inside a line, a last line without line end.
constexpr std::string_view kText =
    "   indented\x14par-\r\n"
    "\tx\x01y  \r\n"
    "  two  words  \r\n"
    "\r\n"
    "a\r\n"
    "\x0c\r\n"
    "ab\x0b" "cd\x14" "ef\tgh - \r\n"
    "in\nside\r\n"
    "     five\r\n"
    "last-";

class UnformatCommandTest : public testing::SameCopyTest {};

TEST_F(UnformatCommandTest, TheDialogueAndTheCommandLineWriteTheSameCopy) {
  dir.Write("TEXT.TXT", kText);
  struct Case {
    const char* what;
    std::string keys;  // the option dialogue, up to "ALL RIGHT to proceed"
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {"the default values", "v", {}},
      {"own settings that are the default values",
       "P" "e" "y" "y" "y" "y" "r" "1\r" "y" "y",
       {"--paragraph-sign", "eliminate", "--leading-blanks=all", "--trim-trailing", "--remove-hyphens",
        "--add-space", "--tabs", "replace", "--tab-blanks", "1", "--remove-low-codes"}},
      {"paragraph sign as line end, two leading blanks, trailing blanks kept, tabs as three",
       "P" "R" "n" "2\r" "n" "y" "R" "3\r" "y" "y",
       {"--paragraph-sign=replace", "--leading-blanks=2", "--no-trim-trailing", "--tab-blanks=3"}},
      {"everything left as it is",
       "P" "u" "y" "y" "n" "n" "u" "n" "y",
       {"--paragraph-sign=unchanged", "--no-remove-hyphens", "--no-add-space", "--tabs=unchanged",
        "--no-remove-low-codes"}},
      {"no leading blanks removed, tabs removed, control codes kept",
       "P" "e" "n" "0\r" "y" "y" "r" "0\r" "n" "y",
       {"--leading-blanks", "0", "--tab-blanks", "0", "--no-remove-low-codes"}},
      {"at most 999 leading blanks and 80 blanks a tab",
       "P" "x" "n" "999\r" "y" "n" "r" "80\r" "y" "y",
       {"--paragraph-sign=unchanged", "--leading-blanks=999", "--no-remove-hyphens", "--tab-blanks=80"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSameCopy(c.keys + testing::FileChoiceKeys("text.txt", "dialog.txt") + "y" "k", reformat::Unformat,
                   "unformat", c.options);
  }
}

// What the dialogue never asks for is refused, not quietly dropped.
TEST(UnformatCommand, RefusesOptionsTheDialogueWouldNotAsk) {
  const testing::TempDir dir;
  dir.Write("TEXT.TXT", kText);
  for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
           {"--add-space", "--no-trim-trailing"},
           {"--add-space", "--leading-blanks=3"},
           {"--tabs=unchanged", "--tab-blanks=2"},
           {"--tab-blanks=81"},
           {"--paragraph-sign=keep"},
       }) {
    EXPECT_EQ(testing::RunModule("unformat", options).status, 2) << options[0];
    EXPECT_FALSE(dir.Exists("CLI.TXT"));
  }
}

}  // namespace
}  // namespace lineforge::cli
