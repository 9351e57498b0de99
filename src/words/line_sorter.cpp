#include "words/line_sorter.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/text_files.hpp"
#include "platform/errors.hpp"
#include "platform/file_handle.hpp"
#include "platform/scan/line_order.hpp"
#include "words/sort_work_files.hpp"

namespace lineforge::words {

// How the sort goes.
//
// Every pass of the natural merge deals the runs of its input out to eight
// work files (each step down starts the next file, cyclically) and merges
// them back, a group of runs (one from every file that still has lines) at
// a time, ties to the lower file. The order of lines that compare equal
// comes from that, so every pass is done exactly as it is described; what
// is saved is the moving of bytes.
//
// - A pass needs a work file's lines only in the order they were dealt, so
//   its merge can follow its dealing closely: each work file becomes a
//   queue in memory, and the pass's output goes straight on to the next
//   pass. The early passes of a big file, whose groups are short, all run
//   side by side on one reading of the file.
// - The first pass whose queues outgrow the memory deals to the real work
//   files. Which runs its merge groups, and how the passes after it deal
//   and group those groups, follows from the first and last line of each
//   run alone; so those passes are worked out from the runs' ends, and one
//   merge of the runs they bring together, ordered as those passes order
//   equal lines, writes the file as the last of them would.
// - Lines are compared eight characters a step, and by a key of their
//   first eight characters, made once per line, most of the time.
//
// With case distinguished equal lines are identical, and any correct sort
// gives the same file: stretches of the file are sorted in memory instead,
// each written as one run, and the runs are merged at once.

namespace {

constexpr int kSlots = kWorkFiles;
// How often the sort offers its caller a moment to notice Esc: rare enough
// to cost nothing, often enough to react within a fraction of a second.
constexpr int kLinesPerCheck = 4096;
// The runs merged at once at most, and the memory their buffers share.
constexpr std::size_t kMostRunsMerged = 256;
constexpr std::size_t kMergeBufferBytes = std::size_t{8} << 20;
// The first and last lines of the work files' runs are kept (to work out
// the passes after) while they take no more than this.
constexpr std::size_t kKeptLineBytes = std::size_t{2} << 20;

// A line and its key.
struct KeyedLine {
  std::string_view text;
  std::uint64_t key = 0;
};

class LineOrder {
 public:
  explicit LineOrder(int distinguishCase) : fold_(distinguishCase == 0) {}

  bool FoldsCase() const { return fold_; }
  KeyedLine Keyed(std::string_view text) const { return {text, scan::OrderKey(text, fold_)}; }
  int Compare(const KeyedLine& a, const KeyedLine& b) const {
    return scan::CompareKeyedLines(a.text, a.key, b.text, b.key, fold_);
  }
  bool Less(const KeyedLine& a, const KeyedLine& b) const { return Compare(a, b) < 0; }

 private:
  bool fold_;
};

// A line kept with its key.
struct KeptLine {
  std::string text;
  std::uint64_t key = 0;

  KeyedLine View() const { return {text, key}; }
  void Assign(const KeyedLine& line) {
    text.assign(line.text);
    key = line.key;
  }
};

// ---- A tournament of sorted sources --------------------------------------

// The leaf that comes first among `leaves` sources, kept up to date as one
// source moves on: each change costs a comparison per level. `beats(a, b)`
// says whether leaf a comes before leaf b; a source that takes no part
// beats none, and the winner is then one that takes no part.
class LoserTree {
 public:
  explicit LoserTree(std::size_t leaves) : leaves_(leaves), losers_(leaves), winners_(2 * leaves) {}

  template <typename Beats>
  void Build(const Beats& beats) {
    for (std::size_t i = 0; i < leaves_; ++i) winners_[leaves_ + i] = static_cast<int>(i);
    for (std::size_t node = leaves_ - 1; node > 0; --node) {
      const int a = winners_[2 * node];
      const int b = winners_[2 * node + 1];
      const bool aFirst = beats(a, b);
      winners_[node] = aFirst ? a : b;
      losers_[node] = aFirst ? b : a;
    }
    winner_ = leaves_ == 1 ? 0 : winners_[1];
  }

  // After leaf `leaf` changed.
  template <typename Beats>
  void Replay(int leaf, const Beats& beats) {
    int winner = leaf;
    for (std::size_t node = (leaves_ + static_cast<std::size_t>(leaf)) / 2; node > 0; node /= 2) {
      if (beats(losers_[node], winner)) std::swap(losers_[node], winner);
    }
    winner_ = winner;
  }

  int Winner() const { return winner_; }

