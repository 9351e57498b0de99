#pragma once
// An open host file: an ordinary file, or a link to one (anything else, a
// directory, FIFO, device or socket, is error 75 and never blocks). Every
// failure is a TrappedError with the number for its errno. Closing on destruction ignores errors: that only happens while an
// error or Esc is already unwinding, or after Close() reported them.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lineforge::platform {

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
  std::uint64_t Size() const;
  // Cuts the file to `size` bytes; the next write follows them.
  void Truncate(std::uint64_t size);

  void Close();

 private:
  explicit FileHandle(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace lineforge::platform
