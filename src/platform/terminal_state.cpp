#include "platform/terminal_state.hpp"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "platform/work_files.hpp"

namespace lineforge::platform {

namespace {

// ---- Set-up and undo sequences ------------------------------------------------

constexpr std::string_view kAlternateScreenOn = "\x1B[?1049h";
constexpr std::string_view kAlternateScreenOff = "\x1B[?1049l";
constexpr std::string_view kBracketedPasteOn = "\x1B[?2004h";
constexpr std::string_view kBracketedPasteOff = "\x1B[?2004l";
// xterm: save the setting, then let Alt send ESC and the key (the decoder's
// Alt+key) instead of setting the eighth bit. Undone by "off, then restore
// the saved value", which also works where saving is unknown.
constexpr std::string_view kMetaSendsEscapeOn = "\x1B[?1036s\x1B[?1036h";
constexpr std::string_view kMetaSendsEscapeOff = "\x1B[?1036l\x1B[?1036r";
// No auto-wrap: writing the bottom-right cell can never scroll the screen.
constexpr std::string_view kAutoWrapOff = "\x1B[?7l";
constexpr std::string_view kAutoWrapOn = "\x1B[?7h";

// ---- What the signal path needs, prepared beforehand ------------------------

constexpr std::size_t kMaxSequence = 256;

struct Prepared {
  int inputFd = -1;
  int outputFd = -1;
  int wakeFd = -1;
  termios original{};
  termios raw{};
  std::array<char, kMaxSequence> enter{};
  std::size_t enterLength = 0;
  std::array<char, kMaxSequence> restore{};
  std::size_t restoreLength = 0;
};

Prepared prepared;
// A TerminalState is alive.
volatile std::sig_atomic_t owning = 0;
// The terminal is in our modes right now (not between a stop and a continue,
// not after a restore).
volatile std::sig_atomic_t modified = 0;

constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = 64;
std::array<struct sigaction, kSignalCount> previousActions{};
std::array<bool, kSignalCount> replaced{};
std::terminate_handler previousTerminate = nullptr;

// A stack for the fatal-signal handler, so a stack overflow still restores.
alignas(16) std::array<char, 64 * 1024> alternateStack{};
stack_t previousStack{};

void WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // nowhere to report it from a signal handler
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

// Async-signal-safe.
void RestoreTerminal() {
  if (!modified) return;
  modified = 0;
  WriteAll(prepared.outputFd, prepared.restore.data(), prepared.restoreLength);
  ::tcsetattr(prepared.inputFd, TCSANOW, &prepared.original);
}

// Async-signal-safe.
void TakeTerminal() {
  ::tcsetattr(prepared.inputFd, TCSANOW, &prepared.raw);
  WriteAll(prepared.outputFd, prepared.enter.data(), prepared.enterLength);
  modified = 1;
}

void SetDefaultAction(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

void OnEndingSignal(int signal) {
  // The work files that exist now go first: the program ends here.
  RemoveWorkFilesNow();
  RestoreTerminal();
  owning = 0;
  SetDefaultAction(signal);
  // Blocked while this handler runs; delivered with the default action as
  // soon as it returns (a fault simply happens again).
  ::raise(signal);
}

void InstallHandler(int signal, void (*handler)(int), int flags);

void OnStop(int) {
  const int savedErrno = errno;
  RestoreTerminal();
  SetDefaultAction(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // stops here until SIGCONT
  InstallHandler(SIGTSTP, OnStop, SA_RESTART);
  errno = savedErrno;
}

void OnContinue(int) {
  const int savedErrno = errno;
  if (owning) {
    // The shell may have put its own modes back while we were stopped.
    TakeTerminal();
    if (prepared.wakeFd >= 0) {
      const char wake = 'c';
      [[maybe_unused]] const ssize_t ignored = ::write(prepared.wakeFd, &wake, 1);
    }
  }
  errno = savedErrno;
}

void InstallHandler(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  // The shell may already have taken the terminal back (a wrapper script in
  // the same job stops first): a blocked SIGTTOU lets tcsetattr through
  // instead of stopping us halfway through a restore.
  sigaddset(&action.sa_mask, SIGTTOU);
  ::sigaction(signal, &action, nullptr);
}

// Installs a handler unless the signal was ignored when we started (a
// program started with nohup keeps ignoring SIGHUP).
void Replace(int signal, void (*handler)(int), int flags) {
  struct sigaction previous {};
  ::sigaction(signal, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) return;
  previousActions[static_cast<std::size_t>(signal)] = previous;
  replaced[static_cast<std::size_t>(signal)] = true;
  InstallHandler(signal, handler, flags);
}

void PutBackHandlers() {
  for (int signal = 0; signal < kSignalCount; ++signal) {
    if (!replaced[static_cast<std::size_t>(signal)]) continue;
    ::sigaction(signal, &previousActions[static_cast<std::size_t>(signal)], nullptr);
    replaced[static_cast<std::size_t>(signal)] = false;
  }
}

void OnTerminate() {
  RemoveWorkFilesNow();
  RestoreTerminal();
  owning = 0;
  if (previousTerminate) previousTerminate();  // prints the exception, then aborts
  std::abort();
}

void RestoreAtExit() {
  if (owning) RestoreTerminal();
}

void CopySequence(std::string_view text, std::array<char, kMaxSequence>& into, std::size_t& length) {
  if (text.size() > into.size()) throw std::logic_error("terminal sequence too long");
  std::memcpy(into.data(), text.data(), text.size());
  length = text.size();
}

}  // namespace

termios TerminalState::RawMode(const termios& original) {
  termios raw = original;
  // No break-to-SIGINT, no CR/NL translation (Enter arrives as the byte the
  // terminal sends), no stripping of the eighth bit (UTF-8), no parity
  // checks, no Ctrl+S/Ctrl+Q flow control (they are keys).
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | INPCK | PARMRK | IXON);
  // Output goes out as written: no NL to CR NL.
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Eight-bit characters, no parity.
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // No echo, no line editing, no Ctrl+V literal-next. ISIG stays on: Ctrl+C
  // raises SIGINT, which restores the terminal and ends the program.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  // A read returns as soon as one byte is there; poll() does the waiting.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

std::string TerminalState::EnterSequence(bool linuxConsole) {
  std::string out;
  // The Linux console has no alternate screen; the program clears instead.
  if (!linuxConsole) out += kAlternateScreenOn;
  out += kBracketedPasteOn;
  out += kMetaSendsEscapeOn;
  out += kAutoWrapOff;
  return out;
}

std::string TerminalState::RestoreSequence(bool linuxConsole) {
  std::string out;
  out += '\x18';            // CAN: ends a sequence a signal cut in half
  out += "\x1B[?2026l";     // ends a frame a signal cut in half
  out += "\x1B[0m";         // colours
  out += linuxConsole ? "\x1B[?0c" : "\x1B[0 q";  // the terminal's own cursor shape
  out += "\x1B[?25h";       // a visible cursor
  out += kAutoWrapOn;
  out += kMetaSendsEscapeOff;
  out += kBracketedPasteOff;
  if (linuxConsole) {
    out += "\x1B[H\x1B[2J";  // no alternate screen to leave: clear what the program drew
  } else {
    out += kAlternateScreenOff;
  }
  return out;
}

TerminalState::TerminalState(int inputFd, int outputFd, bool linuxConsole, int wakeFd) {
  if (owning) throw std::logic_error("the terminal is already taken over");
  termios original{};
  if (::tcgetattr(inputFd, &original) != 0) {
    throw std::runtime_error(std::string("cannot read the terminal's modes: ") + std::strerror(errno));
  }
  prepared.inputFd = inputFd;
  prepared.outputFd = outputFd;
  prepared.wakeFd = wakeFd;
  prepared.original = original;
  prepared.raw = RawMode(original);
  CopySequence(EnterSequence(linuxConsole), prepared.enter, prepared.enterLength);
  CopySequence(RestoreSequence(linuxConsole), prepared.restore, prepared.restoreLength);

  if (::tcsetattr(inputFd, TCSANOW, &prepared.raw) != 0) {
    throw std::runtime_error(std::string("cannot set the terminal's modes: ") + std::strerror(errno));
  }
  owning = 1;
  modified = 1;

  static const bool atExitRegistered = [] { return std::atexit(RestoreAtExit) == 0; }();
  (void)atExitRegistered;
  previousTerminate = std::set_terminate(OnTerminate);

  stack_t stack{};
  stack.ss_sp = alternateStack.data();
  stack.ss_size = alternateStack.size();
  ::sigaltstack(&stack, &previousStack);
  for (const int signal : kEndingSignals) Replace(signal, OnEndingSignal, 0);
  for (const int signal : kFatalSignals) Replace(signal, OnEndingSignal, SA_ONSTACK);
  Replace(SIGTSTP, OnStop, SA_RESTART);
  Replace(SIGCONT, OnContinue, SA_RESTART);

  WriteAll(outputFd, prepared.enter.data(), prepared.enterLength);
}

TerminalState::~TerminalState() {
  RestoreTerminal();
  owning = 0;
  PutBackHandlers();
  std::set_terminate(previousTerminate);
  ::sigaltstack(&previousStack, nullptr);
}

}  // namespace lineforge::platform
