#pragma once
// The real terminal: a thin shell around KeyDecoder, FrameWriter and
// TerminalState that does the I/O.
//
// Frames are written by diff, one write() each, at most about 60 a second
// while the program works: a frame that comes too soon after the last one is
// held (the caller's frame is read later, see Terminal::Present) and written
// before the program next waits, or by a later call once the interval has
// passed. SIGWINCH and the return from a stop come in through a self-pipe and
// repaint everything. Input is taken in whenever the program waits or looks
// for Esc, all of it: a paste or a burst of keys typed faster than the
// program reads them arrives whole (a read takes in more only once the keys
// taken in are used up, so a long paste never piles up; while the program
// works, a bound on memory holds, past which only an Esc is kept). A flood
// of wrong keys is the caller's to drop (DropTypeAhead). A terminal smaller
// than 80x25 is asked once to resize; while it stays small it shows a notice
// instead of the frame, and the keys typed at the notice are dropped. Frames
// take the top-left 80x25 of a bigger terminal.

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

#include "platform/frame_writer.hpp"
#include "platform/key_decoder.hpp"
#include "platform/terminal.hpp"
#include "platform/terminal_state.hpp"

namespace lineforge::platform {

class AnsiTerminal final : public Terminal {
 public:
  // Takes the terminal over (restored by the destructor and on every other
  // way out). Throws std::runtime_error when inputFd is not a terminal, and
  // std::logic_error when another AnsiTerminal is alive.
  explicit AnsiTerminal(int inputFd = 0, int outputFd = 1);
  ~AnsiTerminal() override;
  AnsiTerminal(const AnsiTerminal&) = delete;
  AnsiTerminal& operator=(const AnsiTerminal&) = delete;

  void Present(const Frame& frame) override;
  std::optional<Key> ReadKey(std::optional<Duration> waitAtMost) override;
  bool EscapePressed() override;
  bool DropTypeAhead() override;
  void Beep() override;
  void Tone(int hertz, Duration duration) override;
  void Sleep(Duration duration) override;

 private:
  using Clock = std::chrono::steady_clock;

  void Show(const Frame& frame);
  void FlushPending();
  // Waits at most `timeoutMilliseconds` (-1: forever) for input or a wake-up
  // and takes in what came.
  void Take(int timeoutMilliseconds);
  void ReadInput(bool waitedUnread);
  void AdvanceDecoderClock();
  void DrainDecoder();
  bool DrainWakePipe();
  void CheckSize();
  void ShowSizeNotice(int rows, int columns);
  void Repaint();
  void WaitFor(Duration duration);
  void Write(std::string_view bytes);

  const int inputFd_;
  const int outputFd_;
  const bool linuxConsole_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  KeyDecoder decoder_;
  FrameWriter writer_;
  std::unique_ptr<TerminalState> state_;
  std::deque<Key> keys_;

  const Frame* pending_ = nullptr;
  Clock::time_point lastWrite_{};
  Clock::time_point lastLook_{};
  Clock::time_point decoderClock_{};
  Clock::time_point watchedUntil_{};  // input that came before this has been read

  bool sizeFits_ = true;
  bool askedToResize_ = false;
  std::optional<Frame> heldWhileSmall_;
};

}  // namespace lineforge::platform
