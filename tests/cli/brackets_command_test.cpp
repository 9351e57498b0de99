// lineforge brackets and the bracket checker's dialogue find the same
// bracket: the line and position its error display shows, and the brackets
// it lists as still open.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cleaning/text_manipulations.hpp"
#include "files/text.hpp"
#include "platform/cp437.hpp"
#include "support/same_copy.hpp"

namespace lineforge::cli {
namespace {

// For an empty text or one of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0,
// so everything is erased.
std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Runs one text through the dialogue and the command line. The place the dialogue reports becomes
// the expected value for the command, so the cases hold no line or position of their own.
class BracketsCommandTest : public testing::SameCopyTest {
 protected:
  // What the dialogue found: "LINE n POSITION p", or "" for a success; and
  // the brackets it lists as still open, in code page 437.
  struct Found {
    std::string where;
    std::string open;
  };
  // marksKeys is "n" for the standard brackets alone, or "y", the two marks and another "y". The
  // keys after it choose and confirm the file, and "k" answers the last prompt.
  Found ByTheDialogue(const std::string& marksKeys) {
    terminal.Type("6" + marksKeys + "n" "text.txt\r" "y" "k");
    cleaning::TextManipulations(session);
    EXPECT_TRUE(terminal.ScriptEmpty());
    Found found;
    if (const int row = FindRow("An ERROR has been found in LINE")) {
      long line = 0;
      long position = 0;
      // EXPECT, because ASSERT cannot be used in a function that returns a value. If the row does
      // not parse, the numbers stay 0 and the comparison with the command fails too.
      EXPECT_EQ(std::sscanf(Row(row).c_str(), " An ERROR has been found in LINE %ld at POSITION %ld :", &line, &position), 2);
      found.where = "LINE " + std::to_string(line) + " POSITION " + std::to_string(position);
    } else {
      EXPECT_TRUE(Shows("has been handled successfully."));
    }
    if (int row = FindRow("These brackets are still OPEN at the end of the file :")) {
      // With more than 80 open brackets this note comes first and the list moves down one row.
      if (Row(row + 1).find("(the list shows the last 80 brackets only !)") != std::string::npos) ++row;
      // RowText, not Row: the bytes of code page 437 are needed, as the command writes them
      // without --utf8.
      found.open = Trimmed(screen.RowText(row + 1));
    }
    return found;
  }
};

TEST_F(BracketsCommandTest, TheDialogueAndTheCommandLineFindTheSameBracket) {
  // 41 times 3 characters and 20 dashes make 143, so the unmatched ] is at position 144, well past
  // one screen row.
  const std::string longLine = files::Repeat("(x)", 41) + std::string(20, '-') + "]";
  struct Case {
    const char* what;
    std::string text;
    std::string marksKeys;  // the user's pair in the dialogue
    std::vector<std::string> options;
    std::string verdict;  // after "LINE n POSITION p: "; empty: every bracket pairs
  };
  // A closing mark is compared with the innermost open bracket: in <(>) the > meets the (. With
  // the same mark twice, the second quote finds ( innermost and so opens again, which leaves three
  // open. Of 100 [ and 20 {, the last 80 are 60 [ and 20 {.
  for (const Case& c : std::vector<Case>{
           {"a wrong kind of bracket in the second line", "first (line)\r\n\ta (b] c\r\n", "n", {}, "] does not close ("},
           {"a closing bracket first", "}\r\n", "n", {}, "} closes no open bracket"},
           {"brackets still open at the end", "{ a\r\n  (b) [ c\r\n", "n", {},
            "[ is not closed; still open at the end of the file: {["},
           {"more than 80 still open", std::string(100, '[') + "x\r\n" + std::string(20, '{'), "n", {},
            "{ is not closed; still open at the end of the file (the last 80 of 120): " + std::string(60, '[') +
                std::string(20, '{')},
           {"a line longer than 80", longLine + "\r\n", "n", {}, "] closes no open bracket"},
           {"every bracket pairs", "f(a[1]) { }\r\n", "n", {}, ""},
           {"no brackets at all", "plain\r\n", "n", {}, ""},
           {"the user's pair inside a standard one", "<(>)\r\n", "y" "<>" "y", {"--marks=<>"}, "> does not close ("},
           {"the user's pair nested properly", "<(a)> [<>]\r\n", "y" "<>" "y", {"--marks", "<>"}, ""},
           {"the same mark twice", "\"(\"\r\n", "y" "\"\"" "y", {"--marks=\"\""},
            "\" is not closed; still open at the end of the file: \"(\""},
           {"marks of code page 437", "\xAE(\xAF)\r\n", "y" "\xAE\xAF" "y", {"--marks=«»"}, "\xAF does not close ("},
       }) {
    SCOPED_TRACE(c.what);
    dir.Write("TEXT.TXT", c.text);
    const Found found = ByTheDialogue(c.marksKeys);
    std::vector<std::string> arguments = {"brackets"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.emplace_back("TEXT.TXT");
    const auto result = testing::RunCommandLine(arguments);
    EXPECT_EQ(result.error, "");
    if (c.verdict.empty()) {
      EXPECT_EQ(found.where, "");
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.output, "");
      continue;
    }
    // 3 stands for a bracket that does not pair, 0 for a text in which all do, and 2 for refused
    // arguments. The verdict goes to the output, so the error text stays empty even here.
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.output, found.where + ": " + c.verdict + "\n");
    if (!found.open.empty()) {
      // Ties the end of the command's line to the list on the screen, which covers at most the
      // last 80 brackets in both.
      EXPECT_TRUE(result.output.ends_with(": " + found.open + "\n")) << found.open;
    }
  }
}

TEST(BracketsCommand, StandardInputUtf8AndRefusals) {
  const testing::TempDir dir;
  // Read twice from a pipe: spooled, so the innermost open bracket is found.
  const auto piped = testing::RunCommandLine({"brackets", "--lf", "-"}, "(\r\n[x]\r\n{\r\n");
  EXPECT_EQ(piped.status, 3);
  EXPECT_EQ(piped.output, "LINE 3 POSITION 1: { is not closed; still open at the end of the file: ({\n");
  // UTF-8 both ways: positions count characters.
  dir.Write("TEXT8.TXT", "\xC3\xA4\xC2\xAB(\xC2\xBB)\r\n");
  // The » is the fourth character but starts at the sixth byte, as ä and « take two bytes each.
  const auto utf8 = testing::RunCommandLine({"brackets", "--utf8", "--marks=«»", "TEXT8.TXT"});
  EXPECT_EQ(utf8.status, 3);
  EXPECT_EQ(utf8.output, "LINE 1 POSITION 4: » does not close (\n");

  dir.Write("TEXT.TXT", "()\r\n");
  // Taken from the command table, so the expected text follows a change of the usage line.
  const std::string usage = UsageLine(*FindCommand(Commands(), "brackets"));
  for (const auto& [arguments, error] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--marks=<", "TEXT.TXT"}, "--marks: takes 2 characters, not 1"},
           {{"--marks=<<>", "TEXT.TXT"}, "--marks: takes 2 characters, not 3"},
           {{"--marks=< ", "TEXT.TXT"}, "--marks: both marks must be printable characters (codes above 32)"},
           {{"--marks=\t>", "TEXT.TXT"}, "--marks: both marks must be printable characters (codes above 32)"},
           {{"TEXT.TXT", "COPY.TXT"}, "too many names: COPY.TXT"},
       }) {
    std::vector<std::string> line = {"brackets"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    const auto result = testing::RunCommandLine(line);
    EXPECT_EQ(result.status, 2) << error;
    EXPECT_EQ(result.error, "lineforge: brackets: " + error + "\n" + usage);
  }
  // Neither the spooled input nor the refused COPY.TXT has left a file behind.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"TEXT.TXT", "TEXT8.TXT"}));
}

}  // namespace
}  // namespace lineforge::cli
