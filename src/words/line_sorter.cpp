#include "words/line_sorter.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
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

// ---- The sort -----------------------------------------------------------

class NaturalMergeSort {
 public:
  NaturalMergeSort(std::string_view target, int distinguishCase, const std::function<void()>& stillRunning,
                   std::size_t runFormingBytes)
      : target_(target),
        order_(distinguishCase),
        stillRunning_(stillRunning),
        runFormingBytes_(order_.FoldsCase() ? 0 : runFormingBytes) {}

  LineSorterResult Run() {
    int passes = 0;
    std::int64_t groupCount = 0;
    do {
      Distribute(passes == 0 && runFormingBytes_ > 0);
      groupCount = Merge();
      ++passes;
    } while (groupCount != 1);
    workFiles_.DeleteAll();
    return {passes};
  }

 private:
  using RunFiles = std::array<std::optional<files::TextWriter>, kSlots>;

  // Deals the target's runs out to the work files: every step down starts
  // the next file, cyclically.
  void Distribute(bool formRuns) {
    files::TextReader source(target_);
    RunFiles runs;
    for (int slot = 0; slot < kSlots; ++slot) runs[slot].emplace(workFiles_.Name(slot));
    previousLine_.clear();
    slot_ = 0;
    if (formRuns) {
      DealSortedStretches(source, runs);
    } else {
      std::string& line = currentLine_[0];  // free until the merge primes it
      while (!source.AtEnd()) {
        ReadTargetLine(source, line);
        Deal(line, runs);
      }
    }
    source.Close();
    for (auto& run : runs) run->Close();
  }

  static void ReadTargetLine(files::TextReader& source, std::string& line) {
    source.ReadLine(line);
    // A line can end in LF only at the end of the file. Written with CR LF
    // it would read back as a longer line that swallows the next one, so
    // the sort keeps it without those LFs.
    while (!line.empty() && line.back() == '\n') line.pop_back();
  }

  void Deal(std::string_view line, RunFiles& runs) {
    if (order_.Less(line, previousLine_)) slot_ = (slot_ + 1) % kSlots;
    runs[slot_]->WriteLine(line);
    previousLine_.assign(line);
    CountLine();
  }

  // Reads stretches of the target of up to runFormingBytes_, sorts each in
  // memory and deals its lines out in that order: each stretch becomes (part
  // of) one run. A line longer than the whole stretch is dealt on its own.
  void DealSortedStretches(files::TextReader& source, RunFiles& runs) {
    struct Span {
      std::uint32_t offset;
      std::uint32_t length;
    };
    // Fixed memory: the stretch's bytes, and a quarter as much for the spans
    // (so a file of empty lines cannot grow them without bound).
    const std::size_t maxSpans = std::max<std::size_t>(runFormingBytes_ / 4 / sizeof(Span), 1);
    std::string stretch;
    stretch.reserve(runFormingBytes_);
    std::vector<Span> spans;
    spans.reserve(maxSpans);
    std::string& line = currentLine_[0];
    const auto view = [&](const Span& span) { return std::string_view(stretch).substr(span.offset, span.length); };
    const auto dealStretch = [&] {
      std::sort(spans.begin(), spans.end(), [&](const Span& a, const Span& b) { return view(a) < view(b); });
      for (const Span& span : spans) Deal(view(span), runs);
      stretch.clear();
      spans.clear();
    };
    while (!source.AtEnd()) {
      ReadTargetLine(source, line);
      if (line.size() > runFormingBytes_) {
        dealStretch();
        Deal(line, runs);
        continue;
      }
      if (stretch.size() + line.size() > runFormingBytes_ || spans.size() == maxSpans) dealStretch();
      spans.push_back({static_cast<std::uint32_t>(stretch.size()), static_cast<std::uint32_t>(line.size())});
      stretch += line;
    }
    dealStretch();
  }

  // Merges the runs of the work files back into the target, one group of
  // runs (one from every file that still has lines) at a time. Gives the
  // number of groups: 1 means the target is now sorted.
  std::int64_t Merge() {
    files::TextWriter output(target_);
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

  void CountLine() {
    if (++linesSinceCheck_ < kLinesPerCheck) return;
    linesSinceCheck_ = 0;
    if (stillRunning_) stillRunning_();
  }

  std::string target_;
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

LineSorterResult LineSorter(std::string_view fileName, int distinguishCase,
                            const std::function<void()>& stillRunning, std::size_t runFormingBytes) {
  NaturalMergeSort sort(fileName, distinguishCase, stillRunning, runFormingBytes);
  return sort.Run();
}

}  // namespace lineforge::words
