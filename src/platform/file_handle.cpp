#include "platform/file_handle.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  return O_RDONLY;
}

// Only ordinary files (or links to them) are opened: a FIFO would block
// open() until someone opened its other end, and a device or socket is no
// file to copy. Opened without blocking, so a FIFO that appears between the
// look and the open cannot hang it either.
[[noreturn]] void NotAFile() { throw TrappedError{error::kPathFileAccess}; }

int OpenOrThrow(const char* hostPath, FileHandle::Mode mode) {
  struct stat info {};
  if (::stat(hostPath, &info) == 0 && !S_ISREG(info.st_mode)) NotAFile();
  int fd = -1;
  do {
    fd = ::open(hostPath, OpenFlags(mode) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENXIO) NotAFile();  // a FIFO without a reader, made meanwhile
    if (mode == FileHandle::Mode::kRead) ThrowFromReadErrno(errno);
    ThrowFromErrno();
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    NotAFile();
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    const int failure = errno;
    ::close(fd);
    ThrowFromErrno(failure);
  }
  return fd;
}

}  // namespace

FileHandle::FileHandle(std::string_view dosName, Mode mode) {
  const std::string path =
      HostPathFor(dosName, mode == Mode::kRead ? NameUse::kExisting : NameUse::kCreate);
  fd_ = OpenOrThrow(path.c_str(), mode);
}

FileHandle FileHandle::OpenHostPath(const char* hostPath, Mode mode) {
  return FileHandle(OpenOrThrow(hostPath, mode));
}

FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t FileHandle::Read(void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) ThrowFromErrno();
  }
}

std::size_t FileHandle::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) {
  std::size_t total = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (total < size) {
    const ssize_t got = ::pread(fd_, bytes + total, size - total, static_cast<off_t>(offset + total));
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowFromErrno();
    }
    total += static_cast<std::size_t>(got);
  }
  return total;
}

void FileHandle::WriteAll(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = ::write(fd_, bytes, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowFromErrno();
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
      ThrowFromErrno();
    }
    bytes += put;
    offset += static_cast<std::uint64_t>(put);
    size -= static_cast<std::size_t>(put);
  }
}

std::uint64_t FileHandle::Size() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) ThrowFromErrno();
  return static_cast<std::uint64_t>(info.st_size);
}

void FileHandle::Truncate(std::uint64_t size) {
  int result = 0;
  do {
    result = ::ftruncate(fd_, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  if (result != 0 || ::lseek(fd_, static_cast<off_t>(size), SEEK_SET) < 0) ThrowFromErrno();
}

void FileHandle::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) ThrowFromErrno();
}

}  // namespace lineforge::platform
