#include "words/sort_passes.hpp"

#include <algorithm>
#include <cstring>
#include <deque>
#include <utility>

namespace lineforge::words::sorting {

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
  scan::OrderKeys keys;
  std::uint32_t length;
  std::uint32_t startsRun;  // smaller than the line before it in the queue

  std::string_view Text() const { return {reinterpret_cast<const char*>(this + 1), length}; }
  KeyedLine Keyed() const { return {Text(), keys}; }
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
    queued->keys = line.keys;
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

void DealtPass::TakeOver(int slot, const LineQueue& queue) {
  queue.ForEach([&](const QueuedLine& queued) {
    Deal(slot, queued.Keyed(), runs_[static_cast<std::size_t>(slot)].empty() || queued.startsRun != 0);
  });
}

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
    if (put == LineQueue::Put::kTooLong) throw ReadAgain{0, true};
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

bool MemoryHoldsPasses(std::size_t memory) { return memory >= BlockPool(memory).blockBytes(); }

// ---- The chain --------------------------------------------------------------

PassChain::PassChain(const LineOrder& order, SortWorkFiles& workFiles, std::size_t memory, int firstPass,
                     int memoryPasses)
    : order_(order),
      workFiles_(workFiles),
      pool_(std::make_unique<BlockPool>(memory)),
      firstPass_(firstPass),
      memoryPasses_(memoryPasses) {
  first_ = MakePass();
}

PassChain::~PassChain() = default;

PassInput* PassChain::MakePass() {
  const int number = firstPass_ + static_cast<int>(memory_.size());
  if (dealt_ == nullptr && static_cast<int>(memory_.size()) < memoryPasses_) {
    memory_.push_back(std::make_unique<MemoryPass>(*this, order_, *pool_, number));
    return memory_.back().get();
  }
  dealt_ = std::make_unique<DealtPass>(order_, workFiles_, number);
  return dealt_.get();
}

void PassChain::NoRoom() {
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

const MemoryPass* PassChain::SortedHolder() const {
  const auto index = static_cast<std::size_t>(sortedAt_ - firstPass_ + 1);
  return index < memory_.size() && !memory_[index]->forwarded() ? memory_[index].get() : nullptr;
}

bool PassChain::SortedInMemory() const {
  if (sortedAt_ == 0) return false;
  // When no pass came after it, it handed on no line.
  return SortedHolder() != nullptr || dealt_ == nullptr || dealt_->number() != sortedAt_ + 1;
}

void PassChain::ForEachSortedLine(const std::function<void(std::string_view)>& visit) const {
  if (const MemoryPass* holder = SortedHolder()) {
    holder->queue(0).ForEach([&](const QueuedLine& line) { visit(line.Text()); });
  }
}

// ---- The passes worked out from the runs' ends --------------------------------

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

}  // namespace lineforge::words::sorting
