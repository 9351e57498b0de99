#pragma once
// The lines of a text file by the program's line rules, handed on in the
// pieces a buffer holds: a line as long as the file (a binary file, or one
// whose lines end in LF alone) costs no more memory than a short one.
//
// The rules are those of files::TextReader: a CR ends a line, and an LF
// right after it belongs to that line end; an LF on its own is a character
// of the line, and so is a CR right after such an LF; code 0 bytes do not
// exist; code 26 ends the file, and the end of the file ends the last line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "files/byte_files.hpp"
#include "files/line_loop.hpp"
#include "files/slack_text.hpp"

namespace lineforge::files {

// A sink that numbers the lines itself, as wide as it needs, says so by a
// `static constexpr bool kNumbersItsLines = true`: the splitter then leaves
// them uncounted (lines() stays 0), so its 32-bit counter never overflows.
template <typename Sink>
concept NumbersItsLines = requires { requires Sink::kNumbersItsLines; };

// Splits the bytes of a file, given a buffer at a time, into lines for a
// sink: sink.StartLine(), then sink.Piece(text) for each run of the line's
// characters (none for an empty line), then sink.EndLine(). Every piece is
// a view of the bytes given, so where they have slack after them every
// piece is a SlackText. Lines are counted and reported to `progress` as they
// begin. A sink that may want no more lines says so by Done(), asked after
// each line.
class LineSplitter {
 public:
  explicit LineSplitter(const LineProgress& progress) : progress_(progress) {}

  // The file's next bytes. False once a code 26 has ended the text, or the
  // sink is done: what follows is not to be read.
  template <typename Sink>
  bool Split(std::string_view bytes, Sink& sink);

  // The same for bytes known to hold nothing but characters and lines ending
  // in CR LF (`returns` of them): no code 0, 26 or other CR or LF, and no LF
  // first or CR last. Counts their lines by the same rules (CR LF pairs
  // right after a line that ends in an LF are characters of that line);
  // hands nothing on, for a caller that copies such bytes as they stand.
  void PassWholeLines(std::string_view bytes, std::size_t returns);

  // The end of the file: ends the last line.
  template <typename Sink>
  void Finish(Sink& sink) {
    if (inLine_) sink.EndLine();
    inLine_ = false;
  }

  std::int32_t lines() const { return lines_; }
  // Whether the next byte begins a line: no line is open, and no LF is
  // waiting to finish the last one's end.
  bool AtLineStart() const { return !inLine_ && !lineFeedEndsLine_; }

 private:
  static constexpr char kNul = 0;
  static constexpr char kLineFeed = 10;
  static constexpr char kReturn = 13;
  static constexpr char kEndSign = 26;

  void CountLine() {
    files::CountLine(lines_);
    if (progress_) progress_(lines_);
  }
  template <typename Sink>
  void StartLine(Sink& sink) {
    if constexpr (!NumbersItsLines<Sink>) CountLine();
    sink.StartLine();
    inLine_ = true;
    afterLineFeed_ = false;
  }

  const LineProgress& progress_;
  std::int32_t lines_ = 0;
  bool inLine_ = false;
  bool afterLineFeed_ = false;     // the line's last character is an LF: a CR now belongs to the line
  bool lineFeedEndsLine_ = false;  // a CR ended the last line: an LF now belongs to that line end
};

template <typename Sink>
bool LineSplitter::Split(std::string_view bytes, Sink& sink) {
  const char* at = bytes.data();
  // The text stops at a code 26, and code 0 bytes are skipped. Both are
  // rare in text, so each is looked for once, and line ends up to them.
  const auto* endSign = static_cast<const char*>(std::memchr(at, kEndSign, bytes.size()));
  const char* const limit = endSign != nullptr ? endSign : at + bytes.size();
  const auto nextZero = [limit](const char* from) {
    const auto* zero = static_cast<const char*>(std::memchr(from, kNul, static_cast<std::size_t>(limit - from)));
    return zero != nullptr ? zero : limit;
  };
  const char* zero = nextZero(at);
  while (at != limit) {
    if (lineFeedEndsLine_ && *at != kNul) {
      lineFeedEndsLine_ = false;
      if (*at == kLineFeed) {
        ++at;
        continue;
      }
    }
    const auto* lineEnd = static_cast<const char*>(std::memchr(at, kReturn, static_cast<std::size_t>(zero - at)));
    const char* const stop = lineEnd != nullptr ? lineEnd : zero;
    if (stop != at) {
      if (!inLine_) StartLine(sink);
      sink.Piece(std::string_view(at, static_cast<std::size_t>(stop - at)));
      afterLineFeed_ = stop[-1] == kLineFeed;
      at = stop;
    }
    if (at == limit) break;
    if (at == zero) {
      zero = nextZero(++at);
      continue;
    }
    ++at;  // a CR
    if (!inLine_) StartLine(sink);
    if (afterLineFeed_) {
      sink.Piece(std::string_view(at - 1, 1));
      afterLineFeed_ = false;
      continue;
    }
    sink.EndLine();
    inLine_ = false;
    lineFeedEndsLine_ = true;
    if constexpr (requires { sink.Done(); }) {
      if (sink.Done()) return false;
    }
  }
  return endSign == nullptr;
}

// Every line of the file through the splitter, `chunkSize` bytes at a time;
// gives the number of lines. The pieces are SlackTexts: kSlack readable
// bytes follow each. A sink that wants to know where its pieces lie in the
// file (`in` read from its start) is told of each chunk before it is split,
// by sink.Chunk(bytes, offset), and before it is read over, by
// sink.ChunkDone().
template <typename Sink>
std::int32_t ForEachLinePiece(files::ByteReader& in, std::size_t chunkSize, const LineProgress& progress,
                              Sink& sink) {
  chunkSize = chunkSize == 0 ? 1 : chunkSize;
  const std::unique_ptr<char[]> chunk(new char[chunkSize + kSlack]());
  LineSplitter splitter(progress);
  std::uint64_t offset = 0;
  for (std::size_t got; (got = in.Read(chunk.get(), chunkSize)) != 0; offset += got) {
    const std::string_view bytes(chunk.get(), got);
    if constexpr (requires { sink.Chunk(bytes, offset); }) sink.Chunk(bytes, offset);
    const bool more = splitter.Split(bytes, sink);
    if constexpr (requires { sink.ChunkDone(); }) sink.ChunkDone();
    if (!more) break;
  }
  splitter.Finish(sink);
  return splitter.lines();
}

}  // namespace lineforge::files
