#pragma once
// The real program run with its standard input a pipe that stays open (so
// that it waits for more), its standard output thrown away: for what a
// signal leaves behind in the middle of a run.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace lineforge::testing {

class ProgramOnAPipe {
 public:
  // `arguments` after the program's name.
  ProgramOnAPipe(const std::string& program, std::vector<std::string> arguments) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("pipe");
    input_ = ends[1];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int failed = ::posix_spawn(&child_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (failed != 0) {
      ::close(input_);
      throw std::runtime_error("spawn " + program);
    }
  }
  ~ProgramOnAPipe() {
    if (input_ >= 0) ::close(input_);
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }
  ProgramOnAPipe(const ProgramOnAPipe&) = delete;
  ProgramOnAPipe& operator=(const ProgramOnAPipe&) = delete;

  bool Write(std::string_view bytes) const {
    return ::write(input_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }

  // Sends `signal` and waits for the program's end: its wait status.
  int EndBy(int signal) {
    ::kill(child_, signal);
    int status = 0;
    ::waitpid(child_, &status, 0);
    child_ = 0;
    return status;
  }

 private:
  pid_t child_ = 0;
  int input_ = -1;
};

// Polls `condition` until it holds or ten seconds have passed; whether it held.
inline bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace lineforge::testing
