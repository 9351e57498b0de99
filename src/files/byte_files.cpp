#include "files/byte_files.hpp"

#include <algorithm>
#include <utility>

#include "platform/errors.hpp"

namespace lineforge::files {

namespace {

std::size_t UsableSize(std::size_t bufferSize) { return std::max<std::size_t>(bufferSize, 1); }

}  // namespace

// ---- ByteReader ---------------------------------------------------------

ByteReader::ByteReader(std::string_view dosName, std::size_t bufferSize)
    : file_(dosName, platform::FileHandle::Mode::kRead),
      buffer_(new char[UsableSize(bufferSize)]),
      capacity_(UsableSize(bufferSize)) {}

ByteReader::ByteReader(platform::FileHandle file, std::size_t bufferSize)
    : file_(std::move(file)), buffer_(new char[UsableSize(bufferSize)]), capacity_(UsableSize(bufferSize)) {}

void ByteReader::RequireOpen() const {
  if (!file_.IsOpen()) throw TrappedError{error::kBadFileNameOrNumber};
}

bool ByteReader::Refill() {
  if (fileExhausted_) return false;
  RequireOpen();
  position_ = 0;
  filled_ = file_.Read(buffer_.get(), capacity_);
  fileExhausted_ = filled_ == 0;
  return !fileExhausted_;
}

std::size_t ByteReader::Read(char* out, std::size_t max) {
  std::size_t total = 0;
  while (total < max) {
    if (position_ == filled_) {
      // A request of a buffer or more goes straight into the caller's memory.
      if (max - total >= capacity_ && !fileExhausted_) {
        RequireOpen();
        const std::size_t got = file_.Read(out + total, max - total);
        if (got == 0) fileExhausted_ = true;
        total += got;
        continue;
      }
      if (!Refill()) break;
    }
    const std::size_t count = std::min(filled_ - position_, max - total);
    std::copy_n(buffer_.get() + position_, count, out + total);
    position_ += count;
    total += count;
  }
  return total;
}

std::uint64_t ByteReader::Size() const {
  RequireOpen();
  return file_.Size();
}

std::size_t ByteReader::ReadAt(std::uint64_t offset, char* out, std::size_t size) {
  RequireOpen();
  return file_.ReadAt(offset, out, size);
}

void ByteReader::Close() {
  // Later reads find neither buffered bytes nor a file: error 52, not stale data.
  position_ = filled_ = 0;
  fileExhausted_ = false;
  file_.Close();
}

// ---- ByteWriter ---------------------------------------------------------

ByteWriter::ByteWriter(std::string_view dosName, Mode mode, std::size_t bufferSize)
    : file_(dosName, mode == Mode::kAppend ? platform::FileHandle::Mode::kAppend : platform::FileHandle::Mode::kWrite),
      buffer_(new char[UsableSize(bufferSize)]),
      capacity_(UsableSize(bufferSize)),
      appending_(mode == Mode::kAppend) {}

ByteWriter::ByteWriter(platform::FileHandle file, std::unique_ptr<ByteFilter> filter, std::size_t bufferSize)
    : file_(std::move(file)),
      buffer_(new char[UsableSize(bufferSize)]),
      capacity_(UsableSize(bufferSize)),
      filter_(std::move(filter)),
      appending_(false) {}

ByteWriter::~ByteWriter() {
  try {
    Flush();
  } catch (const TrappedError&) {
    // Best effort while unwinding; Close() is the path that reports errors.
  }
}

void ByteWriter::Flush() {
  if (used_ == 0) return;
  // Forget the bytes first: after a failed write the destructor must not
  // write a part of them a second time.
  const std::size_t count = used_;
  used_ = 0;
  WriteOut({buffer_.get(), count});
}

void ByteWriter::WriteOut(std::string_view bytes) {
  flushed_ += bytes.size();
  if (!filter_) return file_.WriteAll(bytes.data(), bytes.size());
  filtered_.clear();
  filter_->Filter(bytes, filtered_);
  file_.WriteAll(filtered_.data(), filtered_.size());
}

void ByteWriter::MakeRoom() {
  if (!file_.IsOpen()) throw TrappedError{error::kBadFileNameOrNumber};
  Flush();
}

void ByteWriter::WriteBeyondRoom(std::string_view bytes) {
  MakeRoom();
  if (bytes.size() >= capacity_) {
    WriteOut(bytes);
    return;
  }
  std::copy(bytes.begin(), bytes.end(), buffer_.get() + used_);
  used_ += bytes.size();
}

void ByteWriter::TakeBack(std::uint64_t written) {
  // What a filter made of the bytes on their way out cannot be cut back by their count.
  if (appending_ || filter_ || written > Written()) throw TrappedError{error::kBadArgument};
  if (written >= flushed_) {
    used_ = static_cast<std::size_t>(written - flushed_);
    return;
  }
  if (!file_.IsOpen()) throw TrappedError{error::kBadFileNameOrNumber};
  used_ = 0;
  file_.Truncate(written);
  flushed_ = written;
}

void ByteWriter::Close() {
  Flush();
  if (filter_ && file_.IsOpen()) {
    filtered_.clear();
    filter_->Finish(filtered_);
    file_.WriteAll(filtered_.data(), filtered_.size());
  }
  // Nothing more fits: a later write goes the slow way and meets the closed file.
  capacity_ = 0;
  file_.Close();
}

}  // namespace lineforge::files
