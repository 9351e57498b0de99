#pragma once
// The standard streams of the command line.

#include <string_view>

namespace lineforge::cli {

// The descriptors the command line reads and writes (the tests give files).
struct Streams {
  int input = 0;
  int output = 1;
  int error = 2;
};

// Writes what it can of `text` to `fd`: a help text or a message must not
// fail a run because the stream went away.
void WriteTo(int fd, std::string_view text);

}  // namespace lineforge::cli
