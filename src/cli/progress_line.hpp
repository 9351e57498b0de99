#pragma once
// The command line's progress: one line on standard error, rewritten in
// place, with the module, the percent of the ORIGINAL read, the lines and
// the speed. Only on a terminal, only once a run has taken about a second,
// and at most ten times a second; whatever went there is wiped at the end.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "files/line_loop.hpp"

namespace lineforge::cli {

class ProgressLine {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // How far the ORIGINAL has been read, in bytes; nothing when it cannot be
  // told (a pipe).
  using Position = std::function<std::optional<std::uint64_t>()>;

  // Silent unless `fd` is a terminal and `wanted` (no --quiet).
  ProgressLine(int fd, std::string module, bool wanted, Clock clock = std::chrono::steady_clock::now);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  bool active() const { return active_; }

  // What is read, and its size (0: not known).
  void Follow(Position position, std::uint64_t size);

  // The callback for a core: nothing at all when the line is silent, so a
  // run without it costs nothing.
  files::LineProgress LineCallback();
  // A line number reached; the clock is looked at every few thousand.
  void Line(std::int64_t line);
  // The lines so far, from a core that reports a piece of the file at a
  // time: the clock is looked at every time.
  void Reached(std::int64_t lines);
  // Bytes and lines a step that is no core's has done (the decoding of
  // --utf8).
  void Step(std::uint64_t bytes, std::int64_t lines);

  // Wipes the line if one was drawn.
  void Finish();

 private:
  void Show(std::optional<std::uint64_t> bytes);

  int fd_;
  std::string module_;
  bool active_;
  Clock clock_;
  Position position_;
  std::uint64_t size_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastShown_{};
  std::int64_t lines_ = 0;
  bool drawn_ = false;
};

}  // namespace lineforge::cli
