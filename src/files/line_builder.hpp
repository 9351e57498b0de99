#pragma once
// Lines copied a few pieces at a time, for the cores that copy most of a
// line and change a few places in it, and for the reader's lines that do not
// lie whole in its buffer; each piece is copied as one block while it is
// short (see slack_text.hpp). The storage always owns the slack past the
// line.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files/slack_text.hpp"

namespace lineforge::files {

// A text of its own, followed by kSlack zeros.
class PaddedText {
 public:
  PaddedText() = default;
  explicit PaddedText(std::string_view text) : padded_(text), size_(text.size()) { padded_.append(kSlack, '\0'); }
  SlackText View() const { return SlackText::Promised({padded_.data(), size_}); }

 private:
  std::string padded_;
  std::size_t size_ = 0;
};

class LineBuilder {
 public:
  // A piece up to this long is copied as one block.
  static constexpr std::size_t kBlock = 64;

  // Empty again, with room for `expected` characters.
  void Clear(std::size_t expected = 0) {
    size_ = 0;
    MakeRoom(expected);
  }

  // text[from, from + count).
  void AppendFrom(SlackText text, std::size_t from, std::size_t count) {
    MakeRoom(count);
    CopyInBlock<kBlock>(storage_.data() + size_, text.data() + from, count);
    size_ += count;
  }
  void Append(SlackText text) { AppendFrom(text, 0, text.size()); }
  void Append(std::string_view text) {
    MakeRoom(text.size());
    std::copy(text.begin(), text.end(), storage_.data() + size_);
    size_ += text.size();
  }

  void Append(char c) {
    MakeRoom(1);
    storage_[size_++] = c;
  }
  // Room for `total` characters in all, taken at once: a line whose length
  // is known grows to it without doubling.
  void Reserve(std::size_t total) {
    if (storage_.size() < total + kSlack) storage_.resize(total + kSlack);
  }
  std::size_t size() const { return size_; }

  SlackText View() const { return SlackText::Promised({storage_.data(), size_}); }

 private:
  // Room for `count` more characters and the slack past them.
  void MakeRoom(std::size_t count) {
    const std::size_t needed = size_ + count + kSlack;
    if (storage_.size() < needed) storage_.resize(std::max(needed, 2 * storage_.size()));
  }

  std::vector<char> storage_;
  std::size_t size_ = 0;
};

}  // namespace lineforge::files
