#include "cleaning/case_conversion.hpp"

#include <cstddef>

#include "files/text.hpp"

namespace lineforge::cleaning {

namespace {

constexpr char kTab = 9;

constexpr bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsSmall(char c) { return c >= 'a' && c <= 'z'; }

OneOrTwo UpperCaseCharacter(char c, const TextManipulationOptions& options) {
  c = files::UpperAscii(c);
  return options.handleSpecialCharacters ? UpperCaseSpecial(c, options) : OneOrTwo::Of(c);
}

// Whether a character (by the first code it became) lets a word start after it.
bool StartsWordAfter(char c, bool signsStartWords) {
  const auto code = static_cast<unsigned char>(c);
  if (signsStartWords) return (code >= 32 && code <= 64) || (code >= 91 && code <= 96);
  return c == ' ' || c == '\'' || c == '.' || c == '-' || c == kTab;
}

struct WordStartOutcome {
  OneOrTwo result;
  bool atWordStart;
};

// One character of modes 1 and 3, at a word start or inside a word. The
// two cases exclude each other: a letter raised at a word start is not
// lowered again as the first letter inside the word.
WordStartOutcome WordStartCharacter(bool atWordStart, char c, const TextManipulationOptions& options) {
  if (!options.capitalizeWords) c = files::LowerAscii(c);  // mode 1 lowers the whole line first
  OneOrTwo result = OneOrTwo::Of(c);
  if (atWordStart) {
    if (IsCapital(c)) {
      atWordStart = false;
    } else if (IsSmall(c)) {
      if (options.capitalizeWords) result = OneOrTwo::Of(files::UpperAscii(c));
      atWordStart = false;
    }
    if (options.handleSpecialCharacters) {
      result = WordStartSpecial(result.characters[0], options);
      if (IsSpecialCode(c)) atWordStart = false;
    }
  } else {
    result = OneOrTwo::Of(files::LowerAscii(c));
    if (options.handleSpecialCharacters) result = InsideWordSpecial(result.characters[0], options);
  }
  if (options.capitalizeWords && StartsWordAfter(result.characters[0], options.signsStartWords)) atWordStart = true;
  return {result, atWordStart};
}

}  // namespace

UpperCaseStep::UpperCaseStep(const TextManipulationOptions& options) : special_(options.handleSpecialCharacters) {
  for (int code = 0; code < 256; ++code) {
    table_[static_cast<std::size_t>(code)] = UpperCaseCharacter(static_cast<char>(code), options);
  }
}

char* UpperCaseStep::Feed(std::string_view piece, char* out) const {
  // A to Z first, in a plain loop the compiler widens, noting on the way
  // whether any code from 128 up came by; such a piece goes through the
  // table instead.
  unsigned char codes = 0;
  for (std::size_t i = 0; i < piece.size(); ++i) {
    codes |= static_cast<unsigned char>(piece[i]);
    out[i] = files::UpperAscii(piece[i]);
  }
  if (!special_ || codes < 128) return out + piece.size();
  for (const char c : piece) {
    const OneOrTwo& result = table_[static_cast<unsigned char>(c)];
    out[0] = result.characters[0];
    out[1] = result.characters[1];
    out += result.length;
  }
  return out;
}

WordStartStep::WordStartStep(const TextManipulationOptions& options) : capitalizeWords_(options.capitalizeWords) {
  for (int start = 0; start < 2; ++start) {
    for (int code = 0; code < 256; ++code) {
      const auto outcome = WordStartCharacter(start == 1, static_cast<char>(code), options);
      table_[static_cast<std::size_t>(start)][static_cast<std::size_t>(code)] = {outcome.result, outcome.atWordStart};
    }
  }
}

char* WordStartStep::Feed(std::string_view piece, char* out) {
  bool atWordStart = atWordStart_;
  for (const char c : piece) {
    const Outcome& outcome = table_[atWordStart ? 1 : 0][static_cast<unsigned char>(c)];
    out[0] = outcome.result.characters[0];
    out[1] = outcome.result.characters[1];
    out += outcome.result.length;
    atWordStart = outcome.atWordStart;
  }
  atWordStart_ = atWordStart;
  return out;
}

std::optional<CaseTranslation> ByteForByte(const TextManipulationOptions& options) {
  const int mode = options.manipulationMode;
  if ((mode != kLowerCaseMode && mode != kUpperCaseMode) ||
      (options.handleSpecialCharacters && options.umlautsToDigraphs)) {
    return std::nullopt;
  }
  TextManipulationOptions lower = options;
  lower.capitalizeWords = false;
  CaseTranslation translation;
  translation.raise = mode == kUpperCaseMode;
  for (int code = 128; code < 256; ++code) {
    const char c = static_cast<char>(code);
    const OneOrTwo result =
        translation.raise ? UpperCaseCharacter(c, options) : WordStartCharacter(false, c, lower).result;
    translation.high[static_cast<std::size_t>(code - 128)] = result.characters[0];
    translation.highCodesChange = translation.highCodesChange || result.characters[0] != c;
  }
  return translation;
}

std::string UpperCaseLine(std::string_view line, const TextManipulationOptions& options) {
  UpperCaseStep step(options);
  return ApplyToLine(step, line);
}

std::string WordStartLine(std::string_view line, const TextManipulationOptions& options) {
  WordStartStep step(options);
  return ApplyToLine(step, line);
}

}  // namespace lineforge::cleaning
