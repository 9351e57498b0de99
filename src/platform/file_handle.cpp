/*
 * Wraps a POSIX descriptor that is opened by name or duplicated from one already open. Opening by
 * name goes through OpenOrThrow, whose final fstat result SnapshotFor turns into the recorded
 * identity and size of a file opened for reading. Read, ReadAt and Size then keep to that recorded
 * size, while handles without a snapshot follow the live file. A second pass calls RequireSameFile
 * between opening and the first read.
 */
#include "platform/file_handle.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/errors.hpp"
#include "platform/host_files.hpp"

namespace lineforge::platform {

namespace {

int OpenFlags(FileHandle::Mode mode) {
  switch (mode) {
    case FileHandle::Mode::kRead: return O_RDONLY;
    case FileHandle::Mode::kWrite: return O_WRONLY | O_CREAT | O_TRUNC;
    case FileHandle::Mode::kAppend: return O_WRONLY | O_CREAT | O_APPEND;
    case FileHandle::Mode::kReadWrite: return O_RDWR | O_CREAT;
  }
  // Reached just for a value outside the enumerators, as each of them returns above.
  return O_RDONLY;
}

// Only ordinary files (or links to them) are opened: a FIFO would block
// open() until someone opened its other end, and a device or socket is no
// file to copy. Opened without blocking, so a FIFO that appears between the
// look and the open cannot hang it either.
[[noreturn]] void NotAFile(const char* hostPath) { throw TrappedError{error::kPathFileAccess, hostPath}; }

// Opens the file; `info` is what the open file is.
int OpenOrThrow(const char* hostPath, FileHandle::Mode mode, struct stat& info) {
  // A failing stat is ignored: the file may be about to be created, and otherwise open() reports
  // the reason.
  if (::stat(hostPath, &info) == 0 && !S_ISREG(info.st_mode)) NotAFile(hostPath);
  int fd = -1;
  do {
    fd = ::open(hostPath, OpenFlags(mode) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENXIO) NotAFile(hostPath);  // a FIFO without a reader, made meanwhile
    if (mode == FileHandle::Mode::kRead) ThrowFromReadErrno(errno, hostPath);
    ThrowFromErrno(errno, hostPath);
  }
  // Checks the descriptor itself, because the name may have come to stand for something else since
  // the stat above. It also refills `info` with the opened file, including one just created or
  // emptied.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    NotAFile(hostPath);
  }
  // O_NONBLOCK was wanted for open() alone, so it is removed before the descriptor is used.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    // Saved first because close() may change errno.
    const int failure = errno;
    ::close(fd);
    ThrowFromErrno(failure, hostPath);
  }
  return fd;
}

// The file changed while it was read: shorter than it was when opened, or
// no longer the file a first pass read.
[[noreturn]] void Changed(const std::string& hostPath) { throw TrappedError{error::kPathFileAccess, hostPath}; }

// A file that says it is empty is read to its end: the kernel's own files
// (/proc) say so and hold text all the same.
std::optional<FileSnapshot> SnapshotFor(FileHandle::Mode mode, const struct stat& info) {
  if (mode != FileHandle::Mode::kRead || info.st_size == 0) return std::nullopt;
  return FileSnapshot{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                      static_cast<std::uint64_t>(info.st_size)};
}

}  // namespace

// For reading, a missing file already fails in HostPathFor with 53; the other modes get a path
// back for it, so that open() can create it.
FileHandle::FileHandle(std::string_view dosName, Mode mode)
    : path_(HostPathFor(dosName, mode == Mode::kRead ? NameUse::kExisting : NameUse::kCreate)) {
  struct stat info {};
  fd_ = OpenOrThrow(path_.c_str(), mode, info);
  snapshot_ = SnapshotFor(mode, info);
}

FileHandle FileHandle::OpenHostPath(const char* hostPath, Mode mode) {
  struct stat info {};
  FileHandle file(OpenOrThrow(hostPath, mode, info), hostPath);
  file.snapshot_ = SnapshotFor(mode, info);
  return file;
}

FileHandle FileHandle::Open(const FileName& name, Mode mode) {
  if (!name.IsHostPath()) return FileHandle(name.text(), mode);
  return OpenHostPath(name.text().c_str(), mode);
}

FileHandle FileHandle::FromDescriptor(int fd, std::string_view label) {
  // The duplicate belongs to this handle, so closing it leaves the caller's descriptor open. No
  // snapshot is taken, so reads run to whatever end the stream has.
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) ThrowFromErrno(errno, label);
  return FileHandle(own, std::string(label));
}

// The copy starts without a snapshot and with position_ at 0; Position still works on it because
// it asks the kernel for the shared offset.
FileHandle FileHandle::Duplicate() const { return FromDescriptor(fd_, path_); }

