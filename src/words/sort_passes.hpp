#pragma once
// The passes of the line sorter's natural merge, done exactly as they are
// described (runs dealt out to eight work files cyclically, merged back a
// group at a time, ties to the lower file), with less moving of bytes:
//
// - A pass needs a work file's lines only in the order they were dealt, so
//   its merge can follow its dealing closely: each work file becomes a
//   queue in memory (MemoryPass), and the pass's output goes straight on to
//   the next pass. The early passes of a big file, whose groups are short,
//   all run side by side on one reading of the file (PassChain).
// - The first pass whose queues outgrow the memory deals to the real work
//   files (DealtPass), noting where each file's runs begin and end. Which
//   runs its merge groups, and how the passes after it deal and group those
//   groups, follows from the first and last line of each run alone: those
//   passes are worked out from the runs' ends (NextPassGroups).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "words/sort_order.hpp"
#include "words/sort_work_files.hpp"

namespace lineforge::words::sorting {

inline constexpr int kSlots = kWorkFiles;
// The first and last lines of the work files' runs are kept (to work out
// the passes after) while they take no more than this.
inline constexpr std::size_t kKeptLineBytes = std::size_t{2} << 20;

class BlockPool;
class LineQueue;
class MemoryPass;

// Whether `memory` bytes hold a pass in memory at all.
bool MemoryHoldsPasses(std::size_t memory);

// ---- Runs in the work files ---------------------------------------------------

// A run of one work file: a stretch of its records, and (while the table
// keeps them) its first and last line.
struct WorkRun {
  int slot = 0;
  std::uint64_t from = 0;
  std::uint64_t to = 0;
  KeptLine first;
  KeptLine last;
};

// ---- The passes -------------------------------------------------------------

// Where a pass's input goes: lines in order; `mayStepDown` false when the
// line is known to be no smaller than the one before it.
class PassInput {
 public:
  virtual ~PassInput() = default;
  virtual void Push(const KeyedLine& line, bool mayStepDown) = 0;
  // No more lines come.
  virtual void End() = 0;
};

// A pass that deals its input to the eight work files, noting where each
// file's runs begin and end. Its merge comes after its input has ended.
class DealtPass final : public PassInput {
 public:
  DealtPass(const LineOrder& order, SortWorkFiles& workFiles, int number) : order_(order), number_(number) {
    for (int slot = 0; slot < kSlots; ++slot) writers_[static_cast<std::size_t>(slot)].emplace(workFiles.Name(slot));
  }

  int number() const { return number_; }

  void Push(const KeyedLine& line, bool mayStepDown) override {
    bool stepped = false;
    if (any_ && mayStepDown && order_.Less(line, last_[Slot()].View())) {
      slot_ = (slot_ + 1) % kSlots;
      stepped = true;
    }
    const bool startsRun = runs_[Slot()].empty() || (stepped && order_.Less(line, last_[Slot()].View()));
    Deal(slot_, line, startsRun);
    any_ = true;
  }

  void End() override {
    for (int slot = 0; slot < kSlots; ++slot) {
      const auto s = static_cast<std::size_t>(slot);
      if (!runs_[s].empty()) CloseRun(slot);
      writers_[s]->Close();
    }
  }

  // The lines a pass in memory holds, as if they had been dealt here.
  void TakeOver(int slot, const LineQueue& queue);
  void TakeOverPosition(int slot, bool any) {
    slot_ = slot;
    any_ = any;
  }
  // A line whose file the pass in memory had chosen already.
  void DealAt(int slot, const KeyedLine& line, bool startsRun) {
    Deal(slot, line, runs_[static_cast<std::size_t>(slot)].empty() || startsRun);
    any_ = true;
  }

  const std::array<std::vector<WorkRun>, kSlots>& runs() const { return runs_; }
  bool keepsLines() const { return keepsLines_; }

 private:
  std::size_t Slot() const { return static_cast<std::size_t>(slot_); }

  void Deal(int slot, const KeyedLine& line, bool startsRun) {
    const auto s = static_cast<std::size_t>(slot);
    if (startsRun) {
      if (!runs_[s].empty()) CloseRun(slot);
      runs_[s].push_back(WorkRun{slot, writers_[s]->Offset(), 0, {}, {}});
      Keep(runs_[s].back().first, line);
    }
    writers_[s]->Write(line.text);
    last_[s].Assign(line);
  }

