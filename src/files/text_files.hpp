#pragma once
// Text files: lines of code page 437 bytes ending in CR LF.
//
// Reading follows the program's line rules, which differ from the host's:
// CR ends a line (an LF right after it belongs to that line end), an LF on
// its own is an ordinary character of the line, and so is a CR right after
// such an LF; code 0 bytes do not exist for the reader, and code 26 ends the
// file. Writing adds CR LF after a line and nothing at all on closing.
//
// Both classes stream through one fixed buffer: memory is the buffer plus the
// longest line, whatever the size of the file. Every failure is a
// TrappedError.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_handle.hpp"
#include "platform/scan/scan.hpp"
#include "files/byte_files.hpp"
#include "files/file_buffer.hpp"
#include "files/line_builder.hpp"
#include "files/slack_text.hpp"

namespace lineforge::files {

class TextReader {
 public:
  // The file must exist (53 otherwise).
  explicit TextReader(std::string_view dosName, std::size_t bufferSize = kDefaultBufferSize);
  // Reads a file opened already: a host path or a standard stream (a pipe
  // is read as it comes).
  explicit TextReader(platform::FileHandle file, std::size_t bufferSize = kDefaultBufferSize);

  // Replaces `line` with the next line, without its line end. Reuses the
  // string's storage, so a loop over a file allocates only while its longest
  // line grows. Error 62 when AtEnd() is already true.
  void ReadLine(std::string& line);
  std::string ReadLine();
  // The next line, without its line end, as a view that holds until the
  // next read or Close. A line that lies whole in the buffer, ending in
  // CR LF, is not copied at all. Error 62 when AtEnd() is already true.
  SlackText ReadLineView();

  // True when no byte is left or the next one is code 26.
  bool AtEnd() {
    // Mostly a buffered byte that is neither code 0 nor code 26.
    if (position_ < filled_ && !endSignSeen_ && buffer_[position_] != 0 && buffer_[position_] != 26) return false;
    return AtEndOrZeros();
  }

  void Close();

  // The file as it was when opened (kept after Close): lines are read as far
  // as it reached then, and a file found shorter while it is read is error
  // 75. Nothing where no size is known (a file that was empty then).
  const std::optional<platform::FileSnapshot>& Opened() const { return file_.Snapshot(); }
  // For a second pass over a file, opened again by its name: error 75
  // unless this is the file the first pass read (`earlier`, its Opened())
  // and no shorter; it is then read as far as it was for the first pass.
  // Before the first read.
  void RequireSameFile(const platform::FileSnapshot& earlier) { file_.RequireSameFile(earlier); }

 private:
  bool AtEndOrZeros();
  // Makes at least one unread byte available unless the file is exhausted
  // (or a code 26 was met); false when none is left.
  bool HasByte();
  // Drops code 0 bytes at the read position; false when nothing follows them.
  bool SkipZeros();
  // After a CR that ended a line: consumes a following LF, if one comes.
  void ConsumeLineFeedAfterReturn();
  // The next line, without its line end, into `line` (a std::string or a
  // LineBuilder), replacing what it held.
  template <typename Line>
  void ReadLineInto(Line& line);
  // For a line longer than the buffer: how many more bytes it will take,
  // found by reading ahead, so the line can be given its room at once
  // instead of doubling it (which may leave it nearly twice too large).
  std::size_t BytesLeftInLine(bool afterLineFeed);

  platform::FileHandle file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  std::uint64_t bytesRead_ = 0;  // the file position after the buffered bytes
  bool fileExhausted_ = false;
  bool endSignSeen_ = false;  // a code 26 was met: nothing after it is read
  LineBuilder line_;          // ReadLineView's line when it is not in the buffer whole
  // The scan kit's search for the end of a line's plain run, kept: it runs
  // for every line.
  decltype(scan::Helpers::findLineStop) findLineStop_ = scan::Current().findLineStop;
};

// Lines are the writer's bytes with CR LF after each.
class TextWriter {
 public:
  using Mode = ByteWriter::Mode;

  explicit TextWriter(std::string_view dosName, Mode mode = Mode::kWrite,
                      std::size_t bufferSize = kDefaultBufferSize)
      : bytes_(dosName, mode, bufferSize) {}
  // Writes to a file opened already (a host path or a standard stream),
  // through `filter` when there is one.
  explicit TextWriter(platform::FileHandle file, std::unique_ptr<ByteFilter> filter = nullptr,
                      std::size_t bufferSize = kDefaultBufferSize)
      : bytes_(std::move(file), std::move(filter), bufferSize) {}

  // The text as it stands, directly followed by the next write.
  void Write(std::string_view text) { bytes_.Write(text); }
  // The text, then CR LF.
  void WriteLine(std::string_view text) {
    bytes_.Write(text);
    bytes_.Write("\r\n");
  }
  void WriteLine(SlackText text) {
    bytes_.Write(text);
    bytes_.Write("\r\n");
  }
  // What ByteWriter's calls of the same names do.
  std::uint64_t Written() const { return bytes_.Written(); }
  void TakeBack(std::uint64_t written) { bytes_.TakeBack(written); }
  // `count` copies of `c` (a run of them may be as long as the file).
  void WriteRepeated(char c, std::uint64_t count) { bytes_.Fill(c, count); }
  // Writes what is buffered and closes the file; adds nothing.
  void Close() { bytes_.Close(); }

 private:
  ByteWriter bytes_;
};

}  // namespace lineforge::files
