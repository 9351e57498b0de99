#pragma once
// The line sorter's eight work files, and the lines in them.
//
// A work file holds lines as records (the length, seven bits a byte, the
// last byte below 128; then the line's bytes), written a large buffer at a
// time and read back in stretches from any offset, so that many runs of one
// file can be read side by side. The sort alone writes and reads them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_handle.hpp"
#include "platform/work_files.hpp"

namespace lineforge::words {

inline constexpr int kWorkFiles = 8;

// The eight work files exist only while a sort runs. Each gets a name that
// no file has (so neither the file being sorted nor any other file of the
// user's is ever emptied or deleted in its place): WSORT.$1 to WSORT.$8
// first, then WSORT1.$1 and so on. Each is deleted on every way out, also
// while an error or Esc unwinds, and by the signal path when a signal ends
// the program.
class SortWorkFiles {
 public:
  SortWorkFiles();

  const std::string& Name(int slot) const { return files_[static_cast<std::size_t>(slot)]->name(); }

  // The normal end, where a failure is reported like any other.
  void DeleteAll();

 private:
  std::array<std::optional<platform::WorkFile>, kWorkFiles> files_;
};

// Writes records to a work file, emptied when opened.
class RecordWriter {
 public:
  explicit RecordWriter(const std::string& name);

  void Write(std::string_view line) {
    if (used_ + line.size() + kMaxLengthBytes > buffer_.size()) return WriteBeyondRoom(line);
    used_ += PutLength(buffer_.data() + used_, line.size());
    std::memcpy(buffer_.data() + used_, line.data(), line.size());
    used_ += line.size();
  }

  // Where the next record will begin.
  std::uint64_t Offset() const { return flushed_ + used_; }

  void Close();

 private:
  static constexpr std::size_t kMaxLengthBytes = 10;
  static std::size_t PutLength(char* to, std::size_t length);
  void WriteBeyondRoom(std::string_view line);
  void Flush();

  platform::FileHandle file_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  std::uint64_t flushed_ = 0;
};

// Reads the records of one stretch [from, to) of an open work file.
class RecordReader {
 public:
  RecordReader(platform::FileHandle& file, std::uint64_t from, std::uint64_t to, std::size_t bufferSize);

  bool AtEnd() const { return position_ == filled_ && offset_ == to_; }

  // The next line, valid until the next call.
  std::string_view Next();

 private:
  // Makes `count` unread bytes available (moving the unread ones to the
  // front, growing the buffer for a long line).
  void Fill(std::size_t count);

  platform::FileHandle* file_;
  std::uint64_t offset_;  // the file position after the buffered bytes
  std::uint64_t to_;
  std::vector<char> buffer_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
};

}  // namespace lineforge::words
