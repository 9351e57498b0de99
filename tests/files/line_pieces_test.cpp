#include "files/line_pieces.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "files/text_files.hpp"
#include "support/collected_lines.hpp"
#include "support/core_runs.hpp"
#include "support/temp_dir.hpp"

namespace lineforge::files {
namespace {

// A sink that is done after `wanted` lines.
struct FirstLines : testing::CollectedLines {
  std::size_t wanted = 0;
  bool Done() const { return lines.size() >= wanted; }
};

// A sink that says it is done ends the split after that line: no further
// line begins, is counted or reported, also within the same bytes.
TEST(LineSplitter, EndsWhereTheSinkIsDone) {
  const std::string bytes = "a\r\nb\r\n\r\nd";
  const std::vector<std::string> lines = {"a", "b", ""};
  for (const std::size_t wanted : {1, 2, 3}) {
    FirstLines sink;
    sink.wanted = wanted;
    sink.bytes = bytes;
    std::vector<std::int64_t> shown;
    const LineProgress progress = [&](std::int64_t line) { shown.push_back(line); };
    LineSplitter splitter(progress);
    EXPECT_FALSE(splitter.Split(bytes, sink)) << wanted;
    splitter.Finish(sink);
    EXPECT_EQ(sink.fault, "") << wanted;
    EXPECT_EQ(sink.lines, std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(wanted)));
    EXPECT_EQ(splitter.lines(), static_cast<std::int32_t>(wanted));
    EXPECT_EQ(shown.size(), wanted);
  }
}

// The reader's lines and the splitter's lines of the same bytes, given to
// it in chunks of every size, are the same; so is the count it reports.
TEST(LineSplitter, SplitsAsTheReaderReadsWhereverTheChunksEnd) {
  std::mt19937 random(2612);
  testing::TempDir dir;
  for (int round = 0; round < 1500; ++round) {
    const std::string bytes = testing::RandomText(random, std::string("ab\r\n\0\x1A", 6), random() % 40);
    dir.Write("in.txt", bytes);
    std::vector<std::string> expected;
    TextReader reader("in.txt");
    while (!reader.AtEnd()) expected.push_back(reader.ReadLine());

    const std::size_t chunk = 1 + random() % 9;
    testing::CollectedLines collector;
    std::vector<std::int32_t> shown;
    const LineProgress progress = [&](std::int32_t line) { shown.push_back(line); };
    LineSplitter splitter(progress);
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
      collector.bytes = std::string_view(bytes).substr(at, chunk);
      if (!splitter.Split(collector.bytes, collector)) break;
    }
    splitter.Finish(collector);
    ASSERT_EQ(collector.fault, "") << "round " << round;
    ASSERT_EQ(collector.lines, expected) << "round " << round << ", chunks of " << chunk;
    ASSERT_TRUE(collector.piecesInBytes) << "round " << round << ", chunks of " << chunk;
    ASSERT_EQ(splitter.lines(), static_cast<std::int32_t>(expected.size()));
    ASSERT_EQ(shown.size(), expected.size());
  }
}

// Buffers passed over whole count their lines by the same rules as those
// split: a CR LF right after a line that ends in an LF belongs to that line.
TEST(LineSplitter, PassedWholeLinesCountAsTheReaderReads) {
  struct Case {
    const char* what;
    std::vector<std::string> buffers;  // a leading "=" passes the rest over whole
    std::int32_t lines;
  };
  const std::vector<Case> cases = {
      {"whole lines after a split one", {"ab\r\n", "=cd\r\nef\r\n"}, 3},
      {"a line goes on from one whole buffer into the next", {"=ab\r\nc", "=d\r\n", "e"}, 3},
      {"a CR LF after a line ending in LF is in the line", {"ab\n", "=\r\ncd\r\nef"}, 2},
      {"so are several", {"ab\n", "=\r\n\r\n", "=\r\ncd"}, 1},
      {"and the line still ends in an LF after them", {"ab\n", "=\r\n", "\rx"}, 1},
      {"a code 0 between the LF and the CR changes nothing", {std::string("ab\n\0", 4), "=\r\n\r\n"}, 1},
      {"a CR LF after a line end by CR is an empty line", {"ab\r", "=\r\ncd"}, 3},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    std::string bytes;
    for (const std::string& buffer : c.buffers) bytes += buffer.substr(buffer.starts_with('=') ? 1 : 0);
    dir.Write("in.txt", bytes);
    TextReader reader("in.txt");
    std::int32_t read = 0;
    while (!reader.AtEnd()) {
      reader.ReadLine();
      ++read;
    }
    ASSERT_EQ(read, c.lines) << c.what << " (the reader itself)";

    struct {
      void StartLine() {}
      void Piece(std::string_view) {}
      void EndLine() {}
    } ignored;
    std::vector<std::int64_t> shown;
    const LineProgress progress = [&](std::int64_t line) { shown.push_back(line); };
    LineSplitter splitter(progress);
    for (const std::string& buffer : c.buffers) {
      if (!buffer.starts_with('=')) {
        splitter.Split(buffer, ignored);
        continue;
      }
      const std::string_view whole = std::string_view(buffer).substr(1);
      splitter.PassWholeLines(whole, static_cast<std::size_t>(std::count(whole.begin(), whole.end(), '\r')));
    }
    splitter.Finish(ignored);
    EXPECT_EQ(splitter.lines(), c.lines) << c.what;
    EXPECT_EQ(static_cast<std::int32_t>(shown.size()), c.lines) << c.what;
  }
}

}  // namespace
}  // namespace lineforge::files
