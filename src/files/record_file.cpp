#include "files/record_file.hpp"

#include <algorithm>
#include <limits>

#include "platform/errors.hpp"

namespace lineforge::files {

namespace {

std::size_t CheckedRecordSize(std::size_t recordSize) {
  if (recordSize == 0) throw TrappedError{error::kBadArgument};
  return recordSize;
}

}  // namespace

RecordFile::RecordFile(const platform::FileName& name, std::size_t recordSize)
    : recordSize_(CheckedRecordSize(recordSize)) {
  // The size is checked before the file is opened, so a bad call creates nothing.
  file_ = platform::FileHandle::Open(name, platform::FileHandle::Mode::kReadWrite);
}

std::uint64_t RecordFile::OffsetOf(std::int32_t number) const {
  if (number < 1) throw TrappedError{error::kBadArgument};
  if (!file_.IsOpen()) throw TrappedError{error::kBadFileNameOrNumber};
  return static_cast<std::uint64_t>(number - 1) * recordSize_;
}

std::int32_t RecordFile::RecordCount() const {
  if (!file_.IsOpen()) throw TrappedError{error::kBadFileNameOrNumber};
  const std::uint64_t count = file_.Size() / recordSize_;
  return static_cast<std::int32_t>(
      std::min<std::uint64_t>(count, static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())));
}

std::string RecordFile::Read(std::int32_t number) {
  const std::uint64_t offset = OffsetOf(number);
  std::string record(recordSize_, '\0');
  if (file_.ReadAt(offset, record.data(), recordSize_) != recordSize_) {
    throw TrappedError{error::kInputPastEnd};
  }
  return record;
}

void RecordFile::Write(std::int32_t number, std::string_view record) {
  const std::uint64_t offset = OffsetOf(number);
  scratch_.assign(record.substr(0, recordSize_));
  scratch_.resize(recordSize_, ' ');
  file_.WriteAllAt(offset, scratch_.data(), scratch_.size());
}

void RecordFile::Close() { file_.Close(); }

}  // namespace lineforge::files
