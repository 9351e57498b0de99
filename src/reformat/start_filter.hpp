#pragma once
// Where a search string may begin in a line: the search methods pass over
// most positions of a text cheaply and only try their strings where this
// says a hit is possible. A stretch of the line is marked at once and its
// marks gone through in order. While there are few search strings the scan
// kit's start marks mark many positions a step; otherwise each position is
// judged by three characters (two at a line's end) with one table look-up.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "files/slack_text.hpp"
#include "platform/scan/scan.hpp"

namespace lineforge::reformat {

class StartFilter {
 public:
  // `foldCase`: the text's a to z are compared as A to Z (the search strings
  // given to Add are already in that form). Few strings are looked for with
  // the scan kit's start marks, in the kit's current set.
  explicit StartFilter(bool foldCase);

  // A search string (not empty) that may begin a hit.
  void Add(std::string_view search);

  // Hands every position from `at` (before `end`) where an added string may
  // begin to `visit`, in order. `visit` gives the position to go on from,
  // after the one it was given; `end` or more stops.
  template <typename Visit>
  void ForEachStart(std::string_view line, std::size_t at, std::size_t end, Visit&& visit) const;

  // Whether positions are judged by the table of three-character keys
  // (many strings, none of one character): then ForEachStandingStart may
  // be used.
  bool MarksByTriples() const { return !byMarks_ && byTriples_; }

  // While MarksByTriples: hands `visit(at, found)` every position from `at`
  // (before `end`) where a prefix of `table` (scan::KeyPrefixes, keyed by
  // three characters as Triple is) stands, with the scan kit's number of
  // the first one that does, and every position with fewer than two
  // characters after it in the line where an added string may begin, with
  // 0. The table has a key's row for the keys of the added strings' first
  // three characters (all thirds for a string of two) and for no others.
  template <typename Visit>
  void ForEachStandingStart(files::SlackText line, std::size_t at, std::size_t end, const scan::KeyPrefixes& table,
                            Visit&& visit) const;

  unsigned char Fold(char c) const {
    const auto code = static_cast<unsigned char>(c);
    return foldCase_ ? fold_[code] : code;
  }
  bool FoldsCase() const { return foldCase_; }

  // Three characters as 15 bits (the scan kit's key).
  struct Triple {
    static constexpr std::size_t kBits = scan::kTripleKeyBits;
    static constexpr std::size_t kKeys = scan::kTripleKeys;
    static constexpr std::size_t Key(std::size_t first, std::size_t second, std::size_t third) {
      return scan::TripleKey(first, second, third);
    }
  };

 private:
  // A start is a search string's first three characters (all of a shorter
  // one), so that most positions it lets through are hits.
  static constexpr std::size_t kStartLength = scan::StartTable::kLength;
  // Positions marked at once: bit i of word i / 64 for the i-th of them.
  static constexpr std::size_t kStretch = 128;
  using StretchMarks = std::array<std::uint64_t, kStretch / 64>;

  // Marks the `count` positions from `at` (at most kStretch) where an
  // added string may begin.
  void MarkStretch(std::string_view line, std::size_t at, std::size_t count, StretchMarks& marks) const {
    markStarts_(starts_, reinterpret_cast<const unsigned char*>(line.data()), line.size(), at, count, marks.data());
  }
  // The positions before this one have two more characters after them in
  // the line, as a look-up by three characters needs.
  static std::size_t WithTwoFollowers(std::string_view line, std::size_t end) {
    return line.size() < kStartLength ? 0 : std::min(end, line.size() - (kStartLength - 1));
  }
  // The same by the tables (the scan kit's key marks): one look-up by a
  // position's three characters (or two, with one-character strings), and
  // at a line's last two positions by what is left.
  void MarkByTables(std::string_view line, std::size_t at, std::size_t count, StretchMarks& marks) const;
  // The same where a prefix of `table` stands, with its number in `found`.
  void MarkByPrefixes(files::SlackText line, std::size_t at, std::size_t count, const scan::KeyPrefixes& table,
                      StretchMarks& marks, std::array<std::uint16_t, kStretch>& found) const;
  // Visits the marked positions of the stretch from `stretchStart` up to
  // `at`; gives the position to go on from.
  template <typename Visit>
  static std::size_t VisitMarks(std::size_t stretchStart, std::size_t at, const StretchMarks& marks, Visit&& visit);
  // Whether an added string may begin at `at`, with fewer than two
  // characters after it in the line.
  bool BeginsNearTheEnd(std::string_view line, std::size_t at) const;

