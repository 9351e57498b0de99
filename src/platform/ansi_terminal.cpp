#include "platform/ansi_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace lineforge::platform {

namespace {

using std::chrono::milliseconds;

constexpr auto kFrameInterval = milliseconds(16);  // about 60 frames a second
constexpr auto kLookInterval = milliseconds(10);   // how often EscapePressed reads the input
// Keys taken in and not read yet are held up to this bound on memory (a
// paste of this size takes about 128 KiB); beyond it keys are dropped, an
// Esc never. Only a program that works while the user pastes reaches it:
// a read takes in more input only when the keys held are used up.
constexpr std::size_t kHeldKeys = std::size_t{1} << 16;
// Dropping the type-ahead reads at most this many times from the terminal,
// so a stream that never ends cannot hold the program.
constexpr int kDropReads = 64;

// ---- The SIGWINCH self-pipe ----------------------------------------------------

volatile int windowChangeFd = -1;
struct sigaction previousWindowChange {};

void OnWindowChange(int) {
  const int savedErrno = errno;
  const char wake = 'w';
  [[maybe_unused]] const ssize_t ignored = ::write(windowChangeFd, &wake, 1);
  errno = savedErrno;
}

[[noreturn]] void ThrowSystemError(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

[[noreturn]] void ThrowTerminalLost(const std::string& what) {
  throw TerminalLost(what + ": " + std::strerror(errno));
}

bool IsLinuxConsole() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::string_view(term).starts_with("linux");
}

// ESCDELAY, in milliseconds, overrides how long a lone Esc waits for a follower.
int EscapeDelayFromEnvironment() {
  const char* text = std::getenv("ESCDELAY");
  if (text == nullptr || *text == '\0') return KeyDecoder::kDefaultEscapeDelayMilliseconds;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 0 || value > 10000) return KeyDecoder::kDefaultEscapeDelayMilliseconds;
  return static_cast<int>(value);
}

int CheckedInputFd(int fd) {
  if (!::isatty(fd)) {
    throw std::runtime_error(fd == 0 ? "standard input is not a terminal" : "the input is not a terminal");
  }
  return fd;
}

int CeilMilliseconds(Duration duration) {
  const auto count = std::chrono::ceil<milliseconds>(duration).count();
  return static_cast<int>(std::clamp<decltype(count)>(count, 0, 24 * 60 * 60 * 1000));
}

}  // namespace

AnsiTerminal::AnsiTerminal(int inputFd, int outputFd)
    : inputFd_(CheckedInputFd(inputFd)),
      outputFd_(outputFd),
      linuxConsole_(IsLinuxConsole()),
      decoder_(EscapeDelayFromEnvironment()),
      writer_(linuxConsole_ ? CursorShapeDialect::kLinuxConsole : CursorShapeDialect::kDecscusr) {
  std::array<int, 2> fds{};
  if (::pipe(fds.data()) != 0) ThrowSystemError("cannot create a pipe");
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
  for (const int fd : fds) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  try {
    state_ = std::make_unique<TerminalState>(inputFd_, outputFd_, linuxConsole_, wakeWrite_);
  } catch (...) {
    ::close(wakeRead_);
    ::close(wakeWrite_);
    throw;
  }
  windowChangeFd = wakeWrite_;
  struct sigaction action {};
  action.sa_handler = OnWindowChange;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGWINCH, &action, &previousWindowChange);

  decoderClock_ = Clock::now();
  watchedUntil_ = decoderClock_;
  CheckSize();
}

AnsiTerminal::~AnsiTerminal() {
  ::sigaction(SIGWINCH, &previousWindowChange, nullptr);
  windowChangeFd = -1;
  state_.reset();
  ::close(wakeRead_);
  ::close(wakeWrite_);
}

// ---- Frames ---------------------------------------------------------------------

void AnsiTerminal::Present(const Frame& frame) {
  if (!sizeFits_) {
    heldWhileSmall_ = frame;
    return;
  }
  if (Clock::now() - lastWrite_ >= kFrameInterval) {
    Show(frame);
  } else {
    pending_ = &frame;
  }
}

void AnsiTerminal::Show(const Frame& frame) {
  pending_ = nullptr;
  if (DrainWakePipe()) {
    CheckSize();
    if (!sizeFits_) {
      heldWhileSmall_ = frame;
      return;
    }
  }
  Write(writer_.Render(frame));
  lastWrite_ = Clock::now();
}

void AnsiTerminal::FlushPending() {
  if (pending_ != nullptr) Show(*pending_);
}

