#pragma once
// Permissions do not stop root, and the tests may run as root: a test of a
// refused read runs its check in a child process (a death test) that first
// gives up root for the user "nobody". The directory the check uses must let
// that user in.

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace lineforge::testing {

inline constexpr uid_t kNobody = 65534;

// In the child: true when permissions now apply to this process.
inline bool BecomeOrdinaryUser() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// Lets every user into `directory` and read and write what the test puts
// there (the modes of single files then say what is refused).
inline void OpenToEveryone(const std::filesystem::path& directory) {
  ::chmod(directory.c_str(), 0777);
}

}  // namespace lineforge::testing
