#include "platform/printer_device.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "platform/errors.hpp"

namespace lineforge::platform {

namespace {

constexpr std::string_view kDeviceDirectory = "/dev";

bool IsInDeviceDirectory(std::string_view path) {
  return path == kDeviceDirectory ||
         (path.size() > kDeviceDirectory.size() && path.starts_with(kDeviceDirectory) &&
          path[kDeviceDirectory.size()] == '/');
}

// True when the path names something inside /dev, also by a relative path
// or a link to a directory there. A file is never created there: as root that
// would leave a regular file where a device is expected.
bool IsDevicePath(const std::string& path) {
  if (IsInDeviceDirectory(path)) return true;
  const std::size_t slash = path.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  char resolved[PATH_MAX];
  return ::realpath(parent.c_str(), resolved) != nullptr && IsInDeviceDirectory(resolved);
}

[[noreturn]] void ThrowPrinterError(int errnoValue) { throw TrappedError{PrinterErrorNumber(errnoValue)}; }

}  // namespace

int PrinterErrorNumber(int errnoValue) {
  switch (errnoValue) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case ETIMEDOUT: return error::kDeviceTimeout;
    case ENOSPC: return error::kOutOfPaper;
    default: return error::kDeviceFault;
  }
}

PrinterDevice::PrinterDevice(std::string hostPath) : hostPath_(std::move(hostPath)) {}

PrinterDevice::~PrinterDevice() { CloseQuietly(); }

void PrinterDevice::Open() {
  if (fd_ >= 0) throw std::logic_error("the printer is opened twice for one job");
  // Opened without blocking, so a printer that is off or a pipe nobody reads
  // fails at once instead of hanging the program; writes then block as usual
  // while the device takes its time.
  int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (!IsDevicePath(hostPath_)) flags |= O_CREAT;
  int fd = -1;
  do {
    fd = ::open(hostPath_.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowPrinterError(errno);
  // A printer is a character device or a file; a FIFO or socket is not
  // one, even when something reads it.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISREG(info.st_mode))) {
    ::close(fd);
    ThrowPrinterError(ENODEV);
  }
  const int statusFlags = ::fcntl(fd, F_GETFL);
  if (statusFlags < 0 || ::fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK) < 0) {
    const int failure = errno;
    ::close(fd);
    ThrowPrinterError(failure);
  }
  fd_ = fd;
}

void PrinterDevice::Write(std::string_view bytes) {
  if (fd_ < 0) throw std::logic_error("the printer is written outside a print job");
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    ThrowPrinterError(put < 0 ? errno : EIO);
  }
}

void PrinterDevice::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) ThrowPrinterError(errno);
}

void PrinterDevice::CloseQuietly() noexcept {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace lineforge::platform
