#include "cleaning/punctuation.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "cleaning/special_characters.hpp"
#include "platform/scan/punctuation_marks.hpp"

namespace lineforge::cleaning {

namespace {

// Characters as codes 0 to 255; a character deleted by a rule counts as
// code 0 (lines hold no code 0 of their own), and the end of the line,
// where a following character is looked for, as kNone.
constexpr int kDeleted = 0;
constexpr int kNone = -1;

using scan::IsCapital;
using scan::IsClosingBracket;
using scan::IsExclamationOrQuestion;
using scan::IsInsideWordNeighbour;
using scan::IsOpeningBracket;
using scan::IsPeriodMark;
using scan::IsSmall;
constexpr bool IsDigit(int c) { return c >= '0' && c <= '9'; }

constexpr int Code(char c) { return static_cast<unsigned char>(c); }

// Positions marked at a time: four mask words.
constexpr std::size_t kWindow = 256;

// Copies `count` characters that are followed by `readable` - `count` more
// in the piece, in blocks of 16 and without a call: the runs are short, and
// a call to the library's copy costs as much as the copy. A block may land
// past the run: that is overwritten later or not used (the room is twice
// the piece).
inline void CopyRun(char* out, const char* from, std::size_t count, std::size_t readable) {
  constexpr std::size_t kBlock = 16;
  if (count >= kBlock) {
    for (std::size_t at = 0; at + kBlock < count; at += kBlock) std::memcpy(out + at, from + at, kBlock);
    std::memcpy(out + count - kBlock, from + count - kBlock, kBlock);
  } else if (readable >= kBlock) {
    std::memcpy(out, from, kBlock);
  } else if (count >= 8) {
    std::memcpy(out, from, 8);
    std::memcpy(out + count - 8, from + count - 8, 8);
  } else {
    for (std::size_t at = 0; at < count; ++at) out[at] = from[at];
  }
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

inline char* PunctuationCorrector::Judge(char c, int x, int afterNext, char* out) {
  const int beforeP = judged_ >= 2 ? Code(beforePrevious_) : 0;
  if (scan::PunctuationWorkAt(beforeP, Code(previous_), Code(c), x)) {
    return DropsRepeatedBlank(c) ? out : Correct(c, x, afterNext, out);
  }
  if (Code(c) > 32) visibleSeen_ = true;
  *out++ = c;
  beforePrevious_ = previous_;
  previous_ = c;
  ++judged_;
  return out;
}

// Most work is a blank after a blank once the line has shown a character:
// it goes (rule 1), and no other rule looks at a deleted blank.
inline bool PunctuationCorrector::DropsRepeatedBlank(char c) {
  if (c != ' ' || previous_ != ' ' || !visibleSeen_) return false;
  beforePrevious_ = ' ';
  ++judged_;
  return true;
}

inline char* PunctuationCorrector::Pass(std::string_view piece, std::size_t from, std::size_t to, char* out) {
  if (from == to) return out;
  CopyRun(out, piece.data() + from, to - from, piece.size() - from);
  if (!visibleSeen_) {
    for (std::size_t i = from; i < to && !visibleSeen_; ++i) visibleSeen_ = Code(piece[i]) > 32;
  }
  beforePrevious_ = to - from >= 2 ? piece[to - 2] : previous_;
  previous_ = piece[to - 1];
  judged_ += to - from;
  return out + (to - from);
}

char* PunctuationCorrector::Feed(std::string_view piece, char* out) {
  // Once the two characters waiting are the piece's, each position finds
  // both its followers in the piece.
  std::size_t at = 1;  // the first position judged below
  if (taken_ == 0 && piece.size() >= 3) {
    // Mostly a whole line: its first character stays as it is.
    out = Take(piece[0], out);
    taken_ = piece.size();
  } else {
    std::size_t next = 0;
    while (next < piece.size() && (next < 2 || waitingCount_ < 2)) out = Take(piece[next++], out);
    if (next == piece.size()) return out;
    taken_ += piece.size() - next;
    at = next - 2;
  }
  // The positions that have both their followers in the piece, the first
  // two of them with the characters before the piece as the line holds them.
  const std::size_t size = piece.size();
  for (; at < 2 && at + 2 < size; ++at) out = Judge(piece[at], Code(piece[at + 1]), Code(piece[at + 2]), out);
  // The others, and the one before the last, with their neighbours in the
  // piece, where the marks say the rules have work. (A capital lowered in
  // the line is still a capital in the piece; the marks look at what follows
  // a capital anyway.) The one before the last waits with the last if it
  // has work: the rules may want its second follower, in the next piece.
  std::size_t waitFrom = at;
  if (at >= 2) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
    const std::size_t end = size - 1;
    waitFrom = end;
    while (at < end) {
      const std::size_t count = std::min(end - at, kWindow);
      std::uint64_t marks[kWindow / 64];
      markWork_(bytes + at, count, marks);
      std::size_t passed = at;
      for (std::size_t word = 0; word * 64 < count; ++word) {
        for (std::uint64_t bits = marks[word]; bits != 0; bits &= bits - 1) {
          const std::size_t marked = at + word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
          if (marked + 2 == size) {
            waitFrom = marked;
            break;
          }
          out = Pass(piece, passed, marked, out);
          passed = marked + 1;
          if (DropsRepeatedBlank(piece[marked])) continue;
          out = Correct(piece[marked], Code(piece[marked + 1]), Code(piece[marked + 2]), out);
        }
      }
      at += count;
      out = Pass(piece, passed, std::min(at, waitFrom), out);
    }
  }
  waitingCount_ = static_cast<int>(size - waitFrom);
  waiting_[0] = piece[waitFrom];
  waiting_[1] = piece[size - 1];
  return out;
}

char* PunctuationCorrector::EndLine(char* out) {
  if (waitingCount_ == 2) {
    out = Judge(waiting_[0], Code(waiting_[1]), kNone, out);
    out = Judge(waiting_[1], kNone, kNone, out);
  } else if (waitingCount_ == 1) {
    out = Judge(waiting_[0], kNone, kNone, out);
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
  out = Judge(waiting_[0], Code(waiting_[1]), Code(c), out);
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
