#pragma once
// A search string compared with the text at a position: its first sixteen
// characters as two words, all at once, and the rest one by one.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "files/slack_text.hpp"
#include "reformat/start_filter.hpp"
#include "platform/scan/byte_words.hpp"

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
      words[i] = scan::WordAt(line.data() + at + i * sizeof(std::uint64_t));
      if (filter.FoldsCase()) words[i] = scan::UpperWord(words[i]);
    }
    return words;
  }

  // Matches nothing.
  SearchPrefix() = default;
  // `search` in its compared form (upper case when case is not distinguished).
  explicit SearchPrefix(std::string_view search)
      : size_(search.size()), inWords_(std::min(search.size(), kCompared)) {
    if (search.empty()) return;  // matches nothing, as above
    // Byte i of the words is the i-th character in memory, whatever the byte order.
    bytes_[0] = 0;
    std::memcpy(bytes_.data(), search.data(), inWords_);
    std::memset(mask_.data(), 0xFF, inWords_);
  }

  // Whether the string's first kCompared characters stand in `text`, the
  // words at a position with `room` characters from it in the line.
  bool BeginsWords(const TextWords& text, std::size_t room) const {
    bool equal = room >= inWords_;
    for (std::size_t i = 0; i < kWords; ++i) equal &= (text[i] & mask_[i]) == bytes_[i];
    return equal;
  }
  // Whether it is longer than what BeginsWords compares.
  bool HasRest() const { return size_ > kCompared; }

  const std::array<std::uint64_t, kWords>& bytes() const { return bytes_; }
  const std::array<std::uint64_t, kWords>& mask() const { return mask_; }
  std::size_t inWords() const { return inWords_; }

  // Whether `search`, the string this was made from, stands in `line` at
  // index `at`, compared as `filter` folds the text. An empty one never does.
  bool Matches(std::string_view search, std::string_view line, std::size_t at, const StartFilter& filter) const {
    if (search.empty() || line.size() - at < search.size()) return false;
    std::size_t compared = 0;
    if (line.size() - at >= kCompared) {
      if (!BeginsWords(WordsAt(line, at, filter), line.size() - at)) return false;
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
  std::array<std::uint64_t, kWords> bytes_{1};  // the first (up to) kCompared characters; 1: never equal under an empty mask
  std::array<std::uint64_t, kWords> mask_{};    // the bytes of the words they take
  std::size_t size_ = 0;
  std::size_t inWords_ = 0;  // the characters the words hold
};

// Four prefixes side by side, compared with the words at a position in one
// go: a fixed amount of work without a branch, whichever of them matches.
class PrefixFour {
 public:
  static constexpr std::size_t kSize = 4;

  // The i-th (0 to 3); the others match nothing.
  void Set(std::size_t i, const SearchPrefix& prefix) {
    for (std::size_t w = 0; w < SearchPrefix::kWords; ++w) {
      bytes_[w][i] = prefix.bytes()[w];
      mask_[w][i] = prefix.mask()[w];
    }
    inWords_[i] = prefix.inWords();
  }

  // Bit i: the i-th prefix stands in `text`, the words at a position with
  // `room` characters from it in the line.
  std::uint32_t Standing(const SearchPrefix::TextWords& text, std::size_t room) const {
    std::uint32_t standing = 0;
    for (std::size_t i = 0; i < kSize; ++i) {
      bool equal = room >= inWords_[i];
      for (std::size_t w = 0; w < SearchPrefix::kWords; ++w) equal &= (text[w] & mask_[w][i]) == bytes_[w][i];
      standing |= static_cast<std::uint32_t>(equal) << i;
    }
    return standing;
  }

 private:
  using Lanes = std::array<std::uint64_t, kSize>;
  std::array<Lanes, SearchPrefix::kWords> bytes_{Lanes{1, 1, 1, 1}};  // never equal under an empty mask
  std::array<Lanes, SearchPrefix::kWords> mask_{};
  std::array<std::size_t, kSize> inWords_{};
};

// The words at every position of a text followed by slack, read where they
// lie: what they hold past the text's end is never compared (a prefix
// longer than the room left does not begin there, whatever the bytes).
class SlackWords {
 public:
  SlackWords(files::SlackText text, const StartFilter& filter) : text_(text), filter_(filter) {}
  SearchPrefix::TextWords At(std::size_t at) const { return SearchPrefix::WordsAt(text_, at, filter_); }

 private:
  std::string_view text_;
  const StartFilter& filter_;
};

// The words at every position of a line: one near the line's end reads
// them from a copy of the line's last characters followed by zeros.
class LineWords {
 public:
  LineWords(std::string_view line, const StartFilter& filter) : line_(line), filter_(filter) {
    constexpr std::size_t kCompared = SearchPrefix::kCompared;
    if (line.size() >= kCompared) {
      std::memcpy(tail_.data(), line.data() + line.size() - kCompared, kCompared);
    } else {
      std::memcpy(tail_.data() + kCompared - line.size(), line.data(), line.size());
    }
  }

  SearchPrefix::TextWords At(std::size_t at) const {
    constexpr std::size_t kCompared = SearchPrefix::kCompared;
    const std::size_t room = line_.size() - at;
    // A choice of address, not of path: no branch to guess.
    const char* const sources[] = {line_.data() + at, tail_.data() + (kCompared - std::min(room, kCompared))};
    return SearchPrefix::WordsAt({sources[room < kCompared], kCompared}, 0, filter_);
  }

 private:
  std::string_view line_;
  const StartFilter& filter_;
  // The line's last kCompared characters (all of a shorter line, at the
  // end of them), then zeros.
  std::array<char, 2 * SearchPrefix::kCompared> tail_{};
};

}  // namespace lineforge::reformat
