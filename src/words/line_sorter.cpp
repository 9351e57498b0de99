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
// allow. Lines are compared eight characters a step, and by two keys of
// their first sixteen characters, made once per line, most of the time.
//
// With case distinguished equal lines are identical, and any correct sort
// gives the same file: stretches of the file are sorted in memory instead,
// each written as one run, and the runs are merged at once.

namespace {

using namespace sorting;

// How often the sort offers its caller a moment to notice Esc: rare enough
// to cost nothing, often enough to react within a fraction of a second.
constexpr int kLinesPerCheck = 4096;
using Mode = platform::FileHandle::Mode;
// The runs merged at once at most, and the memory their buffers share (the
// memory the passes held, which is free by then): a 10 GB file still ends
// in one merge after one reading, and each run's stretch is read 4 KiB or
// more at a time.
constexpr std::size_t kMostRunsMerged = 4096;
constexpr std::size_t kMergeBufferBytes = std::size_t{16} << 20;

// ---- Stretches sorted in memory ------------------------------------------

// A stretch of the target's lines held in memory for the first pass, each
// distinct line once with the number of times it came: a word list of a
// large file repeats a few hundred thousand words tens of millions of times,
// and all of them fit in one stretch. Only used where equal lines are
// identical, so a line and its count stand for all its copies.
class Stretch {
 public:
  // The lines' bytes and their entries stay within `bytes` (the look-up
  // table, while lines are counted, takes a fraction of that more).
  explicit Stretch(std::size_t bytes) : budget_(bytes) {
    slots_.assign(kFirstSlots, 0);
    // Taken as it is used: no copies while it grows.
    entries_.reserve(std::max<std::size_t>(budget_ / sizeof(Entry), 1));
    bytes_.reserve(budget_);
  }

  // Counts one more line; false when it is new and does not fit (nothing is
  // added then).
  bool Add(std::string_view line) {
    if (!counting_) return Append(line, 0, 0);
    const std::uint64_t hash = Hash(line);
    std::size_t slot = hash & (slots_.size() - 1);
    for (; slots_[slot] != 0; slot = (slot + 1) & (slots_.size() - 1)) {
      Entry& entry = entries_[slots_[slot] - 1];
      if (entry.hash == static_cast<std::uint32_t>(hash) && TextOf(entry) == line) {
        if (entry.count == kMaxCount) return false;
        ++entry.count;
        ++lines_;
        return true;
      }
    }
    return Append(line, hash, slot);
  }

  bool empty() const { return entries_.empty(); }

  // Hands each distinct line and its count to `deal`, in ascending order,
  // and empties the stretch.
  template <typename Deal>
  void DealInOrder(Deal&& deal) {
    // Sixteen characters decide most comparisons without the lines.
    std::sort(entries_.begin(), entries_.end(), [this](const Entry& a, const Entry& b) {
      if (a.keys.first != b.keys.first) return a.keys.first < b.keys.first;
      return scan::CompareKeyedLines(TextOf(a), a.keys, TextOf(b), b.keys, false) < 0;
    });
    for (const Entry& entry : entries_) deal(TextOf(entry), entry.count);
    // Lines that hardly repeat are not worth looking up: the next stretches
    // take them as they come.
    if (counting_ && lines_ < 2 * entries_.size()) counting_ = false;
    if (counting_) std::fill(slots_.begin(), slots_.end(), 0);
    entries_.clear();
    bytes_.clear();
    lines_ = 0;
  }

 private:
  static constexpr std::uint32_t kMaxCount = 0xFFFFFFFF;
  static constexpr std::size_t kFirstSlots = 4096;

  struct Entry {
    scan::OrderKeys keys;  // the first sixteen characters
    std::uint32_t offset;
    std::uint32_t length;
    std::uint32_t hash;
    std::uint32_t count;
  };

  bool Append(std::string_view line, std::uint64_t hash, std::size_t slot) {
    if (line.size() + sizeof(Entry) > budget_ - Used()) return false;
    if (counting_ && 2 * (entries_.size() + 1) > slots_.size()) slot = Grow(hash);
    entries_.push_back({scan::OrderKeysOf(line, false),
                        static_cast<std::uint32_t>(bytes_.size()),
                        static_cast<std::uint32_t>(line.size()), static_cast<std::uint32_t>(hash), 1});
    bytes_.append(line);
    if (counting_) slots_[slot] = static_cast<std::uint32_t>(entries_.size());
    ++lines_;
    return true;
  }

