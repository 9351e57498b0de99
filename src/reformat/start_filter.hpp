#pragma once
// Where a search string may begin in a line: the search methods pass over
// most positions of a text cheaply and only try their strings where this
// says a hit is possible. Positions are judged by three characters (two
// at a line's end) with one table look-up each. While there are few search
// strings, a stretch of the line is marked at once instead, many positions
// a step: by table look-ups on the halves of each byte where the processor
// has wide registers, else by comparing with the strings' first three
// characters.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/scan/nibble_match.hpp"
#include "platform/scan/byte_words.hpp"

namespace lineforge::reformat {

class StartFilter {
 public:
  // `foldCase`: the text's a to z are compared as A to Z (the search strings
  // given to Add are already in that form). `wideRegisters`: few strings are
  // looked for with the processor's wide registers where it has them.
  explicit StartFilter(bool foldCase, bool wideRegisters = scan::NibbleMatchesAreWide());

  // A search string (not empty) that may begin a hit.
  void Add(std::string_view search);

  // Hands every position from `at` (before `end`) where an added string may
  // begin to `visit`, in order. `visit` gives the position to go on from,
  // after the one it was given; `end` or more stops.
  template <typename Visit>
  void ForEachStart(std::string_view line, std::size_t at, std::size_t end, Visit&& visit) const;

  unsigned char Fold(char c) const {
    const auto code = static_cast<unsigned char>(c);
    return foldCase_ ? fold_[code] : code;
  }
  bool FoldsCase() const { return foldCase_; }

  // Three characters as 15 bits: the last one's 8, the middle one shifted
  // by 5 and the first by 10, cut to 15 bits. Moving on by one character is
  // one shift and one exclusive or, and the first character drops out.
  struct Triple {
    static constexpr std::size_t kBits = 15;
    static constexpr std::size_t kKeys = std::size_t{1} << kBits;
    static constexpr std::size_t Next(std::size_t key, std::size_t next) { return ((key << 5) ^ next) & (kKeys - 1); }
    static constexpr std::size_t Key(std::size_t first, std::size_t second, std::size_t third) {
      return Next(Next(first, second), third);
    }
  };

  // Sixteen characters side by side, compared in one step (the compiler's
  // vector type: SSE2 or NEON registers, plain code elsewhere).
  using Block = signed char __attribute__((vector_size(16)));
  static constexpr std::size_t kBlockSize = sizeof(Block);

 private:
  // Up to this many starts are compared a block at a time; beyond it the
  // table look-up per position is cheaper.
  static constexpr std::size_t kMaxBlockStarts = 16;
  // A start in a block is a search string's first three characters (all of
  // a shorter one), so that most positions it lets through are hits.
  static constexpr std::size_t kStartLength = 3;
  using BlockStart = std::array<Block, kStartLength>;
  // Positions marked at once: bit i of word i / 64 for the i-th of them.
  static constexpr std::size_t kStretch = 128;
  using StretchMarks = std::array<std::uint64_t, kStretch / 64>;

  void AddBlockStart(std::string_view start);
  // The distinct starts in groups, in the tables of the wide registers.
  void GroupStarts();
  // Bit i: a string may begin at bytes[i] (0 to 15). Reads two bytes past
  // the block.
  template <bool kFold>
  std::uint32_t BlockStarts(const unsigned char* bytes) const;
  // Marks the `count` positions from `at` (at most kStretch) where an
  // added string may begin.
  void MarkStretch(std::string_view line, std::size_t at, std::size_t count, StretchMarks& marks) const {
    if (byNibbles_) {
      marker_(nibbleTables_, reinterpret_cast<const unsigned char*>(line.data()), line.size(), at, count, marks.data());
    } else {
      MarkStretchByBlocks(line, at, count, marks);
    }
  }
  void MarkStretchByBlocks(std::string_view line, std::size_t at, std::size_t count, StretchMarks& marks) const;
  template <bool kFold>
  void MarkStretchByBlocks(std::string_view line, std::size_t at, std::size_t count, StretchMarks& marks) const;
  // The positions before this one have two more characters after them in
  // the line, as a look-up by three characters needs.
  static std::size_t WithTwoFollowers(std::string_view line, std::size_t end) {
    return line.size() < kStartLength ? 0 : std::min(end, line.size() - (kStartLength - 1));
  }
  // The first position from `at` (before `end`) where an added string may
  // begin, by the tables; `end` when there is none.
  std::size_t NextByTable(std::string_view line, std::size_t at, std::size_t end) const;

  bool foldCase_;
  std::array<unsigned char, 256> fold_{};
  std::array<bool, 256> singleCharacter_{};       // a one-character string is this
  std::array<std::uint64_t, 1024> pairStarts_{};  // bit first * 256 + second: a hit may begin
  // Without one-character strings, three characters judge a position: bit
  // Triple::Key(first, second, third) is set for each string's first three
  // (for all thirds after a two-character one).
  bool byTriples_ = true;
  std::array<std::uint64_t, Triple::kKeys / 64> tripleStarts_{};

