#include "cli/progress_line.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "support/pseudo_terminal.hpp"

namespace lineforge::cli {
namespace {

using namespace std::chrono_literals;

// A clock that moves on by `step` every time it is read.
struct SteppingClock {
  std::chrono::steady_clock::time_point now{};
  std::chrono::milliseconds step;
  ProgressLine::Clock Clock() {
    return [this] { return now += step; };
  }
};

// A run of `lines` lines over a file of 100 bytes a line.
void RunLines(ProgressLine& progress, std::int64_t lines) {
  std::uint64_t position = 0;
  progress.Follow([&] { return std::optional<std::uint64_t>(position); }, static_cast<std::uint64_t>(lines) * 100);
  const auto callback = progress.LineCallback();
  for (std::int64_t line = 1; line <= lines; ++line) {
    position = static_cast<std::uint64_t>(line) * 100;
    if (callback) callback(line);
  }
  progress.Finish();
}

TEST(ProgressLine, SilentWhenStandardErrorIsNoTerminal) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  SteppingClock clock{.step = 1s};
  {
    ProgressLine progress(pipe[1], "unformat", true, clock.Clock());
    EXPECT_FALSE(progress.active());
    EXPECT_FALSE(progress.LineCallback());
    RunLines(progress, 100000);
    progress.Step(1000, 10);
  }
  ::close(pipe[1]);
  char byte;
  EXPECT_EQ(::read(pipe[0], &byte, 1), 0) << "something was written";
  ::close(pipe[0]);
}

TEST(ProgressLine, OnATerminalOnlyAfterASecondAndAtMostTenTimesASecond) {
  testing::PseudoTerminal pty;
  {
    // The clock is looked at every 4096 lines and moves 10 ms a look: the
    // first second has passed at line 100 times 4096.
    SteppingClock clock{.step = 10ms};
    ProgressLine progress(pty.terminal(), "unformat", true, clock.Clock());
    ASSERT_TRUE(progress.active());
    RunLines(progress, 4096 * 130);
  }
  const std::string shown = pty.Output("MB/s\x1B[K\r\x1B[K");
  // Drawn at lines 4096 times 100, 110, 120 and 130, then wiped.
  EXPECT_TRUE(shown.starts_with("\runformat:  76% 409600 lines, 41.0 MB/s\x1B[K")) << shown;
  std::size_t draws = 0;
  for (std::size_t at = shown.find("unformat:"); at != std::string::npos; at = shown.find("unformat:", at + 1)) ++draws;
  EXPECT_EQ(draws, 4u) << shown;
  EXPECT_NE(shown.find("\runformat: 100% 532480 lines, "), std::string::npos) << shown;
  EXPECT_TRUE(shown.ends_with("\r\x1B[K")) << shown;
}

TEST(ProgressLine, QuietOnATerminal) {
  testing::PseudoTerminal pty;
  SteppingClock clock{.step = 1s};
  {
    ProgressLine progress(pty.terminal(), "unformat", false, clock.Clock());
    EXPECT_FALSE(progress.active());
    RunLines(progress, 10000);
  }
  EXPECT_EQ(pty.Output({}, 50ms), "");
}

}  // namespace
}  // namespace lineforge::cli
