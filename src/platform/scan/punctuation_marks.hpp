#pragma once
// The scan kit's marks for the punctuation corrections of the text
// manipulations: where in a line the corrections may change a character, or
// leave a changed one for the next position to see. Almost every character
// of a text is left as it stands; the marks let the corrections judge only
// the others, found many at a time.
//
// A character is judged with the two before it and the one after it; the
// marks come from those four bytes alone and never miss a position the
// corrections change (they may name some they leave alone). The plain set
// tests one position at a time (PunctuationWorkAt); the vector and the wide
// sets sixteen and thirty-two positions a step. Tests hold them equal.

#include <cstddef>
#include <cstdint>

#include "platform/scan/scan.hpp"

namespace lineforge::scan {

// The characters the corrections look for.
constexpr bool IsPeriodMark(int c) { return c == '.' || c == ',' || c == ':' || c == ';'; }
constexpr bool IsExclamationOrQuestion(int c) { return c == '!' || c == '?'; }
constexpr bool IsOpeningBracket(int c) { return c == '(' || c == '[' || c == '{'; }
constexpr bool IsClosingBracket(int c) { return c == ')' || c == ']' || c == '}'; }
constexpr bool IsCapital(int c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsSmall(int c) { return c >= 'a' && c <= 'z'; }
// The small letters and the six signs between Z and a: a capital after one
// of them stands inside a word.
constexpr bool IsInsideWordNeighbour(int c) { return c >= 91 && c <= 122; }

// Whether the corrections have work at a character `c` (0 to 255) after
// `beforePrevious` and `previous` and before `next` (each 0 to 255, or -1
// where the line has none; `beforePrevious` counts only from the line's
// third position on). No work means that `c` stays as it is and is what the
// next position sees before it. The cases are few and wide, each covering
// one rule or more that may act:
// - a blank after a blank, or before a period mark (runs of blanks, blanks
//   before a period mark);
// - anything before "!", "?" or a closing bracket, and anything after an
//   opening bracket, a period mark, "!" or "?";
// - a capital or a code from 128 up after a capital, a small letter or one
//   of the six signs between them (a capital may have been lowered, and
//   the special capitals may be);
// - anything after a period and a blank.
constexpr bool PunctuationWorkAt(int beforePrevious, int previous, int c, int next) {
  if (c == ' ' && (previous == ' ' || IsPeriodMark(next))) return true;
  if (IsExclamationOrQuestion(next) || IsClosingBracket(next)) return true;
  if (IsOpeningBracket(previous) || IsPeriodMark(previous) || IsExclamationOrQuestion(previous)) return true;
  if ((IsCapital(c) || c >= 128) && previous >= 'A' && previous <= 'z') return true;
  return previous == ' ' && beforePrevious == '.';
}

// The sets' markers (scan.hpp, Helpers::markPunctuationWork): bit i of
// marks[i / 64], for i below `count`, is set when PunctuationWorkAt holds
// for bytes[i] after bytes[i - 2] and bytes[i - 1] and before bytes[i + 1],
// and clear otherwise. Reads bytes[-2] to bytes[count]; marks has room for
// (count + 63) / 64 words.
void MarkPunctuationWorkPlainly(const unsigned char* bytes, std::size_t count, std::uint64_t* marks);
void MarkPunctuationWorkByBlocks(const unsigned char* bytes, std::size_t count, std::uint64_t* marks);
void MarkPunctuationWorkWide(const unsigned char* bytes, std::size_t count, std::uint64_t* marks);  // AVX2 only

inline void MarkPunctuationWork(const unsigned char* bytes, std::size_t count, std::uint64_t* marks) {
  Current().markPunctuationWork(bytes, count, marks);
}

}  // namespace lineforge::scan