  // Twice the slots, the entries put in again (the table stays small, and
  // in the cache, while the distinct lines are few); gives the free slot
  // for `hash`.
  std::size_t Grow(std::uint64_t hash) {
    slots_.assign(2 * slots_.size(), 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      std::size_t slot = entries_[i].hash & mask;
      while (slots_[slot] != 0) slot = (slot + 1) & mask;
      slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
    std::size_t slot = hash & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    return slot;
  }

  std::string_view TextOf(const Entry& entry) const { return std::string_view(bytes_).substr(entry.offset, entry.length); }

  // Eight characters a step, mixed by multiplication.
  static std::uint64_t Hash(std::string_view line) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ line.size();
    std::size_t i = 0;
    for (; i + 8 <= line.size(); i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, line.data() + i, 8);
      hash = (hash ^ word) * 0xBF58476D1CE4E5B9ULL;
      hash ^= hash >> 29;
    }
    std::uint64_t last = 0;
    std::memcpy(&last, line.data() + i, line.size() - i);
    hash = (hash ^ last) * 0x94D049BB133111EBULL;
    return hash ^ (hash >> 31);
  }

  std::size_t Used() const { return bytes_.size() + entries_.size() * sizeof(Entry); }

  std::size_t budget_;
  bool counting_ = true;    // equal lines are looked up and counted
  std::size_t lines_ = 0;   // lines added since the stretch was last empty
  std::string bytes_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // an entry's number from 1; 0 free
};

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
  static std::string_view ReadTargetLine(files::TextReader& source) {
    std::string_view line = source.ReadLineView();
    // A line can end in LF only at the end of the file. Written with CR LF
    // it would read back as a longer line that swallows the next one, so
    // the sort keeps it without those LFs.
    while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return line;
  }

  // One reading of the target, from pass `pass` on, as many passes in
  // memory as fit.
  Reading ReadThroughPasses(int pass) {
    int memoryPasses = MemoryHoldsPasses(memoryBytes_) ? kManyPasses : 0;
    for (;;) {
      try {
        return ReadOnce(pass, memoryPasses);
      } catch (const ReadAgain& again) {
        memoryPasses = again.memoryPasses;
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
    const std::size_t n = runs.size();
    const std::size_t bufferBytes = std::clamp<std::size_t>(kMergeBufferBytes / std::max<std::size_t>(n, 1),
                                                            kMergeBufferBytes / kMostRunsMerged, 1024 * 1024);
    std::vector<RecordReader> readers;
    readers.reserve(n);
    std::vector<KeyedLine> heads(n);
    std::vector<char> active(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
      readers.emplace_back(files.files[static_cast<std::size_t>(runs[i]->slot)], runs[i]->from, runs[i]->to,
                           bufferBytes);
      if (!readers[i].AtEnd()) {
        heads[i] = order_.Keyed(readers[i].Next());
        active[i] = 1;
      }
    }
    const auto beats = [&](int a, int b) {
      const auto sa = static_cast<std::size_t>(a);
      const auto sb = static_cast<std::size_t>(b);
      if (active[sa] == 0) return false;
      if (active[sb] == 0) return true;
      const int order = order_.Compare(heads[sa], heads[sb]);
      return order < 0 || (order == 0 && a < b);
    };
    LoserTree tree(std::max<std::size_t>(n, 1));
    if (n == 0) return;
    tree.Build(beats);
    for (;;) {
      const int winner = tree.Winner();
      const auto w = static_cast<std::size_t>(winner);
      if (active[w] == 0) break;
      output.WriteLine(heads[w].text);
      CountLine();
      if (readers[w].AtEnd()) {
        active[w] = 0;
      } else {
        heads[w] = order_.Keyed(readers[w].Next());
      }
      tree.Replay(winner, beats);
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
      stretch.DealInOrder([&](std::string_view text, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
          writer->Write(text);
          CountLine();
        }
      });
      runs.back().to = writer->Offset();
    };
    bool dealing = false;
    files::TextReader source(OpenTarget(Mode::kRead));
    while (!source.AtEnd()) {
      const std::string_view line = ReadTargetLine(source);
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
      stretch.DealInOrder([&](std::string_view text, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
          output.WriteLine(text);
          CountLine();
        }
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

  void CountLine() {
    if (++linesSinceCheck_ < kLinesPerCheck) return;
    linesSinceCheck_ = 0;
    if (stillRunning_) stillRunning_();
  }

  static constexpr int kManyPasses = 1 << 20;

  // The target by its name: a DOS name or a host path.
  platform::FileHandle OpenTarget(Mode mode) const { return platform::FileHandle::Open(target_, mode); }

  platform::FileName target_;
  LineOrder order_;
  const std::function<void()>& stillRunning_;
  std::size_t memoryBytes_;
  SortWorkFiles workFiles_;
  int linesSinceCheck_ = 0;
};

}  // namespace

LineSorterResult LineSorter(const platform::FileName& fileName, int distinguishCase,
                            const std::function<void()>& stillRunning, std::size_t runFormingBytes) {
  NaturalMergeSort sort(fileName, distinguishCase, stillRunning, runFormingBytes);
  return sort.Run();
}

}  // namespace lineforge::words
