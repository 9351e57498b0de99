/*
 * Decides at which positions of a line one of the added search strings may begin. Add enters each
 * string in pair and triple bit tables and, while there is room, in the scan kit's start table;
 * one refusal there moves all judging to the bit tables. Marking then splits a stretch: positions
 * with two characters after them go to the scan kit, the line's last ones are judged here. A mark
 * is only a possibility, so the caller still compares the strings.
 */
#include "reformat/start_filter.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "files/text.hpp"

namespace lineforge::reformat {

StartFilter::StartFilter(bool foldCase) : foldCase_(foldCase), starts_(foldCase) {
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<char>(code);
    fold_[static_cast<std::size_t>(code)] = static_cast<unsigned char>(foldCase ? files::UpperAscii(c) : c);
  }
}

void StartFilter::Add(std::string_view search) {
  if (search.empty()) return;
  const auto first = static_cast<unsigned char>(search[0]);
  if (search.size() == 1) {
    // Whatever follows it: every pair beginning with it.
    singleCharacter_[first] = true;
    // Four words hold the 256 pairs of one first character: for A (65) words 260 to 263.
    std::fill_n(pairStarts_.begin() + first * 4, 4, ~std::uint64_t{0});
    byTriples_ = false;  // it would take an eighth of all keys
  } else {
    const auto second = static_cast<unsigned char>(search[1]);
    // For AB this is 65 * 256 + 66 = 16706, which is bit 2 of word 261.
    const std::size_t bit = first * 256U + second;
    pairStarts_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    for (std::size_t third = 0; third < 256; ++third) {
      if (search.size() > 2 && third != static_cast<unsigned char>(search[2])) continue;
      const std::size_t key = Triple::Key(first, second, third);
      tripleStarts_[key / 64] |= std::uint64_t{1} << (key % 64);
    }
  }
  // The tables above already hold this string and all earlier ones, so giving up the start table
  // loses no start.
  if (byMarks_ && !starts_.Add(search.substr(0, kStartLength))) byMarks_ = false;
}

void StartFilter::MarkByTables(std::string_view line, std::size_t at, std::size_t count, StretchMarks& marks) const {
  // For a line of 10 characters marked from 0, positions 0 to 7 are keyed and 8 and 9 are left
  // over. From 9 on, the outer max gives 9; without it the subtraction below would wrap.
  const std::size_t withTwoFollowers = std::max(at, std::min(at + count, WithTwoFollowers(line, at + count)));
  const std::size_t keyed = withTwoFollowers - at;
  marks = {};
  if (keyed != 0) {
    const scan::KeyTable table{byTriples_ ? tripleStarts_.data() : pairStarts_.data(), byTriples_, foldCase_};
    markKeys_(table, reinterpret_cast<const unsigned char*>(line.data()), line.size(), at, keyed, marks.data());
  }
  for (std::size_t i = keyed; i < count; ++i) {
    marks[i / 64] |= static_cast<std::uint64_t>(BeginsNearTheEnd(line, at + i)) << (i % 64);
  }
}

void StartFilter::MarkByPrefixes(files::SlackText line, std::size_t at, std::size_t count,
                                 const scan::KeyPrefixes& table, StretchMarks& marks,
                                 std::array<std::uint16_t, kStretch>& found) const {
  const std::size_t withTwoFollowers = std::max(at, std::min(at + count, WithTwoFollowers(line, at + count)));
  const std::size_t keyed = withTwoFollowers - at;
  marks = {};
  if (keyed != 0) {
    // The text's slack lets the kit read a prefix's worth past its end.
    static_assert(files::kSlack >= scan::kPrefixBytes);
    markKeyPrefixes_(table, reinterpret_cast<const unsigned char*>(line.data()), line.size(), at, keyed, marks.data(),
                     found.data());
  }
  for (std::size_t i = keyed; i < count; ++i) {
    // No prefix was looked up here; 0 tells the visitor so.
    found[i] = 0;
    marks[i / 64] |= static_cast<std::uint64_t>(BeginsNearTheEnd(line, at + i)) << (i % 64);
  }
}

// A longer string whose first two characters end the line still passes here, as its pair bit is
// set; the comparison with the line's remaining length must reject it.
bool StartFilter::BeginsNearTheEnd(std::string_view line, std::size_t at) const {
  const auto character = [&](std::size_t i) -> std::size_t { return Fold(line[i]); };
  // With a follower, its pair (every pair of a one-character string's);
  // the line's last character can only be a one-character hit.
  if (at + 1 < line.size()) {
    const std::size_t bit = character(at) * 256 + character(at + 1);
    return (pairStarts_[bit / 64] >> (bit % 64) & 1) != 0;
  }
  return singleCharacter_[character(at)];
}

}  // namespace lineforge::reformat
