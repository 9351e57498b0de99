#pragma once
// The copy loop of both search-and-replace methods. The ORIGINAL is read a
// chunk at a time and split into lines by the line rules
// (files::LineSplitter); a line reaches its scanner whole where it lies
// whole in a chunk, and otherwise in stretches that hold only what the
// scanner must see past a position to decide it. A line as long as the file
// therefore costs a few chunks of memory, not its own size.
//
// A scanner (the typed pairs, the search list) says
//   std::size_t Lookahead() const;   characters from a position on that decide it (1 or more)
//   bool ScansWholeLines() const;    whether a run of whole lines ending in CR LF may be
//                                    scanned as one text (no line-bound choice, and no
//                                    search string holding a CR or LF)
//   std::size_t Scan(const LineStretch&, LineState&, ReplaceOutput&) const;
// Scan decides the positions below the stretch's limit and hands the text
// before the position it gives back (the limit, or the end of a hit beyond
// it) on to the output, replaced; the text from there on comes again at the
// front of the next stretch.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/scan/scan.hpp"
#include "files/byte_files.hpp"
#include "files/line_builder.hpp"
#include "files/line_loop.hpp"
#include "files/line_pieces.hpp"
#include "files/slack_text.hpp"
#include "files/text_files.hpp"

namespace lineforge::reformat {

// A stretch of one line: `text` holds the line's characters from `offset`
// on; the positions below `limit` are to be decided. With `lineEnds` the
// line ends with the text, and `limit` is its size.
struct LineStretch {
  files::SlackText text;
  std::size_t limit;
  std::uint64_t offset;
  bool lineEnds;
};

// What a scan keeps from one stretch of a line to the next.
struct LineState {
  bool stopped = false;  // no further position of the line is tried
};

// The replaced text, gathered and handed to the writer in large blocks
// (which it writes without copying them again). Without a writer it all
// stays gathered.
class ReplaceOutput {
 public:
  ReplaceOutput(files::LineBuilder& gathered, files::TextWriter* writer = nullptr, std::size_t handOnAt = 0)
      : gathered_(gathered), writer_(writer), handOnAt_(std::max<std::size_t>(handOnAt, 1)) {}

  // text[from, from + count).
  void Copy(files::SlackText text, std::size_t from, std::size_t count) { gathered_.AppendFrom(text, from, count); }
  void Put(std::string_view text) { gathered_.Append(text); }
  // text[from, from + count) and then a replacement.
  void CopyAndPut(files::SlackText text, std::size_t from, std::size_t count, files::SlackText replacement) {
    gathered_.AppendFrom(text, from, count, replacement);
  }

  // Between hits: what is gathered goes on once there is enough of it, so a
  // line whose replacements make it grow is not held whole either.
  void Settle() {
    if (writer_ != nullptr && gathered_.size() >= handOnAt_) HandOn();
  }
  void HandOn() {
    if (writer_ == nullptr) return;
    writer_->Write(gathered_.View().text());
    gathered_.Clear();
  }

 private:
  files::LineBuilder& gathered_;
  files::TextWriter* writer_;
  std::size_t handOnAt_;
};

namespace stream {

// The splitter's sink: lines to the scanner, the copy to the output.
template <typename Scanner>
class ReplaceSink {
 public:
  ReplaceSink(const Scanner& scanner, ReplaceOutput& out, std::size_t chunkSize)
      : scanner_(scanner), out_(out), holdAtMost_(scanner.Lookahead() + std::max<std::size_t>(chunkSize, 1)) {}

  void StartLine() {
    state_ = {};
    offset_ = 0;
    held_.Clear();
    pending_ = {};
  }

  // Pieces come from a chunk with slack after it (or are the splitter's
  // own, with slack too). A line's only piece is scanned where it lies;
  // the rest are gathered.
  void Piece(std::string_view piece) {
    if (pending_.empty() && held_.size() == 0) {
      pending_ = piece;
      return;
    }
    Hold();
    held_.AppendFrom(Slack(piece), 0, piece.size());
    if (held_.size() >= holdAtMost_) Advance(held_.View(), false);
  }

  void EndLine() {
    if (!pending_.empty()) {
      Advance(Slack(pending_), true);
      pending_ = {};
    } else {
      Advance(held_.View(), true);
    }
    out_.Put(std::string_view("\r\n"));
    out_.Settle();
  }

