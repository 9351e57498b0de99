/*
 * Translates POSIX errno values into the program's own error numbers and throws them as
 * TrappedError. The read variants settle permission refusals first and leave the rest to the
 * general table, and the overloads that take a file add its path to the exception.
 */
#include "platform/errors.hpp"

#include <cerrno>

namespace lineforge {

int ErrorNumberFromErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOENT: return error::kFileNotFound;
    case ENOTDIR: return error::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return error::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return error::kDiskFull;
    case EMFILE:
    case ENFILE: return error::kTooManyFiles;
    case EIO: return error::kDeviceIo;
    case EISDIR:
    case ELOOP:
    case EBUSY: return error::kPathFileAccess;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return error::kBadFileName;
    case EEXIST: return error::kFileAlreadyExists;
    case ENXIO:
    case ENODEV: return error::kDeviceUnavailable;
    case EBADF: return error::kBadFileMode;
    case ENOMEM: return error::kOutOfMemory;
    // An errno without a case of its own ends as 57, the same number as EIO.
    default: return error::kDeviceIo;
  }
}

int ReadErrorNumberFromErrno(int errnoValue) {
  // EACCES gives 75 here but 70 from the general table; EROFS and ETXTBSY still give 70 on this
  // route.
  if (errnoValue == EACCES || errnoValue == EPERM) return error::kPathFileAccess;
  return ErrorNumberFromErrno(errnoValue);
}

// Call this directly after the failed call, since a later library call may overwrite errno.
void ThrowFromErrno() { ThrowFromErrno(errno); }

void ThrowFromReadErrno(int errnoValue) { throw TrappedError{ReadErrorNumberFromErrno(errnoValue)}; }

void ThrowFromErrno(int errnoValue) { throw TrappedError{ErrorNumberFromErrno(errnoValue)}; }

void ThrowFromErrno(int errnoValue, std::string_view file) {
  throw TrappedError{ErrorNumberFromErrno(errnoValue), std::string(file)};
}

void ThrowFromReadErrno(int errnoValue, std::string_view file) {
  throw TrappedError{ReadErrorNumberFromErrno(errnoValue), std::string(file)};
}

}  // namespace lineforge
