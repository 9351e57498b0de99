#pragma once
// A search string compared with the text at a position: its first sixteen
// characters as two words, all at once, and the rest one by one.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "reformat/start_filter.hpp"
#include "screen/byte_words.hpp"

namespace lineforge::reformat {

class SearchPrefix {
 public:
  static constexpr std::size_t kWords = 2;
  static constexpr std::size_t kCompared = kWords * sizeof(std::uint64_t);

  // The kCompared characters at a position, as the filter folds them.
  using TextWords = std::array<std::uint64_t, kWords>;
  static TextWords WordsAt(std::string_view line, std::size_t at, const StartFilter& filter) {
    TextWords words{};
    for (std::size_t i = 0; i < kWords; ++i) {
      words[i] = screen::WordAt(line.data() + at + i * sizeof(std::uint64_t));
      if (filter.FoldsCase()) words[i] = screen::UpperWord(words[i]);
    }
    return words;
  }

  // Matches nothing.
  SearchPrefix() = default;
  // `search` in its compared form (upper case when case is not distinguished).
  explicit SearchPrefix(std::string_view search) : size_(search.size()) {
    // Byte i of the words is the i-th character in memory, whatever the byte order.
    const std::size_t inWords = std::min(search.size(), kCompared);
    std::memcpy(bytes_.data(), search.data(), inWords);
    std::memset(mask_.data(), 0xFF, inWords);
    if (search.empty()) bytes_[0] = 1;  // never equal under an empty mask
  }

  // Whether the string's first kCompared characters stand in `text` (the
  // words at a position with at least that many characters from it).
  bool BeginsWords(const TextWords& text) const {
    bool equal = true;
    for (std::size_t i = 0; i < kWords; ++i) equal &= (text[i] & mask_[i]) == bytes_[i];
    return equal;
  }
  // Whether it is longer than what BeginsWords compares.
  bool HasRest() const { return size_ > kCompared; }

  // Whether `search`, the string this was made from, stands in `line` at
  // index `at`, compared as `filter` folds the text. An empty one never does.
  bool Matches(std::string_view search, std::string_view line, std::size_t at, const StartFilter& filter) const {
    if (search.empty() || line.size() - at < search.size()) return false;
    std::size_t compared = 0;
    if (line.size() - at >= kCompared) {
      if (!BeginsWords(WordsAt(line, at, filter))) return false;
      compared = std::min(search.size(), kCompared);
    }
    return RestMatches(search, line, at, compared, filter);
  }

  // The characters of `search` from `compared` on, one by one.
  static bool RestMatches(std::string_view search, std::string_view line, std::size_t at, std::size_t compared,
                          const StartFilter& filter) {
    for (std::size_t i = compared; i < search.size(); ++i) {
      if (filter.Fold(line[at + i]) != static_cast<unsigned char>(search[i])) return false;
    }
    return true;
  }

 private:
  std::array<std::uint64_t, kWords> bytes_{1};  // the first (up to) kCompared characters
  std::array<std::uint64_t, kWords> mask_{};    // the bytes of the words they take
  std::size_t size_ = 0;
};

}  // namespace lineforge::reformat
