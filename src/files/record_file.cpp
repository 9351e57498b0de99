/*
 * Serves numbered records out of one movable window over the file. Reads and writes inside the
 * window touch memory only; a record outside it first flushes the changed range and then moves the
 * window. Flush finds the changed records through first_, so it has to run before first_ is set
 * anew.
 */
#include "files/record_file.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/errors.hpp"

namespace lineforge::files {

namespace {

// Runs while recordSize_ is initialised, which is declared before capacity_, so the division in
// WindowRecords never sees a zero.
std::size_t CheckedRecordSize(std::size_t recordSize) {
  if (recordSize == 0) throw TrappedError{error::kBadArgument};
  return recordSize;
}

std::int32_t WindowRecords(std::size_t recordSize, std::size_t bufferSize) {
  const std::size_t records = std::max<std::size_t>(bufferSize / recordSize, 1);
  return static_cast<std::int32_t>(std::min<std::size_t>(records, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

RecordFile::RecordFile(const platform::FileName& name, std::size_t recordSize, std::size_t bufferSize)
    : recordSize_(CheckedRecordSize(recordSize)),
      capacity_(WindowRecords(recordSize, bufferSize)),
      window_(new char[static_cast<std::size_t>(capacity_) * recordSize]) {
  // The size is checked before the file is opened, so a bad call creates nothing.
  file_ = platform::FileHandle::Open(name, platform::FileHandle::Mode::kReadWrite);
}

RecordFile::~RecordFile() {
  try {
    Flush();
  } catch (const TrappedError&) {
    // Best effort while unwinding; Close() is the path that reports errors.
  }
}

std::uint64_t RecordFile::OffsetOf(std::int32_t number) const {
  if (number < 1) throw TrappedError{error::kBadArgument};
  if (!file_.IsOpen()) throw TrappedError{error::kBadFileNameOrNumber};
  return static_cast<std::uint64_t>(number - 1) * recordSize_;
}

void RecordFile::Flush() {
  if (changedTo_ <= changedFrom_) return;
  const std::int64_t from = changedFrom_;
  const std::int64_t to = changedTo_;
  // Cleared before the write: if that throws, these records are not tried again by a later call or
  // the destructor.
  changedFrom_ = changedTo_ = 0;
  // Until the write has succeeded the window may differ from the file, so it
  // is not read from meanwhile.
  const std::int32_t count = count_;
  count_ = 0;
  file_.WriteAllAt(static_cast<std::uint64_t>(from - 1) * recordSize_, InWindow(from),
                   static_cast<std::size_t>(to - from) * recordSize_);
  count_ = count;
}

std::int32_t RecordFile::RecordCount() {
  if (!file_.IsOpen()) throw TrappedError{error::kBadFileNameOrNumber};
  Flush();
  const std::uint64_t count = file_.Size() / recordSize_;
  return static_cast<std::int32_t>(
      std::min<std::uint64_t>(count, static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())));
}

std::string_view RecordFile::View(std::int32_t number) {
  const std::uint64_t offset = OffsetOf(number);
  const std::int64_t index = std::int64_t{number} - first_;
  if (index < 0 || index >= count_) {
    Flush();
    // The window counts as empty until the read succeeds, so a failing read leaves no stale
    // records to be served.
    count_ = 0;
    first_ = number;
    // Stops the window at the highest 32-bit record number: from record 2147483647 on, just one
    // record is asked for.
    const std::uint64_t records =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(capacity_),
                                static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) - number + 1);
    const std::size_t got = file_.ReadAt(offset, window_.get(), static_cast<std::size_t>(records) * recordSize_);
    // Division drops a partial record at the end of the file: 250 bytes read at 100 a record give
    // 2 records.
    count_ = static_cast<std::int32_t>(got / recordSize_);
    if (count_ == 0) throw TrappedError{error::kInputPastEnd};
  }
  return {InWindow(number), recordSize_};
}

std::string RecordFile::Read(std::int32_t number) { return std::string(View(number)); }

char* RecordFile::PlaceAnywhere(std::int32_t number) {
  OffsetOf(number);
  const std::int64_t index = std::int64_t{number} - first_;
  // An index equal to count_ is allowed, as it extends the window by one without a gap; an index
  // equal to capacity_ would lie past the buffer.
  if (index < 0 || index > count_ || index == capacity_) {
    // Neither in the window nor right after its last record with room to
    // spare: the window starts again at this record.
    Flush();
    first_ = number;
    count_ = 0;
  }
  if (number - first_ == count_) ++count_;
  const std::int64_t changed = number;
  if (changedTo_ <= changedFrom_) {
    changedFrom_ = changed;
    changedTo_ = changed + 1;
  } else {
    // One range covers all changes, so writing records 3 and 7 marks 3 to 7. Those between are in
    // the window too, and go back with the bytes it holds for them.
    changedFrom_ = std::min(changedFrom_, changed);
    changedTo_ = std::max(changedTo_, changed + 1);
  }
  return InWindow(number);
}

void RecordFile::Close() {
  // If this throws, the handle is not closed here.
  Flush();
  count_ = 0;
  file_.Close();
}

}  // namespace lineforge::files
