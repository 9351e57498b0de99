// lineforge patch and the equal-length replacer's dialogue: the parts the
// dialogue offers are the lines of --list, and the answers typed to its
// questions, read from an answer file, give the same copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cleaning/text_manipulations.hpp"
#include "support/same_copy.hpp"

namespace lineforge::cli {
namespace {

// A program's header with a message in it, a run of 200 candidates (three
// parts), runs of two, a run across a return and a line feed, letters with
// accents that end runs, and a run at the very end.
std::string Binary() {
  // The lengths 8, 2 and 4 go with the literals that hold zero bytes, because a std::string made
  // from a plain literal ends at its first zero.
  std::string bytes("MZ\x90\x00\x03\x00\x00\x00", 8);
  bytes += "This program cannot be run in DOS mode.\r\r\n$";
  bytes += std::string("\x00\x00", 2);
  for (int i = 0; i < 200; ++i) bytes += static_cast<char>('A' + i % 26);
  bytes += std::string("\x00ok\x00", 4);
  // The literal is split after \x02 because the a and b behind it are hexadecimal digits and would
  // become part of the escape. The bytes before Hello add up to 8 + 43 + 2 + 200 + 4 = 257, the
  // offset the list test expects.
  bytes += "Hello\x01world\r\n\x02" "ab\x03third\ncaf\x82s{}end";
  return bytes;
}

// The parts as --list gives them.
std::vector<std::string> Listed(const std::string& list) {
  std::vector<std::string> lines;
  // Only text closed by CR LF becomes an entry. What follows the last CR LF is dropped, so a list
  // whose last line lacks its line end comes out one entry short and fails the comparison.
  for (std::size_t at = 0, end; (end = list.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(list.substr(at, end - at));
  }
  return lines;
}

class PatchCommandTest : public testing::SameCopyTest {
 protected:
  void SetUp() override { dir.Write("TEXT.TXT", Binary()); }
};

TEST_F(PatchCommandTest, TheListHoldsThePartsTheDialogueOffers) {
  const auto result = testing::RunCommandLine({"patch", "--list", "TEXT.TXT"});
  ASSERT_EQ(result.status, 0) << result.error;
  std::string run;
  for (int i = 0; i < 200; ++i) run += static_cast<char>('A' + i % 26);
  // Each line holds the offset from 0, a line number and the text. The number is one more than the
  // CRs in front of the part: CR CR LF after the message makes it 3, CR LF after world makes it 4,
  // and the lone LF after third leaves it at 4. The 200 letters come as 80, 80 and 40, at 53, 133
  // and 213. The runs ok and ab, two characters each, are not listed.
  EXPECT_EQ(Listed(result.output), (std::vector<std::string>{
                                       "8\t1\tThis program cannot be run in DOS mode.",
                                       "53\t3\t" + run.substr(0, 80),
                                       "133\t3\t" + run.substr(80, 80),
                                       "213\t3\t" + run.substr(160),
                                       "257\t3\tHello",
                                       "263\t3\tworld",
                                       "274\t4\tthird",
                                       "280\t4\tcaf",
                                       "287\t4\tend",
                                   }));
  // Looks two offsets up in the bytes themselves, so a change to Binary() that moves the parts
  // shows here too.
  EXPECT_EQ(Binary().substr(257, 5), "Hello");
  EXPECT_EQ(Binary().substr(287), "end");
  // The same with LF, and from a pipe.
  const auto piped = testing::RunCommandLine({"patch", "--list", "--lf", "-"}, Binary());
  EXPECT_EQ(piped.status, 0) << piped.error;
  std::string lf = result.output;
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  EXPECT_EQ(piped.output, lf);

  // Typed as the dialogue asks: one question for each line of the list.
  std::string keys;
  // The number of N keys comes from the list, nine here. If the dialogue asked more or fewer
  // questions, the k behind them would reach the wrong one.
  for (std::size_t i = 0; i < Listed(result.output).size(); ++i) keys += "n";
  ExpectSameCopy("8" + testing::FileChoiceKeys("text.txt", "dialog.txt") + "y" + keys + "k",
                 cleaning::TextManipulations, "patch", {});
  EXPECT_EQ(dir.Read("CLI.TXT"), Binary());
}

TEST_F(PatchCommandTest, TheSameAnswersTypedAndReadFromTheFile) {
  struct Case {
    const char* what;
    // A Y is followed by the text and a return, while N and Q are single keys. A bare return after
    // Y fills the part with blanks.
    std::string keys;     // typed in the dialogue, a key or a line for each part answered
    std::string answers;  // the answer file
    std::vector<std::string> options;
    // Nine parts less the answers given: three answers in the first case leave 6. After Q the
    // dialogue asks about no further part, so that case stays at 0.
    int kept = 0;  // the parts after the last answer, which the dialogue is answered N
  };
  for (const Case& c : std::vector<Case>{
           {"replaced, cut to the part, padded, by blanks; the rest kept", "y" "HOWDY DOODY, FOLKS\r" "y" "ab\r" "y" "\r",
            "Y\tHOWDY DOODY, FOLKS\nY\tab\nY\t\n", {}, 6},
           {"kept with the part after a tab, in small letters, CR LF line ends", "n" "n" "y" "XYZ\r" "n" "y" "Bye\r",
            "n\tThis program cannot be run in DOS mode.\r\nN\r\ny\tXYZ\r\nN\tABCDEFGHIJ\r\nY\tBye\r\n", {}, 4},
           {"quit in the middle of a run of three parts: the rest kept, the answers after it unread", "n" "y" "1\r" "q",
            "N\nY\t1\nQ\nY\tnever\nwhatever follows\n", {}},
           {"Y alone is blanks; an answer for every part, CR line ends",
            "y" "\r" "n" "n" "n" "y" "\r" "y" "olleH\r" "n" "n" "y" "End\r", "Y\rN\rN\rN\rY\rY\tolleH\rN\rN\rY\tEnd\r", {}},
           {"empty lines at the end are no answers", "n" "n" "n" "n" "n" "y" "Weld\r", "N\nN\nN\nN\nN\nY\tWeld\n\n\n", {},
            3},
           {"a letter of code page 437, raw", "y" "\x82t\x82 \x84\r", "Y\t\x82t\x82 \x84\n", {}, 8},
           {"a letter of code page 437, as UTF-8", "y" "\x82t\x82 \x84\r", "Y\t\xC3\xA9t\xC3\xA9 \xC3\xA4\n", {"--utf8"}, 8},
       }) {
    SCOPED_TRACE(c.what);
    dir.Write("ANSWERS.TXT", c.answers);
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--answers", "ANSWERS.TXT"});
    ExpectSameCopy("8" + testing::FileChoiceKeys("text.txt", "dialog.txt") + "y" + c.keys +
                       std::string(static_cast<std::size_t>(c.kept), 'n') + "k",
                   cleaning::TextManipulations, "patch", options);
    // Two copies that agree could still both be wrong, so the length must be unchanged and at
    // least one byte must differ from the ORIGINAL.
    EXPECT_EQ(dir.Read("CLI.TXT").size(), Binary().size());
    EXPECT_NE(dir.Read("CLI.TXT"), Binary());
  }
}

TEST_F(PatchCommandTest, AnswersThatAreNoneStopTheRun) {
  // An older copy is in place before the bad runs, so a run that empties or rewrites the file
  // before it finds the fault is noticed.
  dir.Write("CLI.TXT", "the old copy");
  struct Case {
    std::string answers;
    std::vector<std::string> options;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {"N\nX\n", {}, "ANSWERS.TXT, line 2: an answer is N, Q, or Y with a tab and the replacement"},
           {"Yes\tit\n", {}, "ANSWERS.TXT, line 1: an answer is N, Q, or Y with a tab and the replacement"},
           {"N replaced\n", {}, "ANSWERS.TXT, line 1: an answer is N, Q, or Y with a tab and the replacement"},
           // The list itself is no answer file.
           {"8\t1\tThis program\n", {}, "ANSWERS.TXT, line 1: an answer is N, Q, or Y with a tab and the replacement"},
           {"N\n\nN\n", {}, "ANSWERS.TXT, line 2: an empty line answers no part"},
           {"N\nN\nN\nN\nN\nN\nN\nN\nN\nN\n", {}, "ANSWERS.TXT, line 10: more answers than the 9 parts the ORIGINAL offers"},
           {"N\nY\t\xE2\x98\xBA\n", {"--utf8"}, "U+263A at line 2, column 3 is not in code page 437: ANSWERS.TXT"},
           {"N\nY\t\xC3\n", {"--utf8"}, "not UTF-8 at line 2, column 3: ANSWERS.TXT"},
       }) {
    SCOPED_TRACE(c.answers);
    dir.Write("ANSWERS.TXT", c.answers);
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--answers", "ANSWERS.TXT"});
    const auto result = testing::RunModule("patch", options);
    // A bad answer file gives status 1 and the message alone, without a usage line.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.error, "lineforge: patch: " + c.error + "\n");
    EXPECT_EQ(dir.Read("CLI.TXT"), "the old copy");
  }
  const auto missing = testing::RunModule("patch", {"--answers", "NONE.TXT"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.error, "lineforge: patch: cannot open (error 53, file not found): NONE.TXT\n");
  EXPECT_EQ(dir.Read("CLI.TXT"), "the old copy");
}

TEST(PatchCommand, Refusals) {
  const testing::TempDir dir;
  dir.Write("TEXT.TXT", "Hello\r\n");
  // A valid answer for the single part Hello, so a refusal can only come from the options.
  dir.Write("ANSWERS.TXT", "N\n");
  for (const auto& [options, error] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--list", "--answers=ANSWERS.TXT"}, "--list and --answers: one or the other"},
           {{"--lf"}, "--lf needs --list: the copy keeps the ORIGINAL's bytes"},
           {{"--lf", "--answers=ANSWERS.TXT"}, "--lf needs --list: the copy keeps the ORIGINAL's bytes"},
           {{"--utf8"}, "--utf8 needs --list or --answers: the copy keeps the ORIGINAL's bytes"},
           {{"--answers="}, "--answers: needs a file name"},
       }) {
    testing::ExpectRefused("patch", options, error);
  }
}

}  // namespace
}  // namespace lineforge::cli
