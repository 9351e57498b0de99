// FAST PATH, meant for the scan kit: see punctuation_marks.hpp.

#include "platform/scan/punctuation_marks.hpp"

#include <algorithm>

#include "platform/scan/block.hpp"

#if defined(__x86_64__) && defined(__GNUC__)
#define LINEFORGE_PUNCTUATION_WIDE 1
#define LINEFORGE_PUNCTUATION_AVX2 __attribute__((target("avx2")))
#endif

// Blocks never cross a call (block.hpp): how a call would pass them does not
// matter.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace lineforge::scan {

namespace {

constexpr std::size_t kWord = 64;

void ClearMarks(std::size_t count, std::uint64_t* marks) { std::fill_n(marks, (count + kWord - 1) / kWord, 0); }

// ---- Blocks ----------------------------------------------------------------------

// The codes the blocks are compared with, each in every lane, kept in
// memory: a step compares with them where they lie, where codes written
// into the function would be spread into registers at every call (and a
// call mostly makes only two or three steps: a line).
struct Lanes {
  enum Code : std::size_t { kBlank, kTwo, kPeriod, kOne, kSemicolon, kExclamation, kQuestion, kParenthesis,
                            kBrace, kClosingParenthesis, kClosingBrace, kMinusA, kCapitals, kLetterRange, kHigh, kCount };
  alignas(32) unsigned char lanes[kCount][32];
};
Lanes MakeLanes() {
  Lanes l{};
  const auto fill = [&](Lanes::Code code, unsigned char value) { std::fill_n(l.lanes[code], 32, value); };
  fill(Lanes::kBlank, ' ');
  fill(Lanes::kTwo, 2);
  fill(Lanes::kPeriod, '.');
  fill(Lanes::kOne, 1);
  fill(Lanes::kSemicolon, ';');
  fill(Lanes::kExclamation, '!');
  fill(Lanes::kQuestion, '?');
  fill(Lanes::kParenthesis, '(');
  fill(Lanes::kBrace, '{');
  fill(Lanes::kClosingParenthesis, ')');
  fill(Lanes::kClosingBrace, '}');
  fill(Lanes::kMinusA, static_cast<unsigned char>(256 - 'A'));
  fill(Lanes::kCapitals, 'Z' - 'A');
  fill(Lanes::kLetterRange, 'z' - 'A');
  fill(Lanes::kHigh, 128);
  return l;
}
// Filled when the program starts, so that the compiler does not fold them
// back into the code.
const Lanes kLanes = MakeLanes();

template <typename B>
LINEFORGE_SCAN_INLINE B Lane(Lanes::Code code) {
  return LoadBlock<B>(kLanes.lanes[code]);
}

template <typename B>
LINEFORGE_SCAN_INLINE MarksOf<B> Is(const B& codes, Lanes::Code code) {
  return codes == Lane<B>(code);
}

// "," (44) and "." (46) differ in one bit, and so do ":" (58) and ";" (59).
template <typename B>
LINEFORGE_SCAN_INLINE MarksOf<B> PeriodMarks(const B& codes) {
  return Is(codes | Lane<B>(Lanes::kTwo), Lanes::kPeriod) | Is(codes | Lane<B>(Lanes::kOne), Lanes::kSemicolon);
}

template <typename B>
LINEFORGE_SCAN_INLINE MarksOf<B> ExclamationsOrQuestions(const B& codes) {
  return Is(codes, Lanes::kExclamation) | Is(codes, Lanes::kQuestion);
}

// "[" and "]" are "{" and "}" less 32, a blank's code.
template <typename B>
LINEFORGE_SCAN_INLINE MarksOf<B> OpeningBrackets(const B& codes) {
  return Is(codes, Lanes::kParenthesis) | Is(codes | Lane<B>(Lanes::kBlank), Lanes::kBrace);
}
template <typename B>
LINEFORGE_SCAN_INLINE MarksOf<B> ClosingBrackets(const B& codes) {
  return Is(codes, Lanes::kClosingParenthesis) | Is(codes | Lane<B>(Lanes::kBlank), Lanes::kClosingBrace);
}

// PunctuationWorkAt for the positions of one block, from the blocks that
// start two and one bytes before it and one byte after it.
template <typename B>
LINEFORGE_SCAN_INLINE MarksOf<B> WorkIn(const unsigned char* at) {
  const B c = LoadBlock<B>(at);
  const B previous = LoadBlock<B>(at - 1);
  const B beforePrevious = LoadBlock<B>(at - 2);
  const B next = LoadBlock<B>(at + 1);

  const MarksOf<B> blankBefore = Is(previous, Lanes::kBlank);
  const MarksOf<B> blankWork = Is(c, Lanes::kBlank) & (blankBefore | PeriodMarks(next));
  const MarksOf<B> beforeSign = ExclamationsOrQuestions(next) | ClosingBrackets(next);
  const MarksOf<B> afterSign = PeriodMarks(previous) | ExclamationsOrQuestions(previous) | OpeningBrackets(previous);
  const B minusA = Lane<B>(Lanes::kMinusA);
  const MarksOf<B> capitalWork = (((c + minusA) <= Lane<B>(Lanes::kCapitals)) | (c >= Lane<B>(Lanes::kHigh))) &
                                 ((previous + minusA) <= Lane<B>(Lanes::kLetterRange));
  const MarksOf<B> afterPeriodAndBlank = blankBefore & Is(beforePrevious, Lanes::kPeriod);
  return blankWork | beforeSign | afterSign | capitalWork | afterPeriodAndBlank;
}

// Whole steps of B, then the last positions by a step moved back to end at
// `count`; fewer positions than a step go to `shorter`.
template <typename B, typename Shorter>
LINEFORGE_SCAN_INLINE void MarkIn(const unsigned char* bytes, std::size_t count, std::uint64_t* marks,
                                  Shorter&& shorter) {
  constexpr std::size_t kStep = sizeof(B);
  static_assert(kWord % kStep == 0, "a step's marks lie within one word");
  if (count < kStep) return shorter(bytes, count, marks);
  // A word's first step sets it, the others add to it.
  const auto put = [marks](std::size_t at, std::uint64_t bits) {
    if (at % kWord == 0) {
      marks[at / kWord] = bits;
    } else {
      marks[at / kWord] |= bits << (at % kWord);
    }
  };
  std::size_t at = 0;
  for (; count - at >= kStep; at += kStep) put(at, BitsOf<B>(WorkIn<B>(bytes + at)));
  if (at == count) return;
  const std::size_t back = count - kStep;
  put(at, std::uint64_t{BitsOf<B>(WorkIn<B>(bytes + back))} >> (at - back));
}

}  // namespace

