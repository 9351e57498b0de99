#include "platform/work_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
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
  ThrowFromErrno(errno, hostPath);
}

// The signals that end the program, and the command line's SIGPIPE.
constexpr std::array<int, 5> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// Held back while a file is made and entered, or renamed and left: one
// that came in between would leave a file that nothing removes.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : kEndingSignals) sigaddset(&ending, signal);
    ::sigprocmask(SIG_BLOCK, &ending, &previous_);
  }
  ~EndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

// Makes the empty file and enters it; -1 when something has its name.
int CreateAndEnter(const std::string& hostPath) {
  const EndingSignalsHeld held;
  int fd = -1;
  do {
    fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == EEXIST) return -1;
    ThrowFromErrno(errno, hostPath);
  }
  ::close(fd);
  // Entered once it is ours: the signal path never removes a file it did
  // not make.
  try {
    return Enter(hostPath);
  } catch (...) {
    ::unlink(hostPath.c_str());
    throw;
  }
}

// Six letters and digits, different for every call of every process.
std::string RandomSuffix() {
  static std::uint64_t state = static_cast<std::uint64_t>(::getpid()) << 32 ^
                               static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  state += 0x9E3779B97F4A7C15;  // splitmix64
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
  z ^= z >> 31;
  constexpr std::string_view kDigits = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 6; ++i, z /= kDigits.size()) suffix += kDigits[z % kDigits.size()];
  return suffix;
}

void OnEndingSignal(int signal) {
  RemoveWorkFilesNow();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);  // delivered when the handler returns
}

}  // namespace

std::optional<WorkFile> WorkFile::CreateNew(std::string_view dosName) {
  // A name that matches an entry in any case resolves to that entry.
  const std::string hostPath = HostPathFor(dosName, NameUse::kCreate);
  if (Exists(hostPath)) return std::nullopt;
  const int slot = CreateAndEnter(hostPath);
  if (slot < 0) return std::nullopt;  // made by someone else just now
  return WorkFile(FileName(dosName), slot);
}

WorkFile WorkFile::CreateUnique(std::string_view directory, std::string_view stem) {
  std::string base(directory);
  if (base.empty()) base = ".";
  if (base.back() != '/') base += '/';
  base += stem;
  base += '.';
  for (int attempt = 0;; ++attempt) {
    const std::string hostPath = base + RandomSuffix();
    const int slot = CreateAndEnter(hostPath);
    if (slot >= 0) return WorkFile(FileName::HostPath(hostPath), slot);
    if (attempt == 100) throw TrappedError{error::kFileAlreadyExists, hostPath};
  }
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
  if (::unlink(PathOf(slot_)) != 0 && errno != ENOENT) ThrowFromErrno(errno, PathOf(slot_));
  Leave(std::exchange(slot_, -1));
}

void WorkFile::RenameOver(const std::string& hostPath) {
  if (slot_ < 0) throw TrappedError{error::kFileNotFound, hostPath};
  const EndingSignalsHeld held;
  if (::rename(PathOf(slot_), hostPath.c_str()) != 0) ThrowFromErrno(errno, hostPath);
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

void RemoveWorkFilesOnEndingSignals() {
  for (const int signal : kEndingSignals) {
    struct sigaction previous {};
    ::sigaction(signal, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace lineforge::platform
