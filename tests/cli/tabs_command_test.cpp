// lineforge tabs and the spaces-to-tabs dialogue write the same copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/spaces_to_tabs.hpp"
#include "support/same_copy.hpp"

namespace lineforge::cli {
namespace {

// Runs of every length up to past the biggest groups, tabs between blanks,
// blanks at both ends, an empty line, a last line without line end.
std::string Runs() {
  std::string text = "a    b   c\r\n\r\n  x\r\n  \t  y \t\r\n";
  for (int run = 1; run <= 1010; run += run < 20 ? 1 : 97) text += "w" + std::string(run, ' ');
  return text + "\r\nend   ";
}

class TabsCommandTest : public testing::SameCopyTest {};

TEST_F(TabsCommandTest, TheDialogueAndTheCommandLineWriteTheSameCopy) {
  dir.Write("TEXT.TXT", Runs());
  struct Case {
    std::string blanks;  // as typed; the command line takes the same number
    std::string keep;    // as typed; nothing typed is 1, and the option is left out
    bool endSign;
  };
  for (const Case& c : std::vector<Case>{
           {"4", "1", true},
           {"2", "999", false},
           {"8", "3", true},
           {"999", "999", false},
           {"3", "", true},
           {"5", "7", true},
       }) {
    SCOPED_TRACE(c.blanks + " " + c.keep);
    std::vector<std::string> options = {"--blanks", c.blanks};
    if (!c.keep.empty()) options.push_back("--keep=" + c.keep);
    options.push_back(c.endSign ? "--end-sign" : "--no-end-sign");
    ExpectSameCopy(c.blanks + "\r" + c.keep + "\r" + "y" + testing::FileChoiceKeys("text.txt", "dialog.txt") + "y" +
                       (c.endSign ? "y" : "n") + "k",
                   output::SpacesToTabs, "tabs", options);
  }
}

// The dialogue corrects what it is given; the command line refuses it.
TEST(TabsCommand, RefusesValuesTheDialogueCorrects) {
  const testing::TempDir dir;
  dir.Write("TEXT.TXT", "a  b\r\n");
  const std::string usage = "Usage: lineforge tabs [OPTION...] ORIGINAL [NEWCOPY]\n";
  struct Case {
    std::vector<std::string> options;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {{}, "--blanks is required"},
           {{"--blanks=1"}, "--blanks: 1 is out of range; it takes 2 to 999"},
           {{"--blanks=1000"}, "--blanks: 1000 is out of range; it takes 2 to 999"},
           {{"--blanks=4", "--keep=0"}, "--keep: 0 is out of range; it takes 1 to 999"},
       }) {
    const auto result = testing::RunModule("tabs", c.options);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.error, "lineforge: tabs: " + c.error + "\n" + usage);
    EXPECT_FALSE(dir.Exists("CLI.TXT"));
  }
}

}  // namespace
}  // namespace lineforge::cli
