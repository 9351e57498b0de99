// lineforge filter and the code filter's dialogue write the same copy.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cleaning/code_filter.hpp"
#include "support/same_copy.hpp"

namespace lineforge::cli {
namespace {

// Every byte value once, then text with line ends and an end sign inside.
std::string EveryByteAndText() {
  std::string bytes;
  for (int code = 0; code < 256; ++code) bytes += static_cast<char>(code);
  // The literal is split in two because a hex escape takes in as many hex digits as follow it: in
  // one piece, \x1A and CC would be read as a single code. The eleven bytes of text put an end
  // sign between two lines, so a run that stopped there would lose CC.
  return bytes + "AB\r\nBA\x1A" "CC\r\n";
}

using Entries = std::vector<std::pair<int, int>>;

class FilterCommandTest : public testing::SameCopyTest {};

TEST_F(FilterCommandTest, TheDialogueAndTheCommandLineWriteTheSameCopy) {
  dir.Write("TEXT.TXT", EveryByteAndText());
  struct Case {
    const char* what;
    Entries entries;
    // Typed after the entries to end them: a value above 255 as the next
    // code, or as the next replacement (that entry is dropped).
    std::string end;
  };
  Entries twelve;
  // Codes 65 to 75 go to 97 to 107, and the twelfth, 76, goes to 0. Twelve is the most the command
  // line takes, and the dialogue needs no closing value after it.
  for (int i = 0; i < 12; ++i) twelve.emplace_back(65 + i, i == 11 ? 0 : 97 + i);
  for (const Case& c : std::vector<Case>{
           {"one entry", {{65, 66}}, "300\r"},
           {"no chains", {{65, 66}, {66, 67}}, "256\r"},
           {"line ends removed", {{13, 0}, {10, 0}}, "300\r"},
           {"the first entry for a code counts", {{65, 66}, {65, 67}, {66, 66}}, "999\r"},
           {"the lowest and highest codes, the end sign", {{0, 255}, {255, 0}, {26, 32}}, "300\r"},
           {"an entry dropped at its replacement", {{67, 68}}, "70\r" "300\r"},
           {"twelve entries end by themselves", twelve, ""},
       }) {
    SCOPED_TRACE(c.what);
    std::string keys;
    std::vector<std::string> options;
    // Both sides are built from the same entries: 65 and 66 become the keys 65 CR 66 CR and the
    // option --map=65:66. What c.end holds goes to the dialogue alone, so the dropped entry that
    // begins with 70 has no option.
    for (const auto& [from, to] : c.entries) {
      keys += std::to_string(from) + "\r" + std::to_string(to) + "\r";
      options.push_back("--map=" + std::to_string(from) + ":" + std::to_string(to));
    }
    ExpectSameCopy(keys + c.end + "y" + testing::FileChoiceKeys("text.txt", "dialog.txt") + "y" "k",
                   cleaning::CodeFilter, "filter", options);
  }
}

TEST(FilterCommand, RefusesWhatTheDialogueWouldNotTake) {
  const testing::TempDir dir;
  dir.Write("TEXT.TXT", "AB\r\n");
  const std::string pair = "it takes two numbers joined by a colon, each 0 to 255";
  std::vector<std::string> thirteen;
  // Thirteen different codes, so the refusal comes from their number and not from a repeated code,
  // which is accepted.
  for (int i = 0; i < 13; ++i) thirteen.push_back("--map=" + std::to_string(i) + ":1");
  struct Case {
    std::vector<std::string> options;
    std::string error;
  };
  // A sign or a letter makes the value no pair, as in -1:3, while a number that is too high, as in
  // 300:1, is read first and then refused for its range.
  for (const Case& c : std::vector<Case>{
           {{}, "--map is required"},
           {thirteen, "--map: may be given at most 12 times"},
           {{"--map=65"}, "--map: '65' is no pair; " + pair},
           {{"--map", "65:"}, "--map: '65:' is no pair; " + pair},
           {{"--map=:66"}, "--map: ':66' is no pair; " + pair},
           {{"--map=-1:3"}, "--map: '-1:3' is no pair; " + pair},
           {{"--map=A:B"}, "--map: 'A:B' is no pair; " + pair},
           {{"--map=65:66:67"}, "--map: '65:66:67' is no pair; " + pair},
           {{"--map=65:256"}, "--map: 65:256 is out of range; " + pair},
           {{"--map=300:1"}, "--map: 300:1 is out of range; " + pair},
           {{"--map=65:66", "--utf8"}, "--utf8: filter reads bytes, not text"},
           {{"--map=65:66", "--lf"}, "--lf: filter writes no text lines"},
       }) {
    testing::ExpectRefused("filter", c.options, c.error);
  }
}

}  // namespace
}  // namespace lineforge::cli
