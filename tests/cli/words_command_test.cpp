// lineforge words and the word-list dialogue write the same listing file
// and keep the same word list; the statistics on standard error are the
// dialogue's.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program_on_a_pipe.hpp"
#include "support/same_copy.hpp"
#include "words/word_list.hpp"

namespace lineforge::cli {
namespace {

namespace fs = std::filesystem;

// Words in both cases and repeated, hyphens inside words and at line ends
// (one before blanks on the next line), special characters, a word of more
// than 30 letters, empty lines, pages ended by form feeds, text between two
// markers (#), words of the negative list, bytes with the top bit set (a
// WordStar text), a code 26 with words behind it.
std::string Words() {
  return "The quick brown Fox jumps over the lazy dog; the DOG sleeps.\r\n"
         "A well-known fox runs-\r\n"
         "   away quickly, quite quietly.\r\n"
         "\r\n"
         "M\x81ller and Stra\xE1" "e: \x84pfel, \x8E" "pfel, Abc, abc, Quality.\r\n"
         "Antidisestablishmentarianismuslongerthanthirty and more\r\n"
         "\x0C" "Second page: #hidden words here# visible again, fox.\r\n"
         "\r\n"
         "\r\n"
         "stop words: AND the OF\r\n"
         "\xC4\xE5\xF2\xE4 \xF7\xEF\xF2\xE4" "s\r\n"
         "\x0C" "Third page of the dog.\r\n"
         "end\x1A" "after the end sign: behind\r\n";
}

// The dialogue's keys after its option questions: the ORIGINAL, PROCEED,
// no viewer, the listing into DIALOG.TXT, no printer, the key after the
// outputs, and the word list kept.
std::string KeysAfterOptions() {
  return std::string("n" "text.txt\r") + "y" + "n" + "y" + "dialog.txt\r" "y" + "y" + "n" + "k" + "n";
}

class WordsCommandTest : public testing::SameCopyTest {
 protected:
  void SetUp() override {
    dir.Write("TEXT.TXT", Words());
    dir.Write("STOP.LST", "and\r\n  THE  \r\nof\r\nquality\r\n");
  }
};

TEST_F(WordsCommandTest, TheDialogueAndTheCommandLineWriteTheSameListingAndWordList) {
  struct Case {
    const char* what;
    std::string keys;  // the option questions
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {"the default answers (a blank for the minimum length)", "a" "n" "n" "n" "n" " " "n" "n" "y" "y" "n" "n" "n", {}},
      {"hyphens joined, end signs removed, special characters, one letter, case, no numbers",
       "a" "y" "y" "n" "y" "1" "n" "y" "n" "n" "n",
       {"--reunite-hyphens", "--remove-end-signs", "--special-characters", "--minimum-length=1", "--case",
        "--no-line-numbers"}},
      {"words starting with qu, fixed pages of 60 lines without empty lines, text between markers left out",
       "a" "n" "n" "n" "n" "2" "y" "qu\r" "n" "n" "y" "n" "y" "y" "60\r" "y" "35\r" "n",
       {"--minimum-length", "2", "--select", "qu", "--no-anywhere", "--no-number-empty-lines", "--page-numbers",
        "--lines-per-page", "60", "--exclusion-marker", "35"}},
      {"a binary file as WordStar, pages ended by form feeds, the negative list",
       "b" "y" "4" "n" "n" "y" "y" "y" "n" "12\r" "n" "y" "stop.lst\r" "y",
       {"--kind=binary", "--wordstar", "--minimum-length=4", "--page-numbers", "--no-fixed-pages",
        "--end-of-page=12", "--negative-list=STOP.LST"}},
      {"words containing Ab, case distinguished, special characters, the negative list by case",
       "a" "n" "n" "n" "y" "3" "y" "Ab\r" "y" "y" "y" "y" "n" "n" "y" "stop.lst\r" "y",
       {"--special-characters", "--select=Ab", "--case", "--negative-list", "STOP.LST"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--no-statistics", "--keep-word-list", "KEPT.LST"});
    ExpectSameCopy(c.keys + KeysAfterOptions(), words::WordLister, "words", options);
    EXPECT_EQ(dir.Read("KEPT.LST"), dir.Read("WORDLIST.ASC"));
    fs::remove(dir.path() / "WORDLIST.ASC");
  }
  // Nothing else is left behind: no word list, count file or sorter's file.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"CLI.TXT", "DIALOG.TXT", "KEPT.LST", "STOP.LST", "TEXT.TXT"}));
}

// The rows of the statistics screen and the summary after the counting,
// as standard error shows them.
TEST_F(WordsCommandTest, TheStatisticsAreTheDialogues) {
  // As many rows as fit above the question on row 24.
  const std::string options = "a" "n" "n" "n" "n" "2" "y" "qu\r" "y" "n" "y" "y" "n" "n" "y" "stop.lst\r" "y";
  terminal.Type(options + "n" "text.txt\r");
  ASSERT_TRUE(RunUntilScriptEnds([&] { words::WordLister(session); }));  // at PROCEED
  std::vector<std::string> shown;
  for (int row = 3; row <= 23; ++row) shown.push_back(Row(row));

  terminal.Type(options + "n" "text.txt\r" "y");
  ASSERT_TRUE(RunUntilScriptEnds([&] { words::WordLister(session); }));  // at the viewer's question
  const int summary = FindRow("Out of");
  ASSERT_GT(summary, 0);

  const auto result = testing::RunModule(
      "words", {"--minimum-length=2", "--select=qu", "--negative-list=STOP.LST"});
  ASSERT_EQ(result.status, 0) << result.error;
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = result.error.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(result.error.substr(at, end - at));
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), Row(summary));
  lines.pop_back();
  // Below the statistics the screen is empty down to the question on row 24.
  ASSERT_LE(lines.size(), shown.size());
  EXPECT_EQ(lines, std::vector<std::string>(shown.begin(), shown.begin() + static_cast<long>(lines.size())));
  EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(lines.size()), shown.end()),
            std::vector<std::string>(shown.size() - lines.size()));
  EXPECT_EQ(lines.front(), "              STATISTICS of the WORDS found in file <TEXT.TXT>");
}

