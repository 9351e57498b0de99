#include "words/line_sorter.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/errors.hpp"
#include "platform/work_files.hpp"
#include "files/text_files.hpp"

namespace lineforge::words {

namespace {

constexpr int kSlots = 8;
// How often the sort offers its caller a moment to notice Esc: rare enough
// to cost nothing, often enough to react within a fraction of a second.
constexpr int kLinesPerCheck = 4096;

using Flags = std::array<bool, kSlots>;
using Mode = platform::FileHandle::Mode;

// ---- Comparison ---------------------------------------------------------

constexpr unsigned char Folded(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 'a' && code <= 'z' ? static_cast<unsigned char>(code - ('a' - 'A')) : code;
}

class LineOrder {
 public:
  explicit LineOrder(int distinguishCase) : foldCase_(distinguishCase == 0) {}

  bool FoldsCase() const { return foldCase_; }

  // Unsigned codes from the first position; a prefix is smaller.
  bool Less(std::string_view a, std::string_view b) const {
    // char_traits<char> compares as unsigned char, as memcmp does.
    if (!foldCase_) return a.compare(b) < 0;
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
      const unsigned char x = Folded(a[i]);
      const unsigned char y = Folded(b[i]);
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  }

 private:
  bool foldCase_;
};

// ---- Work files ---------------------------------------------------------

// The name of work file `slot` (from 0) in the `round`-th choice: WSORT.$1
// to WSORT.$8 first, then WSORT1.$1 and so on, as long as names are taken.
constexpr int kNameRounds = 1000;
std::string WorkFileName(int round, int slot) {
  return "WSORT" + (round == 0 ? std::string() : std::to_string(round)) + ".$" + std::to_string(slot + 1);
}

// The eight work files exist only while a sort runs. Each gets a name that
// no file has (so neither the file being sorted nor any other file of the
// user's is ever emptied or deleted in its place), and each is deleted on
// every way out, also while an error or Esc unwinds, and by the signal path
// when a signal ends the program.
class WorkFiles {
 public:
  WorkFiles() {
    for (int slot = 0; slot < kSlots; ++slot) {
      for (int round = 0; round < kNameRounds && !files_[slot]; ++round) {
        files_[slot] = platform::WorkFile::CreateNew(WorkFileName(round, slot));
      }
      if (!files_[slot]) throw TrappedError{error::kFileAlreadyExists};
    }
  }

  const std::string& Name(int slot) const { return files_[slot]->name(); }

  // The normal end, where a failure is reported like any other.
  void DeleteAll() {
    for (auto& file : files_) file->Remove();
  }

 private:
  std::array<std::optional<platform::WorkFile>, kSlots> files_;
};

// ---- Stretches sorted in memory ------------------------------------------

// A stretch of the target's lines held in memory for the first pass, each
// distinct line once with the number of times it came: a word list of a
// large file repeats a few hundred thousand words tens of millions of times,
// and all of them fit in one stretch. Only used where equal lines are
// identical, so a line and its count stand for all its copies.
class Stretch {
 public:
  // The lines' bytes stay within `bytes`; the distinct lines within a
  // number that keeps their entries and look-up table to about as much.
  explicit Stretch(std::size_t bytes)
      : byteBudget_(bytes), entryBudget_(std::max<std::size_t>(bytes / (sizeof(Entry) + 2 * sizeof(std::uint32_t)), 1)) {
    slots_.assign(kFirstSlots, 0);
    entries_.reserve(entryBudget_);  // taken as it is used: no copies while it grows
    bytes_.reserve(byteBudget_);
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
    std::sort(entries_.begin(), entries_.end(), [this](const Entry& a, const Entry& b) {
      if (a.key != b.key) return a.key < b.key;
      // The first eight characters are equal (a shorter line is padded with
      // code 0, which no line holds).
      return TextOf(a).substr(std::min<std::size_t>(a.length, 8)) < TextOf(b).substr(std::min<std::size_t>(b.length, 8));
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
    std::uint64_t key;  // the first eight characters, the first the highest
    std::uint32_t offset;
    std::uint32_t length;
    std::uint32_t hash;
    std::uint32_t count;
  };

  bool Append(std::string_view line, std::uint64_t hash, std::size_t slot) {
    if (entries_.size() == entryBudget_ || line.size() > byteBudget_ - bytes_.size()) return false;
    if (counting_ && 2 * (entries_.size() + 1) > slots_.size()) slot = Grow(hash);
    entries_.push_back({KeyOf(line), static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(line.size()),
                        static_cast<std::uint32_t>(hash), 1});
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

  static std::uint64_t KeyOf(std::string_view line) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      key = key << 8 | (i < line.size() ? static_cast<unsigned char>(line[i]) : 0U);
    }
    return key;
  }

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

  std::size_t byteBudget_;
  std::size_t entryBudget_;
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
                   std::size_t runFormingBytes)
      : target_(target),
        order_(distinguishCase),
        stillRunning_(stillRunning),
        runFormingBytes_(order_.FoldsCase() ? 0 : runFormingBytes) {}

  LineSorterResult Run() {
    int passes = 0;
    std::int64_t groupCount = 0;
    do {
      if (passes == 0 && runFormingBytes_ > 0) {
        if (FormRuns() == FirstPass::kSorted) break;
      } else {
        Distribute();
      }
      groupCount = Merge();
      ++passes;
    } while (groupCount != 1);
    passes = std::max(passes, 1);
    workFiles_.DeleteAll();
    return {passes};
  }

