// lineforge codes and the printer-code eliminator's dialogue write the same
// copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cleaning/printer_code_eliminator.hpp"
#include "support/same_copy.hpp"

namespace lineforge::cli {
namespace {

// Every code below 32 in text, runs of line ends with other codes between
// them, tabs, form feeds, end signs inside, and bytes with the high bit set
// (141 a carriage return, 138 a line feed, 225 an "a" once it is cleared).
std::string Controls() {
  std::string bytes = "start";
  // The code is appended as a string of length 1, since code 0 as a C string would add nothing.
  // The x after it makes each code a run of its own here; longer runs follow below.
  for (int code = 0; code < 32; ++code) bytes += std::string(1, static_cast<char>(code)) + "x";
  // CR CR LF LF is one pair between a lone CR and a lone LF, so dropping single codes and reducing
  // pairs meet in one place.
  bytes += "\r\n\r\n\x01\x02\r\n\t\r\n" "two\tcolumns\x0c" "page\x1A" "more\r\r\n\n\x1b[1mbold\r\n";
  // With the high bit cleared these read as "ab", CR LF, "high", tab, "tab", code 26 and code 0.
  // Codes that appear only after clearing let the order of the treatments show in the copy.
  bytes += "\xe1\xe2\x8d\x8a" "high\x89" "tab\x9a\x80";
  return bytes + "end\r\n";
}

class CodesCommandTest : public testing::SameCopyTest {};

TEST_F(CodesCommandTest, TheDialogueAndTheCommandLineWriteTheSameCopy) {
  dir.Write("TEXT.TXT", Controls());
  struct Case {
    const char* what;
    // The questions in order: other codes (and their replacement), tabs
    // (and their blanks), LF, CR, the pairs (unless set by themselves), FF,
    // code 26 (and CR LF for it), the high bit.
    std::string keys;
    // The answer to the end sign question. The true cases all pass --end-sign as well; the false
    // ones, but for one that spells out --no-end-sign, pass nothing, so the option has to be off
    // by default.
    bool endSign;
    std::vector<std::string> options;
  };
  // Keys and options state the same settings twice, and the number of keys depends on the answers.
  // In the first case the eight n are tabs, LF, CR, pairs, FF, code 26, CR LF for it and the high
  // bit. In the third, y to code 26 skips the CR LF question, so its last three y are FF, code 26
  // and the high bit. A bare Return at the blanks leaves zero, which removes tabs.
  for (const Case& c : std::vector<Case>{
           {"the other codes removed", "y" "0\r" "n" "n" "n" "n" "n" "n" "n" "n", false, {"--replace-controls"}},
           {"the other codes as one line end a run", "y" "13\r" "n" "n" "n" "y" "n" "n" "n" "n", true,
            {"--replace-controls", "--replacement-code=13", "--reduce-pairs", "--end-sign"}},
           {"the other codes as a star, tabs as four blanks, form feeds and end signs gone, the high bit cleared",
            "y" "42\r" "y" "4\r" "n" "n" "n" "y" "y" "y", false,
            {"--replace-controls", "--replacement-code", "42", "--treat-tabs", "--tab-blanks", "4", "--drop-form-feeds",
             "--drop-eof", "--wordstar-to-ascii", "--no-end-sign"}},
           {"line feeds dropped, pairs reduced", "n" "n" "y" "n" "y" "n" "n" "n" "n", false,
            {"--drop-line-feeds", "--reduce-pairs"}},
           {"carriage returns and form feeds dropped", "n" "n" "n" "y" "n" "y" "n" "n" "n", true,
            {"--drop-carriage-returns", "--drop-form-feeds", "--end-sign"}},
           {"both line ends dropped: the pairs are reduced without a question", "n" "n" "y" "y" "n" "n" "n" "n", false,
            {"--drop-line-feeds", "--drop-carriage-returns"}},
           {"both line ends dropped, the other codes as line ends: the pairs are asked",
            "y" "13\r" "n" "y" "y" "n" "n" "n" "n" "n", false,
            {"--replace-controls", "--replacement-code=13", "--drop-line-feeds", "--drop-carriage-returns",
             "--no-reduce-pairs"}},
           {"the other codes left, tabs removed, end signs as line ends", "y" "1000\r" "y" "\r" "n" "n" "n" "n" "n" "y" "n",
            true, {"--replace-controls", "--replacement-code=1000", "--treat-tabs", "--eof-to-line-end", "--end-sign"}},
           {"tabs as 80 blanks, pairs reduced, the high bit cleared", "n" "y" "80\r" "n" "n" "y" "n" "n" "n" "y", false,
            {"--treat-tabs", "--tab-blanks=80", "--reduce-pairs", "--wordstar-to-ascii"}},
       }) {
    SCOPED_TRACE(c.what);
    ExpectSameCopy(c.keys + testing::FileChoiceKeys("text.txt", "dialog.txt") + "y" + (c.endSign ? "y" : "n") + "k",
                   cleaning::PrinterCodeEliminator, "codes", c.options);
  }
}

TEST(CodesCommand, RefusesWhatTheDialogueWouldNotAskOrWouldCorrect) {
  const testing::TempDir dir;
  dir.Write("TEXT.TXT", Controls());
  const std::string nothing = "no option changes anything: the copy would be the ORIGINAL and CR LF";
  struct Case {
    std::vector<std::string> options;
    std::string error;
  };
  // An end sign alone does not count as a change, nor does code 1000, which leaves the other codes
  // as they are. The range cases sit just outside the limits: 256 and 999 border the gap between
  // 255 and 1000, and 81 follows 80.
  for (const Case& c : std::vector<Case>{
           // The dialogue cancels: "NO CHANGES had been entered".
           {{}, nothing},
           {{"--end-sign"}, nothing},
           {{"--replace-controls", "--replacement-code=1000"}, nothing},
           {{"--replacement-code=5"}, "--replacement-code needs --replace-controls"},
           {{"--replace-controls", "--replacement-code=256"},
            "--replacement-code: 256 is out of range; it takes 0 to 255 or 1000"},
           {{"--replace-controls", "--replacement-code=999"},
            "--replacement-code: 999 is out of range; it takes 0 to 255 or 1000"},
           {{"--treat-tabs", "--tab-blanks=81"}, "--tab-blanks: 81 is out of range; it takes 0 to 80"},
           {{"--tab-blanks=4", "--drop-form-feeds"}, "--tab-blanks needs --treat-tabs"},
           {{"--drop-eof", "--eof-to-line-end"}, "--eof-to-line-end cannot go with --drop-eof"},
           {{"--drop-line-feeds", "--drop-carriage-returns", "--no-reduce-pairs"},
            "--no-reduce-pairs: with --drop-line-feeds and --drop-carriage-returns the pairs are reduced"},
           {{"--drop-eof", "--utf8"}, "--utf8: codes reads bytes, not text"},
           {{"--drop-eof", "--lf"}, "--lf: codes writes no text lines"},
       }) {
    testing::ExpectRefused("codes", c.options, c.error);
  }
}

}  // namespace
}  // namespace lineforge::cli
