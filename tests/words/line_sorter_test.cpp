#include "words/line_sorter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/errors.hpp"
#include "support/temp_dir.hpp"

namespace lineforge::words {
namespace {

using namespace platform::literals;
using namespace std::string_literals;

constexpr const char* kTarget = "TARGET.TXT";

std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

// n lines in strictly descending order: one run each.
std::vector<std::string> Descending(int n) {
  std::vector<std::string> lines;
  for (int i = n; i > 0; --i) lines.push_back("line " + std::to_string(1000 + i));
  return lines;
}

std::vector<std::string> Ascending(int n) {
  std::vector<std::string> lines = Descending(n);
  std::reverse(lines.begin(), lines.end());
  return lines;
}

class LineSorterTest : public ::testing::Test {
 protected:
  testing::TempDir dir;

  // Nothing is left but the files the test made.
  void ExpectNoWorkFiles(std::vector<std::string> made = {kTarget}) const {
    std::sort(made.begin(), made.end());
    EXPECT_EQ(dir.Names(), made);
  }

  // Sorts `bytes` as the target file by the merge alone; gives the file
  // afterwards.
  std::string Sort(const std::string& bytes, int distinguishCase, int* passes = nullptr,
                   std::size_t runFormingBytes = 0) {
    dir.Write(kTarget, bytes);
    const LineSorterResult result = LineSorter(kTarget, distinguishCase, {}, runFormingBytes);
    if (passes != nullptr) *passes = result.passes;
    ExpectNoWorkFiles();
    return dir.Read(kTarget);
  }
};

std::string Printable(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (code < 32 || code > 126) {
      constexpr const char* kHex = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[code / 16];
      out += kHex[code % 16];
    } else {
      out += c;
    }
  }
  return out;
}

TEST_F(LineSorterTest, TableOfSorts) {
  const std::string aUmlaut = std::string("Ä"_cp437);
  struct Case {
    const char* what;
    std::string input;
    int distinguishCase;
    std::string expected;
    int passes;
  };
  const std::vector<Case> cases = {
      {"empty file", "", 1, "", 1},
      {"empty file, folded", "", 0, "", 1},
      {"already sorted, last line end added", "a\r\nb\r\nc", 1, "a\r\nb\r\nc\r\n", 1},
      {"nothing after code 26", "b\r\na\r\n\x1a" "c\r\n", 1, "a\r\nb\r\n", 1},
      {"code 26 inside a line ends it", "b\r\nz\x1a" "a\r\n", 1, "b\r\nz\r\n", 1},
      {"code 0 bytes are dropped", "b\r\na\0x\r\n"s, 1, "ax\r\nb\r\n", 1},
      {"8 descending lines", Joined(Descending(8)), 1, Joined(Ascending(8)), 1},
      {"9 descending lines", Joined(Descending(9)), 1, Joined(Ascending(9)), 2},
      {"64 descending lines", Joined(Descending(64)), 0, Joined(Ascending(64)), 2},
      {"65 descending lines", Joined(Descending(65)), 1, Joined(Ascending(65)), 3},
      {"capitals first when distinguishing", "apple\r\nBanana\r\ncherry\r\n", 1,
       "Banana\r\napple\r\ncherry\r\n", 1},
      {"a to z folded", "cherry\r\nBanana\r\napple\r\n", 0, "apple\r\nBanana\r\ncherry\r\n", 1},
      {"code 142 after every letter", aUmlaut + "\r\nzebra\r\nZEBRA\r\nA\r\na\r\n", 1,
       "A\r\nZEBRA\r\na\r\nzebra\r\n" + aUmlaut + "\r\n", 1},
      {"code 142 after every letter, folded", aUmlaut + "\r\nzebra\r\nA\r\n", 0,
       "A\r\nzebra\r\n" + aUmlaut + "\r\n", 1},
      {"codes compare unsigned", "\xff\r\n\x80\r\n~\r\n", 1, "~\r\n\x80\r\n\xff\r\n", 1},
      {"a prefix is smaller", "abcd\r\nabc\r\nab\r\n", 1, "ab\r\nabc\r\nabcd\r\n", 1},
      {"empty lines first", "b\r\n\r\na\r\n\r\n", 1, "\r\n\r\na\r\nb\r\n", 1},
      // Equal when folded: all kept, in the order the merge takes them (the
      // run in work file 1, B b, and the one in work file 2, A a).
      {"lines equal when folded are kept", "B\r\nb\r\nA\r\na\r\n", 0, "A\r\na\r\nB\r\nb\r\n", 1},
      {"a lone LF stays inside its line", "b\nx\r\na\r\n", 1, "a\r\nb\nx\r\n", 1},
      // Written back with CR LF, "a\n" would read as "a\n\r\n" and swallow "b".
      {"a last line ending in LF loses it", "b\r\nc\r\na\n", 1, "a\r\nb\r\nc\r\n", 1},
  };
  for (const Case& c : cases) {
    int passes = 0;
    const std::string sorted = Sort(c.input, c.distinguishCase, &passes);
    EXPECT_EQ(Printable(sorted), Printable(c.expected)) << c.what;
    EXPECT_EQ(passes, c.passes) << c.what;
  }
}

TEST_F(LineSorterTest, OnEqualLinesTheLowerWorkFileWinsNotTheEarlierLine) {
  // Runs: c | b m | l | k | j | i | h | g z | M. The ninth run, M, goes back
  // to work file 1 behind c and continues that run, so M (file 1) meets m
  // (file 2) in the same group and comes out first, though m came earlier.
  const std::string input = "c\r\nb\r\nm\r\nl\r\nk\r\nj\r\ni\r\nh\r\ng\r\nz\r\nM\r\n";
  int passes = 0;
  EXPECT_EQ(Sort(input, 0, &passes), "b\r\nc\r\ng\r\nh\r\ni\r\nj\r\nk\r\nl\r\nM\r\nm\r\nz\r\n");
  EXPECT_EQ(passes, 1);
}

TEST_F(LineSorterTest, AMissingFileIsTrappedAndLeavesNoWorkFile) {
  try {
    LineSorter("NOTHERE.TXT", 1);
    FAIL() << "no error";
  } catch (const TrappedError& e) {
    EXPECT_EQ(e.number, error::kFileNotFound);
  }
  ExpectNoWorkFiles({});
}

TEST_F(LineSorterTest, AnInterruptedSortLeavesNoWorkFile) {
  dir.Write(kTarget, Joined(Descending(9000)));
  struct Interrupted {};
  int calls = 0;
  bool workFilesExisted = false;
  // The third call comes while the first merge rewrites the target (case
  // folded: the merge alone sorts, so the work files are in use).
  const auto interruptThirdTime = [&] {
    workFilesExisted = dir.Exists("WSORT.$1") && dir.Exists("WSORT.$8");
    if (++calls == 3) throw Interrupted{};
  };
  EXPECT_THROW(LineSorter(kTarget, 0, interruptThirdTime), Interrupted);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(workFilesExisted);
  ExpectNoWorkFiles();
}

TEST_F(LineSorterTest, StillRunningIsCalledEveryFewThousandLinesNotPerLine) {
  dir.Write(kTarget, Joined(Ascending(9000)));
  int calls = 0;
  const LineSorterResult result = LineSorter(kTarget, 1, [&] { ++calls; });
  // One pass over 9000 lines, each handled twice: 18000 lines.
  EXPECT_EQ(result.passes, 1);
  EXPECT_GE(calls, 2);
  EXPECT_LE(calls, 18);
  ExpectNoWorkFiles();
}

TEST_F(LineSorterTest, RunsFormedInMemoryNeedOnePassForAFileThatFits) {
  int passes = 0;
  EXPECT_EQ(Sort(Joined(Descending(5000)), 1, &passes, kRunFormingBytes), Joined(Ascending(5000)));
  EXPECT_EQ(passes, 1);
  // A line longer than the whole stretch is dealt on its own.
  const std::string longLine(300, 'q');
  EXPECT_EQ(Sort("z\r\n" + longLine + "\r\na\r\n", 1, &passes, 100), "a\r\n" + longLine + "\r\nz\r\n");
}

// A stretch counts equal lines only while they repeat: one that stops part
// way holds some lines counted and their later copies as they came.
TEST_F(LineSorterTest, LinesCountedAndLinesTakenAsTheyCameSortAlike) {
  std::vector<std::string> lines;
  for (int i = 0; i < 90000; ++i) lines.push_back("w" + std::to_string((i * 7919) % 50000));
  std::vector<std::string> expected = lines;
  std::sort(expected.begin(), expected.end());  // plain ASCII
  int passes = 0;
  const std::string sorted = Sort(Joined(lines), 1, &passes, kRunFormingBytes);
  const std::string want = Joined(expected);
  // Too long to be shown whole: where they part.
  const auto parted = std::mismatch(sorted.begin(), sorted.end(), want.begin(), want.end());
  EXPECT_TRUE(sorted == want) << "they part at byte " << (parted.first - sorted.begin()) << " of " << want.size();
  EXPECT_EQ(passes, 1);
}

// Files that have the work files' names, in any case, are the user's: the
// sort takes other names and leaves them exactly as they were, also when
// the file sorted is one of them.
TEST_F(LineSorterTest, FilesNamedLikeWorkFilesAreNeverTouched) {
  std::vector<std::string> lines;
  for (int i = 9000; i > 0; --i) lines.push_back(std::to_string(i));
  dir.Write("WSORT.$1", Joined(lines));
  dir.Write("wsort.$5", "kept\r\n");
  dir.Write("WSORT1.$5", "kept too\r\n");
  std::filesystem::create_directory(dir.path() / "WSORT.$3");
  bool workFilesExisted = false;
  const auto look = [&] { workFilesExisted = dir.Exists("WSORT1.$1") && dir.Exists("WSORT2.$5"); };

  LineSorter("wsort.$1", 0, look);
  EXPECT_TRUE(workFilesExisted);
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(dir.Read("WSORT.$1"), Joined(lines));
  EXPECT_EQ(dir.Read("wsort.$5"), "kept\r\n");
  EXPECT_EQ(dir.Read("WSORT1.$5"), "kept too\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "WSORT.$3"));
  ExpectNoWorkFiles({"WSORT.$1", "WSORT.$3", "WSORT1.$5", "wsort.$5"});
}

// ---- Random inputs against in-memory models -----------------------------

bool FoldedLess(const std::string& a, const std::string& b) {
  const auto fold = [](char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 'a' && code <= 'z' ? code - 32 : code;
  };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char x, char y) { return fold(x) < fold(y); });
}

