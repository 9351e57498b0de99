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

// Positions `from` to `count` one at a time, into cleared marks.
void MarkPlainlyFrom(const unsigned char* bytes, std::size_t from, std::size_t count, std::uint64_t* marks) {
  for (std::size_t i = from; i < count; ++i) {
    if (PunctuationWorkAt(bytes[i - 2], bytes[i - 1], bytes[i], bytes[i + 1])) {
      marks[i / kWord] |= std::uint64_t{1} << (i % kWord);
    }
  }
}

// ---- Blocks ----------------------------------------------------------------------

template <typename B>
LINEFORGE_SCAN_INLINE MarksOf<B> Is(const B& codes, unsigned char code) {
  return codes == Splat<B>(code);
}

// The codes from `low` to `low + span`: wrapping, code - low is at most span.
template <typename B>
LINEFORGE_SCAN_INLINE MarksOf<B> Within(const B& codes, unsigned char low, unsigned char span) {
  return (codes - Splat<B>(low)) <= Splat<B>(span);
}

// "," (44) and "." (46) differ in one bit; ":" (58) and ";" (59) follow
// each other.
template <typename B>
LINEFORGE_SCAN_INLINE MarksOf<B> PeriodMarks(const B& codes) {
  return Is(codes | Splat<B>(2), '.') | Within(codes, ':', 1);
}

template <typename B>
LINEFORGE_SCAN_INLINE MarksOf<B> ExclamationsOrQuestions(const B& codes) {
  return Is(codes, '!') | Is(codes, '?');
}

// PunctuationWorkAt for the positions of one block, from the blocks that
// start two and one bytes before it and one byte after it.
template <typename B>
LINEFORGE_SCAN_INLINE MarksOf<B> WorkIn(const unsigned char* at) {
  const B c = LoadBlock<B>(at);
  const B previous = LoadBlock<B>(at - 1);
  const B beforePrevious = LoadBlock<B>(at - 2);
  const B next = LoadBlock<B>(at + 1);

  const MarksOf<B> blankBefore = Is(previous, ' ');
  const MarksOf<B> blankWork = Is(c, ' ') & (blankBefore | PeriodMarks(next));
  const MarksOf<B> beforeSign = ExclamationsOrQuestions(next) | Is(next, ')') | Is(next, ']') | Is(next, '}');
  const MarksOf<B> afterSign = PeriodMarks(previous) | ExclamationsOrQuestions(previous) | Is(previous, '(') |
                               Is(previous, '[') | Is(previous, '{');
  const MarksOf<B> capitalWork = (Within(c, 'A', 'Z' - 'A') | (c >= Splat<B>(128))) & Within(previous, 'A', 'z' - 'A');
  const MarksOf<B> afterPeriodAndBlank = blankBefore & Is(beforePrevious, '.');
  return blankWork | beforeSign | afterSign | capitalWork | afterPeriodAndBlank;
}

// Whole steps of B, then the last positions by a step moved back to end at
// `count`; fewer positions than a step go to `shorter`.
template <typename B, typename Shorter>
LINEFORGE_SCAN_INLINE void MarkIn(const unsigned char* bytes, std::size_t count, std::uint64_t* marks,
                                  Shorter&& shorter) {
  constexpr std::size_t kStep = sizeof(B);
  static_assert(kWord % kStep == 0, "a step's marks lie within one word");
  ClearMarks(count, marks);
  if (count < kStep) return shorter(bytes, count, marks);
  std::size_t at = 0;
  for (; count - at >= kStep; at += kStep) {
    marks[at / kWord] |= std::uint64_t{BitsOf<B>(WorkIn<B>(bytes + at))} << (at % kWord);
  }
  if (at == count) return;
  const std::size_t back = count - kStep;
  const std::uint64_t bits = std::uint64_t{BitsOf<B>(WorkIn<B>(bytes + back))} >> (at - back);
  marks[at / kWord] |= bits << (at % kWord);
}

// Fewer positions than a block of 16: one at a time.
void MarkShortPlainly(const unsigned char* bytes, std::size_t count, std::uint64_t* marks) {
  MarkPlainlyFrom(bytes, 0, count, marks);
}

}  // namespace

void MarkPunctuationWorkPlainly(const unsigned char* bytes, std::size_t count, std::uint64_t* marks) {
  ClearMarks(count, marks);
  MarkPlainlyFrom(bytes, 0, count, marks);
}

void MarkPunctuationWorkByBlocks(const unsigned char* bytes, std::size_t count, std::uint64_t* marks) {
  MarkIn<Block>(bytes, count, marks, MarkShortPlainly);
}

#ifdef LINEFORGE_PUNCTUATION_WIDE
// Fewer than 32 positions by blocks of 16.
LINEFORGE_PUNCTUATION_AVX2 void MarkPunctuationWorkWide(const unsigned char* bytes, std::size_t count,
                                                         std::uint64_t* marks) {
  MarkIn<WideBlock>(bytes, count, marks, [](const unsigned char* shortBytes, std::size_t shortCount,
                                            std::uint64_t* shortMarks) {
    MarkIn<Block>(shortBytes, shortCount, shortMarks, MarkShortPlainly);
  });
}
#endif

}  // namespace lineforge::scan