TEST(WordsCommand, RefusalsAndFailuresLeaveNothing) {
  const testing::TempDir dir;
  dir.Write("TEXT.TXT", Words());
  dir.Write("CLI.TXT", "the old listing");
  dir.Write("DIGITS.TXT", "12 345 6\r\n");
  const std::string usage = "Usage: lineforge words [OPTION...] ORIGINAL [NEWCOPY]\n";
  struct Case {
    std::vector<std::string> options;
    std::string original;
    int status;
    std::string error;  // after "lineforge: words: "
  };
  for (const Case& c : std::vector<Case>{
           {{"--kind=binary", "--minimum-length=2"}, "TEXT.TXT", 2,
            "--minimum-length: 2 is out of range for --kind binary; it takes 3 to 8\n" + usage},
           {{"--minimum-length=9"}, "TEXT.TXT", 2, "--minimum-length: 9 is out of range; it takes 1 to 8\n" + usage},
           {{"--kind=binary", "--reunite-hyphens"}, "TEXT.TXT", 2, "--reunite-hyphens needs --kind text\n" + usage},
           {{"--kind=binary", "--no-remove-end-signs"}, "TEXT.TXT", 2, "--remove-end-signs needs --kind text\n" + usage},
           {{"--wordstar", "--special-characters"}, "TEXT.TXT", 2, "--special-characters needs --no-wordstar\n" + usage},
           {{"--anywhere"}, "TEXT.TXT", 2, "--anywhere needs --select\n" + usage},
           {{"--select=a-b"}, "TEXT.TXT", 2,
            "--select: 'a-b' holds characters that no word holds (only a to z and A to Z, and with "
            "--special-characters the codes 128 to 168 and 225)\n" + usage},
           {{"--select=\xC3\x84pfel"}, "TEXT.TXT", 2,
            "--select: '\xC3\x84pfel' holds characters that no word holds (only a to z and A to Z, and with "
            "--special-characters the codes 128 to 168 and 225)\n" + usage},
           {{"--select=abcdefghi"}, "TEXT.TXT", 2, "--select: takes 1 to 8 characters, not 9\n" + usage},
           {{"--no-line-numbers", "--page-numbers"}, "TEXT.TXT", 2, "--page-numbers needs --line-numbers\n" + usage},
           {{"--no-line-numbers", "--no-number-empty-lines"}, "TEXT.TXT", 2,
            "--number-empty-lines needs --line-numbers\n" + usage},
           {{"--lines-per-page=60"}, "TEXT.TXT", 2, "--lines-per-page needs --page-numbers and --fixed-pages\n" + usage},
           {{"--page-numbers", "--end-of-page=12"}, "TEXT.TXT", 2,
            "--end-of-page needs --page-numbers and --no-fixed-pages\n" + usage},
           {{"--page-numbers", "--lines-per-page=9"}, "TEXT.TXT", 2,
            "--lines-per-page: 9 is out of range; it takes 10 to 999\n" + usage},
           {{"--keep-word-list=TEXT.TXT"}, "TEXT.TXT", 2, "--keep-word-list is the ORIGINAL itself: TEXT.TXT\n" + usage},
           {{"--keep-word-list=./CLI.TXT"}, "TEXT.TXT", 2, "--keep-word-list is NEWCOPY: ./CLI.TXT\n" + usage},
           {{"--negative-list=CLI.TXT"}, "TEXT.TXT", 2, "--negative-list is a file the run writes: CLI.TXT\n" + usage},
           {{"--negative-list=none.lst"}, "TEXT.TXT", 1, "cannot open (error 53, file not found): none.lst\n"},
           {{"--keep-word-list=KEPT.LST"}, "DIGITS.TXT", 1, "NO SUCH WORDS HAVE BEEN FOUND: DIGITS.TXT\n"},
       }) {
    SCOPED_TRACE(c.error);
    const auto result = testing::RunModule("words", c.options, c.original);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.error, "lineforge: words: " + c.error);
  }
  EXPECT_EQ(dir.Read("CLI.TXT"), "the old listing");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"CLI.TXT", "DIGITS.TXT", "TEXT.TXT"}));
}

// The real program, reading a pipe that stays open, is ended by a signal
// while it writes the word list (a work file, or the word list to keep in
// the making): nothing of the run is left.
TEST(WordsCommand, ASignalLeavesNoWorkFile) {
  const testing::TempDir dir;
  dir.Write("CLI.TXT", "the old listing");
  for (const auto& [signal, kept] : {std::pair{SIGTERM, true}, std::pair{SIGINT, false}}) {
    SCOPED_TRACE(signal);
    std::vector<std::string> arguments = {"words", "-", "CLI.TXT"};
    if (kept) arguments.insert(arguments.begin() + 1, "--keep-word-list=KEPT.LST");
    testing::ProgramOnAPipe program(LINEFORGE_PROGRAM, arguments);
    ASSERT_TRUE(program.Write("some words\r\n"));
    ASSERT_TRUE(testing::WaitUntil([&] {
      for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (entry.path().filename().string().starts_with(kept ? ".KEPT.LST." : "WORDLIST.")) return true;
      }
      return false;
    }));

    const int status = program.EndBy(signal);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"CLI.TXT"}));
    EXPECT_EQ(dir.Read("CLI.TXT"), "the old listing");
  }
}

}  // namespace
}  // namespace lineforge::cli