bool PlainLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

struct ModelResult {
  std::vector<std::string> lines;
  int passes = 0;
};

// The natural merge done on lists: runs dealt to eight lists in turn, then
// merged a run from every list at a time, ties to the lower list.
ModelResult NaturalMergeModel(std::vector<std::string> lines, bool foldCase) {
  const auto less = [&](const std::string& a, const std::string& b) {
    return foldCase ? FoldedLess(a, b) : PlainLess(a, b);
  };
  ModelResult result;
  for (;;) {
    ++result.passes;
    std::array<std::vector<std::string>, 8> lists;
    std::size_t list = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0 && less(lines[i], lines[i - 1])) list = (list + 1) % 8;
      lists[list].push_back(lines[i]);
    }
    std::vector<std::string> merged;
    std::array<std::size_t, 8> next{};
    int groups = 0;
    const auto remaining = [&](std::size_t k) { return next[k] < lists[k].size(); };
    for (;;) {
      std::array<bool, 8> active{};
      bool any = false;
      for (std::size_t k = 0; k < 8; ++k) any |= active[k] = remaining(k);
      if (!any) break;
      ++groups;
      for (;;) {
        int best = -1;
        for (std::size_t k = 0; k < 8; ++k) {
          if (active[k] && (best < 0 || less(lists[k][next[k]], lists[static_cast<std::size_t>(best)][next[static_cast<std::size_t>(best)]]))) {
            best = static_cast<int>(k);
          }
        }
        if (best < 0) break;
        const auto b = static_cast<std::size_t>(best);
        merged.push_back(lists[b][next[b]++]);
        if (!remaining(b) || less(lists[b][next[b]], merged.back())) active[b] = false;
      }
    }
    lines = merged;
    if (groups <= 1) {
      result.lines = lines;
      return result;
    }
  }
}

