// lineforge replace and the typed search-and-replace dialogue write the same
// copy.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.hpp"
#include "reformat/typed_replace.hpp"
#include "support/same_copy.hpp"

namespace lineforge::cli {
namespace {

// Hits that overlap, hits in every case, hits near the ends of lines and
// past position 9, a code 168, a letter above 127, a phrase broken over two
// lines, empty lines.
constexpr std::string_view kText =
    "abab cab\r\n"
    "\r\n"
    "AB\xA8 Word word WORD wOrD\r\n"
    "   ab at the start and ab further ab ab\r\n"
    "Gr\x84" "\xE1" "e an M\x84" "dchen \x84\x84\r\n"
    "a broken phr-\r\n"
    "ase here  \r\n"
    "aaa";

class ReplaceCommandTest : public testing::SameCopyTest {};

TEST_F(ReplaceCommandTest, TheDialogueAndTheCommandLineWriteTheSameCopy) {
  dir.Write("TEXT.TXT", kText);
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* what;
    Pairs pairs;  // code page 437, as typed
    // The questions after the pairs, from "Do GLOBAL SEARCH" on; verify is No.
    std::string questions;
    // What the command line needs for the same answers. After Y to the global search the two
    // positions are not asked; then follow next line, case, verify and the go-ahead. So n, 5, 3,
    // y, n, n, y becomes --first-position 5, --last-position=3 and --next-line.
    std::vector<std::string> options;
    // The dialogue takes two steps for this, through a file named unf; the command line does it in
    // one run with --unformat.
    bool unformat = false;
  };
  Pairs twelve;
  // Gives a to A! up to l to L!, twelve pairs, the most the command line takes.
  for (char c = 'a'; c < 'a' + 12; ++c) twelve.push_back({std::string(1, c), std::string(1, c - 'a' + 'A') + "!"});
  // A position left out on the command line has to mean what the dialogue is given here: 1 for the
  // first, 9999 for the last. The search string of 255 characters, the longest allowed, finds
  // nothing in the text, and aa then turns the last line aaa into ba. The halves phr- and ase
  // match phrase only if the text was unformatted before the search.
  const std::vector<Case> cases = {
      {"each hit consumes its text", {{"ab", "X"}, {"b", "Y"}}, "y" "n" "n" "n" "y", {}},
      {"a replacement is never searched again", {{"a", "aa"}}, "y" "n" "n" "n" "y", {}},
      {"case distinguished, an empty replacement", {{"Word", ""}, {"ab", "<ab>"}}, "y" "n" "y" "n" "y", {"--case"}},
      {"positions, swapped, with the next line after a hit",
       {{"ab", "#"}, {"a", "@"}},
       "n" "5\r" "3\r" "y" "n" "n" "y",
       {"--first-position", "5", "--last-position=3", "--next-line"}},
      {"the first position only", {{"ab", "#"}}, "n" "7\r" "9999\r" "n" "n" "n" "y", {"--first-position=7"}},
      {"the last position only", {{"ab", "#"}}, "n" "1\r" "20\r" "n" "n" "n" "y", {"--last-position=20"}},
      {"letters above 127 and a code 168", {{"\x84", "ae"}, {"\xE1", "ss"}, {"\xA8", "?"}}, "y" "n" "y" "n" "y",
       {"--case"}},
      {"twelve pairs", twelve, "y" "n" "y" "n" "y", {"--case"}},
      {"a search string of 255 characters", {{std::string(255, 'a'), "-"}, {"aa", "b"}}, "y" "n" "n" "n" "y", {}},
      {"unformatted first", {{"phrase", "PHRASE"}, {"a", "A"}}, "y" "n" "n" "n" "y", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string keys = c.unformat ? "y" "k" + testing::FileChoiceKeys("text.txt", "unf") + "y" "k" "c" "dialog.txt\r" "y" "y"
                                  : "n" "n" "text.txt\r" "k" "dialog.txt\r" "y" "y";
    for (const auto& [search, replacement] : c.pairs) keys += search + "\r" + replacement + "\r";
    // An empty search string ends the pairs. Once the highest number is reached the dialogue asks
    // for no further pair, and an extra return would answer the next question instead.
    if (c.pairs.size() < reformat::kMaxReplacePairs) keys += "\r";
    std::vector<std::string> options = c.options;
    for (const auto& [search, replacement] : c.pairs) {
      // The dialogue is typed in code page 437, but the arguments are UTF-8: \x84 is typed as one
      // byte and passed as C3 A4. An empty replacement is still an argument of its own, so each
      // --search keeps its --replace.
      options.insert(options.end(), {"--search", platform::Utf8FromCp437(search), "--replace",
                                     platform::Utf8FromCp437(replacement)});
    }
    if (c.unformat) options.push_back("--unformat");
    ExpectSameCopy(keys + c.questions + "k", reformat::TypedSearchAndReplace, "replace", options);
  }
}

TEST(ReplaceCommand, PairsAreGivenInTurns) {
  const testing::TempDir dir;
  dir.Write("TEXT.TXT", kText);
  const std::string usage = "Usage: lineforge replace [OPTION...] ORIGINAL [NEWCOPY]\n";
  std::vector<std::string> thirteen;
  // One pair more than allowed, each of them complete, so the count is the only fault.
  for (int i = 0; i < 13; ++i) thirteen.insert(thirteen.end(), {"--search", "x", "--replace", "y"});
  struct Case {
    std::vector<std::string> options;
    std::string error;
  };
  // Of two searches in a row the first is reported, as it is the one left without a replacement.
  for (const Case& c : std::vector<Case>{
           {{}, "--search is required"},
           {{"--search", "a"}, "--search 'a' has no --replace"},
           {{"--search", "a", "--search", "b", "--replace", "c"}, "--search 'a' has no --replace"},
           {{"--replace", "c", "--search", "a"}, "--replace 'c' follows no --search"},
           {{"--search", "", "--replace", "c"}, "--search: takes 1 to 255 characters, not 0"},
           {{"--search", std::string(256, 'a'), "--replace", "c"}, "--search: takes 1 to 255 characters, not 256"},
           {{"--search", "\xE2\x98\xBA", "--replace", "c"},
            "--search: '\xE2\x98\xBA': U+263A at line 1, column 1 is not in code page 437"},
           {thirteen, "--search: may be given at most 12 times"},
           {{"--search=a", "--replace=b", "--first-position=0"}, "--first-position: 0 is out of range; it takes 1 to 999"},
           {{"--search=a", "--replace=b", "--last-position=10000"},
            "--last-position: 10000 is out of range; it takes 1 to 9999"},
           {{"--search=a", "--replace=b", "--verify"}, "unknown option --verify"},
       }) {
    const auto result = testing::RunModule("replace", c.options);
    EXPECT_EQ(result.status, 2) << c.error;
    EXPECT_EQ(result.error, "lineforge: replace: " + c.error + "\n" + usage);
    // A refused command must not have created the copy. TEXT.TXT exists, so the refusal is due to
    // the options.
    EXPECT_FALSE(dir.Exists("CLI.TXT"));
  }
}

}  // namespace
}  // namespace lineforge::cli
