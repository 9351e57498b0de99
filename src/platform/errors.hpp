#pragma once
// The one exception for a failed file, printer, number or argument operation.
// It carries the program's error number; the error trap turns the number into
// its message. No module catches it.

#include <string>
#include <string_view>

namespace lineforge {

struct TrappedError {
  int number;
  // The host path of the file whose operation failed, when it was a file's:
  // the command line names it (the error trap shows only the number's text).
  std::string file{};
};

// Error numbers used across the program.
namespace error {
inline constexpr int kBadArgument = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileNameOrNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kDeviceIo = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
// A failure none of the program's numbers describes (an unexpected exception):
// outside the message table, so the trap shows the numbered fallback.
inline constexpr int kInternal = 51;
}  // namespace error

// The error number for a POSIX errno value.
int ErrorNumberFromErrno(int errnoValue);
// The same for a failure to read (open a file for reading, look into a
// directory): a read refused by permissions is a path or file access error
// (75), not the write protection that error 70 names.
int ReadErrorNumberFromErrno(int errnoValue);

// Throws TrappedError for the current errno.
[[noreturn]] void ThrowFromErrno();
[[noreturn]] void ThrowFromErrno(int errnoValue);
[[noreturn]] void ThrowFromReadErrno(int errnoValue);
// The same, naming the file (a host path) whose operation failed.
[[noreturn]] void ThrowFromErrno(int errnoValue, std::string_view file);
[[noreturn]] void ThrowFromReadErrno(int errnoValue, std::string_view file);

}  // namespace lineforge
