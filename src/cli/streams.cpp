/*
 * Writes a text piece by piece, going on after an interrupt and giving up silently at any other
 * failure.
 */
#include "cli/streams.hpp"

#include <unistd.h>

#include <cerrno>

namespace lineforge::cli {

void WriteTo(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace lineforge::cli
