/*
 * Reports that are let through end in Show, which takes the time, leaves if it is too early, and
 * otherwise builds one text and writes it over the last one. Line, Reached and Step differ in how
 * often they get there and in where the byte count comes from: the first two ask the function
 * given to Follow, Step brings its own. Finish wipes what was drawn and also runs from the
 * destructor.
 */
#include "cli/progress_line.hpp"

#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "cli/streams.hpp"

namespace lineforge::cli {

namespace {

using namespace std::chrono_literals;

constexpr auto kFirstAfter = 1s;
constexpr auto kInterval = 100ms;
// A line number ends in this many zero bits when the clock is looked at.
constexpr std::int64_t kLinesBetweenLooks = 4096;

}  // namespace

ProgressLine::ProgressLine(int fd, std::string module, bool wanted, Clock clock)
    : fd_(fd), module_(std::move(module)), active_(wanted && ::isatty(fd) == 1), clock_(std::move(clock)) {
  if (active_) start_ = clock_();
}

ProgressLine::~ProgressLine() { Finish(); }

void ProgressLine::Follow(Position position, std::uint64_t size) {
  position_ = std::move(position);
  size_ = size;
}

files::LineProgress ProgressLine::LineCallback() {
  if (!active_) return {};
  return [this](std::int64_t line) { Line(line); };
}

void ProgressLine::Line(std::int64_t line) {
  lines_ = line;
  if (line % kLinesBetweenLooks != 0) return;
  Show(position_ ? position_() : std::nullopt);
}

void ProgressLine::Reached(std::int64_t lines) {
  lines_ = lines;
  Show(position_ ? position_() : std::nullopt);
}

void ProgressLine::Step(std::uint64_t bytes, std::int64_t lines) {
  if (!active_) return;
  lines_ = lines;
  Show(bytes);
}

void ProgressLine::Show(std::optional<std::uint64_t> bytes) {
  if (!active_) return;
  const auto now = clock_();
  // Before a first draw there is no last time to compare with, hence drawn_. Past this line at
  // least a second has gone by, so the speed below never divides by zero.
  if (now - start_ < kFirstAfter || (drawn_ && now - lastShown_ < kInterval)) return;
  lastShown_ = now;
  std::string text = "\r" + module_ + ":";
  char piece[64];
  if (bytes && size_ > 0) {
    std::snprintf(piece, sizeof piece, " %3d%%", static_cast<int>(std::min<std::uint64_t>(*bytes * 100 / size_, 100)));
    text += piece;
  }
  text += " " + std::to_string(lines_) + " lines";
  if (bytes) {
    const double seconds = std::chrono::duration<double>(now - start_).count();
    std::snprintf(piece, sizeof piece, ", %.1f MB/s", static_cast<double>(*bytes) / 1e6 / seconds);
    text += piece;
  }
  // Erases the tail that a longer earlier text would leave.
  text += "\x1B[K";
  WriteTo(fd_, text);
  drawn_ = true;
}

void ProgressLine::Finish() {
  if (!drawn_) return;
  drawn_ = false;
  WriteTo(fd_, "\r\x1B[K");
}

}  // namespace lineforge::cli