  bool foldCase_;
  std::array<unsigned char, 256> fold_{};
  std::array<bool, 256> singleCharacter_{};       // a one-character string is this
  std::array<std::uint64_t, 1024> pairStarts_{};  // bit first * 256 + second: a hit may begin
  // Without one-character strings, three characters judge a position: bit
  // Triple::Key(first, second, third) is set for each string's first three
  // (for all thirds after a two-character one).
  bool byTriples_ = true;
  std::array<std::uint64_t, Triple::kKeys / 64> tripleStarts_{};

  // While there are few strings (up to the table's room for their
  // starts), a stretch of a line is marked at once.
  bool byMarks_ = true;
  scan::StartTable starts_;
  decltype(scan::Helpers::markStarts) markStarts_ = scan::Current().markStarts;
  decltype(scan::Helpers::markKeys) markKeys_ = scan::Current().markKeys;
  decltype(scan::Helpers::markKeyPrefixes) markKeyPrefixes_ = scan::Current().markKeyPrefixes;
};

template <typename Visit>
void StartFilter::ForEachStart(std::string_view line, std::size_t at, std::size_t end, Visit&& visit) const {
  StretchMarks marks;
  while (at < end) {
    const std::size_t stretchStart = at;
    const std::size_t count = std::min(end - at, kStretch);
    marks[1] = 0;  // a stretch of one word leaves it
    if (byMarks_) {
      MarkStretch(line, at, count, marks);
    } else {
      MarkByTables(line, at, count, marks);
    }
    at = VisitMarks(stretchStart, stretchStart + count, marks, visit);
  }
}

template <typename Visit>
void StartFilter::ForEachStandingStart(files::SlackText line, std::size_t at, std::size_t end,
                                       const scan::KeyPrefixes& table, Visit&& visit) const {
  StretchMarks marks;
  std::array<std::uint16_t, kStretch> found;
  while (at < end) {
    const std::size_t stretchStart = at;
    const std::size_t count = std::min(end - at, kStretch);
    marks[1] = 0;
    MarkByPrefixes(line, at, count, table, marks, found);
    at = VisitMarks(stretchStart, stretchStart + count, marks,
                    [&](std::size_t start) { return visit(start, found[start - stretchStart]); });
  }
}

template <typename Visit>
std::size_t StartFilter::VisitMarks(std::size_t stretchStart, std::size_t at, const StretchMarks& marks,
                                    Visit&& visit) {
  // A stretch is marked once and gone through by its bits, so a hit costs
  // no new comparison. Its two words are looked at together: which of them
  // holds the next mark is chosen without a branch.
  std::uint64_t low = marks[0];
  std::uint64_t high = marks[1];
  while ((low | high) != 0) {
    // countr_zero gives 64 for a word without marks.
    const auto lowEmpty = static_cast<std::size_t>(low == 0);
    const auto offset = static_cast<std::size_t>(std::countr_zero(low)) +
                        lowEmpty * static_cast<std::size_t>(std::countr_zero(high));
    // The visited mark goes, whatever the visit gives: the next one is
    // found without waiting for it.
    low &= low - 1;
    high &= high - static_cast<std::uint64_t>(lowEmpty);
    const std::size_t next = visit(stretchStart + offset);
    if (next >= at) return next;
    // The marks before `next` go; all ones where the low word keeps some.
    // Mostly there are none (the visit gave the next position, or a hit
    // with no mark inside it), and then nothing waits for the visit.
    const std::size_t skipped = next - stretchStart;  // below kStretch
    const std::uint64_t lowKept = std::uint64_t{0} - static_cast<std::uint64_t>(skipped < 64);
    const std::uint64_t fromSkipped = ~std::uint64_t{0} << (skipped % 64);
    const std::uint64_t lowLeft = low & fromSkipped & lowKept;
    const std::uint64_t highLeft = high & (fromSkipped | lowKept);
    if (lowLeft != low || highLeft != high) {
      low = lowLeft;
      high = highLeft;
    }
  }
  return at;
}

}  // namespace lineforge::reformat
