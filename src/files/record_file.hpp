#pragma once
// A file of fixed-size records addressed by number, record 1 at byte 0.
// Reads and writes go straight to their place in the file, so a record
// written is seen by the next read of it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_handle.hpp"
#include "platform/file_name.hpp"

namespace lineforge::files {

class RecordFile {
 public:
  // Opened for reading and writing: created when missing, never emptied.
  // A record size of 0 is error 5.
  RecordFile(const platform::FileName& name, std::size_t recordSize);

  // Whole records in the file; a partial record at its end does not count.
  std::int32_t RecordCount() const;

  // Error 62 for a record that does not lie wholly inside the file.
  std::string Read(std::int32_t number);

  // Padded with blanks or cut to the record size. Writing past the last
  // record lengthens the file; records skipped over read as code 0 bytes.
  void Write(std::int32_t number, std::string_view record);

  void Close();

 private:
  std::uint64_t OffsetOf(std::int32_t number) const;

  platform::FileHandle file_;
  std::size_t recordSize_;
  std::string scratch_;  // Write's padded record, kept to reuse its storage
};

}  // namespace lineforge::files
