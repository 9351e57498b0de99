/*
 * Claims the names of the work files and moves length-prefixed records through buffers, out by
 * appending and back from given offsets. A writer gathers records in memory and sends them on when
 * the next one lacks room, or at Close. A reader keeps its unread bytes between position_ and
 * filled_, and Fill slides or enlarges the buffer before reading on at offset_. The inline methods
 * in the header take the short cases; the functions here take over at buffer edges and for long
 * lines.
 */
#include "words/sort_work_files.hpp"

#include <algorithm>
#include <cstring>

#include "platform/errors.hpp"

namespace lineforge::words {

namespace {

// The name of work file `slot` (from 0) in the `round`-th choice.
constexpr int kNameRounds = 1000;
std::string WorkFileName(int round, int slot) {
  return "WSORT" + (round == 0 ? std::string() : std::to_string(round)) + ".$" + std::to_string(slot + 1);
}

// Large enough that the eight files of a 200 MB sort cost a few thousand
// system calls.
constexpr std::size_t kWriteBuffer = 64 * 1024;

}  // namespace

SortWorkFiles::SortWorkFiles() {
  for (int slot = 0; slot < kWorkFiles; ++slot) {
    auto& file = files_[static_cast<std::size_t>(slot)];
    // Each slot searches on its own: if only WSORT.$3 is taken, slot 2 gets WSORT1.$3 and the
    // others keep the plain name.
    for (int round = 0; round < kNameRounds && !file; ++round) {
      file = platform::WorkFile::CreateNew(WorkFileName(round, slot));
    }
    if (!file) throw TrappedError{error::kFileAlreadyExists};
  }
}

void SortWorkFiles::DeleteAll() {
  for (auto& file : files_) file->Remove();
}

// ---- RecordWriter -----------------------------------------------------------

RecordWriter::RecordWriter(const std::string& name)
    : file_(name, platform::FileHandle::Mode::kWrite), buffer_(kWriteBuffer) {}

void RecordWriter::WriteBeyondRoom(std::string_view line) {
  Flush();
  // The buffer is empty now, so Write makes this same test and cannot come back here.
  if (line.size() + kMaxLengthBytes <= buffer_.size()) return Write(line);
  // A line longer than the buffer goes straight to the file.
  char length[kMaxLengthBytes];
  const std::size_t n = PutRecordLength(length, line.size());
  file_.WriteAll(length, n);
  file_.WriteAll(line.data(), line.size());
  flushed_ += n + line.size();
}

void RecordWriter::WriteRecordBeyondRoom(std::string_view record) {
  // WriteRecord also comes here when only its block copy lacks room, so a record that still fits
  // is added without a flush.
  if (used_ + record.size() > buffer_.size()) Flush();
  if (record.size() > buffer_.size()) {
    file_.WriteAll(record.data(), record.size());
    flushed_ += record.size();
    return;
  }
  std::memcpy(buffer_.data() + used_, record.data(), record.size());
  used_ += record.size();
}

void RecordWriter::Flush() {
  if (used_ == 0) return;
  file_.WriteAll(buffer_.data(), used_);
  flushed_ += used_;
  used_ = 0;
}

void RecordWriter::Close() {
  Flush();
  file_.Close();
}

// ---- RecordReader -----------------------------------------------------------

RecordReader::RecordReader(platform::FileHandle& file, std::uint64_t from, std::uint64_t to, std::size_t bufferSize)
    : file_(&file),
      offset_(from),
      to_(to),
      capacity_(std::max<std::size_t>(bufferSize, 256)) {
  buffer_.reset(new char[capacity_ + files::kSlack]);
}

void RecordReader::Fill(std::size_t count) {
  if (filled_ - position_ >= count) return;
  std::memmove(buffer_.get(), buffer_.get() + position_, filled_ - position_);
  filled_ -= position_;
  position_ = 0;
  if (count > capacity_) {
    std::unique_ptr<char[]> larger(new char[count + files::kSlack]);
    std::memcpy(larger.get(), buffer_.get(), filled_);
    buffer_ = std::move(larger);
    capacity_ = count;
  }
  while (filled_ < count && offset_ < to_) {
    // Reads ahead as far as the buffer allows, but not past to_, where another run may begin.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity_ - filled_, to_ - offset_));
    const std::size_t got = file_->ReadAt(offset_, buffer_.get() + filled_, want);
    // The sort wrote these bytes: a file that ends early was changed under it.
    if (got == 0) throw TrappedError{error::kInputPastEnd};
    filled_ += got;
    offset_ += got;
  }
  if (filled_ < count) throw TrappedError{error::kInputPastEnd};
}

files::SlackText RecordReader::NextFilled() {
  std::size_t length = 0;
  for (int shift = 0;; shift += 7) {
    Fill(1);
    const auto byte = static_cast<unsigned char>(buffer_[position_++]);
    // The low seven bits come first: bytes 0xAC 0x02 give 44 + (2 << 7) = 300.
    length |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if (byte < 0x80) break;
  }
  Fill(length);
  // Taken only after Fill, which may move the bytes or replace the buffer.
  const char* line = buffer_.get() + position_;
  position_ += length;
  return files::SlackText::Promised({line, length});
}

}  // namespace lineforge::words