  // Lines ending in CR LF, all in the chunk and between lines of the file.
  void WholeLines(std::string_view lines) {
    LineState state;
    scanner_.Scan(LineStretch{Slack(lines), lines.size(), 0, true}, state, out_);
    out_.Settle();
  }

  // The chunk is about to be read over: a piece waiting in it is copied.
  void EndChunk() { Hold(); }

 private:
  static files::SlackText Slack(std::string_view piece) { return files::SlackText::Promised(piece); }

  void Hold() {
    if (pending_.empty()) return;
    held_.AppendFrom(Slack(pending_), 0, pending_.size());
    pending_ = {};
  }

  void Advance(files::SlackText text, bool lineEnds) {
    const std::size_t lookahead = scanner_.Lookahead();
    const std::size_t limit = lineEnds ? text.size() : text.size() - std::min(text.size(), lookahead - 1);
    const std::size_t next = scanner_.Scan(LineStretch{text, limit, offset_, lineEnds}, state_, out_);
    out_.Settle();
    if (lineEnds) return;
    offset_ += next;
    held_.DropFront(next);
  }

  const Scanner& scanner_;
  ReplaceOutput& out_;
  std::size_t holdAtMost_;
  LineState state_;
  std::uint64_t offset_ = 0;    // the line's position of the first held character
  std::string_view pending_;    // the line's one piece so far, where it lies in the chunk
  files::LineBuilder held_;     // or the line's characters not yet handed on
};

// The chunk through the splitter; a run of whole lines in it, from the
// first line end to the last, straight to the scanner when it may take
// them so. False once a code 26 has ended the text.
template <typename Scanner>
bool SplitChunk(std::string_view bytes, files::LineSplitter& splitter, ReplaceSink<Scanner>& sink,
                bool wholeLines) {
  if (!wholeLines) return splitter.Split(bytes, sink);
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  const auto* firstReturn = static_cast<const char*>(std::memchr(begin, '\r', bytes.size()));
  if (firstReturn == nullptr || end - firstReturn < 2 || firstReturn[1] != '\n') return splitter.Split(bytes, sink);
  const char* const wholeBegin = firstReturn + 2;
  const char* wholeEnd = end;
  while (wholeEnd != wholeBegin && wholeEnd[-1] != '\n') --wholeEnd;
  if (wholeEnd - wholeBegin < 2 || wholeEnd[-2] != '\r') return splitter.Split(bytes, sink);

  if (!splitter.Split(std::string_view(begin, static_cast<std::size_t>(wholeBegin - begin)), sink)) return false;
  const std::string_view whole(wholeBegin, static_cast<std::size_t>(wholeEnd - wholeBegin));
  const std::optional<std::size_t> returns = splitter.AtLineStart() ? scan::WholeLineReturns(whole) : std::nullopt;
  if (returns) {
    sink.WholeLines(whole);
    splitter.PassWholeLines(whole, *returns);
  } else if (!splitter.Split(whole, sink)) {
    return false;
  }
  return splitter.Split(std::string_view(wholeEnd, static_cast<std::size_t>(end - wholeEnd)), sink);
}

}  // namespace stream

// Every line of `in` through `scanner` into `out`, each with CR LF, the
// file read `chunkSize` bytes at a time. Gives the number of lines.
template <typename Scanner>
std::int32_t ReplaceLines(files::ByteReader& in, files::TextWriter& out, const Scanner& scanner,
                          const files::LineProgress& progress, std::size_t chunkSize) {
  chunkSize = std::max<std::size_t>(chunkSize, 1);
  // Zeroed, slack included: every piece is read as a SlackText.
  const std::unique_ptr<char[]> chunk(new char[chunkSize + files::kSlack]());
  files::LineBuilder gathered;
  ReplaceOutput output(gathered, &out, chunkSize);
  stream::ReplaceSink<Scanner> sink(scanner, output, chunkSize);
  files::LineSplitter splitter(progress);
  const bool wholeLines = scanner.ScansWholeLines();
  for (std::size_t got; (got = in.Read(chunk.get(), chunkSize)) != 0;) {
    const bool more = stream::SplitChunk(std::string_view(chunk.get(), got), splitter, sink, wholeLines);
    sink.EndChunk();
    if (!more) break;
  }
  splitter.Finish(sink);
  output.HandOn();
  return splitter.lines();
}

}  // namespace lineforge::reformat
