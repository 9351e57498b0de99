#pragma once
// The line sorter's eight work files, and the lines in them.
//
// A work file holds lines as records (the length, seven bits a byte, the
// last byte below 128; then the line's bytes), written a large buffer at a
// time and read back in stretches from any offset, so that many runs of one
// file can be read side by side. The sort alone writes and reads them.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/slack_text.hpp"
#include "platform/file_handle.hpp"
#include "platform/work_files.hpp"

namespace lineforge::words {

inline constexpr int kWorkFiles = 8;

// ---- The form of a record ------------------------------------------------------

// The most bytes a record's length takes.
inline constexpr std::size_t kMaxLengthBytes = 10;

// Writes the length of a record at `to`; gives the bytes it took.
inline std::size_t PutRecordLength(char* to, std::size_t length) {
  std::size_t n = 0;
  while (length >= 0x80) {
    to[n++] = static_cast<char>((length & 0x7F) | 0x80);
    length >>= 7;
  }
  to[n++] = static_cast<char>(length);
  return n;
}

// The line of the whole record that begins at `record`.
inline std::string_view RecordLine(const char* record) {
  std::size_t length = 0;
  std::size_t n = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(record[n++]);
    length |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if (byte < 0x80) break;
  }
  return {record + n, length};
}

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
    used_ += PutRecordLength(buffer_.data() + used_, line.size());
    std::memcpy(buffer_.data() + used_, line.data(), line.size());
    used_ += line.size();
  }

  // A whole record (its length and its line) as it stands.
  void WriteRecord(files::SlackText record) {
    if (used_ + std::max(record.size(), files::kSlack) > buffer_.size()) return WriteRecordBeyondRoom(record);
    files::CopyInBlock<16>(buffer_.data() + used_, record.data(), record.size());
    used_ += record.size();
  }

  // Where the next record will begin.
  std::uint64_t Offset() const { return flushed_ + used_; }

  void Close();

 private:
  void WriteBeyondRoom(std::string_view line);
  void WriteRecordBeyondRoom(std::string_view record);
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
  files::SlackText Next() {
    // Mostly a short record that lies whole in the buffer.
    if (filled_ - position_ > 0x80) {
      const auto length = static_cast<unsigned char>(buffer_[position_]);
      if (length < 0x80) {
        const char* line = buffer_.get() + position_ + 1;
        position_ += 1 + length;
        return files::SlackText::Promised({line, length});
      }
    }
    return NextFilled();
  }

 private:
  files::SlackText NextFilled();
  // Makes `count` unread bytes available (moving the unread ones to the
  // front, growing the buffer for a long line).
  void Fill(std::size_t count);

  platform::FileHandle* file_;
  std::uint64_t offset_;  // the file position after the buffered bytes
  std::uint64_t to_;
  std::unique_ptr<char[]> buffer_;  // capacity_ bytes, then kSlack more
  std::size_t capacity_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
};

}  // namespace lineforge::words