  // The starts for blocks by their length (1 to 3), each character repeated
  // across a block.
  bool byBlocks_ = true;
  std::size_t blockStartCount_ = 0;
  std::array<std::size_t, kStartLength> countOfLength_{};
  std::array<std::array<BlockStart, kMaxBlockStarts>, kStartLength> blockStarts_{};
  // The same starts as text, for the wide registers' tables: a group per
  // start while there are few, neighbours in sorted order share one beyond.
  std::array<std::string, kMaxBlockStarts> startTexts_{};
  bool byNibbles_;  // by the wide registers' tables (else by comparing blocks)
  scan::NibbleTables nibbleTables_{};
  scan::NibbleMarker marker_ = scan::FastestNibbleMarker();
};

namespace start_filter_detail {

using Block = StartFilter::Block;

inline Block LoadBlock(const unsigned char* bytes) {
  Block block;
  std::memcpy(&block, bytes, sizeof block);
  return block;
}

inline Block RepeatedInBlock(unsigned char c) {
  Block block{};
  for (std::size_t i = 0; i < StartFilter::kBlockSize; ++i) block[i] = static_cast<signed char>(c);
  return block;
}

// a to z as A to Z; codes from 128 are negative here and stay as they are.
inline Block UpperBlock(Block block) {
  const Block lower = (block >= RepeatedInBlock('a')) & (block <= RepeatedInBlock('z'));
  return block - (lower & RepeatedInBlock(32));
}

// One bit per byte of a block whose bytes are all 0 or all 1 bits: bit i
// for byte i in memory order.
inline std::uint32_t BlockBits(Block marks) {
  std::uint64_t halves[2];
  std::memcpy(halves, &marks, sizeof halves);
  return scan::MarkBits(halves[0], halves[1]);
}

}  // namespace start_filter_detail

template <bool kFold>
std::uint32_t StartFilter::BlockStarts(const unsigned char* bytes) const {
  using namespace start_filter_detail;
  Block firsts = LoadBlock(bytes);
  Block seconds = LoadBlock(bytes + 1);
  Block thirds = LoadBlock(bytes + 2);
  if constexpr (kFold) {
    firsts = UpperBlock(firsts);
    seconds = UpperBlock(seconds);
    thirds = UpperBlock(thirds);
  }
  Block hits{};
  for (std::size_t i = 0; i < countOfLength_[2]; ++i) {
    const BlockStart& start = blockStarts_[2][i];
    hits |= (firsts == start[0]) & (seconds == start[1]) & (thirds == start[2]);
  }
  for (std::size_t i = 0; i < countOfLength_[1]; ++i) {
    const BlockStart& start = blockStarts_[1][i];
    hits |= (firsts == start[0]) & (seconds == start[1]);
  }
  for (std::size_t i = 0; i < countOfLength_[0]; ++i) hits |= firsts == blockStarts_[0][i][0];
  return BlockBits(hits);
}

template <typename Visit>
void StartFilter::ForEachStart(std::string_view line, std::size_t at, std::size_t end, Visit&& visit) const {
  if (byBlocks_) {
    // A stretch is marked once and gone through by its bits, so a hit
    // costs no new comparison. Its two words are looked at together: which
    // of them holds the next mark is chosen without a branch.
    StretchMarks marks;
    while (at < end) {
      const std::size_t stretchStart = at;
      const std::size_t count = std::min(end - at, kStretch);
      marks[1] = 0;  // a stretch of one word leaves it
      MarkStretch(line, at, count, marks);
      at = stretchStart + count;
      std::uint64_t low = marks[0];
      std::uint64_t high = marks[1];
      while ((low | high) != 0) {
        // countr_zero gives 64 for a word without marks.
        const auto lowEmpty = static_cast<std::size_t>(low == 0);
        const auto offset = static_cast<std::size_t>(std::countr_zero(low)) +
                            lowEmpty * static_cast<std::size_t>(std::countr_zero(high));
        const std::size_t next = visit(stretchStart + offset);
        if (next >= at) {
          at = next;
          break;
        }
        // The marks before `next` go; all ones where the low word keeps some.
        const std::size_t skipped = next - stretchStart;  // below kStretch
        const std::uint64_t lowKept = std::uint64_t{0} - static_cast<std::uint64_t>(skipped < 64);
        const std::uint64_t fromSkipped = ~std::uint64_t{0} << (skipped % 64);
        low &= fromSkipped & lowKept;
        high &= fromSkipped | lowKept;
      }
    }
    return;
  }
  while (at < end) {
    at = NextByTable(line, at, end);
    if (at >= end) return;
    at = visit(at);
  }
}

}  // namespace lineforge::reformat