 private:
  std::size_t leaves_;
  std::vector<int> losers_;   // internal nodes 1 .. leaves - 1
  std::vector<int> winners_;  // only while building
  int winner_ = 0;
};

// ---- Lines in memory -------------------------------------------------------

// Fixed blocks for the queues of the passes that run in memory, up to a
// budget; taken as they are needed.
class BlockPool {
 public:
  explicit BlockPool(std::size_t budget)
      : blockBytes_(std::clamp<std::size_t>(budget / 256, 256, 64 * 1024)), mostBlocks_(budget / blockBytes_) {}

  std::size_t blockBytes() const { return blockBytes_; }

  // nullptr when every block is in use.
  char* Take() {
    if (free_.empty()) {
      if (owned_.size() == mostBlocks_) return nullptr;
      owned_.push_back(std::make_unique<char[]>(blockBytes_));
      return owned_.back().get();
    }
    char* block = free_.back();
    free_.pop_back();
    return block;
  }
  void Give(char* block) { free_.push_back(block); }

 private:
  std::size_t blockBytes_;
  std::size_t mostBlocks_;
  std::vector<std::unique_ptr<char[]>> owned_;
  std::vector<char*> free_;
};

// A line in a queue: this header, then the line's bytes, padded to eight.
struct QueuedLine {
  std::uint64_t key;
  std::uint32_t length;
  std::uint32_t startsRun;  // smaller than the line before it in the queue

  std::string_view Text() const { return {reinterpret_cast<const char*>(this + 1), length}; }
  KeyedLine Keyed() const { return {Text(), key}; }
  static std::size_t SizeFor(std::size_t length) { return sizeof(QueuedLine) + (length + 7) / 8 * 8; }
};

// A work file's lines while they are in memory: first in, first out. The
// line put in last stays readable until the next one is put in, also when
// it has been taken out.
class LineQueue {
 public:
  enum class Put { kDone, kNoBlock, kTooLong };

  bool empty() const { return count_ == 0; }
  const QueuedLine& Head() const { return *At(blocks_.front().data, read_); }
  const QueuedLine* Last() const { return last_; }
  std::size_t blocks() const { return blocks_.size(); }

  Put Push(BlockPool& pool, const KeyedLine& line, bool startsRun) {
    const std::size_t size = QueuedLine::SizeFor(line.text.size());
    if (size > pool.blockBytes()) return Put::kTooLong;
    if (count_ == 0 && !blocks_.empty()) {
      // Nothing unread: the last block starts again.
      while (blocks_.size() > 1) Drop(pool);
      blocks_.front().used = 0;
      read_ = 0;
    }
    if (blocks_.empty() || blocks_.back().used + size > pool.blockBytes()) {
      char* block = pool.Take();
      if (block == nullptr) return Put::kNoBlock;
      blocks_.push_back({block, 0});
    }
    Block& back = blocks_.back();
    auto* queued = At(back.data, back.used);
    queued->key = line.key;
    queued->length = static_cast<std::uint32_t>(line.text.size());
    queued->startsRun = startsRun ? 1 : 0;
    std::memcpy(queued + 1, line.text.data(), line.text.size());
    back.used += size;
    last_ = queued;
    ++count_;
    return Put::kDone;
  }

  void Pop(BlockPool& pool) {
    read_ += QueuedLine::SizeFor(Head().length);
    --count_;
    if (blocks_.size() > 1 && read_ == blocks_.front().used) {
      Drop(pool);
      read_ = 0;
    }
  }

  // Every unread line in order.
  template <typename Visit>
  void ForEach(const Visit& visit) const {
    std::size_t at = read_;
    std::size_t left = count_;
    for (const Block& block : blocks_) {
      for (; left > 0 && at < block.used; --left) {
        const QueuedLine* queued = At(block.data, at);
        visit(*queued);
        at += QueuedLine::SizeFor(queued->length);
      }
      at = 0;
    }
  }

  void Release(BlockPool& pool) {
    while (!blocks_.empty()) Drop(pool);
    count_ = 0;
    read_ = 0;
    last_ = nullptr;
  }

 private:
  struct Block {
    char* data;
    std::size_t used;
  };
  static QueuedLine* At(char* data, std::size_t offset) { return reinterpret_cast<QueuedLine*>(data + offset); }
  void Drop(BlockPool& pool) {
    pool.Give(blocks_.front().data);
    blocks_.pop_front();
  }

