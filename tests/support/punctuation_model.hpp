#pragma once
// The punctuation corrections of text manipulation mode 4 as they are
// described, on a whole line: every position from the second on, the ten
// rules one after the other, with the previous and the next character taken
// from the line as read (which only the lowering of capitals inside words
// changes). The corrector streams and skips what needs no rule; this is what
// it is held to.

#include <string>
#include <string_view>

#include "cleaning/special_characters.hpp"
#include "cleaning/text_manipulations.hpp"

namespace lineforge::testing {

inline std::string PunctuationByTheRules(std::string_view read, const cleaning::TextManipulationOptions& options) {
  const auto periodMark = [](int c) { return c == '.' || c == ',' || c == ':' || c == ';'; };
  const auto exclamation = [](int c) { return c == '!' || c == '?'; };
  const auto opening = [](int c) { return c == '(' || c == '[' || c == '{'; };
  const auto closing = [](int c) { return c == ')' || c == ']' || c == '}'; };
  const auto capital = [](int c) { return c >= 'A' && c <= 'Z'; };
  const auto small = [](int c) { return c >= 'a' && c <= 'z'; };
  const auto digit = [](int c) { return c >= '0' && c <= '9'; };
  const auto insideWord = [](int c) { return c >= 91 && c <= 122; };
  constexpr int kDeleted = 0;
  constexpr int kNone = -1;

  if (read.size() <= 1) return std::string(read);
  std::string line(read);  // L: the lowered capitals go back into it
  const auto at = [&](std::size_t i) { return i < line.size() ? static_cast<int>(static_cast<unsigned char>(line[i])) : kNone; };
  std::string out(1, line[0]);
  bool visibleSeen = at(0) > 32;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const int original = at(i);
    const int p = at(i - 1);
    const int x = at(i + 1);
    const int afterNext = at(i + 2);
    const int beforeP = i >= 2 ? at(i - 2) : kNone;
    int c = original;
    bool blankBefore = false;
    // 1. runs of blanks
    if (c > 32) visibleSeen = true;
    if (visibleSeen && p == ' ' && c == ' ') c = kDeleted;
    // 2. capitals inside words, in the line too
    if (capital(c) && insideWord(p)) {
      c += 32;
      line[i] = static_cast<char>(c);
    }
    // 3. special capitals inside words
    if (options.handleSpecialCharacters && insideWord(p) && c != kDeleted) {
      c = static_cast<unsigned char>(cleaning::LowerInsideWordForCorrections(static_cast<char>(c)));
    }
    // 4. a capital after a period, or a period and a blank
    if (small(c) && (p == '.' || (beforeP == '.' && p == ' '))) c -= 32;
    // 5. no blank before a period mark
    if (periodMark(x) && c == ' ' && !(options.multipleDotsAllowed && x == '.' && afterNext == '.')) c = kDeleted;
    // 6. after a period mark
    if (periodMark(p)) {
      if (p == '.' && c == '.' && options.multipleDotsAllowed) {
      } else if (p == '.' && c == ':') {
      } else if (periodMark(original)) {
        c = kDeleted;
      } else if (exclamation(c) || c == ' ' || x == ' ' || closing(c)) {
      } else if (c > 32 && !(digit(beforeP) && digit(c))) {
        blankBefore = true;
      }
    }
    // 7. nothing before "!" or "?"
    if (exclamation(x) && (c == ' ' || periodMark(original))) c = kDeleted;
    // 8. after "!" or "?"
    if (exclamation(p)) {
      if (exclamation(c)) {
      } else if (periodMark(original)) {
        c = x == ' ' ? kDeleted : ' ';
      } else if (closing(c) || c == ' ') {
      } else if (c > 32) {
        blankBefore = true;
      }
    }
    // 9. no blank after an opening bracket
    if (opening(p) && c == ' ') c = kDeleted;
    // 10. no blank before a closing bracket
    if (closing(x) && c == ' ') c = kDeleted;
    if (c == kDeleted) continue;
    if (blankBefore) out += ' ';
    out += static_cast<char>(c);
  }
  return out;
}

}  // namespace lineforge::testing
