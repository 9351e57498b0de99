#pragma once
// What the program changes on the terminal, and how every way out undoes it.
//
// Taking over sets raw mode and sends the set-up sequences (alternate screen,
// bracketed paste, Alt as an ESC prefix, no auto-wrap). Restoring sends the
// undo sequences in reverse order, resets the cursor shape and colours, and
// puts back the saved termios. It happens on destruction, at exit(), from
// std::terminate, on SIGINT, SIGTERM, SIGHUP, SIGQUIT and on the fatal
// signals, which are then raised again with their default action; those
// signals and std::terminate first remove the work files that exist
// (platform/work_files.hpp). Ctrl+Z restores before the stop and takes the
// terminal back on continue.
//
// The signal path uses only async-signal-safe calls (unlink, write, tcsetattr,
// sigaction, raise) on data prepared beforehand, so one terminal can be taken
// over at a time.

#include <termios.h>

#include <string>

namespace lineforge::platform {

class TerminalState {
 public:
  // The pure parts, for tests and for the signal path's prepared bytes.
  static termios RawMode(const termios& original);
  static std::string EnterSequence(bool linuxConsole);
  static std::string RestoreSequence(bool linuxConsole);

  // Takes the terminal over. `wakeFd`, when not -1, gets one byte after the
  // terminal was taken back following a stop: what it showed is gone.
  // Throws std::runtime_error when the terminal's modes cannot be read or
  // set, std::logic_error when another TerminalState is alive.
  TerminalState(int inputFd, int outputFd, bool linuxConsole, int wakeFd = -1);
  ~TerminalState();
  TerminalState(const TerminalState&) = delete;
  TerminalState& operator=(const TerminalState&) = delete;
};

}  // namespace lineforge::platform
