#include "words/line_sorter.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/text_files.hpp"
#include "platform/file_handle.hpp"
#include "platform/scan/line_order.hpp"
#include "words/sort_order.hpp"
#include "words/sort_passes.hpp"
#include "words/sort_stretch.hpp"
#include "words/sort_work_files.hpp"

namespace lineforge::words {

// How the sort goes.
//
// Every pass of the natural merge is done exactly as it is described, since
// the order of lines that compare equal comes from it; what is saved is the
// moving of bytes (sort_passes.hpp). One reading of the file runs the early
// passes in memory, side by side, up to the first whose runs outgrow the
// memory, which deals to the work files; then one merge of the work files'
// runs, ordered as the passes after it order equal lines, writes the file
// as the last of those passes would, as far as the runs merged at once
// allow. Lines are compared eight characters a step, and by keys of their
// first characters, made once per line, most of the time: the merges of the
// work files' runs by the first eight alone, as numbers that travel in the
// merge's tree with their runs.
//
// With case distinguished equal lines are identical, and any correct sort
// gives the same file: stretches of the file are sorted in memory instead
// (sort_stretch.hpp), each written as one run, and the runs are merged at
// once.

namespace {

using namespace sorting;

// How often the sort offers its caller a moment to notice Esc: rare enough
// to cost nothing, often enough to react within a fraction of a second.
constexpr std::size_t kLinesPerCheck = 4096;
using Mode = platform::FileHandle::Mode;
// The runs merged at once at most, and the memory their buffers share (the
// memory the passes held, which is free by then): a 10 GB file still ends
// in one merge after one reading, and each run's stretch is read 4 KiB or
// more at a time.
constexpr std::size_t kMostRunsMerged = 4096;
constexpr std::size_t kMergeBufferBytes = std::size_t{16} << 20;

// ---- The sort -----------------------------------------------------------

class NaturalMergeSort {
 public:
  NaturalMergeSort(const platform::FileName& target, int distinguishCase, const std::function<void()>& stillRunning,
                   std::size_t memoryBytes)
      : target_(target), order_(distinguishCase), stillRunning_(stillRunning), memoryBytes_(memoryBytes) {}

  LineSorterResult Run() {
    int pass = 1;
    if (!order_.FoldsCase() && memoryBytes_ > 0) {
      const int passes = FormRuns();
      if (passes > 0) return Done(passes);
      pass = 2;
    }
    for (;;) {
      const Reading reading = ReadThroughPasses(pass);
      if (reading.sorted) return Done(reading.passes);
      pass = reading.passes + 1;
    }
  }

 private:
  struct Reading {
    int passes;   // the last pass done
    bool sorted;  // it had one group
  };

  LineSorterResult Done(int passes) {
    workFiles_.DeleteAll();
    return {passes};
  }

  // The next line, as a view that holds until the next read.
  static files::SlackText ReadTargetLine(files::TextReader& source) {
    std::string_view line = source.ReadLineView();
    // A line can end in LF only at the end of the file. Written with CR LF
    // it would read back as a longer line that swallows the next one, so
    // the sort keeps it without those LFs.
    while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return files::SlackText::Promised(line);
  }

  // One reading of the target, from pass `pass` on, as many passes in
  // memory as fit.
  Reading ReadThroughPasses(int pass) {
    int memoryPasses = !lineOutgrowsBlocks_ && MemoryHoldsPasses(memoryBytes_) ? kManyPasses : 0;
    for (;;) {
      try {
        return ReadOnce(pass, memoryPasses);
      } catch (const ReadAgain& again) {
        memoryPasses = again.memoryPasses;
        lineOutgrowsBlocks_ = lineOutgrowsBlocks_ || again.lineOutgrowsBlocks;
      }
    }
  }

  Reading ReadOnce(int pass, int memoryPasses) {
    std::unique_ptr<DealtPass> dealt;
    int sortedAt = 0;
    {
      PassChain chain(order_, workFiles_, memoryBytes_, pass, memoryPasses);
      files::TextReader source(OpenTarget(Mode::kRead));
      while (!source.AtEnd()) {
        chain.Push(order_.Keyed(ReadTargetLine(source)));
        CountLine();
      }
      source.Close();
      chain.End();
      sortedAt = chain.sortedAt();
      if (chain.SortedInMemory()) {
        files::TextWriter output(OpenTarget(Mode::kWrite));
        chain.ForEachSortedLine([&](std::string_view line) {
          output.WriteLine(line);
          CountLine();
        });
        output.Close();
        return {sortedAt, true};
      }
      dealt = chain.TakeDealt();
    }
    // The sorted lines, or the last passes' runs, are in the work files.
    if (sortedAt > 0) dealt->End();
    const Reading reading = MergeWorkFiles(*dealt);
    return sortedAt > 0 ? Reading{sortedAt, true} : reading;
  }

