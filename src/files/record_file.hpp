#pragma once
// A file of fixed-size records addressed by number, record 1 at byte 0.
//
// Records pass through one window of neighbouring records in memory: a read
// brings in the records from it on, a buffer's worth, and records written
// one after another gather there and reach the file a buffer at a time. A
// record written is seen by the next read of it, and the file holds exactly
// the bytes that one write per record would have left. A write that fails
// is reported by the call that takes its records to the file: a later read
// or write outside the window, RecordCount or Close.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "files/file_buffer.hpp"
#include "platform/file_handle.hpp"
#include "platform/file_name.hpp"

namespace lineforge::files {

class RecordFile {
 public:
  // Opened for reading and writing: created when missing, never emptied.
  // A record size of 0 is error 5. The window holds `bufferSize` bytes of
  // records, at least one record.
  RecordFile(const platform::FileName& name, std::size_t recordSize, std::size_t bufferSize = kDefaultBufferSize);
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  // Takes the records written to the file, ignoring errors: it only runs on
  // its own while an error or Esc unwinds, and what was written so far must
  // reach the disk.
  ~RecordFile();

  // Whole records in the file, those written included; a partial record at
  // its end does not count.
  std::int32_t RecordCount();

  // Error 62 for a record that does not lie wholly inside the file.
  std::string Read(std::int32_t number);
  // The same bytes, valid until the next call on the file.
  std::string_view View(std::int32_t number);

  // Padded with blanks or cut to the record size. Writing past the last
  // record lengthens the file; records skipped over read as code 0 bytes.
  void Write(std::int32_t number, std::string_view record) {
    char* const to = Place(number);
    const std::size_t kept = record.size() < recordSize_ ? record.size() : recordSize_;
    std::memcpy(to, record.data(), kept);
    std::memset(to + kept, ' ', recordSize_ - kept);
  }

  // The room of record `number`, written as Write writes it, for its bytes
  // to be put there in place (all of them, before the next call on the
  // file): a record made there is not copied once more.
  char* Place(std::int32_t number) {
    // Mostly the record after the window's last, where the window has room
    // and all its changed records lie before it.
    if (number > 0 && number - first_ == count_ && count_ < capacity_ &&
        (changedTo_ == number || changedTo_ <= changedFrom_) && file_.IsOpen()) {
      ++count_;
      if (changedTo_ <= changedFrom_) changedFrom_ = number;
      changedTo_ = std::int64_t{number} + 1;
      return InWindow(number);
    }
    return PlaceAnywhere(number);
  }

  void Close();

 private:
  std::uint64_t OffsetOf(std::int32_t number) const;
  char* InWindow(std::int64_t number) {
    return window_.get() + static_cast<std::size_t>(number - first_) * recordSize_;
  }
  char* PlaceAnywhere(std::int32_t number);
  // Writes the changed records of the window to the file.
  void Flush();

  platform::FileHandle file_;
  std::size_t recordSize_;
  std::int32_t capacity_;  // records the window holds
  std::unique_ptr<char[]> window_;
  std::int32_t first_ = 1;  // the number of the window's first record
  std::int32_t count_ = 0;  // records in the window, as in the file or as written
  std::int64_t changedFrom_ = 0;  // the changed records: changedFrom_ to changedTo_ - 1
  std::int64_t changedTo_ = 0;
};

}  // namespace lineforge::files