std::vector<std::string> RandomLines(std::mt19937& random, std::size_t count) {
  // Few distinct characters, so ties, prefixes and case twins are common.
  static const std::string kAlphabet = std::string("aAbBzZ ~") + "\x80\xff\x8e\t";
  std::uniform_int_distribution<std::size_t> length(0, 4);
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::vector<std::string> lines(count);
  for (auto& line : lines) {
    const std::size_t n = length(random);
    for (std::size_t i = 0; i < n; ++i) line.push_back(kAlphabet[pick(random)]);
  }
  return lines;
}

// The memory the sort may take for lines: none (every pass goes through the
// work files), a few blocks (passes in memory give way to the work files
// at every turn), some, and the whole default.
const std::size_t kMemories[] = {0, 2048, 6000, 64 * 1024, kRunFormingBytes};

// A walk up and down a few values, often standing still, each value in
// either case: long stretches of lines equal when folded, so that runs and
// groups often end on a line equal to the one the next begins with.
std::vector<std::string> WalkingLines(std::mt19937& random, std::size_t count) {
  std::vector<std::string> lines(count);
  int value = 50;
  const int step = 1 + static_cast<int>(random() % 4);
  for (auto& line : lines) {
    value = std::clamp(value + static_cast<int>(random() % (2 * step + 1)) - step, 0, 99);
    line = std::to_string(100 + value) + (random() % 2 ? "a" : "A");
  }
  return lines;
}