 private:
  using RunFiles = std::array<std::optional<files::TextWriter>, kSlots>;

  // Deals the target's runs out to the work files: every step down starts
  // the next file, cyclically.
  void Distribute() {
    files::TextReader source(OpenTarget(Mode::kRead));
    RunFiles runs;
    OpenRuns(runs);
    while (!source.AtEnd()) Deal(ReadTargetLine(source), runs);
    source.Close();
    for (auto& run : runs) run->Close();
  }

  void OpenRuns(RunFiles& runs) {
    for (int slot = 0; slot < kSlots; ++slot) runs[slot].emplace(workFiles_.Name(slot));
    previousLine_.clear();
    slot_ = 0;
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

  void Deal(std::string_view line, RunFiles& runs) {
    if (order_.Less(line, previousLine_)) slot_ = (slot_ + 1) % kSlots;
    runs[slot_]->WriteLine(line);
    previousLine_.assign(line);
    CountLine();
  }

  // Copies of a line dealt at once: its count of them.
  void DealCopies(std::string_view line, std::uint32_t count, RunFiles& runs) {
    Deal(line, runs);
    for (std::uint32_t i = 1; i < count; ++i) {
      runs[slot_]->WriteLine(line);
      CountLine();
    }
  }

  enum class FirstPass { kSorted, kDealt };

  // The first pass where equal lines are identical: stretches of the target
  // of up to runFormingBytes_ (of distinct lines) are sorted in memory and
  // dealt out in that order, each becoming (part of) one run; a line longer
  // than the whole stretch is dealt on its own. A target whose distinct
  // lines all fit in the first stretch is written back at once instead,
  // sorted, without work files.
  FirstPass FormRuns() {
    Stretch stretch(runFormingBytes_);
    RunFiles runs;
    bool dealing = false;
    const auto dealStretch = [&] {
      stretch.DealInOrder([&](std::string_view text, std::uint32_t count) { DealCopies(text, count, runs); });
    };
    files::TextReader source(OpenTarget(Mode::kRead));
    while (!source.AtEnd()) {
      const std::string_view line = ReadTargetLine(source);
      CountLine();
      if (stretch.Add(line)) continue;
      if (!dealing) {
        OpenRuns(runs);
        dealing = true;
      }
      dealStretch();
      if (!stretch.Add(line)) Deal(line, runs);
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
      return FirstPass::kSorted;
    }
    dealStretch();
    for (auto& run : runs) run->Close();
    return FirstPass::kDealt;
  }

  // Merges the runs of the work files back into the target, one group of
  // runs (one from every file that still has lines) at a time. Gives the
  // number of groups: 1 means the target is now sorted.
  std::int64_t Merge() {
    files::TextWriter output(OpenTarget(Mode::kWrite));
    std::array<std::optional<files::TextReader>, kSlots> runs;
    Flags hasLines{};
    for (int slot = 0; slot < kSlots; ++slot) {
      runs[slot].emplace(workFiles_.Name(slot));
      hasLines[slot] = !runs[slot]->AtEnd();
      if (hasLines[slot]) runs[slot]->ReadLine(currentLine_[slot]);
    }
    Flags inRun = hasLines;

    std::int64_t groupCount = 0;
    bool justRestarted = false;
    for (;;) {
      const int selected = SmallestInRun(inRun);
      if (selected < 0) {
        if (justRestarted) break;
        inRun = hasLines;
        justRestarted = true;
        ++groupCount;
        continue;
      }
      justRestarted = false;
      std::swap(previousLine_, currentLine_[selected]);
      output.WriteLine(previousLine_);
      files::TextReader& run = *runs[selected];
      if (run.AtEnd()) {
        inRun[selected] = hasLines[selected] = false;
      } else {
        run.ReadLine(currentLine_[selected]);
        // The run of this file has ended; the line waits for the next group.
        if (order_.Less(currentLine_[selected], previousLine_)) inRun[selected] = false;
      }
      CountLine();
    }
    output.Close();
    for (auto& run : runs) run->Close();
    return groupCount;
  }

  // The slot whose line is smallest; on equal lines the lower slot. -1 when
  // no slot takes part.
  int SmallestInRun(const Flags& inRun) const {
    int selected = -1;
    for (int slot = 0; slot < kSlots; ++slot) {
      if (!inRun[slot]) continue;
      if (selected < 0 || order_.Less(currentLine_[slot], currentLine_[selected])) selected = slot;
    }
    return selected;
  }

  // The target by its name: a DOS name or a host path.
  platform::FileHandle OpenTarget(Mode mode) const { return platform::FileHandle::Open(target_, mode); }

  void CountLine() {
    if (++linesSinceCheck_ < kLinesPerCheck) return;
    linesSinceCheck_ = 0;
    if (stillRunning_) stillRunning_();
  }

  platform::FileName target_;
  LineOrder order_;
  const std::function<void()>& stillRunning_;
  std::size_t runFormingBytes_;
  int slot_ = 0;
  WorkFiles workFiles_;
  // The nine lines the sort holds: one per work file and the last one out.
  std::array<std::string, kSlots> currentLine_;
  std::string previousLine_;
  int linesSinceCheck_ = 0;
};

}  // namespace

LineSorterResult LineSorter(const platform::FileName& file, int distinguishCase,
                            const std::function<void()>& stillRunning, std::size_t runFormingBytes) {
  NaturalMergeSort sort(file, distinguishCase, stillRunning, runFormingBytes);
  return sort.Run();
}

}  // namespace lineforge::words
