#include "cleaning/punctuation.hpp"

#include <array>
#include <cstddef>

#include "cleaning/special_characters.hpp"

namespace lineforge::cleaning {

namespace {

// Characters as codes 0 to 255; a character deleted by a rule counts as
// code 0 (lines hold no code 0 of their own), and the end of the line,
// where a following character is looked for, as kNone.
constexpr int kDeleted = 0;
constexpr int kNone = -1;

constexpr bool IsPeriodMark(int c) { return c == '.' || c == ',' || c == ':' || c == ';'; }
constexpr bool IsExclamationOrQuestion(int c) { return c == '!' || c == '?'; }
constexpr bool IsOpeningBracket(int c) { return c == '(' || c == '[' || c == '{'; }
constexpr bool IsClosingBracket(int c) { return c == ')' || c == ']' || c == '}'; }
constexpr bool IsCapital(int c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsSmall(int c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsDigit(int c) { return c >= '0' && c <= '9'; }
// The small letters and the six signs between Z and a: a neighbour inside a word.
constexpr bool IsInsideWordNeighbour(int c) { return c >= 91 && c <= 122; }

constexpr int Code(char c) { return static_cast<unsigned char>(c); }

// A character none of the rules touches, whatever follows it: no blank,
// period mark, "!", "?", bracket, capital (the accented ones included) or
// code up to 32. (A small letter still takes a capital after a period; the
// caller looks at what comes before.)
const std::array<bool, 256> kPlainCharacters = [] {
  std::array<bool, 256> plain{};
  for (int code = 33; code < 256; ++code) {
    const char c = static_cast<char>(code);
    plain[static_cast<std::size_t>(code)] = !IsPeriodMark(code) && !IsExclamationOrQuestion(code) &&
                                            !IsOpeningBracket(code) && !IsClosingBracket(code) && !IsCapital(code) &&
                                            LowerInsideWordForCorrections(c) == c;
  }
  return plain;
}();

// Whether a character passes unchanged, by what comes before it: a plain
// one does unless a period mark, "!" or "?" comes right before it, or a
// period and a blank.
inline bool PassesUnchanged(char c, char p, char beforeP) {
  return kPlainCharacters[static_cast<unsigned char>(c)] && !IsPeriodMark(p) && !IsExclamationOrQuestion(p) &&
         !(p == ' ' && beforeP == '.');
}

}  // namespace

PunctuationCorrector::PunctuationCorrector(const TextManipulationOptions& options)
    : multipleDotsAllowed_(options.multipleDotsAllowed), handleSpecialCharacters_(options.handleSpecialCharacters) {}

void PunctuationCorrector::StartLine() {
  taken_ = judged_ = 0;
  visibleSeen_ = false;
  beforePrevious_ = previous_ = 0;
  waitingCount_ = 0;
}

char* PunctuationCorrector::Feed(std::string_view piece, char* out) {
  // Once the two characters waiting are the piece's, each position finds
  // both its followers in the piece.
  std::size_t next = 0;
  while (next < piece.size() && (next < 2 || waitingCount_ < 2)) out = Take(piece[next++], out);
  if (next == piece.size()) return out;
  taken_ += piece.size() - next;
  // Most characters pass unchanged; the rules are asked about the others.
  char previous = previous_;
  char beforePrevious = beforePrevious_;
  std::size_t passed = 0;
  for (; next < piece.size(); ++next) {
    const char current = piece[next - 2];
    if (PassesUnchanged(current, previous, beforePrevious)) {
      *out++ = current;
      beforePrevious = previous;
      previous = current;
      ++passed;
      continue;
    }
    if (passed != 0) {
      visibleSeen_ = true;  // a plain character is a visible one
      judged_ += passed;
      passed = 0;
    }
    previous_ = previous;
    beforePrevious_ = beforePrevious;
    out = Correct(current, Code(piece[next - 1]), Code(piece[next]), out);
    previous = previous_;
    beforePrevious = beforePrevious_;
  }
  if (passed != 0) {
    visibleSeen_ = true;
    judged_ += passed;
  }
  previous_ = previous;
  beforePrevious_ = beforePrevious;
  waiting_[0] = piece[piece.size() - 2];
  waiting_[1] = piece[piece.size() - 1];
  return out;
}

char* PunctuationCorrector::EndLine(char* out) {
  if (waitingCount_ == 2) {
    out = Correct(waiting_[0], Code(waiting_[1]), kNone, out);
    out = Correct(waiting_[1], kNone, kNone, out);
  } else if (waitingCount_ == 1) {
    out = Correct(waiting_[0], kNone, kNone, out);
  }
  waitingCount_ = 0;
  return out;
}

char* PunctuationCorrector::Take(char c, char* out) {
  if (taken_++ == 0) {
    // The first character of a line stays as it is.
    visibleSeen_ = Code(c) > 32;
    previous_ = c;
    judged_ = 1;
    *out++ = c;
    return out;
  }
  if (waitingCount_ < 2) {
    waiting_[waitingCount_++] = c;
    return out;
  }
  out = Correct(waiting_[0], Code(waiting_[1]), Code(c), out);
  waiting_[0] = waiting_[1];
  waiting_[1] = c;
  return out;
}

char* PunctuationCorrector::Correct(char current, int x, int afterNext, char* out) {
  // The rules in their order. `read` is the character as the line holds it,
  // `c` what the rules have made of it so far; p and the one before it come
  // from the line, never from the copy.
  const int read = Code(current);
  const int p = Code(previous_);
  const int beforeP = Code(beforePrevious_);
  const bool fromThirdPosition = judged_ >= 2;
  int c = read;
  bool blankBefore = false;
  char kept = current;

  // 1. Runs of blanks shrink to their first blank, once the line has shown
  // a visible character.
  if (read > 32) visibleSeen_ = true;
  if (visibleSeen_ && p == ' ' && read == ' ') c = kDeleted;
  // 2. A capital after a small letter becomes small, in the line too.
  if (IsCapital(c) && IsInsideWordNeighbour(p)) {
    c += 'a' - 'A';
    kept = static_cast<char>(c);
  }
  // 3. The accented capitals likewise.
  if (handleSpecialCharacters_ && IsInsideWordNeighbour(p) && c != kDeleted) {
    c = Code(LowerInsideWordForCorrections(static_cast<char>(c)));
  }
  // 4. A capital after a period.
  if (IsSmall(c) && (p == '.' || (fromThirdPosition && beforeP == '.' && p == ' '))) c -= 'a' - 'A';
  // 5. No blank before a period mark (but before ".." and "..." when
  // several dots are allowed).
  if (IsPeriodMark(x) && c == ' ' && !(multipleDotsAllowed_ && x == '.' && afterNext == '.')) c = kDeleted;
  // 6. After a period mark: no second period mark, and a blank before the
  // next word. "!" and "?" stay, and so do a closing bracket and a digit
  // after a period mark between digits (3.14, 1,000, 12:30).
  if (IsPeriodMark(p)) {
    if (p == '.' && c == '.' && multipleDotsAllowed_) {
    } else if (p == '.' && c == ':') {
    } else if (IsPeriodMark(read)) {
      c = kDeleted;
    } else if (IsExclamationOrQuestion(c) || c == ' ' || x == ' ' || IsClosingBracket(c)) {
    } else if (c > 32 && !(fromThirdPosition && IsDigit(beforeP) && IsDigit(c))) {
      blankBefore = true;
    }
  }
  // 7. Nothing before "!" or "?".
  if (IsExclamationOrQuestion(x) && (c == ' ' || IsPeriodMark(read))) c = kDeleted;
  // 8. After "!" or "?": a period mark goes (or turns into a blank before
  // what follows), and the next word gets a blank before it.
  if (IsExclamationOrQuestion(p)) {
    if (IsExclamationOrQuestion(c)) {
    } else if (IsPeriodMark(read)) {
      c = x == ' ' ? kDeleted : ' ';
    } else if (IsClosingBracket(c) || c == ' ') {
    } else if (c > 32) {
      blankBefore = true;
    }
  }
  // 9. No blank after an opening bracket.
  if (IsOpeningBracket(p) && c == ' ') c = kDeleted;
  // 10. No blank before a closing bracket.
  if (IsClosingBracket(x) && c == ' ') c = kDeleted;

  if (c != kDeleted) {
    if (blankBefore) *out++ = ' ';
    *out++ = static_cast<char>(c);
  }
  beforePrevious_ = previous_;
  previous_ = kept;
  ++judged_;
  return out;
}

std::string CorrectPunctuation(std::string_view line, const TextManipulationOptions& options) {
  PunctuationCorrector corrector(options);
  return ApplyToLine(corrector, line);
}

}  // namespace lineforge::cleaning