  void CloseRun(int slot) {
    const auto s = static_cast<std::size_t>(slot);
    WorkRun& run = runs_[s].back();
    run.to = writers_[s]->Offset();
    Keep(run.last, last_[s].View());
  }

  void Keep(KeptLine& kept, const KeyedLine& line) {
    if (!keepsLines_) return;
    keptBytes_ += line.text.size();
    if (keptBytes_ > kKeptLineBytes) {
      keepsLines_ = false;
      return;
    }
    kept.Assign(line);
  }

  const LineOrder& order_;
  int number_;
  std::array<std::optional<RecordWriter>, kSlots> writers_;
  std::array<std::vector<WorkRun>, kSlots> runs_;
  std::array<KeptLine, kSlots> last_;  // the line dealt last to each file
  int slot_ = 0;
  bool any_ = false;
  bool keepsLines_ = true;
  std::size_t keptBytes_ = 0;
};

// Thrown to read the file again from its start, with at most `memoryPasses`
// passes in memory before the one that deals to the work files. The file
// is only read until then, so nothing is lost.
struct ReadAgain {
  int memoryPasses;
  // A line longer than a block of the passes in memory: every later
  // reading meets it too, so none of them keeps passes in memory.
  bool lineOutgrowsBlocks = false;
};


// One reading of the file through the passes in memory, up to the pass
// that deals to the work files.
class PassChain {
 public:
  // `memory` bytes for the queues of the passes in memory, of which there
  // are at most `memoryPasses`; the first pass is pass `firstPass`.
  PassChain(const LineOrder& order, SortWorkFiles& workFiles, std::size_t memory, int firstPass, int memoryPasses);
  ~PassChain();
  PassChain(const PassChain&) = delete;
  PassChain& operator=(const PassChain&) = delete;

  void Push(const KeyedLine& line) { first_->Push(line, true); }
  void End() { first_->End(); }

  // The pass of one group, once one has ended (0 before): the file is
  // sorted after it.
  int sortedAt() const { return sortedAt_; }
  // Whether the sorted lines are in memory (or there are none); otherwise
  // the dealt pass holds them, in its first work file.
  bool SortedInMemory() const;
  // Hands on the sorted lines that are in memory.
  void ForEachSortedLine(const std::function<void(std::string_view)>& visit) const;
  // The pass that dealt to the work files, if any.
  std::unique_ptr<DealtPass> TakeDealt() { return std::move(dealt_); }

  // For the passes in memory.
  // The pass after the last one, made when that first hands on a line.
  PassInput* MakePass();
  // A queue found no free block: the last pass, which has handed on nothing
  // yet, deals to the work files from now on; when that has been done, the
  // file is read again with fewer passes in memory (ReadAgain).
  void NoRoom();
  void Sorted(int pass) { sortedAt_ = pass; }

 private:
  // The pass in memory after the sorted one, holding its output, if any.
  const MemoryPass* SortedHolder() const;

  const LineOrder& order_;
  SortWorkFiles& workFiles_;
  std::unique_ptr<BlockPool> pool_;
  int firstPass_;
  int memoryPasses_;
  std::vector<std::unique_ptr<MemoryPass>> memory_;
  std::unique_ptr<DealtPass> dealt_;
  PassInput* first_ = nullptr;
  int sortedAt_ = 0;
};

// ---- The passes worked out from the runs' ends --------------------------------

// A group of the dealt pass, or of a pass after it: the work files' runs
// it merges, in the order that breaks ties between equal lines, and its
// smallest first and largest last line.
struct RunGroup {
  std::vector<const WorkRun*> runs;
  const KeptLine* first = nullptr;
  const KeptLine* last = nullptr;
};

// The groups of the dealt pass's merge: the i-th run of every file.
std::vector<RunGroup> DealtGroups(const DealtPass& dealt, const LineOrder& order);

// The groups of the pass after the one whose groups, in the order it wrote
// them, are `groups`; the first and last lines must be kept.
std::vector<RunGroup> NextPassGroups(const std::vector<RunGroup>& groups, const LineOrder& order);

}  // namespace lineforge::words::sorting
