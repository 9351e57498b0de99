#include "files/line_pieces.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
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
  }
  void EndLine() {
    EXPECT_TRUE(open) << "a line ended twice";
    open = false;
  }
};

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
      if (!splitter.Split(std::string_view(bytes).substr(at, chunk), collector)) break;
    }
    splitter.Finish(collector);
    ASSERT_EQ(collector.lines, expected) << "round " << round << ", chunks of " << chunk;
    ASSERT_EQ(splitter.lines(), static_cast<std::int32_t>(expected.size()));
    ASSERT_EQ(shown.size(), expected.size());
  }
}

// Whole CR LF lines passed after what the splitter has seen: taken where
// their first CR ends a line, refused where it belongs to the line before
// (right after a lone LF, also across code 0 bytes). Either way the count
// is the reader's.
TEST(LineSplitter, PassesWholeLinesOnlyWhereTheyReadAsSuch) {
  struct Case {
    std::string_view before;  // split as usual
    std::string_view whole;
    bool taken;
  };
  using namespace std::string_view_literals;
  const std::vector<Case> cases = {
      {"", "ab\r\ncd", true},
      {"a", "\r\nb\r\n", true},
      {"a\r", "\r\nb", true},
      {"a\nb", "\r\n", true},
      {"a\n", "\r\nb", false},
      {"a\n\n", "\r\n", false},
      {"a\n\0"sv, "\r\n\r\n", false},
      {"a\n", "b\r\n", true},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    const std::string bytes = std::string(c.before).append(c.whole);
    dir.Write("in.txt", bytes);
    TextReader reader("in.txt");
    std::int32_t expected = 0;
    for (; !reader.AtEnd(); ++expected) reader.ReadLine();

    // Lines passed whole reach no sink: only the count tells.
    struct {
      void StartLine() {}
      void Piece(std::string_view) {}
      void EndLine() {}
    } sink;
    const LineProgress noProgress;
    LineSplitter splitter(noProgress);
    ASSERT_TRUE(splitter.Split(c.before, sink));
    const auto returns = static_cast<std::size_t>(std::count(c.whole.begin(), c.whole.end(), '\r'));
    const bool taken = splitter.PassWholeLines(c.whole, returns);
    EXPECT_EQ(taken, c.taken) << ::testing::PrintToString(bytes);
    if (!taken) {
      ASSERT_TRUE(splitter.Split(c.whole, sink));
    }
    splitter.Finish(sink);
    EXPECT_EQ(splitter.lines(), expected) << ::testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace lineforge::files
