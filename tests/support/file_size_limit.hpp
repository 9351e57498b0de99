#pragma once
// A disk that takes no more than `bytes` bytes of any one file: the
// process's file-size limit, with the signal that enforces it ignored, so a
// write past it fails with EFBIG, which the program reports as a full disk.
// Devices such as /dev/full are no files to the program, so tests fill a
// "disk" this way. Undone when it goes.

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <stdexcept>

namespace lineforge::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes) {
    if (::getrlimit(RLIMIT_FSIZE, &previous_) != 0) throw std::runtime_error("getrlimit");
    previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit");
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousSignal_)(int) = nullptr;
};

}  // namespace lineforge::testing
