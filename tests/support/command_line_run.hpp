#pragma once
// The command line run in the test's process, its standard streams in
// unnamed temporary files.

#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.hpp"

namespace lineforge::testing {

struct CommandLineResult {
  int status;
  std::string output;  // standard output
  std::string error;   // standard error
};

namespace detail {

class StreamFile {
 public:
  StreamFile() : file_(std::tmpfile()) {
    if (file_ == nullptr) throw std::runtime_error("tmpfile");
  }
  ~StreamFile() { std::fclose(file_); }
  StreamFile(const StreamFile&) = delete;
  StreamFile& operator=(const StreamFile&) = delete;
  int fd() const { return ::fileno(file_); }
  void Write(std::string_view bytes) const {
    if (::write(fd(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) throw std::runtime_error("write");
    ::lseek(fd(), 0, SEEK_SET);
  }
  std::string Read() const {
    std::string bytes;
    char buffer[4096];
    ::lseek(fd(), 0, SEEK_SET);
    for (ssize_t got; (got = ::read(fd(), buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(got));
    return bytes;
  }

 private:
  std::FILE* file_;
};

}  // namespace detail

// `arguments` after the program's name; `input` is standard input. The
// modules are the program's, or `commands`.
inline CommandLineResult RunCommandLine(const std::vector<std::string>& arguments, std::string_view input = {},
                                        const std::vector<const cli::Command*>* commands = nullptr) {
  const detail::StreamFile in, out, err;
  in.Write(input);
  const cli::Streams streams{in.fd(), out.fd(), err.fd()};
  const int status = commands != nullptr ? cli::Run(arguments, streams, *commands) : cli::Run(arguments, streams);
  return {status, out.Read(), err.Read()};
}

// `lineforge MODULE OPTION... ORIGINAL NEWCOPY`: a module's run as the
// tests of a module make it, the names last.
inline CommandLineResult RunModule(std::string_view module, const std::vector<std::string>& options,
                                   std::string_view original = "TEXT.TXT", std::string_view copy = "CLI.TXT") {
  std::vector<std::string> arguments = {std::string(module)};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.emplace_back(original);
  arguments.emplace_back(copy);
  return RunCommandLine(arguments);
}

}  // namespace lineforge::testing
