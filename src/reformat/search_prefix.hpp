#pragma once
// A search string compared with the text at a position: its first eight
// characters as one word, all at once, and the rest one by one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "reformat/start_filter.hpp"
#include "screen/byte_words.hpp"

namespace lineforge::reformat {

class SearchPrefix {
 public:
  SearchPrefix() = default;
  // `search` in its compared form (upper case when case is not distinguished).
  explicit SearchPrefix(std::string_view search) {
    // Byte i of each word is the i-th character in memory, whatever the byte order.
    const std::size_t inWord = std::min<std::size_t>(search.size(), sizeof bytes_);
    std::memcpy(&bytes_, search.data(), inWord);
    std::memset(&mask_, 0xFF, inWord);
  }

  // Whether `search`, the string this was made from, stands in `line` at
  // index `at`, compared as `filter` folds the text. An empty one never does.
  bool Matches(std::string_view search, std::string_view line, std::size_t at, const StartFilter& filter) const {
    if (search.empty() || line.size() - at < search.size()) return false;
    std::size_t compared = 0;
    if (line.size() - at >= sizeof bytes_) {
      std::uint64_t word = screen::WordAt(line.data() + at);
      if (filter.FoldsCase()) word = screen::UpperWord(word);
      if ((word & mask_) != bytes_) return false;
      compared = std::min<std::size_t>(search.size(), sizeof bytes_);
    }
    for (std::size_t i = compared; i < search.size(); ++i) {
      if (filter.Fold(line[at + i]) != static_cast<unsigned char>(search[i])) return false;
    }
    return true;
  }

 private:
  std::uint64_t bytes_ = 0;  // the first (up to) eight characters
  std::uint64_t mask_ = 0;   // the bytes of the word they take
};

}  // namespace lineforge::reformat
