#pragma once
// Where a search string may begin in a line, judged by two characters: the
// search methods pass over most positions of a text with one table look-up
// each and only try their strings where this says a hit is possible.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lineforge::reformat {

class StartFilter {
 public:
  // `foldCase`: the text's a to z are compared as A to Z (the search strings
  // given to Add are already in that form).
  explicit StartFilter(bool foldCase);

  // A search string (not empty) that may begin a hit.
  void Add(std::string_view search);

  // The first position from `at` (before `end`) where an added string may
  // begin; `end` when there is none.
  std::size_t Next(std::string_view line, std::size_t at, std::size_t end) const;

  unsigned char Fold(char c) const { return fold_[static_cast<unsigned char>(c)]; }

 private:
  bool foldCase_;
  std::array<unsigned char, 256> fold_{};
  std::array<bool, 256> singleCharacter_{};       // a one-character string is this
  std::array<std::uint64_t, 1024> pairStarts_{};  // bit first * 256 + second: a hit may begin
};

}  // namespace lineforge::reformat
