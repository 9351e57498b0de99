// lineforge replace-list and the list method's dialogue write the same copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "reformat/list_replace.hpp"
#include "support/same_copy.hpp"

namespace lineforge::cli {
namespace {

// An entry of the list: the search string in columns 1 to 40, the
// replacement from column 41.
std::string Entry(std::string_view search, std::string_view replacement) {
  std::string line(search);
  // Pads cat with 37 blanks so that the replacement starts in column 41. A search string longer
  // than 40 characters would be cut here without notice.
  line.resize(40, ' ');
  return line + std::string(replacement) + "\r\n";
}

// The last literal is split before its final e, since \xE1e would be read as one escape.
constexpr std::string_view kText =
    "The cat sat on the category of cats.\r\n"
    "\r\n"
    "CAT and Cat, to  be or to be; #tag\r\n"
    "Gr\x84" "\xE1" "e\r\n";

// Entries in an order that matters, a comment, a marker, one that deletes.
std::string List() {
  // The entry cat stands before category here and after it in my.lst, so both orders meet the word
  // category in the text. The # is plain text while no marker is set and becomes the marker in the
  // case that passes 35. The blank before the last REM makes that line an entry.
  return "REM a comment, ignored\r\n" + Entry("cat", "dog") + Entry("category", "group") + Entry("to #", "TO_") +
         Entry("#", "<hash>") + Entry("be", "") + "rem also a comment\r\n" + Entry("\x84", "ae") +
         Entry(" REM", "not a comment");
}

class ReplaceListCommandTest : public testing::SameCopyTest {};

TEST_F(ReplaceListCommandTest, TheDialogueAndTheCommandLineWriteTheSameCopy) {
  dir.Write("TEXT.TXT", kText);
  dir.Write("search.lst", List());
  dir.Write("my.lst", Entry("category", "group") + Entry("cat", "dog") + "\r\n");
  struct Case {
    const char* what;
    // N takes the default list, Y is followed by a name. After one more y come the marker's code,
    // where a bare return means none, and whether case counts.
    std::string keys;  // up to the file choice
    std::vector<std::string> options;
  };
  for (const Case& c : std::vector<Case>{
           {"the default list, no marker, case not distinguished", "n" "y" "\r" "n", {}},
           {"the default list with the marker #, case distinguished", "n" "y" "35\r" "y",
            {"--marker", "35", "--case"}},
           {"a list named, a marker of code 255", "y" "my.lst\r" "y" "255\r" "n", {"--list", "my.lst", "--marker=255"}},
       }) {
    SCOPED_TRACE(c.what);
    ExpectSameCopy(c.keys + testing::FileChoiceKeys("text.txt", "dialog.txt") + "y" "k",
                   reformat::ListSearchAndReplace, "replace-list", c.options);
  }
}

// With --utf8 the list is UTF-8 like the text.
TEST(ReplaceListCommand, Utf8ListAndText) {
  const testing::TempDir dir;
  dir.Write("TEXT.TXT", kText);
  dir.Write("SEARCH.LST", List());
  dir.Write("TEXT8.TXT", platform::Utf8FromCp437(kText));
  // SEARCH.LST holds a raw \x84, which is not UTF-8 on its own, so the run with --utf8 needs a
  // converted list.
  dir.Write("LIST8.LST", platform::Utf8FromCp437(List()));
  ASSERT_EQ(testing::RunModule("replace-list", {}, "TEXT.TXT", "CP437.TXT").status, 0);
  const auto utf8 = testing::RunModule("replace-list", {"--utf8", "--list=LIST8.LST"}, "TEXT8.TXT", "UTF8.TXT");
  EXPECT_EQ(utf8.status, 0) << utf8.error;
  EXPECT_EQ(dir.Read("UTF8.TXT"), platform::Utf8FromCp437(dir.Read("CP437.TXT")));

  // The byte \xFF cannot occur in UTF-8. The message has to name the list as the faulty file, not
  // the text.
  dir.Write("BAD.LST", "ab\xFF\r\n");
  const auto bad = testing::RunModule("replace-list", {"--utf8", "--list=BAD.LST"}, "TEXT8.TXT", "BAD.TXT");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.error, "lineforge: replace-list: not UTF-8 at line 1, column 3: BAD.LST\n");
  EXPECT_FALSE(dir.Exists("BAD.TXT"));
}

TEST(ReplaceListCommand, AListThatCannotBeReadLeavesNoCopy) {
  const testing::TempDir dir;
  dir.Write("TEXT.TXT", kText);
  dir.Write("CLI.TXT", "the old copy");
  // No list was written, so the default name fails as well. The name . does exist, but as a
  // directory, and gives a different error.
  for (const auto& [options, error] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{}, "cannot open (error 53, file not found): SEARCH.LST"},
           {{"--list=none.lst"}, "cannot open (error 53, file not found): none.lst"},
           {{"--list=."}, "cannot open (error 75, not an ordinary file, or no access): ."},
       }) {
    const auto result = testing::RunModule("replace-list", options);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.error, "lineforge: replace-list: " + error + "\n");
  }
  EXPECT_EQ(dir.Read("CLI.TXT"), "the old copy");
  // A failed run must leave no work file behind either.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"CLI.TXT", "TEXT.TXT"}));
  // The highest code is 255, used in a case above. 256 is a wrong option and gives status 2 with
  // the usage line, where an unreadable list gives 1.
  const auto refused = testing::RunCommandLine({"replace-list", "--marker=256", "TEXT.TXT"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.error, "lineforge: replace-list: --marker: 256 is out of range; it takes 1 to 255 or none\n"
                           "Usage: lineforge replace-list [OPTION...] ORIGINAL [NEWCOPY]\n");
}

}  // namespace
}  // namespace lineforge::cli
