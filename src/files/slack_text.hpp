#pragma once
// A copy of a short piece of text goes fastest as a block of fixed size,
// whatever the piece's length: there is no branch on the length for the
// processor to guess. That reads past the piece's end, so a text that allows
// it says so by its type: a SlackText lies in memory followed by kSlack more
// readable bytes. The reader's lines, a LineBuilder's line and a PaddedText
// are such texts.

#include <cstddef>
#include <cstring>
#include <string_view>

namespace lineforge::files {

// The readable bytes after a SlackText (of no meaning).
inline constexpr std::size_t kSlack = 128;

class SlackText {
 public:
  // The caller vouches that kSlack readable bytes follow `text` in memory.
  static SlackText Promised(std::string_view text) { return SlackText(text); }

  std::string_view text() const { return text_; }
  operator std::string_view() const { return text_; }  // a SlackText is a text
  const char* data() const { return text_.data(); }
  std::size_t size() const { return text_.size(); }

 private:
  explicit SlackText(std::string_view text) : text_(text) {}
  std::string_view text_;
};

// Copies `count` bytes from a SlackText's bytes to a place with room for at
// least kSlack more: up to kBlock of them as one block, up to kSlack as one
// larger block.
template <std::size_t kBlock>
inline void CopyInBlock(char* to, const char* from, std::size_t count) {
  static_assert(kBlock <= kSlack);
  // What lies past `count` is overwritten later or ignored.
  if (count <= kBlock) {
    std::memcpy(to, from, kBlock);
  } else if (count <= kSlack) {
    std::memcpy(to, from, kSlack);
  } else {
    std::memcpy(to, from, count);
  }
}

}  // namespace lineforge::files