// Also for fewer positions than a block of 16.
void MarkPunctuationWorkPlainly(const unsigned char* bytes, std::size_t count, std::uint64_t* marks) {
  ClearMarks(count, marks);
  for (std::size_t i = 0; i < count; ++i) {
    // The neighbours by a pointer: an index below 0 would wrap.
    const unsigned char* at = bytes + i;
    if (PunctuationWorkAt(at[-2], at[-1], at[0], at[1])) {
      marks[i / kWord] |= std::uint64_t{1} << (i % kWord);
    }
  }
}

void MarkPunctuationWorkByBlocks(const unsigned char* bytes, std::size_t count, std::uint64_t* marks) {
  MarkIn<Block>(bytes, count, marks, MarkPunctuationWorkPlainly);
}

#ifdef LINEFORGE_PUNCTUATION_WIDE
// Fewer than 32 positions by blocks of 16.
LINEFORGE_PUNCTUATION_AVX2 void MarkPunctuationWorkWide(const unsigned char* bytes, std::size_t count,
                                                         std::uint64_t* marks) {
  MarkIn<WideBlock>(bytes, count, marks, [](const unsigned char* shortBytes, std::size_t shortCount,
                                            std::uint64_t* shortMarks) {
    MarkIn<Block>(shortBytes, shortCount, shortMarks, MarkPunctuationWorkPlainly);
  });
}
#endif

}  // namespace lineforge::scan
