#pragma once
// Files read and written byte by byte. Unlike text files, code 26 is an
// ordinary byte here and no byte is dropped or added.
//
// The per-byte calls are inline and touch only the buffer; the file is read
// or written a buffer at a time. Every failure is a TrappedError.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_handle.hpp"
#include "files/file_buffer.hpp"
#include "files/slack_text.hpp"

namespace lineforge::files {

class ByteReader {
 public:
  // The file must exist (53 otherwise).
  explicit ByteReader(std::string_view dosName, std::size_t bufferSize = kDefaultBufferSize);
  // Reads a file opened already: a host path or a standard stream.
  explicit ByteReader(platform::FileHandle file, std::size_t bufferSize = kDefaultBufferSize);

  // The next byte; false at the end of the file.
  bool Next(std::uint8_t& byte) {
    if (position_ == filled_ && !Refill()) return false;
    byte = static_cast<std::uint8_t>(buffer_[position_++]);
    return true;
  }

  // Up to `max` bytes into `out`, fewer only at the end of the file; 0 there.
  std::size_t Read(char* out, std::size_t max);

  // The size the file had when it was opened: it is read as far as that,
  // and one found shorter while it is read is error 75.
  std::uint64_t Size() const;

  // The file as it was when opened, and the check of a second pass over it:
  // as TextReader's calls of the same names.
  const std::optional<platform::FileSnapshot>& Opened() const { return file_.Snapshot(); }
  void RequireSameFile(const platform::FileSnapshot& earlier) { file_.RequireSameFile(earlier); }

  // Up to `size` bytes from `offset`, fewer only at the end of the file.
  // Leaves the sequential position where it is.
  std::size_t ReadAt(std::uint64_t offset, char* out, std::size_t size);

  void Close();

 private:
  bool Refill();
  void RequireOpen() const;

  platform::FileHandle file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool fileExhausted_ = false;
};

// What a writer's bytes become on their way to the file, a buffer at a
// time: the command line writes its copies as UTF-8, or with LF line ends,
// through one.
class ByteFilter {
 public:
  virtual ~ByteFilter() = default;
  // Appends the filtered form of `bytes` to `out`. The end of them may be
  // held back until the next call (a CR that an LF may follow).
  virtual void Filter(std::string_view bytes, std::string& out) = 0;
  // Appends what is held back: the writer closes.
  virtual void Finish(std::string& out) = 0;
};

class ByteWriter {
 public:
  enum class Mode {
    kWrite,   // created, or emptied when it exists
    kAppend,  // created, or written after its last byte
  };

  explicit ByteWriter(std::string_view dosName, Mode mode = Mode::kWrite,
                      std::size_t bufferSize = kDefaultBufferSize);
  // Writes to a file opened already (a host path or a standard stream),
  // through `filter` when there is one.
  explicit ByteWriter(platform::FileHandle file, std::unique_ptr<ByteFilter> filter = nullptr,
                      std::size_t bufferSize = kDefaultBufferSize);
  ByteWriter(const ByteWriter&) = delete;
  ByteWriter& operator=(const ByteWriter&) = delete;
  // Writes what is buffered, ignoring errors: it only runs on its own while
  // an error or Esc unwinds, and what was written so far must reach the disk.
  ~ByteWriter();

  void Put(std::uint8_t byte) {
    if (used_ == capacity_) MakeRoom();
    buffer_[used_++] = static_cast<char>(byte);
  }

  void Write(std::string_view bytes) {
    if (bytes.size() > capacity_ - used_) return WriteBeyondRoom(bytes);
    std::copy(bytes.begin(), bytes.end(), buffer_.get() + used_);
    used_ += bytes.size();
  }
  // The same, copied as one block while short and the buffer has room.
  void Write(SlackText bytes) {
    if (std::max(bytes.size(), kSlack) > capacity_ - used_) return Write(bytes.text());
    CopyInBlock<kSlack>(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }

  // Bytes written since the file was opened, buffered ones included.
  std::uint64_t Written() const { return flushed_ + used_; }
  // Takes back what was written after the first `written` bytes (a figure
  // Written() gave): the file goes on as if only those had been written.
  // Only for a file opened with Mode::kWrite (error 5 otherwise).
  void TakeBack(std::uint64_t written);
  // `count` copies of `byte`, set in the buffer a buffer's room at a time.
  void Fill(char byte, std::uint64_t count) {
    while (count > 0) {
      if (used_ == capacity_) MakeRoom();
      if (capacity_ == 0) return Write(std::string_view(&byte, 1));  // closed: that write reports it
      const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(count, capacity_ - used_));
      std::memset(buffer_.get() + used_, byte, size);
      used_ += size;
      count -= size;
    }
  }

  // Writes what is buffered and closes the file.
  void Close();

 private:
  void WriteBeyondRoom(std::string_view bytes);
  void MakeRoom();
  void Flush();
  // To the file, through the filter when there is one.
  void WriteOut(std::string_view bytes);

  platform::FileHandle file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  std::unique_ptr<ByteFilter> filter_;
  std::string filtered_;
  std::uint64_t flushed_ = 0;  // bytes handed to the file
  bool appending_;
};

}  // namespace lineforge::files
