#pragma once
// A pseudo-terminal for tests: the program side (`terminal`) is what the code
// under test takes over; the other side (`screen`) is what a terminal
// emulator would read from and type into.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lineforge::testing {

class PseudoTerminal {
 public:
  PseudoTerminal(int rows = 25, int columns = 80) {
    screen_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (screen_ < 0 || ::grantpt(screen_) != 0 || ::unlockpt(screen_) != 0) throw std::runtime_error("no pty");
    terminal_ = ::open(::ptsname(screen_), O_RDWR | O_NOCTTY);
    if (terminal_ < 0) throw std::runtime_error("no pty slave");
    Resize(rows, columns);
  }
  ~PseudoTerminal() {
    ::close(terminal_);
    if (screen_ >= 0) ::close(screen_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int terminal() const { return terminal_; }

  // The emulator's side goes away (its window closed, its server killed):
  // the program's side can then neither be read nor written.
  void Hangup() {
    ::close(screen_);
    screen_ = -1;
  }

  void Resize(int rows, int columns) const {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(screen_, TIOCSWINSZ, &size);
  }

  // Bytes as typed on the keyboard.
  void Type(std::string_view bytes) const {
    if (::write(screen_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("cannot type");
    }
  }

  // Bytes typed and not yet read by the program.
  int Unread() const {
    int unread = 0;
    if (::ioctl(terminal_, FIONREAD, &unread) != 0) throw std::runtime_error("cannot count the input");
    return unread;
  }
  // Waits (up to five seconds) until at least `bytes` typed bytes wait for
  // the program: typing reaches its side a moment later, not at once.
  void AwaitUnread(int bytes) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Unread() < bytes && std::chrono::steady_clock::now() < deadline) {
      ::usleep(1000);
    }
  }

  // Everything the program wrote since the last call, waiting up to
  // `patience` for `expected` to arrive (or for anything, when it is empty).
  std::string Output(std::string_view expected = {},
                     std::chrono::milliseconds patience = std::chrono::milliseconds(2000)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (true) {
      pollfd ready{screen_, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      const bool done = expected.empty() ? !output_.empty() : output_.find(expected) != std::string::npos;
      if (done || left.count() <= 0) break;
      if (::poll(&ready, 1, static_cast<int>(left.count())) > 0) {
        char buffer[4096];
        const ssize_t got = ::read(screen_, buffer, sizeof buffer);
        if (got > 0) output_.append(buffer, static_cast<std::size_t>(got));
      }
    }
    // Whatever else is already there.
    while (true) {
      pollfd ready{screen_, POLLIN, 0};
      if (::poll(&ready, 1, 0) <= 0) break;
      char buffer[4096];
      const ssize_t got = ::read(screen_, buffer, sizeof buffer);
      if (got <= 0) break;
      output_.append(buffer, static_cast<std::size_t>(got));
    }
    std::string out;
    out.swap(output_);
    return out;
  }

  termios Modes() const {
    termios modes{};
    ::tcgetattr(terminal_, &modes);
    return modes;
  }

 private:
  int screen_ = -1;
  int terminal_ = -1;
  std::string output_;
};

}  // namespace lineforge::testing
