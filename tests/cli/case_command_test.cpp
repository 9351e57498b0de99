// lineforge case and the text manipulations' modes 1 to 4 write the same
// copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cleaning/text_manipulations.hpp"
#include "platform/cp437.hpp"
#include "support/same_copy.hpp"

namespace lineforge::cli {
namespace {

// Something for every option: umlauts and accents at word starts and
// inside words, letters without a table entry (á), signs that may start a
// word, punctuation to correct and dots, blanks at both ends, a tab, an
// empty line; then a code 26, behind which nothing is read.
constexpr std::string_view kMixed =
    "  österreich, ÄRGER und grün . Müller à côté  \r\n"
    "\r\n"
    "école îles ñandú ápice a+b (note don't well-known 3rd mcDONALD\r\n"
    "\tText . Continue,.;more  wait ... now? yes!x [A] ( a ) e.g. this\r\n"
    "GRÜN Ärger ÉTÉ Ñu Åre ÆR Çà\x1A" "after the end"_cp437;

// Whole lines only, none with a code 0 or 26: the copy may go a buffer at a
// time.
constexpr std::string_view kPlain = "Plain Lines ONLY\r\nof letters, and Signs.\r\n";

class CaseCommandTest : public testing::SameCopyTest {};

TEST_F(CaseCommandTest, TheDialogueAndTheCommandLineWriteTheSameCopy) {
  struct Case {
    const char* what;
    std::string keys;  // from the menu key to "ALL RIGHT to proceed"
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {"lower case", "1" "n" "n" "\r" "y", {"--mode", "1"}},
      {"lower case, umlauts to two letters, trimmed, five spaces in front",
       "1" "y" "y" "y" "5\r" "y",
       {"--mode=1", "--special-characters", "--umlauts-to-digraphs", "--trim-spaces", "--leading-spaces", "5"}},
      {"upper case with both special options and 80 spaces",
       "2" "y" "y" "y" "n" "80\r" "y",
       {"--mode=2", "--special-characters", "--umlauts-to-digraphs", "--accents-to-plain", "--leading-spaces=80"}},
      {"upper case, accents only", "2" "y" "n" "y" "n" "0\r" "y",
       {"--mode=2", "--special-characters", "--no-umlauts-to-digraphs", "--accents-to-plain", "--no-trim-spaces"}},
      {"upper case, nothing special", "2" "n" "n" "\r" "y", {"--mode=2"}},
      {"word starts", "3" "n" "n" "n" "\r" "y", {"--mode=3"}},
      {"word starts after signs, every special option, trimmed, three spaces",
       "3" "y" "y" "y" "y" "y" "y" "3\r" "y",
       {"--mode=3", "--special-characters", "--signs-start-words", "--first-umlauts-to-digraphs",
        "--accents-to-plain", "--umlauts-to-digraphs", "--trim-spaces", "--leading-spaces=3"}},
      {"word starts, accents only", "3" "y" "n" "n" "y" "n" "n" "\r" "y",
       {"--mode=3", "--special-characters", "--accents-to-plain"}},
      {"punctuation", "4" "n" "n" "\r" "n" "y", {"--mode=4"}},
      {"punctuation with special characters and dots, trimmed, two spaces", "4" "y" "y" "2\r" "y" "y",
       {"--mode=4", "--special-characters", "--trim-spaces", "--leading-spaces=2", "--multiple-dots"}},
  };
  for (const std::string_view text : {kMixed, kPlain}) {
    dir.Write("TEXT.TXT", text);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ExpectSameCopy(c.keys + testing::FileChoiceKeys("text.txt", "dialog.txt") + "y" "k",
                     cleaning::TextManipulations, "case", c.options);
    }
  }
}

// A text module: UTF-8 in and out, and LF line ends, around the same core.
TEST(CaseCommand, ReadsAndWritesUtf8Text) {
  const testing::TempDir dir;
  dir.Write("TEXT.TXT", "grüne äpfel\r\nzwei\r\n");
  const auto result = testing::RunModule("case", {"--mode=3", "--utf8", "--lf", "--special-characters"},
                                         "TEXT.TXT", "-");
  EXPECT_EQ(result.status, 0) << result.error;
  EXPECT_EQ(result.output, "Grüne Äpfel\nZwei\n\x1A");
}

// What the dialogue does not ask in a mode is refused, and so is a value
// it would correct.
TEST(CaseCommand, RefusesWhatTheDialogueWouldNotAskOrWouldCorrect) {
  const testing::TempDir dir;
  dir.Write("TEXT.TXT", kPlain);
  struct Case {
    std::vector<std::string> options;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {{}, "--mode is required"},
           {{"--mode=5"}, "--mode: 5 is out of range; it takes 1 to 4"},
           {{"--mode=0"}, "--mode: 0 is out of range; it takes 1 to 4"},
           {{"--mode=2", "--leading-spaces=81"}, "--leading-spaces: 81 is out of range; it takes 0 to 80"},
           {{"--mode=1", "--signs-start-words"}, "--signs-start-words is asked only in mode 3"},
           {{"--mode=3", "--first-umlauts-to-digraphs"},
            "--first-umlauts-to-digraphs is asked only in mode 3 with --special-characters"},
           {{"--mode=2", "--special-characters", "--first-umlauts-to-digraphs"},
            "--first-umlauts-to-digraphs is asked only in mode 3 with --special-characters"},
           {{"--mode=1", "--special-characters", "--accents-to-plain"},
            "--accents-to-plain is asked only in modes 2 and 3 with --special-characters"},
           {{"--mode=4", "--special-characters", "--umlauts-to-digraphs"},
            "--umlauts-to-digraphs is asked only in modes 1 to 3 with --special-characters"},
           {{"--mode=2", "--umlauts-to-digraphs"},
            "--umlauts-to-digraphs is asked only in modes 1 to 3 with --special-characters"},
           {{"--mode=3", "--multiple-dots"}, "--multiple-dots is asked only in mode 4"},
       }) {
    testing::ExpectRefused("case", c.options, c.error);
  }
}

}  // namespace
}  // namespace lineforge::cli
