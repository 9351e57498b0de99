#include "platform/ansi_terminal.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/pseudo_terminal.hpp"

namespace lineforge::platform {
namespace {

using std::chrono::milliseconds;
using testing::PseudoTerminal;

std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

void Put(Frame& frame, int row, int column, std::string_view text) {
  for (const char byte : text) frame.At(row, column++).character = static_cast<std::uint8_t>(byte);
}

// An AnsiTerminal on a fresh pseudo-terminal that is not the Linux console.
class AnsiTerminalTest : public ::testing::Test {
 protected:
  AnsiTerminalTest() {
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("ESCDELAY");
  }
  std::optional<Key> Read(milliseconds wait = milliseconds(2000)) { return terminal_->ReadKey(wait); }
  // Looks for Esc as a working program does, until it comes or two seconds
  // have passed.
  bool EscapeComes() {
    const auto patience = std::chrono::steady_clock::now() + milliseconds(2000);
    while (std::chrono::steady_clock::now() < patience) {
      if (terminal_->EscapePressed()) return true;
    }
    return false;
  }
  void Start() {
    terminal_.emplace(pty_.terminal(), pty_.terminal());
    pty_.Output(TerminalState::EnterSequence(false));
  }

  PseudoTerminal pty_;
  std::optional<AnsiTerminal> terminal_;
};

TEST_F(AnsiTerminalTest, InputThatIsNotATerminalIsRefused) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  try {
    AnsiTerminal terminal(fds[0], fds[1]);
    ADD_FAILURE() << "a pipe was taken for a terminal";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "the input is not a terminal");
  }
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST_F(AnsiTerminalTest, KeysAndALoneEsc) {
  Start();
  EXPECT_FALSE(terminal_->ReadKey(Duration::zero()));
  pty_.Type("\x1B[6~a\xC3\xA4");
  EXPECT_EQ(Read(), Key::Extended(scan::kPageDown));
  EXPECT_EQ(Read(), Key::Character('a'));
  EXPECT_EQ(Read(), Key::Character(0x84));
  // Nothing follows the ESC: after the delay it is a lone Esc, long before
  // the two seconds the read may wait.
  pty_.Type("\x1B");
  EXPECT_EQ(Read(), Key::Character(kEscape));
  EXPECT_FALSE(terminal_->ReadKey(milliseconds(30)));
}

TEST_F(AnsiTerminalTest, EscapePressedTakesTheEscAndWhatCameBefore) {
  Start();
  pty_.Type("ab");
  const auto deadline = std::chrono::steady_clock::now() + milliseconds(100);
  while (std::chrono::steady_clock::now() < deadline) EXPECT_FALSE(terminal_->EscapePressed());
  pty_.Type("c\x1B");
  EXPECT_TRUE(EscapeComes());
  pty_.Type("z");
  EXPECT_EQ(Read(), Key::Character('z')) << "a, b and c went with the Esc";
}

TEST_F(AnsiTerminalTest, KeysTypedWithoutEscStayForReadKey) {
  Start();
  pty_.Type("xy");
  const auto deadline = std::chrono::steady_clock::now() + milliseconds(60);
  while (std::chrono::steady_clock::now() < deadline) EXPECT_FALSE(terminal_->EscapePressed());
  EXPECT_EQ(Read(), Key::Character('x'));
  EXPECT_EQ(Read(), Key::Character('y'));
}

// A terminal that went away without a hang-up signal: reads, waits for
// keys, frames and the bell all end in TerminalLost, never in an error the
// program would try to show on that same terminal.
TEST_F(AnsiTerminalTest, AVanishedTerminalIsLostForEveryOperation) {
  Start();
  pty_.Hangup();
  EXPECT_THROW(Read(), TerminalLost);
  EXPECT_THROW(terminal_->Beep(), TerminalLost);
  Frame frame;
  Put(frame, 1, 1, "gone");
  EXPECT_THROW(terminal_->Present(frame), TerminalLost);
  const auto deadline = std::chrono::steady_clock::now() + milliseconds(100);
  bool lost = false;
  while (!lost && std::chrono::steady_clock::now() < deadline) {
    try {
      terminal_->EscapePressed();
    } catch (const TerminalLost&) {
      lost = true;
    }
  }
  EXPECT_TRUE(lost);
}

// Keys typed while nothing reads all wait: a burst reaches the program
// whole. Dropping the type-ahead takes every one of them, those still
// unread in the terminal included, and says whether an Esc was among them;
// keys typed after the drop are kept.
TEST_F(AnsiTerminalTest, KeysTypedAheadAllWaitUntilTheyAreDropped) {
  Start();
  pty_.Type(std::string(100, 'a') + "b");
  std::this_thread::sleep_for(milliseconds(20));
  for (int i = 0; i < 100; ++i) ASSERT_EQ(Read(), Key::Character('a')) << i;
  EXPECT_EQ(Read(), Key::Character('b'));

  pty_.Type(std::string(1000, 'x'));
  pty_.AwaitUnread(1000);
  EXPECT_FALSE(terminal_->DropTypeAhead());
  EXPECT_FALSE(terminal_->ReadKey(milliseconds(50))) << "the flood was dropped";
  pty_.Type("c");
  EXPECT_EQ(Read(), Key::Character('c'));

  // An Esc taken in already, and one still in the terminal's input.
  for (const bool takenIn : {true, false}) {
    pty_.Type(std::string(300, 'x') + "\x1B");
    std::this_thread::sleep_for(milliseconds(50));
    if (takenIn) terminal_->Sleep(milliseconds(50));  // takes the input in, the Esc decided
    pty_.Type(std::string(300, 'y'));
    pty_.AwaitUnread(takenIn ? 300 : 601);
    EXPECT_TRUE(terminal_->DropTypeAhead()) << "taken in: " << takenIn;
    EXPECT_FALSE(terminal_->ReadKey(milliseconds(50))) << "taken in: " << takenIn;
  }
}

// A paste far longer than any line input, and the Enter behind it, arrive
// whole: the terminal is read in step with the reading of the keys, so
// nothing piles up to be cut.
TEST_F(AnsiTerminalTest, ALongPasteArrivesWholeWithWhatFollowsIt) {
  Start();
  constexpr std::size_t kPasted = 200'000;
  std::thread typist([&] { pty_.Type("\x1B[200~" + std::string(kPasted, 'p') + "\x1B[201~\r"); });
  std::size_t pasted = 0;
  std::optional<Key> key;
  while ((key = Read()) == Key::Character('p')) ++pasted;
  typist.join();
  EXPECT_EQ(pasted, kPasted);
  EXPECT_EQ(key, Key::Character(kEnter));
}

// While the program works (it only looks for Esc), input is taken in up to
// a bound on memory (65536 keys); keys beyond it are dropped, an Esc still
// gets through. (What the kernel still held when the program stopped
// looking comes in when it reads, so the count is not exact.)
TEST_F(AnsiTerminalTest, KeysTypedWhileTheProgramWorksAreHeldUpToABound) {
  Start();
  constexpr std::size_t kTyped = 200'000;
  std::atomic<bool> typed = false;
  std::thread typist([&] {
    pty_.Type(std::string(kTyped, 'w'));
    typed = true;
  });
  while (!typed) EXPECT_FALSE(terminal_->EscapePressed());
  typist.join();
  const auto patience = std::chrono::steady_clock::now() + milliseconds(5000);
  while (pty_.Unread() > 0 && std::chrono::steady_clock::now() < patience) EXPECT_FALSE(terminal_->EscapePressed());
  std::size_t held = 0;
  while (terminal_->ReadKey(milliseconds(100)) == Key::Character('w')) ++held;
  EXPECT_GE(held, std::size_t{1} << 16);
  EXPECT_LT(held, kTyped / 2);

  typed = false;
  std::thread second([&] {
    pty_.Type(std::string(100'000, 'w') + "\x1B");
    typed = true;
  });
  bool escape = false;
  while (!typed) escape = terminal_->EscapePressed() || escape;
  second.join();
  EXPECT_TRUE(escape || EscapeComes());
}

// Keys typed while the program plays a tone are taken in as they come: an
// Esc and a key typed a moment later are an Esc and the key, not Alt+key;
// and a burst typed meanwhile arrives whole.
TEST_F(AnsiTerminalTest, KeysTypedDuringAToneKeepTheirTiming) {
  Start();
  std::thread typist([&] {
    std::this_thread::sleep_for(milliseconds(50));
    pty_.Type("\x1B");
    std::this_thread::sleep_for(milliseconds(100));
    pty_.Type("x");
    std::this_thread::sleep_for(milliseconds(50));
    pty_.Type(std::string(30, 'y'));
  });
  terminal_->Tone(440, milliseconds(400));
  typist.join();
  EXPECT_EQ(Read(), Key::Character(kEscape));
  EXPECT_EQ(Read(), Key::Character('x'));
  for (int i = 0; i < 30; ++i) ASSERT_EQ(Read(), Key::Character('y')) << i;
  EXPECT_FALSE(terminal_->ReadKey(milliseconds(50)));
}

// Bytes that waited unread while the program was busy may have been typed
// apart: an Esc and a key among them are still an Esc and the key. Bytes
// that come together while the program looks stay Alt+key.
TEST_F(AnsiTerminalTest, AnEscWaitingUnreadIsNotTakenForAlt) {
  Start();
  EXPECT_FALSE(terminal_->ReadKey(Duration::zero()));
  pty_.Type("\x1B");
  std::this_thread::sleep_for(milliseconds(100));  // busy: nobody reads
  pty_.Type("x");
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(Read(), Key::Character(kEscape));
  EXPECT_EQ(Read(), Key::Character('x'));

  std::thread typist([&] {
    std::this_thread::sleep_for(milliseconds(50));
    pty_.Type("\x1Bx");
  });
  EXPECT_EQ(Read(), Key::Extended(45));  // Alt+X
  typist.join();
}

TEST_F(AnsiTerminalTest, FramesComeAtAFewDozenASecondAndTheLastBeforeAWait) {
  Start();
  Frame frame;
  Put(frame, 1, 1, "first");
  terminal_->Present(frame);
  EXPECT_NE(pty_.Output("first").find("first"), std::string::npos) << "the first frame goes out at once";

  // A thousand quick frames: a few are written, the last before the wait.
  for (int n = 0; n < 1000; ++n) {
    Put(frame, 2, 1, std::to_string(1000 + n));
    terminal_->Present(frame);
  }
  EXPECT_FALSE(terminal_->ReadKey(Duration::zero()));
  const std::string output = pty_.Output("1999");
  EXPECT_NE(output.find("1999"), std::string::npos);
  EXPECT_LT(Count(output, "\x1B[?2026h"), 100u);
}

TEST_F(AnsiTerminalTest, SmallTerminalIsAskedToResizeAndShowsANotice) {
  pty_.Resize(24, 80);
  terminal_.emplace(pty_.terminal(), pty_.terminal());
  std::string output = pty_.Output("(this one is 80\u00D724)");
  EXPECT_NE(output.find("\x1B[8;25;80t"), std::string::npos);
  EXPECT_NE(output.find("LINEFORGE needs a terminal of at least 80\u00D725"), std::string::npos);

  Frame frame;
  Put(frame, 3, 3, "hidden while small");
  terminal_->Present(frame);
  EXPECT_FALSE(terminal_->ReadKey(milliseconds(20)));
  EXPECT_EQ(pty_.Output("", milliseconds(50)).find("hidden while small"), std::string::npos);

  pty_.Resize(30, 100);
  std::raise(SIGWINCH);  // the pty is not our controlling terminal: no signal of its own
  EXPECT_FALSE(terminal_->ReadKey(milliseconds(20)));
  output = pty_.Output("hidden while small");
  EXPECT_NE(output.find("hidden while small"), std::string::npos);
  EXPECT_EQ(Count(output, "\x1B[8;25;80t"), 0u) << "asked once only";
}

// Keys typed at the notice (the frame is not shown) must not act on it once
// the window has grown: at a shrunken main menu a "6" would open a menu.
TEST_F(AnsiTerminalTest, KeysTypedWhileTheSizeNoticeStandsAreDropped) {
  for (const bool noticedWhileSleeping : {false, true}) {
    PseudoTerminal pty(24, 80);
    AnsiTerminal terminal(pty.terminal(), pty.terminal());
    pty.Output("(this one is 80\u00D724)");
    pty.Type("6\x1B[6~");
    EXPECT_FALSE(terminal.ReadKey(milliseconds(100))) << "read at the notice";

    // Typed while the program was not reading, still waiting when the
    // program learns that the window has grown.
    pty.Type("7");
    pty.Resize(25, 80);
    std::raise(SIGWINCH);
    if (noticedWhileSleeping) terminal.Sleep(milliseconds(20));
    EXPECT_FALSE(terminal.ReadKey(milliseconds(20))) << "left waiting, noticed while sleeping: " << noticedWhileSleeping;

    pty.Type("x");
    EXPECT_EQ(terminal.ReadKey(milliseconds(2000)), Key::Character('x'));
  }
}

TEST_F(AnsiTerminalTest, ResizeRepaintsEverything) {
  Start();
  Frame frame;
  Put(frame, 25, 1, "status");
  terminal_->Present(frame);
  EXPECT_FALSE(terminal_->ReadKey(Duration::zero()));
  pty_.Output("status");
  std::raise(SIGWINCH);
  EXPECT_FALSE(terminal_->ReadKey(milliseconds(20)));
  const std::string output = pty_.Output("status");
  EXPECT_NE(output.find("\x1B[2J"), std::string::npos);
  EXPECT_NE(output.find("status"), std::string::npos);
}

TEST_F(AnsiTerminalTest, BellAndSilentTone) {
  Start();
  terminal_->Beep();
  EXPECT_EQ(pty_.Output("\a"), "\a");
  const auto start = std::chrono::steady_clock::now();
  terminal_->Tone(440, milliseconds(40));
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(40)) << "a tone takes its time";
  EXPECT_EQ(pty_.Output("", milliseconds(20)), "") << "only the Linux console sounds tones";
}

TEST_F(AnsiTerminalTest, DestructionRestoresTheTerminal) {
  const termios before = pty_.Modes();
  Start();
  EXPECT_FALSE(pty_.Modes().c_lflag & ICANON);
  terminal_.reset();
  EXPECT_EQ(pty_.Modes().c_lflag, before.c_lflag);
  EXPECT_NE(pty_.Output("\x1B[?1049l").find("\x1B[?1049l"), std::string::npos);
}

}  // namespace
}  // namespace lineforge::platform