TEST_F(LineSorterTest, RandomFilesMatchTheModels) {
  std::mt19937 random(20241222);
  for (const std::size_t count : {1U, 2U, 7U, 30U, 200U, 1500U, 12000U}) {
    for (int round = 0; round < 3; ++round) {
      const std::vector<std::string> lines = RandomLines(random, count);

      int passes = 0;
      std::vector<std::string> expected = lines;
      std::sort(expected.begin(), expected.end(), PlainLess);
      EXPECT_EQ(Sort(Joined(lines), 1, &passes), Joined(expected)) << count << " lines, distinguishing";
      EXPECT_EQ(passes, NaturalMergeModel(lines, false).passes) << count << " lines, distinguishing";

      // Runs formed in memory first, stretches small and large: the same file.
      for (const std::size_t stretch : {std::size_t{1}, std::size_t{64}, std::size_t{1000}, kRunFormingBytes}) {
        EXPECT_EQ(Sort(Joined(lines), 1, &passes, stretch), Joined(expected)) << count << " lines, " << stretch;
      }

      // Folding never forms runs: the order of case twins is the merge's,
      // whether the passes run through the work files alone, partly in
      // memory or wholly in it.
      const ModelResult folded = NaturalMergeModel(lines, true);
      for (const std::size_t memory : kMemories) {
        EXPECT_EQ(Sort(Joined(lines), 0, &passes, memory), Joined(folded.lines)) << count << " lines, " << memory;
        EXPECT_EQ(passes, folded.passes) << count << " lines, folded, " << memory;
      }
      EXPECT_TRUE(std::is_sorted(folded.lines.begin(), folded.lines.end(), FoldedLess));
    }
  }
}

