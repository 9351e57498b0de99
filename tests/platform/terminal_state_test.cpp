/*
 * Checks that TerminalState puts a terminal into raw mode, sends its set-up sequence and undoes
 * both, whether the object is destroyed or the process is killed. RawMode, EnterSequence and
 * RestoreSequence are tested on their own first; the later tests compare what a pseudo terminal
 * received with those same strings. One TerminalState may live at a time, so each test lets its
 * own go before the next begins.
 */
#include "platform/terminal_state.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <exception>
#include <string>

#include "support/pseudo_terminal.hpp"

namespace lineforge::platform {
namespace {

using testing::PseudoTerminal;

// Asks for every bit of the flag, so a combined mask such as ICANON | ECHO passes only when both
// are set.
bool Has(tcflag_t flags, tcflag_t flag) { return (flags & flag) == flag; }

TEST(TerminalState, RawModeKeepsSignalsAndEightBits) {
  termios cooked{};
  cooked.c_iflag = ICRNL | IXON | BRKINT | ISTRIP | IMAXBEL;
  cooked.c_oflag = OPOST | ONLCR;
  cooked.c_cflag = CS7 | PARENB | CREAD;
  cooked.c_lflag = ISIG | ICANON | ECHO | ECHOE | IEXTEN;
  const termios raw = TerminalState::RawMode(cooked);
  EXPECT_TRUE(Has(raw.c_lflag, ISIG)) << "Ctrl+C must still raise SIGINT";
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | IEXTEN));
  EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON | BRKINT | ISTRIP));
  EXPECT_TRUE(Has(raw.c_iflag, IMAXBEL)) << "flags raw mode does not concern stay";
  EXPECT_FALSE(raw.c_oflag & OPOST);
  // The character size is a field of several bits, so it is masked out and compared as a whole.
  EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(raw.c_cflag & PARENB);
  EXPECT_TRUE(Has(raw.c_cflag, CREAD));
  // A minimum of 1 and no timer make a read wait until at least one byte is there.
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
}

// Each mode the set-up turns on, and what turns it off again.
struct Mode {
  std::string_view on;
  std::string_view off;
};
// The order is that in which the set-up sends them. In the last pair the letters are swapped,
// because the set-up turns auto-wrap off and restoring turns it on.
constexpr Mode kModes[] = {
    {"\x1B[?1049h", "\x1B[?1049l"},  // alternate screen
    {"\x1B[?2004h", "\x1B[?2004l"},  // bracketed paste
    {"\x1B[?1036h", "\x1B[?1036r"},  // metaSendsEscape, back to its saved value
    {"\x1B[?7l", "\x1B[?7h"},        // auto-wrap
};

TEST(TerminalState, RestoreUndoesTheSetUpInReverseOrder) {
  const std::string enter = TerminalState::EnterSequence(false);
  const std::string restore = TerminalState::RestoreSequence(false);
  // These start values let the first mode pass: any place is at least 0 and any found place lies
  // below npos.
  std::size_t previousOn = 0;
  std::size_t previousOff = std::string::npos;
  for (const Mode& mode : kModes) {
    const std::size_t on = enter.find(mode.on);
    const std::size_t off = restore.find(mode.off);
    // The message leaves out the escape byte, so that a failure prints the sequence instead of
    // acting on the terminal.
    ASSERT_NE(on, std::string::npos) << mode.on.substr(1);
    ASSERT_NE(off, std::string::npos) << mode.off.substr(1);
    EXPECT_GE(on, previousOn) << mode.on.substr(1);
    EXPECT_LT(off, previousOff) << mode.off.substr(1);
    previousOn = on;
    previousOff = off;
  }
  // What frames change: colours, cursor shape and visibility, an unfinished frame.
  for (const std::string_view reset : {"\x1B[0m", "\x1B[0 q", "\x1B[?25h", "\x1B[?2026l"}) {
    // After the loop previousOff is the earliest place where a mode is undone, so the resets must
    // come before all of them. A missing reset gives npos and fails too.
    EXPECT_LT(restore.find(reset), previousOff) << reset.substr(1);
  }
}

TEST(TerminalState, LinuxConsoleHasNoAlternateScreen) {
  const std::string enter = TerminalState::EnterSequence(true);
  const std::string restore = TerminalState::RestoreSequence(true);
  // Without its last letter the pattern catches both turning on and turning off.
  EXPECT_EQ(enter.find("\x1B[?1049"), std::string::npos);
  EXPECT_EQ(restore.find("\x1B[?1049"), std::string::npos);
  EXPECT_NE(restore.find("\x1B[?0c"), std::string::npos) << "the console's own cursor shape";
  EXPECT_TRUE(restore.ends_with("\x1B[H\x1B[2J")) << "the program's screen is cleared instead";
}

TEST(TerminalState, TakesOverAndRestoresAPseudoTerminal) {
  PseudoTerminal pty;
  const termios before = pty.Modes();
  ASSERT_TRUE(Has(before.c_lflag, ICANON | ECHO));
  {
    TerminalState state(pty.terminal(), pty.terminal(), false);
    EXPECT_FALSE(pty.Modes().c_lflag & (ICANON | ECHO));
    EXPECT_EQ(pty.Output(TerminalState::EnterSequence(false)), TerminalState::EnterSequence(false));
    // The refused second object must leave the first undisturbed; the modes and output checked
    // after the block would show a stray restore.
    EXPECT_THROW(TerminalState(pty.terminal(), pty.terminal(), false), std::logic_error);
  }
  const termios after = pty.Modes();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(pty.Output(TerminalState::RestoreSequence(false)), TerminalState::RestoreSequence(false));
}

TEST(TerminalState, NotATerminalIsAnError) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_THROW(TerminalState(fds[0], fds[1], false), std::runtime_error);
  ::close(fds[0]);
  ::close(fds[1]);
}

// Each way out restores the terminal, and the program still ends the way it
// would have: killed by the same signal.
TEST(TerminalStateDeathTest, EveryWayOutRestores) {
  struct WayOut {
    const char* name;
    int signal;
    void (*end)();
  };
  const WayOut ways[] = {
      {"SIGTERM", SIGTERM, [] { std::raise(SIGTERM); }},
      {"SIGINT", SIGINT, [] { std::raise(SIGINT); }},
      {"SIGHUP", SIGHUP, [] { std::raise(SIGHUP); }},
      {"SIGQUIT", SIGQUIT, [] { std::raise(SIGQUIT); }},
      {"SIGSEGV", SIGSEGV, [] { std::raise(SIGSEGV); }},
      {"std::terminate", SIGABRT, [] { std::terminate(); }},
  };
  for (const WayOut& way : ways) {
    PseudoTerminal pty;
    const termios before = pty.Modes();
    // The statement runs in a child process, while the parent keeps the pseudo terminal and can
    // inspect it afterwards. The signal ends the child before the destructor of state runs, so the
    // restoring must happen on the way out, and the child must still die by that signal.
    EXPECT_EXIT(
        {
          TerminalState state(pty.terminal(), pty.terminal(), false);
          way.end();
        },
        ::testing::KilledBySignal(way.signal), "")
        << way.name;
    EXPECT_EQ(pty.Modes().c_lflag, before.c_lflag) << way.name;
    // The set-up sequence may stand before it in the output, so the end alone is compared.
    const std::string output = pty.Output(TerminalState::RestoreSequence(false));
    EXPECT_TRUE(output.ends_with(TerminalState::RestoreSequence(false))) << way.name;
  }
}

}  // namespace
}  // namespace lineforge::platform