  std::deque<Block> blocks_;
  std::size_t read_ = 0;  // in the first block
  std::size_t count_ = 0;
  const QueuedLine* last_ = nullptr;
};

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

class PassChain;
class MemoryPass;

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
  void TakeOver(int slot, const LineQueue& queue) {
    queue.ForEach([&](const QueuedLine& queued) {
      Deal(slot, queued.Keyed(), runs_[static_cast<std::size_t>(slot)].empty() || queued.startsRun != 0);
    });
  }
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
};

// A pass whose eight work files are queues in memory: its merge takes lines
// as soon as they are dealt, and hands its output to the next pass.
class MemoryPass final : public PassInput {
 public:
  MemoryPass(PassChain& chain, const LineOrder& order, BlockPool& pool, int number)
      : chain_(chain), order_(order), pool_(pool), number_(number), tree_(kSlots) {}
  ~MemoryPass() override {
    for (LineQueue& queue : queues_) queue.Release(pool_);
  }

  int number() const { return number_; }
  std::size_t blocks() const {
    std::size_t blocks = 0;
    for (const LineQueue& queue : queues_) blocks += queue.blocks();
    return blocks;
  }
  const LineQueue& queue(int slot) const { return queues_[static_cast<std::size_t>(slot)]; }
  bool forwarded() const { return dealtInstead_ != nullptr; }

  void Push(const KeyedLine& line, bool mayStepDown) override;
  void End() override {
    if (dealtInstead_ != nullptr) return dealtInstead_->End();
    ended_ = true;
    Advance();
  }

  // From now on the lines go to `dealt`, which has taken over those held
  // here.
  void ForwardTo(DealtPass& dealt) {
    dealt.TakeOverPosition(slot_, any_);
    for (int slot = 0; slot < kSlots; ++slot) {
      dealt.TakeOver(slot, queues_[static_cast<std::size_t>(slot)]);
      queues_[static_cast<std::size_t>(slot)].Release(pool_);
    }
    dealtInstead_ = &dealt;
  }

 private:
  std::size_t Slot() const { return static_cast<std::size_t>(slot_); }
  void Advance();

  PassChain& chain_;
  const LineOrder& order_;
  BlockPool& pool_;
  int number_;
  DealtPass* dealtInstead_ = nullptr;

  // Dealing.
  std::array<LineQueue, kSlots> queues_;
  int slot_ = 0;
  bool any_ = false;
  bool ended_ = false;

  // Merging.
  LoserTree tree_;
  std::array<bool, kSlots> hasLines_{};
  std::array<bool, kSlots> inRun_{};
  bool priming_ = true;
  int waiting_ = 0;  // the file whose next line the merge needs, or -1
  bool justRestarted_ = false;
  bool groupBegins_ = true;
  std::int64_t groupCount_ = 0;
  PassInput* next_ = nullptr;
};

// One reading of the file through the passes in memory, up to the pass
// that deals to the work files.
class PassChain {
 public:
  PassChain(const LineOrder& order, SortWorkFiles& workFiles, std::size_t budget, int firstPass, int memoryPasses)
      : order_(order), workFiles_(workFiles), pool_(budget), firstPass_(firstPass), memoryPasses_(memoryPasses) {
    first_ = MakePass();
  }

  void Push(const KeyedLine& line) { first_->Push(line, true); }
  void End() { first_->End(); }

  // The pass after `pass`, made when it first hands on a line.
  PassInput* MakePass() {
    const int number = firstPass_ + static_cast<int>(memory_.size());
    if (dealt_ == nullptr && static_cast<int>(memory_.size()) < memoryPasses_) {
      memory_.push_back(std::make_unique<MemoryPass>(*this, order_, pool_, number));
      return memory_.back().get();
    }
    dealt_ = std::make_unique<DealtPass>(order_, workFiles_, number);
    return dealt_.get();
  }

  // A queue found no free block: the last pass, which has handed on nothing
  // yet, deals to the work files from now on; when that has been done, the
  // file is read again with fewer passes in memory.
  void NoRoom() {
    if (dealt_ == nullptr && !memory_.empty()) {
      MemoryPass& last = *memory_.back();
      dealt_ = std::make_unique<DealtPass>(order_, workFiles_, last.number());
      last.ForwardTo(*dealt_);
      return;
    }
    std::size_t heaviest = 0;
    for (std::size_t i = 0; i < memory_.size(); ++i) {
      if (memory_[i]->blocks() > memory_[heaviest]->blocks()) heaviest = i;
    }
    throw ReadAgain{static_cast<int>(heaviest)};
  }

  // A pass of one group: the file is sorted.
  void Sorted(int pass) { sortedAt_ = pass; }
  int sortedAt() const { return sortedAt_; }

