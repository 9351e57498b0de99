#include "platform/work_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <utility>

#include "platform/errors.hpp"
#include "platform/host_files.hpp"

namespace lineforge::platform {

namespace {

// ---- The table the signal path reads --------------------------------------
//
// Written only by the program's one thread; a signal handler reads it. A
// slot's path is complete before its flag is set, and the flag is cleared
// before the path is reused.

constexpr int kTableSlots = 32;
std::array<std::array<char, PATH_MAX>, kTableSlots> paths{};
std::array<volatile std::sig_atomic_t, kTableSlots> inUse{};

int Enter(const std::string& hostPath) {
  if (hostPath.size() >= PATH_MAX) throw TrappedError{error::kBadFileName};
  for (int slot = 0; slot < kTableSlots; ++slot) {
    if (inUse[static_cast<std::size_t>(slot)]) continue;
    auto& path = paths[static_cast<std::size_t>(slot)];
    std::memcpy(path.data(), hostPath.c_str(), hostPath.size() + 1);
    std::atomic_signal_fence(std::memory_order_release);
    inUse[static_cast<std::size_t>(slot)] = 1;
    return slot;
  }
  throw TrappedError{error::kTooManyFiles};
}

void Leave(int slot) {
  inUse[static_cast<std::size_t>(slot)] = 0;
  std::atomic_signal_fence(std::memory_order_release);
}

const char* PathOf(int slot) { return paths[static_cast<std::size_t>(slot)].data(); }

bool Exists(const std::string& hostPath) {
  struct stat info {};
  if (::lstat(hostPath.c_str(), &info) == 0) return true;
  if (errno == ENOENT) return false;
  ThrowFromErrno();
}

}  // namespace

std::optional<WorkFile> WorkFile::CreateNew(std::string_view dosName) {
  // A name that matches an entry in any case resolves to that entry.
  const std::string hostPath = HostPathFor(dosName, NameUse::kCreate);
  if (Exists(hostPath)) return std::nullopt;
  int fd = -1;
  do {
    fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == EEXIST) return std::nullopt;  // made by someone else just now
    ThrowFromErrno();
  }
  ::close(fd);
  // Entered once it is ours: the signal path never removes a file it did
  // not make.
  int slot = -1;
  try {
    slot = Enter(hostPath);
  } catch (...) {
    ::unlink(hostPath.c_str());
    throw;
  }
  return WorkFile(std::string(dosName), slot);
}

WorkFile::WorkFile(WorkFile&& other) noexcept
    : name_(std::move(other.name_)), slot_(std::exchange(other.slot_, -1)) {}

WorkFile& WorkFile::operator=(WorkFile&& other) noexcept {
  if (this != &other) {
    Release();
    name_ = std::move(other.name_);
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

WorkFile::~WorkFile() { Release(); }

void WorkFile::Release() noexcept {
  if (slot_ < 0) return;
  ::unlink(PathOf(slot_));
  Leave(std::exchange(slot_, -1));
}

void WorkFile::Remove() {
  if (slot_ < 0) return;
  // Unlinked before it leaves the table: a signal in between finds it gone.
  if (::unlink(PathOf(slot_)) != 0 && errno != ENOENT) ThrowFromErrno();
  Leave(std::exchange(slot_, -1));
}

void RemoveWorkFilesNow() noexcept {
  const int savedErrno = errno;
  for (int slot = 0; slot < kTableSlots; ++slot) {
    if (!inUse[static_cast<std::size_t>(slot)]) continue;
    std::atomic_signal_fence(std::memory_order_acquire);
    ::unlink(PathOf(slot));
  }
  errno = savedErrno;
}

}  // namespace lineforge::platform