FileHandle::FileHandle(FileHandle&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), snapshot_(other.snapshot_), position_(other.position_) {
  // Marks the source as closed, or both destructors would close the same descriptor.
  other.fd_ = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Without this test, self-assignment would close the descriptor it is about to keep.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    snapshot_ = other.snapshot_;
    position_ = other.position_;
    other.fd_ = -1;
  }
  return *this;
}

void FileHandle::Fail(int errnoValue) const { ThrowFromErrno(errnoValue, path_); }

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t FileHandle::Read(void* buffer, std::size_t size) {
  // With a snapshot of 100 bytes and 90 already read, a request for 4096 becomes 10; at 100 it
  // becomes 0 and returns without a system call.
  if (snapshot_) size = static_cast<std::size_t>(std::min<std::uint64_t>(size, snapshot_->size - position_));
  if (size == 0) return 0;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, size);
    if (got > 0) {
      position_ += static_cast<std::uint64_t>(got);
      return static_cast<std::size_t>(got);
    }
    if (got == 0) {
      // Requests for zero bytes have returned already, so an end of file here comes before the
      // recorded size.
      if (snapshot_) Changed(path_);
      return 0;
    }
    if (errno != EINTR) Fail(errno);
  }
}

std::size_t FileHandle::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) {
  if (snapshot_) {
    // Comparing first keeps the unsigned subtraction from wrapping: with 100 bytes recorded, 50
    // wanted at offset 80 become 20, and at offset 100 or beyond 0.
    size = offset < snapshot_->size ? static_cast<std::size_t>(std::min<std::uint64_t>(size, snapshot_->size - offset))
                                    : 0;
  }
  std::size_t total = 0;
  auto* bytes = static_cast<char*>(buffer);
  // pread may deliver less than asked, so this repeats until the request is filled. A short total
  // is returned only without a snapshot, at the end of the file.
  while (total < size) {
    const ssize_t got = ::pread(fd_, bytes + total, size - total, static_cast<off_t>(offset + total));
    if (got == 0) {
      if (snapshot_) Changed(path_);
      break;
    }
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    total += static_cast<std::size_t>(got);
  }
  return total;
}

void FileHandle::WriteAll(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  // write() may take part of the data: if 4 of 10 bytes go out, the next round starts at byte 4
  // with 6 left.
  while (size > 0) {
    const ssize_t put = ::write(fd_, bytes, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
}

void FileHandle::WriteAllAt(std::uint64_t offset, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = ::pwrite(fd_, bytes, size, static_cast<off_t>(offset));
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    bytes += put;
    offset += static_cast<std::uint64_t>(put);
    size -= static_cast<std::size_t>(put);
  }
}

std::uint64_t FileHandle::Size() const {
  // Answers without the descriptor, so it still works after Close; after RequireSameFile it is the
  // first pass's size.
  if (snapshot_) return snapshot_->size;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) Fail(errno);
  return static_cast<std::uint64_t>(info.st_size);
}

bool FileHandle::IsOrdinaryFile() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) Fail(errno);
  return S_ISREG(info.st_mode);
}

std::optional<std::uint64_t> FileHandle::Position() const {
  // Pipes and terminals get no answer here, but a failing fstat throws instead of returning
  // nothing.
  if (!IsOrdinaryFile()) return std::nullopt;
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return std::nullopt;
  return static_cast<std::uint64_t>(at);
}

void FileHandle::RequireSameFile(const FileSnapshot& earlier) {
  // A handle without a snapshot, such as one whose file was empty when opened, counts as changed
  // too. After a first pass of 100 bytes, a file of 80 is refused and one of 120 accepted.
  if (!snapshot_ || snapshot_->device != earlier.device || snapshot_->inode != earlier.inode ||
      snapshot_->size < earlier.size) {
    Changed(path_);
  }
  // Hides bytes added between the passes. Read subtracts position_ from this size, so lowering it
  // below what was already read would wrap the subtraction.
  snapshot_->size = earlier.size;
}

void FileHandle::Truncate(std::uint64_t size) {
  int result = 0;
  do {
    result = ::ftruncate(fd_, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  // ftruncate leaves the file offset alone: after cutting a file to 200 with the offset at 500,
  // the next write would leave a gap of zeros without this seek.
  if (result != 0 || ::lseek(fd_, static_cast<off_t>(size), SEEK_SET) < 0) Fail(errno);
}

void FileHandle::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  // Cleared before close(), so that if Fail throws, the destructor does not close the number
  // again; a second Close returns at once.
  fd_ = -1;
  // EINTR is not retried: Linux has released the descriptor by then, and its number may already
  // belong to another file.
  if (::close(fd) != 0 && errno != EINTR) Fail(errno);
}

}  // namespace lineforge::platform
