#pragma once
// A line put together from pieces of other text, for the cores that copy
// most of a line and change a few places in it. It keeps room past its end,
// so a short piece is copied as one block of kBlock bytes, where its source
// has that many to read, instead of byte count by byte count.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace lineforge::screen {

class LineBuilder {
 public:
  static constexpr std::size_t kBlock = 32;

  // Empty again, with room for `expected` characters.
  void Clear(std::size_t expected = 0) {
    size_ = 0;
    MakeRoom(expected);
  }

  // text[from, from + count).
  void AppendFrom(std::string_view text, std::size_t from, std::size_t count) {
    MakeRoom(count);
    char* to = storage_.data() + size_;
    if (count <= kBlock && text.size() - from >= kBlock) {
      std::memcpy(to, text.data() + from, kBlock);  // what lies past `count` is overwritten later
    } else {
      std::memcpy(to, text.data() + from, count);
    }
    size_ += count;
  }
  void Append(std::string_view text) { AppendFrom(text, 0, text.size()); }

  std::string_view View() const { return {storage_.data(), size_}; }

 private:
  // Room for `count` more characters and a block past them.
  void MakeRoom(std::size_t count) {
    const std::size_t needed = size_ + count + kBlock;
    if (storage_.size() < needed) storage_.resize(std::max(needed, 2 * storage_.size()));
  }

  std::vector<char> storage_;
  std::size_t size_ = 0;
};

// A text followed by a block of zeros, so that LineBuilder copies it as a
// block when it is short.
class PaddedText {
 public:
  PaddedText() = default;
  explicit PaddedText(std::string_view text) : padded_(text), size_(text.size()) {
    padded_.append(LineBuilder::kBlock, '\0');
  }
  // The text with its padding; the text is its first size() characters.
  std::string_view Padded() const { return padded_; }
  std::size_t size() const { return size_; }

 private:
  std::string padded_;
  std::size_t size_ = 0;
};

}  // namespace lineforge::screen