void AnsiTerminal::Repaint() {
  writer_.Invalidate();
  if (heldWhileSmall_) {
    const Frame frame = *heldWhileSmall_;
    heldWhileSmall_.reset();
    Write(writer_.Render(frame));
  } else if (pending_ != nullptr) {
    Show(*pending_);
    return;
  } else if (writer_.Last()) {
    const Frame frame = *writer_.Last();
    Write(writer_.Render(frame));
  } else {
    return;  // nothing was shown yet
  }
  lastWrite_ = Clock::now();
}

// ---- Size -----------------------------------------------------------------------

void AnsiTerminal::CheckSize() {
  winsize size{};
  if (::ioctl(outputFd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    size.ws_row = kScreenRows;  // a terminal that does not say is taken at its word
    size.ws_col = kScreenColumns;
  }
  const bool fits = size.ws_row >= kScreenRows && size.ws_col >= kScreenColumns;
  if (fits) {
    if (!sizeFits_) {
      // What was typed at the notice and not yet taken is taken now, while
      // it is still dropped.
      DrainDecoder();
      pollfd input{inputFd_, POLLIN, 0};
      while (::poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0) {
        ReadInput(false);
        DrainDecoder();
      }
    }
    sizeFits_ = true;
    Repaint();  // a resize may have cleared or reflowed the screen
    return;
  }
  if (!askedToResize_) {
    askedToResize_ = true;
    Write("\x1B[8;25;80t");  // most terminals that allow it answer with SIGWINCH
  }
  if (sizeFits_) {
    sizeFits_ = false;
    if (pending_ != nullptr) {
      heldWhileSmall_ = *pending_;
    } else if (writer_.Last()) {
      heldWhileSmall_ = *writer_.Last();
    }
    pending_ = nullptr;
  }
  ShowSizeNotice(size.ws_row, size.ws_col);
}

void AnsiTerminal::ShowSizeNotice(int rows, int columns) {
  writer_.Invalidate();
  std::string notice = "\x1B[?2026h\x1B[0m\x1B[2J\x1B[1;1H";
  notice += "LINEFORGE needs a terminal of at least 80\u00D725";
  notice += "\x1B[2;1H(this one is " + std::to_string(columns) + "\u00D7" + std::to_string(rows) + ")";
  notice += "\x1B[?2026l";
  Write(notice);
}

// ---- Keys -----------------------------------------------------------------------

// Keys taken in already come first; the terminal is read only when they are
// used up, so a paste far longer than a line input takes is taken in step
// with its reading, and what follows it (an Enter) is never lost.
std::optional<Key> AnsiTerminal::ReadKey(std::optional<Duration> waitAtMost) {
  FlushPending();
  const auto start = Clock::now();
  while (true) {
    DrainDecoder();
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    int timeout = -1;
    if (waitAtMost) {
      const auto left = *waitAtMost - std::chrono::duration_cast<Duration>(Clock::now() - start);
      if (left <= Duration::zero()) {
        Take(0);
        DrainDecoder();
        if (keys_.empty()) return std::nullopt;
        continue;
      }
      timeout = CeilMilliseconds(left);
    }
    if (const auto escape = decoder_.MillisecondsUntilTimeout(); escape) {
      timeout = timeout < 0 ? *escape : std::min(timeout, *escape);
    }
    Take(timeout);
  }
}

bool AnsiTerminal::EscapePressed() {
  const auto now = Clock::now();
  if (pending_ != nullptr && now - lastWrite_ >= kFrameInterval) FlushPending();
  if (now - lastLook_ >= kLookInterval) {
    lastLook_ = now;
    Take(0);
  }
  DrainDecoder();
  const auto escape = std::find(keys_.begin(), keys_.end(), Key::Character(kEscape));
  if (escape == keys_.end()) return false;
  keys_.erase(keys_.begin(), escape + 1);
  return true;
}

bool AnsiTerminal::DropTypeAhead() {
  for (int reads = 0; reads < kDropReads; ++reads) {
    pollfd input{inputFd_, POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0 || (input.revents & POLLIN) == 0) break;
    Take(0);
  }
  DrainDecoder();
  const bool escape = std::find(keys_.begin(), keys_.end(), Key::Character(kEscape)) != keys_.end();
  keys_.clear();
  return escape;
}

void AnsiTerminal::Take(int timeoutMilliseconds) {
  std::array<pollfd, 2> fds{{{inputFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}}};
  const auto entered = Clock::now();
  const int ready = ::poll(fds.data(), fds.size(), timeoutMilliseconds);
  const auto returned = Clock::now();
  if (ready < 0) {
    if (errno != EINTR) ThrowTerminalLost("cannot wait for the terminal");
    return;
  }
  // Input first: what came before a resize was typed at the screen as it was.
  if (fds[0].revents & POLLIN) {
    // Input found the moment we looked may have waited since the last look;
    // input that woke a wait came just now.
    const bool waitedUnread = returned - entered < milliseconds(1) &&
                              entered - watchedUntil_ > milliseconds(decoder_.EscapeDelay());
    ReadInput(waitedUnread);
  } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    throw TerminalLost("the terminal has gone away");
  } else {
    AdvanceDecoderClock();
  }
  watchedUntil_ = returned;
  // The keys are taken before a resize counts: those typed at the notice
  // are dropped.
  DrainDecoder();
  if (fds[1].revents & POLLIN) {
    DrainWakePipe();
    CheckSize();
  }
}

