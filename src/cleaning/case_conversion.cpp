#include "cleaning/case_conversion.hpp"

#include <cstddef>

#include "files/text.hpp"

namespace lineforge::cleaning {

namespace {

constexpr char kTab = 9;

constexpr bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsSmall(char c) { return c >= 'a' && c <= 'z'; }
constexpr char LowerAscii(char c) { return IsCapital(c) ? static_cast<char>(c + ('a' - 'A')) : c; }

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
  if (!options.capitalizeWords) c = LowerAscii(c);  // mode 1 lowers the whole line first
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
    result = OneOrTwo::Of(LowerAscii(c));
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

std::optional<std::size_t> TranslateWholeLines(std::string_view bytes, const CaseTranslation& translation, char* to) {
  constexpr unsigned char kLineFeed = 10;
  constexpr unsigned char kReturn = 13;
  constexpr unsigned char kEndSign = 26;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  if (size == 0 || in[0] == kLineFeed || in[size - 1] == kReturn) return std::nullopt;
  const unsigned char first = translation.raise ? 'a' : 'A';
  const auto change = static_cast<unsigned char>(translation.raise ? 256 - 32 : 32);
  const auto letter = [&](unsigned char c) {
    return static_cast<char>(static_cast<unsigned char>(c - first) < 26 ? static_cast<unsigned char>(c + change) : c);
  };
  const auto high = [&](const unsigned char* from, std::size_t count, char* into) {
    for (std::size_t k = 0; k < count; ++k) {
      if (from[k] >= 128) into[k] = translation.high[from[k] - 128];
    }
  };

  // Blocks of 256 bytes, each byte looked at with its follower: plain loops
  // of fixed length, which the compiler widens. A block that holds a code
  // from 128 up is looked at again for those codes. (A block of lines ending
  // in CR LF holds at most 128 CRs, so their count fits a byte; a count of
  // any other block is not used.)
  constexpr std::size_t kBlock = 256;
  std::size_t returns = 0;
  std::size_t i = 0;
  for (; size - i > kBlock; i += kBlock) {
    unsigned char codes = 0;
    unsigned char odd = 0;
    unsigned char blockReturns = 0;
    for (std::size_t k = 0; k < kBlock; ++k) {
      const unsigned char c = in[i + k];
      codes |= c;
      odd |= static_cast<unsigned char>((c == 0) | (c == kEndSign) | ((c == kReturn) != (in[i + k + 1] == kLineFeed)));
      blockReturns = static_cast<unsigned char>(blockReturns + (c == kReturn));
      to[i + k] = letter(c);
    }
    if (odd != 0) return std::nullopt;
    returns += blockReturns;
    if (codes >= 128 && translation.highCodesChange) high(in + i, kBlock, to + i);
  }
  const std::size_t tail = i;
  for (; i < size; ++i) {
    const unsigned char c = in[i];
    const bool lineFeedNext = i + 1 < size && in[i + 1] == kLineFeed;
    if (c == 0 || c == kEndSign || (c == kReturn) != lineFeedNext) return std::nullopt;
    returns += c == kReturn;
    to[i] = letter(c);
  }
  if (translation.highCodesChange) high(in + tail, size - tail, to + tail);
  return returns;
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