  // The pass in memory that came after pass `number` and holds its output,
  // if there is one.
  const MemoryPass* MemoryPassAfter(int number) const {
    const auto index = static_cast<std::size_t>(number - firstPass_ + 1);
    if (index >= memory_.size() || memory_[index]->forwarded()) return nullptr;
    return memory_[index].get();
  }
  DealtPass* dealt() const { return dealt_.get(); }
  std::unique_ptr<DealtPass> TakeDealt() { return std::move(dealt_); }

 private:
  const LineOrder& order_;
  SortWorkFiles& workFiles_;
  BlockPool pool_;
  int firstPass_;
  int memoryPasses_;
  std::vector<std::unique_ptr<MemoryPass>> memory_;
  std::unique_ptr<DealtPass> dealt_;
  PassInput* first_ = nullptr;
  int sortedAt_ = 0;
};

void MemoryPass::Push(const KeyedLine& line, bool mayStepDown) {
  if (dealtInstead_ != nullptr) return dealtInstead_->Push(line, mayStepDown);
  bool stepped = false;
  if (any_ && mayStepDown && order_.Less(line, queues_[Slot()].Last()->Keyed())) {
    slot_ = (slot_ + 1) % kSlots;
    stepped = true;
  }
  LineQueue& queue = queues_[Slot()];
  const bool startsRun = queue.Last() == nullptr || (stepped && order_.Less(line, queue.Last()->Keyed()));
  for (;;) {
    const LineQueue::Put put = queue.Push(pool_, line, startsRun);
    if (put == LineQueue::Put::kDone) break;
    // A line longer than a block: this reading goes through the work files.
    if (put == LineQueue::Put::kTooLong) throw ReadAgain{0};
    chain_.NoRoom();
    if (dealtInstead_ != nullptr) {
      // The file was chosen here; the dealt pass took over this position.
      dealtInstead_->DealAt(slot_, line, startsRun);
      return;
    }
  }
  any_ = true;
  if (waiting_ == slot_) Advance();
}

void MemoryPass::Advance() {
  const auto beats = [this](int a, int b) {
    const auto sa = static_cast<std::size_t>(a);
    const auto sb = static_cast<std::size_t>(b);
    if (!inRun_[sa]) return false;
    if (!inRun_[sb]) return true;
    const int order = order_.Compare(queues_[sa].Head().Keyed(), queues_[sb].Head().Keyed());
    return order < 0 || (order == 0 && a < b);
  };
  for (;;) {
    if (waiting_ >= 0) {
      const auto w = static_cast<std::size_t>(waiting_);
      if (queues_[w].empty()) {
        if (!ended_) return;
        hasLines_[w] = inRun_[w] = false;
      } else if (priming_) {
        hasLines_[w] = inRun_[w] = true;
      } else if (queues_[w].Head().startsRun != 0) {
        // The run of this file has ended; the line waits for the next group.
        inRun_[w] = false;
      }
      if (priming_) {
        if (waiting_ + 1 < kSlots) {
          ++waiting_;
          continue;
        }
        priming_ = false;
        tree_.Build(beats);
      } else {
        tree_.Replay(waiting_, beats);
      }
      waiting_ = -1;
    }
    const int selected = tree_.Winner();
    if (!inRun_[static_cast<std::size_t>(selected)]) {
      if (justRestarted_) {
        if (groupCount_ == 1) {
          chain_.Sorted(number_);
        } else {
          next_->End();
        }
        return;
      }
      inRun_ = hasLines_;
      justRestarted_ = true;
      groupBegins_ = true;
      ++groupCount_;
      tree_.Build(beats);
      continue;
    }
    justRestarted_ = false;
    if (next_ == nullptr) next_ = chain_.MakePass();
    LineQueue& queue = queues_[static_cast<std::size_t>(selected)];
    next_->Push(queue.Head().Keyed(), groupBegins_);
    groupBegins_ = false;
    queue.Pop(pool_);
    waiting_ = selected;
  }
}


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
std::vector<RunGroup> DealtGroups(const DealtPass& dealt, const LineOrder& order) {
  std::vector<RunGroup> groups;
  for (int slot = 0; slot < kSlots; ++slot) {
    const std::vector<WorkRun>& runs = dealt.runs()[static_cast<std::size_t>(slot)];
    if (groups.size() < runs.size()) groups.resize(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      RunGroup& group = groups[i];
      group.runs.push_back(&runs[i]);
      if (group.first == nullptr || order.Less(runs[i].first.View(), group.first->View())) group.first = &runs[i].first;
      if (group.last == nullptr || order.Less(group.last->View(), runs[i].last.View())) group.last = &runs[i].last;
    }
  }
  return groups;
}

// The groups of the pass after the one whose groups, in the order it wrote
// them, are `groups`. Within a group the lines ascend, so a step down can
// only come where a group begins, and a group that is dealt to a file
// whose last line is larger begins a run there.
std::vector<RunGroup> NextPassGroups(const std::vector<RunGroup>& groups, const LineOrder& order) {
  // Per file, its runs; a run is the groups it is made of, in order.
  std::array<std::vector<std::vector<const RunGroup*>>, kSlots> files;
  std::array<const KeptLine*, kSlots> lastOf{};
  std::size_t slot = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const RunGroup& group = groups[i];
    if (i > 0 && order.Less(group.first->View(), groups[i - 1].last->View())) slot = (slot + 1) % kSlots;
    if (files[slot].empty() || order.Less(group.first->View(), lastOf[slot]->View())) files[slot].emplace_back();
    files[slot].back().push_back(&group);
    lastOf[slot] = group.last;
  }
  std::vector<RunGroup> next;
  for (std::size_t file = 0; file < kSlots; ++file) {
    if (next.size() < files[file].size()) next.resize(files[file].size());
    for (std::size_t i = 0; i < files[file].size(); ++i) {
      RunGroup& merged = next[i];
      const std::vector<const RunGroup*>& run = files[file][i];
      for (const RunGroup* part : run) merged.runs.insert(merged.runs.end(), part->runs.begin(), part->runs.end());
      if (merged.first == nullptr || order.Less(run.front()->first->View(), merged.first->View())) {
        merged.first = run.front()->first;
      }
      if (merged.last == nullptr || order.Less(merged.last->View(), run.back()->last->View())) {
        merged.last = run.back()->last;
      }
    }
  }
  return next;
}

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
      if (a.key != b.key) return a.key < b.key;
      if (a.length < 8 || b.length < 8) return a.length < b.length;  // a prefix of the other
      if (a.next != b.next) return a.next < b.next;
      if (a.length < 16 || b.length < 16) return a.length < b.length;
      return scan::CompareLines(TextOf(a).substr(16), TextOf(b).substr(16), false) < 0;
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
    std::uint64_t key;   // the first eight characters, the first the highest
    std::uint64_t next;  // the eight after them
    std::uint32_t offset;
    std::uint32_t length;
    std::uint32_t hash;
    std::uint32_t count;
  };

  bool Append(std::string_view line, std::uint64_t hash, std::size_t slot) {
    if (line.size() + sizeof(Entry) > budget_ - Used()) return false;
    if (counting_ && 2 * (entries_.size() + 1) > slots_.size()) slot = Grow(hash);
    entries_.push_back({scan::OrderKey(line, false), line.size() > 8 ? scan::OrderKey(line.substr(8), false) : 0,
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
  NaturalMergeSort(std::string_view target, int distinguishCase, const std::function<void()>& stillRunning,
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
    int memoryPasses = memoryBytes_ >= BlockPool(memoryBytes_).blockBytes() ? kManyPasses : 0;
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
      files::TextReader source(target_);
      while (!source.AtEnd()) {
        chain.Push(order_.Keyed(ReadTargetLine(source)));
        CountLine();
      }
      source.Close();
      chain.End();
      sortedAt = chain.sortedAt();
      dealt = chain.TakeDealt();
      if (sortedAt > 0 && (dealt == nullptr || dealt->number() != sortedAt + 1)) {
        // The sorted lines are in memory (or there are none).
        files::TextWriter output(target_);
        if (const MemoryPass* holder = chain.MemoryPassAfter(sortedAt)) {
          holder->queue(0).ForEach([&](const QueuedLine& line) {
            output.WriteLine(line.Text());
            CountLine();
          });
        }
        output.Close();
        return {sortedAt, true};
      }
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
    files::TextWriter output(target_);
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
    const std::size_t bufferBytes = std::clamp<std::size_t>(kMergeBufferBytes / std::max<std::size_t>(n, 1), 16 * 1024,
                                                            1024 * 1024);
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
    files::TextReader source(target_);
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
      files::TextWriter output(target_);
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
    files::TextWriter output(target_);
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

  std::string target_;
  LineOrder order_;
  const std::function<void()>& stillRunning_;
  std::size_t memoryBytes_;
  SortWorkFiles workFiles_;
  int linesSinceCheck_ = 0;
};

}  // namespace

LineSorterResult LineSorter(std::string_view fileName, int distinguishCase,
                            const std::function<void()>& stillRunning, std::size_t runFormingBytes) {
  NaturalMergeSort sort(fileName, distinguishCase, stillRunning, runFormingBytes);
  return sort.Run();
}

}  // namespace lineforge::words