// Where the passes after the dealt one are worked out, a group that begins
// with a line equal to the last one of its file continues that file's run.
TEST_F(LineSorterTest, WalksMatchTheModel) {
  std::mt19937 random(99);
  for (int round = 0; round < 40; ++round) {
    const std::vector<std::string> lines = WalkingLines(random, 500 + random() % 2500);
    const ModelResult folded = NaturalMergeModel(lines, true);
    for (const std::size_t memory : {std::size_t{0}, std::size_t{6000}}) {
      int passes = 0;
      ASSERT_EQ(Sort(Joined(lines), 0, &passes, memory), Joined(folded.lines)) << round << ", " << memory;
      ASSERT_EQ(passes, folded.passes) << round << ", " << memory;
    }
  }
}

// Files whose lines or runs are too long for what the sort keeps in memory,
// held to the model at every memory size.
TEST_F(LineSorterTest, LongLinesAndRunsMatchTheModel) {
  std::mt19937 random(4711);
  struct Case {
    const char* what;
    std::vector<std::string> lines;
  };
  std::vector<Case> cases;
  // Lines longer than a queue's block among short ones.
  std::vector<std::string> someLong = RandomLines(random, 3000);
  for (std::size_t i = 0; i < someLong.size(); i += 500) someLong[i] = std::string(300 + i / 10, "aBz"[i % 3]);
  cases.push_back({"a few long lines", someLong});
  // A short run, then a long one: the pass that merges the two is the last,
  // and the pass after it, which holds its output, outgrows the memory.
  std::vector<std::string> twoRuns = {"m", "n", "o"};
  for (int i = 0; i < 2000; ++i) twoRuns.push_back("line " + std::to_string(10000 + i));
  cases.push_back({"a short run, then a long one", twoRuns});
  // Eight long runs, of lengths around what 64 KiB holds: the last pass
  // merges them, and the pass after it, which holds its output, is the one
  // that outgrows the memory.
  for (const int length : {300, 330, 360}) {
    std::vector<std::string> eightRuns;
    for (int run = 0; run < 8; ++run) {
      std::vector<std::string> part = RandomLines(random, static_cast<std::size_t>(length));
      std::sort(part.begin(), part.end(), FoldedLess);
      eightRuns.insert(eightRuns.end(), part.begin(), part.end());
    }
    cases.push_back({"eight long runs", eightRuns});
  }
  // Lines that begin alike, up to 20 characters, many of them twice: the
  // order is decided at every place past the first eight characters, and
  // often by the length alone.
  std::vector<std::string> alike = RandomLines(random, 3000);
  const std::string start = "abcdefghABCDEFGHzZaA";
  for (std::string& line : alike) line = start.substr(0, random() % (start.size() + 1)) + line;
  cases.push_back({"lines alike far into them", alike});
  // Runs whose first and last lines are too many bytes to keep.
  std::vector<std::string> longRuns;
  for (int i = 200; i > 0; --i) longRuns.push_back(std::string(12000, 'a') + std::to_string(1000 + i));
  cases.push_back({"runs of long lines", longRuns});

  for (const Case& c : cases) {
    const ModelResult folded = NaturalMergeModel(c.lines, true);
    for (const std::size_t memory : kMemories) {
      int passes = 0;
      EXPECT_EQ(Sort(Joined(c.lines), 0, &passes, memory), Joined(folded.lines)) << c.what << ", " << memory;
      EXPECT_EQ(passes, folded.passes) << c.what << ", " << memory;
    }
    std::vector<std::string> expected = c.lines;
    std::sort(expected.begin(), expected.end(), PlainLess);
    for (const std::size_t memory : kMemories) {
      EXPECT_EQ(Sort(Joined(c.lines), 1, nullptr, memory), Joined(expected)) << c.what << ", " << memory;
    }
  }
}

}  // namespace
}  // namespace lineforge::words