  // The dealt pass's merge, and as many passes after it as can be worked
  // out from the runs' ends and merged at once.
  Reading MergeWorkFiles(const DealtPass& dealt) {
    std::vector<RunGroup> groups = DealtGroups(dealt, order_);
    int passes = dealt.number();
    while (groups.size() > 1 && dealt.keepsLines()) {
      std::vector<RunGroup> next = NextPassGroups(groups, order_);
      if (std::any_of(next.begin(), next.end(), [](const RunGroup& g) { return g.runs.size() > kMostRunsMerged; })) {
        break;
      }
      groups = std::move(next);
      ++passes;
    }
    WorkFileSet files(workFiles_);
    files::TextWriter output(OpenTarget(Mode::kWrite));
    for (const RunGroup& group : groups) MergeRuns(group.runs, files, output);
    output.Close();
    return {passes, groups.size() <= 1};
  }

  // The eight work files, open for reading.
  struct WorkFileSet {
    explicit WorkFileSet(const SortWorkFiles& workFiles) {
      for (int slot = 0; slot < kSlots; ++slot) {
        files[static_cast<std::size_t>(slot)] = platform::FileHandle(workFiles.Name(slot), platform::FileHandle::Mode::kRead);
      }
    }
    std::array<platform::FileHandle, kSlots> files;
  };

  // Merges runs of the work files into `output`; on equal lines the run
  // that comes first in `runs`.
  void MergeRuns(const std::vector<const WorkRun*>& runs, WorkFileSet& files, files::TextWriter& output) {
    if (order_.FoldsCase()) return MergeRunsAs<true>(runs, files, output);
    MergeRunsAs<false>(runs, files, output);
  }

  // The runs' heads meet by their first eight characters (folded when
  // `kFold`) as numbers; only equal ones look at their lines.
  template <bool kFold>
  void MergeRunsAs(const std::vector<const WorkRun*>& runs, WorkFileSet& files, files::TextWriter& output) {
    const std::size_t n = runs.size();
    if (n == 0) return;
    const std::size_t bufferBytes = std::clamp<std::size_t>(kMergeBufferBytes / n, kMergeBufferBytes / kMostRunsMerged,
                                                            1024 * 1024);
    std::vector<RecordReader> readers;
    readers.reserve(n);
    // The heads: a run that has ended has the largest key and no line.
    constexpr std::uint64_t kEnded = ~std::uint64_t{0};
    std::vector<std::uint64_t> keys(n, kEnded);
    std::vector<std::string_view> lines(n);
    std::vector<char> active(n, 0);
    const auto moveOn = [&](std::size_t i) {
      if (readers[i].AtEnd()) {
        active[i] = 0;
        keys[i] = kEnded;
        return;
      }
      lines[i] = readers[i].Next();
      // The readers' lines are followed by slack.
      keys[i] = scan::OrderKeyReadingPast(lines[i], kFold);
    };
    for (std::size_t i = 0; i < n; ++i) {
      readers.emplace_back(files.files[static_cast<std::size_t>(runs[i]->slot)], runs[i]->from, runs[i]->to,
                           bufferBytes);
      active[i] = 1;
      moveOn(i);
    }
    // Two heads of equal keys.
    const auto tied = [&](int a, int b) {
      const auto sa = static_cast<std::size_t>(a);
      const auto sb = static_cast<std::size_t>(b);
      if (active[sa] == 0) return false;
      if (active[sb] == 0) return true;
      // Their first eight characters are the same, or the shorter line
      // ends within them and begins the other.
      const std::string_view x = lines[sa];
      const std::string_view y = lines[sb];
      const int order = x.size() < 8 || y.size() < 8 ? (x.size() > y.size()) - (x.size() < y.size())
                                                      : scan::CompareLines(x.substr(8), y.substr(8), kFold);
      return order < 0 || (order == 0 && a < b);
    };
    KeyedLoserTree tree(n);
    tree.Build(keys, tied);
    for (;;) {
      const int winner = tree.Winner();
      const auto w = static_cast<std::size_t>(winner);
      if (active[w] == 0) break;
      output.WriteLine(files::SlackText::Promised(lines[w]));
      CountLine();
      moveOn(w);
      tree.Replay(winner, keys[w], tied);
    }
  }

