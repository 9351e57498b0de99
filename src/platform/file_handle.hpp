#pragma once
// An open host file. Opened by name it is an ordinary file, or a link to one
// (anything else, a directory, FIFO, device or socket, is error 75 and never
// blocks); taken from a descriptor (the standard streams) it is whatever
// that descriptor is. Every
// failure is a TrappedError with the number for its errno and the file's
// host path. Closing on destruction ignores errors: that only happens while an
// error or Esc is already unwinding, or after Close() reported them.
//
// A file opened for reading is read as it was when it was opened: reads
// stop at the size it had then, so bytes added since are not read, and a
// read that finds it shorter than that is error 75 (the file changed while
// it was read), never a quiet early end. (One that was empty then is read
// to its end, whatever it holds by now.)

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_name.hpp"

namespace lineforge::platform {

// An ordinary file as it was when opened for reading: which file it is,
// and how many bytes it held.
struct FileSnapshot {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
};

class FileHandle {
 public:
  enum class Mode {
    kRead,       // must exist
    kWrite,      // created, or emptied when it exists
    kAppend,     // created, or written after its last byte
    kReadWrite,  // created when missing, never emptied
  };

  FileHandle() = default;
  FileHandle(std::string_view dosName, Mode mode);
  // Opens a host path as it stands (the printer device).
  static FileHandle OpenHostPath(const char* hostPath, Mode mode);
  // Opens a DOS name or a host path.
  static FileHandle Open(const FileName& name, Mode mode);
  // A handle of its own on a descriptor that is open already (the standard
  // streams): any kind of file, a pipe or a terminal too. Its failures name
  // `label`.
  static FileHandle FromDescriptor(int fd, std::string_view label);

  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  bool IsOpen() const { return fd_ >= 0; }

  // Reads up to `size` bytes; 0 at the end of the file.
  std::size_t Read(void* buffer, std::size_t size);
  // Reads up to `size` bytes at `offset` without moving the file position.
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size);
  void WriteAll(const void* data, std::size_t size);
  void WriteAllAt(std::uint64_t offset, const void* data, std::size_t size);
  // For a file opened for reading, its size when it was opened.
  std::uint64_t Size() const;
  // Cuts the file to `size` bytes; the next write follows them.
  void Truncate(std::uint64_t size);

  // An ordinary file (not a pipe, terminal or device): one that can be
  // read at an offset.
  bool IsOrdinaryFile() const;
  // A second handle on the same open file, sharing its position: it tells
  // how far a reader that owns this one has read.
  FileHandle Duplicate() const;
  // The file position; nothing for a pipe or a terminal.
  std::optional<std::uint64_t> Position() const;
  // The host path it was opened by, or the label of its descriptor.
  const std::string& path() const { return path_; }
  // What a file opened for reading was when it was opened (kept after
  // Close); nothing for a file opened otherwise, or empty then.
  const std::optional<FileSnapshot>& Snapshot() const { return snapshot_; }
  // For a second pass over a file opened again by its name, before the
  // first read: error 75 unless the name still stands for the file the
  // first pass read (`earlier`) and it is no shorter; it is then read as far
  // as it was for the first pass.
  void RequireSameFile(const FileSnapshot& earlier);

  void Close();

 private:
  FileHandle(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  [[noreturn]] void Fail(int errnoValue) const;

  int fd_ = -1;
  std::string path_;
  std::optional<FileSnapshot> snapshot_;
  std::uint64_t position_ = 0;  // of Read, within the snapshot
};

}  // namespace lineforge::platform
