#pragma once
// Lines copied a few pieces at a time, for the cores that copy most of a
// line and change a few places in it, and for the reader's lines that do not
// lie whole in its buffer; each piece is copied as one block while it is
// short (see slack_text.hpp). The storage always owns the slack past the
// line.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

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
    CopyInBlock<kBlock>(storage_.get() + size_, text.data() + from, count);
    size_ += count;
  }
  void Append(SlackText text) { AppendFrom(text, 0, text.size()); }
  // text[from, from + count), then `then`: room made once for both.
  void AppendFrom(SlackText text, std::size_t from, std::size_t count, SlackText then) {
    MakeRoom(count + then.size());
    CopyInBlock<kBlock>(storage_.get() + size_, text.data() + from, count);
    size_ += count;
    CopyInBlock<kBlock>(storage_.get() + size_, then.data(), then.size());
    size_ += then.size();
  }
  void Append(std::string_view text) {
    MakeRoom(text.size());
    std::copy(text.begin(), text.end(), storage_.get() + size_);
    size_ += text.size();
  }

  void Append(char c) {
    MakeRoom(1);
    storage_.get()[size_++] = c;
  }
  // Room for `total` characters in all, taken at once: a line whose length
  // is known grows to it without doubling.
  void Reserve(std::size_t total) {
    if (capacity_ < total + kSlack) Grow(total + kSlack);
  }
  std::size_t size() const { return size_; }

  // The first `count` characters go; the rest moves to the front.
  void DropFront(std::size_t count) {
    if (count == 0) return;
    std::memmove(storage_.get(), storage_.get() + count, size_ - count);
    size_ -= count;
  }

  SlackText View() const { return SlackText::Promised({storage_.get(), size_}); }

 private:
  // Room for `count` more characters and the slack past them. The room
  // grows in place where the system can (a big block is remapped, not
  // copied) and is never filled in advance, so a line that outgrows its
  // first guess costs its own size in memory, not three times that.
  void MakeRoom(std::size_t count) {
    const std::size_t needed = size_ + count + kSlack;
    if (capacity_ >= needed) return;
    Grow(std::max(needed, 2 * capacity_));
  }
  void Grow(std::size_t capacity) {
    void* grown = std::realloc(storage_.get(), capacity);
    if (grown == nullptr) throw std::bad_alloc();
    static_cast<void>(storage_.release());
    storage_.reset(static_cast<char*>(grown));
    capacity_ = capacity;
  }

  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  std::unique_ptr<char, Free> storage_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

}  // namespace lineforge::files
