#include "files/line_pieces.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/text_files.hpp"
#include "support/core_runs.hpp"
#include "support/temp_dir.hpp"

namespace lineforge::files {
namespace {

// The lines a splitter hands on, each put together from its pieces.
struct Collector {
  std::vector<std::string> lines;
  bool open = false;
  void StartLine() {
    EXPECT_FALSE(open) << "a line started inside a line";
    lines.emplace_back();
    open = true;
  }
  void Piece(std::string_view text) {
    EXPECT_TRUE(open) << "a piece outside a line";
    EXPECT_FALSE(text.empty()) << "an empty piece";
    lines.back() += text;
    // Every piece is a view of the bytes given, even the CR a line keeps.
    piecesInBytes = piecesInBytes && text.data() >= bytes.data() && text.data() + text.size() <= bytes.data() + bytes.size();
  }
  void EndLine() {
    EXPECT_TRUE(open) << "a line ended twice";
    open = false;
  }
  std::string_view bytes;  // the chunk being split
  bool piecesInBytes = true;
};

// A sink that is done after `wanted` lines.
struct FirstLines : Collector {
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
    Collector collector;
    std::vector<std::int32_t> shown;
    const LineProgress progress = [&](std::int32_t line) { shown.push_back(line); };
    LineSplitter splitter(progress);
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
      collector.bytes = std::string_view(bytes).substr(at, chunk);
      if (!splitter.Split(collector.bytes, collector)) break;
    }
    splitter.Finish(collector);
    ASSERT_EQ(collector.lines, expected) << "round " << round << ", chunks of " << chunk;
    ASSERT_TRUE(collector.piecesInBytes) << "round " << round << ", chunks of " << chunk;
    ASSERT_EQ(splitter.lines(), static_cast<std::int32_t>(expected.size()));
    ASSERT_EQ(shown.size(), expected.size());
  }
}

}  // namespace
}  // namespace lineforge::files
