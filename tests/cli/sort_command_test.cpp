// lineforge sort and the sort-lines dialogue write the same copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "support/same_copy.hpp"
#include "words/text_file_sorter.hpp"

namespace lineforge::cli {
namespace {

// Blanks and codes in front, blanks behind, lines without text, letters in
// both cases (equal when case is folded), codes from 128 up, an LF inside
// a line and one at the end of the last, text behind a code 26; and enough
// lines in descending order that the sort takes more than one pass.
std::string Unsorted() {
  std::string text =
      "  \t banana  \r\n"
      "Banana\r\n"
      "\r\n"
      "   \r\n"
      "\x01\x02" "apple\t\r\n"
      "APPLE\r\n"
      "\x84pfel\r\n"
      "in\nside\r\n"
      "Zebra \r\n";
  for (int i = 70; i > 0; --i) text += (i % 2 == 0 ? "line " : "LINE ") + std::to_string(i % 10) + "\r\n";
  return text + "last\n\x1A" "gone\r\n";
}

class SortCommandTest : public testing::SameCopyTest {};

TEST_F(SortCommandTest, TheDialogueAndTheCommandLineWriteTheSameCopy) {
  dir.Write("TEXT.TXT", Unsorted());
  struct Case {
    const char* what;
    std::string keys;  // after "ALL RIGHT to proceed"
    std::vector<std::string> options;
  };
  for (const Case& c : std::vector<Case>{
           {"sorted, a to z as A to Z", "y" "n" "k", {}},
           {"sorted by the codes as they are", "y" "y" "k", {"--case"}},
           {"the same, the options spelled out", "y" "n" "k", {"--sort", "--no-case"}},
           {"cleaned, not sorted", "n", {"--no-sort"}},
       }) {
    SCOPED_TRACE(c.what);
    ExpectSameCopy(testing::FileChoiceKeys("text.txt", "dialog.txt") + "y" + c.keys, words::TextFileSorter, "sort",
                   c.options);
  }
  // The sorter's work files are gone.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"CLI.TXT", "DIALOG.TXT", "TEXT.TXT"}));
}

TEST(SortCommand, StandardStreamsUtf8AndRefusals) {
  const testing::TempDir dir;
  dir.Write("TEXT.TXT", Unsorted());
  ASSERT_EQ(testing::RunModule("sort", {}, "TEXT.TXT", "SORTED.TXT").status, 0);
  const std::string sorted = dir.Read("SORTED.TXT");

  const auto piped = testing::RunCommandLine({"sort", "-"}, Unsorted());
  EXPECT_EQ(piped.status, 0) << piped.error;
  EXPECT_EQ(piped.output, sorted);

  // The UTF-8 text sorts by its code page 437 codes, and comes back as UTF-8.
  dir.Write("TEXT8.TXT", platform::Utf8FromCp437(Unsorted()));
  const auto utf8 = testing::RunCommandLine({"sort", "--utf8", "--lf", "TEXT8.TXT"});
  EXPECT_EQ(utf8.status, 0) << utf8.error;
  std::string expected = platform::Utf8FromCp437(sorted);
  for (std::size_t at; (at = expected.find("\r\n")) != std::string::npos;) expected.erase(at, 1);
  EXPECT_EQ(utf8.output, expected);

  const auto refused = testing::RunCommandLine({"sort", "--no-sort", "--case", "TEXT.TXT"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.error,
            "lineforge: sort: --case needs --sort\nUsage: lineforge sort [OPTION...] ORIGINAL [NEWCOPY]\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"SORTED.TXT", "TEXT.TXT", "TEXT8.TXT"}));
}

}  // namespace
}  // namespace lineforge::cli