void AnsiTerminal::ReadInput(bool waitedUnread) {
  std::array<char, 4096> buffer{};
  const ssize_t got = ::read(inputFd_, buffer.data(), buffer.size());
  if (got < 0) {
    if (errno == EINTR || errno == EAGAIN) return;
    ThrowTerminalLost("cannot read the terminal");
  }
  if (got == 0) throw TerminalLost("the terminal has gone away");
  // The bytes of one read are fed without time between them, so a sequence
  // is never split by how late we looked; bytes that waited unread for
  // longer than the Esc delay may have been typed apart, though.
  const std::string_view bytes(buffer.data(), static_cast<std::size_t>(got));
  if (waitedUnread) {
    decoder_.FeedLate(bytes);
  } else {
    decoder_.Feed(bytes);
  }
  decoderClock_ = Clock::now();
}

void AnsiTerminal::AdvanceDecoderClock() {
  const auto now = Clock::now();
  const auto passed = std::chrono::duration_cast<milliseconds>(now - decoderClock_);
  if (passed.count() <= 0) return;
  decoder_.Elapsed(static_cast<int>(std::min<milliseconds::rep>(passed.count(), 1'000'000)));
  decoderClock_ += passed;  // the remainder below a millisecond counts next time
}

// Keys typed while the size notice stands were typed at a screen the user
// could not see: they are dropped, not acted on once the frame is back. Of
// the others at most kHeldKeys wait; an Esc always gets through.
void AnsiTerminal::DrainDecoder() {
  while (const auto key = decoder_.Next()) {
    if (!sizeFits_) continue;
    if (keys_.size() < kHeldKeys || *key == Key::Character(kEscape)) keys_.push_back(*key);
  }
}

bool AnsiTerminal::DrainWakePipe() {
  bool woken = false;
  std::array<char, 64> buffer{};
  while (::read(wakeRead_, buffer.data(), buffer.size()) > 0) woken = true;
  return woken;
}

// ---- Sound and time -------------------------------------------------------------

void AnsiTerminal::Beep() {
  FlushPending();
  Write("\a");
}

void AnsiTerminal::Tone(int hertz, Duration duration) {
  FlushPending();
  // Only the Linux console lets a program set the bell's pitch and length;
  // elsewhere a tone is silent. It takes its time either way.
  const bool audible = linuxConsole_ && hertz > 0 && duration > Duration::zero();
  if (audible) {
    Write("\x1B[10;" + std::to_string(hertz) + "]\x1B[11;" + std::to_string(std::max(1, CeilMilliseconds(duration))) +
          "]\a");
  }
  WaitFor(duration);
  if (audible) Write("\x1B[10]\x1B[11]");  // the console's default bell
}

void AnsiTerminal::Sleep(Duration duration) {
  FlushPending();
  WaitFor(duration);
}

// Keys typed while the program waits (a tone, a pause) are taken in as they
// come, so the Esc delay is judged by when they came.
void AnsiTerminal::WaitFor(Duration duration) {
  const auto end = Clock::now() + duration;
  while (true) {
    const auto left = std::chrono::duration_cast<Duration>(end - Clock::now());
    if (left <= Duration::zero()) return;
    int timeout = CeilMilliseconds(left);
    if (const auto escape = decoder_.MillisecondsUntilTimeout(); escape) timeout = std::min(timeout, *escape);
    Take(timeout);
  }
}

// ---- Output ---------------------------------------------------------------------

void AnsiTerminal::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(outputFd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // An output left non-blocking by someone else: wait until it takes more.
        pollfd ready{outputFd_, POLLOUT, 0};
        if (::poll(&ready, 1, -1) >= 0 && (ready.revents & POLLOUT)) continue;
      }
      ThrowTerminalLost("cannot write to the terminal");
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace lineforge::platform
