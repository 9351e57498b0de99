// The line splitter against the text reader on the same bytes: the reader
// at any buffer size, the splitter given chunks of two sizes in any order,
// and, where a chunk holds nothing but characters and CR LF line ends,
// passed over whole when the fuzzer says so (its bytes then copied as they
// stand, as a caller does). The same lines, handed on in order (or, with
// whole buffers, the same copy of them), the same count, and every line
// number heard once in turn. ForEachLinePiece over a
// byte reader gives the same.

#include <algorithm>
#include <optional>

#include "files/line_pieces.hpp"
#include "files/text_files.hpp"
#include "fuzz_support.hpp"
#include "support/collected_lines.hpp"

using namespace lineforge;
using fuzzing::Check;

namespace {

// The returns in `bytes` when they may be passed over whole: no code 0 or
// 26, every CR followed by an LF and every LF preceded by a CR, no LF first
// and no CR last.
std::optional<std::size_t> WholeLineReturns(std::string_view bytes) {
  if (bytes.empty() || bytes.front() == '\n' || bytes.back() == '\r') return std::nullopt;
  std::size_t returns = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\0' || c == '\x1a') return std::nullopt;
    if (c == '\r') {
      if (bytes[i + 1] != '\n') return std::nullopt;
      ++returns;
    } else if (c == '\n' && bytes[i - 1] != '\r') {
      return std::nullopt;
    }
  }
  return returns;
}

// The lines handed on, and the copy a caller makes of them: each line's
// pieces and CR LF at its end. Buffers of whole lines are copied as they
// stand.
struct Copied {
  testing::CollectedLines lines;
  std::string bytes;
  void StartLine() { lines.StartLine(); }
  void Piece(std::string_view text) {
    lines.Piece(text);
    bytes += text;
  }
  void EndLine() {
    lines.EndLine();
    bytes += "\r\n";
  }
};

// Every number heard once, from 1 on.
struct HeardInTurn {
  std::int64_t last = 0;
  files::LineProgress Progress() {
    return [this](std::int64_t line) {
      Check(line == last + 1, "a line number heard out of turn");
      last = line;
    };
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  const std::size_t readerBuffer = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::size_t chunkSizes[] = {fuzzing::BufferSize(data, files::kDefaultBufferSize),
                                    fuzzing::BufferSize(data, files::kDefaultBufferSize)};
  const auto whichSize = data.ConsumeIntegral<std::uint64_t>();  // bit i: the size of chunk i
  const auto passWhole = data.ConsumeIntegral<std::uint64_t>();  // bit i: chunk i passed over whole if it may be
  const std::string file = data.ConsumeRemainingBytesAsString();
  dir.Write("IN.TXT", file);

  std::vector<std::string> expected;
  {
    files::TextReader reader("IN.TXT", readerBuffer);
    while (!reader.AtEnd()) expected.push_back(reader.ReadLine());
    reader.Close();
  }

  Copied copied;
  bool passedWhole = false;
  HeardInTurn heard;
  const files::LineProgress progress = heard.Progress();
  files::LineSplitter splitter(progress);
  std::size_t at = 0;
  for (std::size_t i = 0; at < file.size(); ++i) {
    const std::string_view chunk = std::string_view(file).substr(at, chunkSizes[(whichSize >> (i % 64)) & 1]);
    at += chunk.size();
    const auto returns = WholeLineReturns(chunk);
    if (returns && ((passWhole >> (i % 64)) & 1) != 0) {
      splitter.PassWholeLines(chunk, *returns);
      copied.bytes += chunk;
      passedWhole = true;
      continue;
    }
    if (!splitter.Split(chunk, copied)) break;
  }
  splitter.Finish(copied);
  if (passedWhole) {
    // Lines are then handed on only in part: their copy is what counts.
    std::string expectedCopy;
    for (const std::string& line : expected) expectedCopy += line + "\r\n";
    Check(copied.bytes == expectedCopy, "the copy of the lines differs from the reader's lines");
  } else {
    Check(copied.lines.fault.empty(), copied.lines.fault.c_str());
    Check(copied.lines.lines == expected, "the splitter's lines differ from the reader's");
  }
  Check(splitter.lines() == static_cast<std::int32_t>(expected.size()), "the splitter counts other lines");
  Check(heard.last == splitter.lines(), "the last line number heard is not the count");

  testing::CollectedLines pieces;
  HeardInTurn heardAgain;
  const files::LineProgress again = heardAgain.Progress();
  files::ByteReader in("IN.TXT", readerBuffer);
  const std::int32_t count = files::ForEachLinePiece(in, chunkSizes[0], again, pieces);
  in.Close();
  Check(pieces.fault.empty(), pieces.fault.c_str());
  Check(pieces.lines == expected, "ForEachLinePiece's lines differ from the reader's");
  Check(count == static_cast<std::int32_t>(expected.size()) && heardAgain.last == count,
        "ForEachLinePiece counts other lines");
  return 0;
}
