// lineforge output and the output module's file destination write the same
// copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/file_output.hpp"
#include "platform/cp437.hpp"
#include "support/same_copy.hpp"

namespace lineforge::cli {
namespace {

// Empty lines before the first text and between texts, tab signs (a line
// of them alone), control codes, a form feed, a line longer than every
// width with blanks and one without, an LF inside a line, text behind a
// code 26.
std::string Lines() {
  return "\r\n"
         "\r\n"
         "first\tline with\ttabs\r\n"
         "\t\t\r\n"
         "codes \x01\x1B[1m and a form feed \x0C here\r\n"
         "\r\n"
         "a long line of words that has to be broken more than once at the blanks between its words, and more\r\n"
         "averyveryverylongwordwithoutanyblankatallthatmustbecutwhereverthewidthends\r\n"
         "in\nside\r\n"
         "\r\n"
         "last line\r\n"
         "\x1A" "never read\r\n";
}

class OutputCommandTest : public testing::SameCopyTest {};

TEST_F(OutputCommandTest, TheDialogueAndTheCommandLineWriteTheSameCopy) {
  dir.Write("TEXT.TXT", Lines());
  struct Case {
    const char* what;
    std::string settings;   // the questions before the ORIGINAL
    std::string range;      // after the counting pass
    std::string fileQuestions;  // after the destination F, before the copy's name
    std::vector<std::string> options;
  };
  const std::string file = "n" "text.txt\r";
  const std::string copy = "dialog.txt\r" "y";
  for (const Case& c : std::vector<Case>{
           {"the default answers (no digit for the tab width)", "n" "n" "\r" "y" "n", "", "y", {}},
           {"numbers on every line, tabs as 4, 40 wide, lines 3 to 7, no title, a blank as the mark",
            "y" "y" "n" "4" "n" "40\r" "y", "3\r" "7\r", "n" "32\r" "k",
            {"--line-numbers", "--tab-spaces=4", "--line-length=40", "--first-line=3", "--last-line=7", "--no-title",
             "--marker=32"}},
            {"numbers on lines with text, codes in brackets, 5 wide, the range given backwards",
            "y" "n" "y" "n" "5\r" "y", "9\r" "2\r", "y" "92\r" "k",
            {"--line-numbers", "--no-number-empty-lines", "--codes-in-brackets", "--line-length", "5",
             "--first-line", "9", "--last-line", "2"}},
           {"tabs removed, from line 5 to beyond the end", "n" "n" "0" "y" "y", "5\r" "999999\r", "y",
            {"--tab-spaces", "0", "--first-line", "5", "--last-line", "999999"}},
           {"999 wide, tabs as 9, up to line 4, the mark 255", "y" "y" "n" "9" "n" "999\r" "y", "1\r" "4\r",
            "y" "255\r" "k", {"--line-numbers", "--tab-spaces=9", "--line-length=999", "--last-line=4", "--marker=255"}},
       }) {
    SCOPED_TRACE(c.what);
    ExpectSameCopy(c.settings + file + c.range + "f" + c.fileQuestions + copy + "y" "k", output::FileOutput, "output",
                   c.options);
  }
}

TEST(OutputCommand, StandardInputUtf8AndRefusals) {
  const testing::TempDir dir;
  dir.Write("TEXT.TXT", Lines());
  ASSERT_EQ(testing::RunModule("output", {"--line-numbers"}, "TEXT.TXT", "COPY.TXT").status, 0);
  const std::string copy = dir.Read("COPY.TXT");
  // From a pipe the title names standard input, and the ORIGINAL is read
  // twice all the same.
  const auto piped = testing::RunCommandLine({"output", "--line-numbers", "-"}, Lines());
  EXPECT_EQ(piped.status, 0) << piped.error;
  std::string named = copy;
  named.replace(named.find("<TEXT.TXT>"), 10, "<standard input>");
  EXPECT_EQ(piped.output, named);
  // UTF-8 both ways: the title's lines too.
  dir.Write("TEXT8.TXT", platform::Utf8FromCp437(Lines()));
  const auto utf8 = testing::RunCommandLine({"output", "--line-numbers", "--utf8", "TEXT8.TXT"});
  EXPECT_EQ(utf8.status, 0) << utf8.error;
  named = copy;
  named.replace(named.find("<TEXT.TXT>"), 10, "<TEXT8.TXT>");
  EXPECT_EQ(utf8.output, platform::Utf8FromCp437(named));

  const std::string usage = "Usage: lineforge output [OPTION...] ORIGINAL [NEWCOPY]\n";
  for (const auto& [options, error] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--tab-spaces=10"}, "--tab-spaces: 10 is out of range; it takes 0 to 9"},
           {{"--line-length=4"}, "--line-length: 4 is out of range; it takes 5 to 999"},
           {{"--line-length=1000"}, "--line-length: 1000 is out of range; it takes 5 to 999"},
           {{"--first-line=0"}, "--first-line: 0 is out of range; it takes 1 to 2147483647"},
           {{"--last-line=0"}, "--last-line: 0 is out of range; it takes 1 to 2147483647 or end"},
           {{"--line-numbers", "--marker=31"}, "--marker: 31 is out of range; it takes 32 to 255"},
           {{"--marker=35"}, "--marker needs --line-numbers"},
           {{"--number-empty-lines"}, "--number-empty-lines needs --line-numbers"},
           {{"--codes-in-brackets", "--tab-spaces=4"}, "--tab-spaces needs --no-codes-in-brackets"},
       }) {
    const auto result = testing::RunModule("output", options);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.error, "lineforge: output: " + error + "\n" + usage);
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"COPY.TXT", "TEXT.TXT", "TEXT8.TXT"}));
}

}  // namespace
}  // namespace lineforge::cli
