#include "files/text_files.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/errors.hpp"
#include "platform/scan/scan.hpp"

namespace lineforge::files {

namespace {

// A line's plain run is copied a run at a time; a run ends at code 0, 10,
// 13 or 26, which the scan kit finds (scan::FindLineStop).
constexpr char kNul = 0;
constexpr char kLineFeed = 10;
constexpr char kReturn = 13;
constexpr char kEndSign = 26;

// A line is put together in a std::string (ReadLine) or in a LineBuilder,
// which owns the slack a view promises (ReadLineView).
void Empty(std::string& line) { line.clear(); }
void Empty(LineBuilder& line) { line.Clear(); }
void AppendRun(std::string& line, const char* begin, const char* end) { line.append(begin, end); }
void AppendRun(LineBuilder& line, const char* begin, const char* end) {
  line.Append(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}
void AppendCharacter(std::string& line, char c) { line.push_back(c); }
void AppendCharacter(LineBuilder& line, char c) { line.Append(c); }
void Reserve(std::string& line, std::size_t total) { line.reserve(total); }
void Reserve(LineBuilder& line, std::size_t total) { line.Reserve(total); }

}  // namespace

// ---- TextReader ---------------------------------------------------------

TextReader::TextReader(std::string_view dosName, std::size_t bufferSize)
    : file_(dosName, platform::FileHandle::Mode::kRead),
      buffer_(new char[std::max<std::size_t>(bufferSize, 1) + kSlack]()),  // the slack of the lines read as views
      capacity_(std::max<std::size_t>(bufferSize, 1)) {}

TextReader::TextReader(platform::FileHandle file, std::size_t bufferSize)
    : file_(std::move(file)),
      buffer_(new char[std::max<std::size_t>(bufferSize, 1) + kSlack]()),
      capacity_(std::max<std::size_t>(bufferSize, 1)) {}

bool TextReader::HasByte() {
  if (endSignSeen_) return false;
  if (position_ < filled_) return true;
  if (fileExhausted_) return false;
  if (!file_.IsOpen()) throw TrappedError{error::kBadFileNameOrNumber};
  position_ = 0;
  filled_ = file_.Read(buffer_.get(), capacity_);
  bytesRead_ += filled_;
  fileExhausted_ = filled_ == 0;
  return !fileExhausted_;
}

std::size_t TextReader::BytesLeftInLine(bool afterLineFeed) {
  // A pipe cannot be read ahead: its line grows as it comes.
  if (!file_.IsOrdinaryFile()) return 0;
  // The buffer is used up at this point: it serves for the look ahead.
  std::size_t left = 0;
  for (std::uint64_t offset = bytesRead_;;) {
    const std::size_t got = file_.ReadAt(offset, buffer_.get(), capacity_);
    if (got == 0) return left;
    for (std::size_t i = 0; i < got; ++i) {
      const char c = buffer_[i];
      if (c == kEndSign || (c == kReturn && !afterLineFeed)) return left;
      if (c == kNul) continue;
      afterLineFeed = c == kLineFeed;
      ++left;
    }
    offset += got;
  }
}

bool TextReader::SkipZeros() {
  while (HasByte()) {
    if (buffer_[position_] != kNul) return true;
    ++position_;
  }
  return false;
}

bool TextReader::AtEndOrZeros() {
  if (!SkipZeros()) return true;
  if (buffer_[position_] != kEndSign) return false;
  endSignSeen_ = true;
  return true;
}

void TextReader::ConsumeLineFeedAfterReturn() {
  if (SkipZeros() && buffer_[position_] == kLineFeed) ++position_;
}

template <typename Line>
void TextReader::ReadLineInto(Line& line) {
  Empty(line);
  if (AtEnd()) throw TrappedError{error::kInputPastEnd};
  // True while the last byte kept was an LF: a CR then belongs to the line.
  bool afterLineFeed = false;
  bool sized = false;
  while (HasByte()) {
    const char* const begin = buffer_.get() + position_;
    const char* const stop = findLineStop_(begin, buffer_.get() + filled_);
    if (stop != begin) {
      AppendRun(line, begin, stop);
      afterLineFeed = false;
    }
    position_ = static_cast<std::size_t>(stop - buffer_.get());
    if (position_ == filled_) {
      if (!sized && line.size() >= capacity_) {
        sized = true;
        // Room taken later would double the line's storage.
        Reserve(line, line.size() + BytesLeftInLine(afterLineFeed));
      }
      continue;
    }
    switch (*stop) {
      case kNul:
        ++position_;
        break;
      case kEndSign:
        endSignSeen_ = true;
        return;
      case kLineFeed:
        AppendCharacter(line, kLineFeed);
        afterLineFeed = true;
        ++position_;
        break;
      default:  // kReturn
        ++position_;
        if (!afterLineFeed) {
          ConsumeLineFeedAfterReturn();
          return;
        }
        AppendCharacter(line, kReturn);
        afterLineFeed = false;
        break;
    }
  }
}

SlackText TextReader::ReadLineView() {
  if (AtEnd()) throw TrappedError{error::kInputPastEnd};
  const char* const begin = buffer_.get() + position_;
  const char* const end = buffer_.get() + filled_;
  const char* const stop = findLineStop_(begin, end);
  if (end - stop >= 2 && stop[0] == kReturn && stop[1] == kLineFeed) {
    position_ += static_cast<std::size_t>(stop - begin) + 2;
    return SlackText::Promised({begin, static_cast<std::size_t>(stop - begin)});
  }
  // Codes 0, 26 or a lone line feed on the way, or the buffer's end.
  ReadLineInto(line_);
  return line_.View();
}

void TextReader::ReadLine(std::string& line) { ReadLineInto(line); }

std::string TextReader::ReadLine() {
  std::string line;
  ReadLine(line);
  return line;
}

void TextReader::Close() {
  // Later reads find neither buffered bytes nor a file: error 52, not stale data.
  position_ = filled_ = 0;
  fileExhausted_ = false;
  file_.Close();
}

}  // namespace lineforge::files