  // The first pass where equal lines are identical: stretches of the target
  // of up to memoryBytes_ (of distinct lines) are sorted in memory, each
  // written to a work file as one run (a line longer than the whole stretch
  // is a run of its own), and the runs are merged, as many at once as
  // allowed. A target whose distinct lines all fit in the first stretch is
  // written back at once instead, sorted, without work files. Gives 1 when
  // the target is sorted, 0 when it holds runs still.
  int FormRuns() {
    std::optional<Stretch> held(std::in_place, memoryBytes_);
    Stretch& stretch = *held;
    std::array<std::optional<RecordWriter>, kSlots> writers;
    std::vector<WorkRun> runs;
    const auto beginRun = [&] {
      const int slot = static_cast<int>(runs.size() % kSlots);
      runs.push_back(WorkRun{slot, writers[static_cast<std::size_t>(slot)]->Offset(), 0, {}, {}});
      return &*writers[static_cast<std::size_t>(slot)];
    };
    const auto writeStretch = [&] {
      if (stretch.empty()) return;
      RecordWriter* writer = beginRun();
      stretch.DealInOrder([&](files::SlackText record, files::SlackText, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) writer->WriteRecord(record);
        CountLines(count);
      });
      runs.back().to = writer->Offset();
    };
    bool dealing = false;
    files::TextReader source(OpenTarget(Mode::kRead));
    while (!source.AtEnd()) {
      const files::SlackText line = ReadTargetLine(source);
      CountLine();
      if (stretch.Add(line)) continue;
      if (!dealing) {
        for (int slot = 0; slot < kSlots; ++slot) writers[static_cast<std::size_t>(slot)].emplace(workFiles_.Name(slot));
        dealing = true;
      }
      writeStretch();
      if (stretch.Add(line)) continue;
      RecordWriter* writer = beginRun();
      writer->Write(line);
      runs.back().to = writer->Offset();
    }
    source.Close();
    if (!dealing) {
      files::TextWriter output(OpenTarget(Mode::kWrite));
      stretch.DealInOrder([&](files::SlackText, files::SlackText text, std::uint32_t count) {
        WriteLines(output, text, count);
      });
      output.Close();
      return 1;
    }
    writeStretch();
    for (auto& writer : writers) writer->Close();
    held.reset();  // the merge's buffers take its place
    WorkFileSet files(workFiles_);
    files::TextWriter output(OpenTarget(Mode::kWrite));
    std::vector<const WorkRun*> merged;
    for (std::size_t first = 0; first < runs.size(); first += kMostRunsMerged) {
      merged.clear();
      for (std::size_t i = first; i < std::min(runs.size(), first + kMostRunsMerged); ++i) merged.push_back(&runs[i]);
      MergeRuns(merged, files, output);
    }
    output.Close();
    return runs.size() <= kMostRunsMerged ? 1 : 0;
  }

  // `count` copies of a line, a block of them at a time.
  void WriteLines(files::TextWriter& output, files::SlackText text, std::uint32_t count) {
    const std::size_t lineBytes = text.size() + 2;
    const std::size_t perBlock = std::min<std::size_t>({kRepeatedBytes / lineBytes, count, kLinesPerCheck});
    if (perBlock <= 1) {
      for (std::uint32_t i = 0; i < count; ++i) output.WriteLine(text);
      CountLines(count);
      return;
    }
    repeated_.clear();
    for (std::size_t i = 0; i < perBlock; ++i) {
      repeated_.append(text.text());
      repeated_.append("\r\n");
    }
    for (std::size_t left = count; left > 0;) {
      const std::size_t now = std::min(left, perBlock);
      output.Write(std::string_view(repeated_).substr(0, now * lineBytes));
      CountLines(now);
      left -= now;
    }
  }

  void CountLine() { CountLines(1); }
  void CountLines(std::size_t count) {
    linesSinceCheck_ += count;
    if (linesSinceCheck_ < kLinesPerCheck) return;
    linesSinceCheck_ = 0;
    if (stillRunning_) stillRunning_();
  }

  static constexpr int kManyPasses = 1 << 20;
  // The copies of a line written at once.
  static constexpr std::size_t kRepeatedBytes = 16 * 1024;

  // The target by its name: a DOS name or a host path.
  platform::FileHandle OpenTarget(Mode mode) const { return platform::FileHandle::Open(target_, mode); }

  platform::FileName target_;
  bool lineOutgrowsBlocks_ = false;  // a reading met a line longer than a block
  LineOrder order_;
  const std::function<void()>& stillRunning_;
  std::size_t memoryBytes_;
  SortWorkFiles workFiles_;
  std::size_t linesSinceCheck_ = 0;
  std::string repeated_;
};

}  // namespace

LineSorterResult LineSorter(const platform::FileName& fileName, int distinguishCase,
                            const std::function<void()>& stillRunning, std::size_t runFormingBytes) {
  NaturalMergeSort sort(fileName, distinguishCase, stillRunning, runFormingBytes);
  return sort.Run();
}

}  // namespace lineforge::words
