#pragma once
// The accented letters of code page 437 in the case modes. Tables change
// their case, turn umlauts into two letters and accented vowels into plain
// capitals; each step works on the result of the one before (ü becomes Ü,
// then "UE"). Only the letters named in the tables change: every other code
// from 128 up passes as it is.

#include <cstdint>
#include <string_view>

#include "cleaning/text_manipulations.hpp"

namespace lineforge::cleaning {

// What a character becomes: one character, or two.
struct OneOrTwo {
  char characters[2] = {};
  std::uint8_t length = 1;

  static constexpr OneOrTwo Of(char c) { return {{c, 0}, 1}; }
  static constexpr OneOrTwo Of(char first, char second) { return {{first, second}, 2}; }
  std::string_view View() const { return {characters, length}; }
  friend bool operator==(const OneOrTwo&, const OneOrTwo&) = default;
};

// Mode 2, every character: lower to upper, then (by the options) umlauts
// to "AE", "UE", "OE" and accented vowels to plain capitals.
OneOrTwo UpperCaseSpecial(char c, const TextManipulationOptions& options);

// Mode 3, a character at a word start: lower to upper, then (by the
// options) umlauts to "Ae", "Ue", "Oe" and accented vowels to plain capitals.
OneOrTwo WordStartSpecial(char c, const TextManipulationOptions& options);

// Mode 3 inside words, and mode 1 everywhere: upper to lower, then (by the
// options) umlauts to "ae", "ue", "oe". Accents stay.
OneOrTwo InsideWordSpecial(char c, const TextManipulationOptions& options);

// The capitals the punctuation corrections lower inside words: Ä, Ü, Ö, Æ,
// É and Ç (not Ñ or Å). Every other character is given back as it is.
char LowerInsideWordForCorrections(char c);

// Codes 128 to 165: the accented letters and the signs among them. Such a
// character at a word start is the word's first letter, whether or not a
// table changes it.
constexpr bool IsSpecialCode(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 128 && code <= 165;
}

}  // namespace lineforge::cleaning
