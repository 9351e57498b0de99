#pragma once
// The case modes of the text manipulations: every letter in upper case
// (mode 2), every letter in lower case (mode 1), and capitals at word starts
// with every other letter in lower case (mode 3). A to Z and a to z change
// by these steps; the accented letters only with handleSpecialCharacters,
// by the tables of special_characters.hpp.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cleaning/line_steps.hpp"
#include "cleaning/special_characters.hpp"
#include "cleaning/text_manipulations.hpp"
#include "platform/scan/scan.hpp"

namespace lineforge::cleaning {

// Mode 2. Each character on its own: the step holds nothing between pieces.
class UpperCaseStep {
 public:
  explicit UpperCaseStep(const TextManipulationOptions& options);

  void StartLine() {}
  char* Feed(std::string_view piece, char* out) const;
  char* EndLine(char* out) const { return out; }

 private:
  std::array<OneOrTwo, 256> table_{};
  bool special_;
};

// Modes 1 and 3. In mode 3 a word starts at the start of a line and after
// a blank, "'", ".", "-" or a tab (with signsStartWords: after any code of 32
// to 64 or 91 to 96); its first letter becomes a capital, the others small.
// A digit or a sign at a word start leaves the start to the next letter. In
// mode 1 no word ever starts: every letter becomes small.
class WordStartStep {
 public:
  explicit WordStartStep(const TextManipulationOptions& options);

  void StartLine() { atWordStart_ = capitalizeWords_; }
  char* Feed(std::string_view piece, char* out);
  char* EndLine(char* out) const { return out; }

 private:
  struct Outcome {
    OneOrTwo result;
    bool atWordStart;  // after the character
  };

  std::array<std::array<Outcome, 256>, 2> table_{};  // by "at a word start", then by code
  bool capitalizeWords_;
  bool atWordStart_ = false;
};

// Modes 1 and 2 change each character on its own into one character,
// unless umlauts become two letters: a to z raised (or A to Z lowered), and
// the codes from 128 up by a table.
using CaseTranslation = scan::CaseTable;

// The translation of modes 1 and 2, when each of their characters becomes
// one; nothing for mode 3 and 4 and for umlauts to two letters.
std::optional<CaseTranslation> ByteForByte(const TextManipulationOptions& options);

// Translates `bytes` into `to` (room for as many) and gives the number of
// CRs among them, when they hold only characters and lines ending in CR LF:
// no code 0 or 26, no CR without an LF after it or LF without a CR before
// it, and no CR last or LF first. Nothing otherwise; what was written at
// `to` is then of no use.
inline std::optional<std::size_t> TranslateWholeLines(std::string_view bytes, const CaseTranslation& translation,
                                                      char* to) {
  return scan::TranslateCaseLines(translation, bytes, to);
}

// One line of mode 2, and of modes 1 and 3.
std::string UpperCaseLine(std::string_view line, const TextManipulationOptions& options);
std::string WordStartLine(std::string_view line, const TextManipulationOptions& options);

}  // namespace lineforge::cleaning
