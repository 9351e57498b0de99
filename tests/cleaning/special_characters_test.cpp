#include "cleaning/special_characters.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/manipulation_options.hpp"

namespace lineforge::cleaning {
namespace {

using testing::ManipulationOptions;

std::string Code(int code) { return std::string(1, static_cast<char>(code)); }

// The tables by their codes: each pair of code page 437 as the program
// must know it, whatever the source file's letters look like.
TEST(SpecialCharacters, TheTablesByCode) {
  const auto upper = ManipulationOptions(kUpperCaseMode, "sda");
  const auto upperOnly = ManipulationOptions(kUpperCaseMode, "s");
  const auto wordStart = ManipulationOptions(kWordStartMode, "sfa");
  const auto inside = ManipulationOptions(kWordStartMode, "sd");
  const auto insideOnly = ManipulationOptions(kWordStartMode, "s");
  struct Case {
    int from;
    std::string upper;      // mode 2 with both options
    std::string wordStart;  // mode 3 at a word start with both options
    std::string inside;     // inside a word, umlauts to two letters
  };
  const std::vector<Case> cases = {
      {145, Code(146), Code(146), Code(145)},  // æ
      {146, Code(146), Code(146), Code(145)},  // Æ
      {130, Code(144), Code(144), Code(130)},  // é: É, and not a plain E
      {144, Code(144), Code(144), Code(130)},  // É
      {135, Code(128), Code(128), Code(135)},  // ç
      {128, Code(128), Code(128), Code(135)},  // Ç
      {164, Code(165), Code(165), Code(164)},  // ñ
      {165, Code(165), Code(165), Code(164)},  // Ñ
      {134, Code(143), Code(143), Code(134)},  // å
      {143, Code(143), Code(143), Code(134)},  // Å
      {132, "AE", "Ae", "ae"},                 // ä
      {142, "AE", "Ae", "ae"},                 // Ä
      {129, "UE", "Ue", "ue"},                 // ü
      {154, "UE", "Ue", "ue"},                 // Ü
      {148, "OE", "Oe", "oe"},                 // ö
      {153, "OE", "Oe", "oe"},                 // Ö
      {131, "A", "A", Code(131)},              // â: plain capitals only at a word start and in mode 2
      {133, "A", "A", Code(133)},              // à
      {136, "E", "E", Code(136)},              // ê
      {138, "E", "E", Code(138)},              // è
      {137, "E", "E", Code(137)},              // ë
      {140, "I", "I", Code(140)},              // î
      {139, "I", "I", Code(139)},              // ï
      {141, "I", "I", Code(141)},              // ì
      {147, "O", "O", Code(147)},              // ô
      {149, "O", "O", Code(149)},              // ò
      {162, "O", "O", Code(162)},              // ó
      {151, "U", "U", Code(151)},              // ù
      {163, "U", "U", Code(163)},              // ú
      {150, "U", "U", Code(150)},              // û
      {152, "Y", "Y", Code(152)},              // ÿ
      {160, Code(160), Code(160), Code(160)},  // á: in no table
      {161, Code(161), Code(161), Code(161)},  // í
      {225, Code(225), Code(225), Code(225)},  // ß
      {'a', "a", "a", "a"},                    // the letters a to z are not the tables' business
  };
  for (const auto& c : cases) {
    const char from = static_cast<char>(c.from);
    EXPECT_EQ(UpperCaseSpecial(from, upper).View(), c.upper) << c.from;
    EXPECT_EQ(WordStartSpecial(from, wordStart).View(), c.wordStart) << c.from;
    EXPECT_EQ(InsideWordSpecial(from, inside).View(), c.inside) << c.from;
  }
  // Without the options only the case changes.
  EXPECT_EQ(UpperCaseSpecial(static_cast<char>(132), upperOnly).View(), Code(142));
  EXPECT_EQ(UpperCaseSpecial(static_cast<char>(131), upperOnly).View(), Code(131));
  EXPECT_EQ(InsideWordSpecial(static_cast<char>(142), insideOnly).View(), Code(132));
}

TEST(SpecialCharacters, TheCorrectionsLowerSixCapitals) {
  const std::vector<std::pair<int, int>> lowered = {{142, 132}, {154, 129}, {153, 148},
                                                    {146, 145}, {144, 130}, {128, 135}};
  for (const auto& [from, to] : lowered) {
    EXPECT_EQ(LowerInsideWordForCorrections(static_cast<char>(from)), static_cast<char>(to)) << from;
  }
  for (const int kept : {165, 143, 132, 160, 65}) {
    EXPECT_EQ(LowerInsideWordForCorrections(static_cast<char>(kept)), static_cast<char>(kept)) << kept;
  }
}

}  // namespace
}  // namespace lineforge::cleaning
