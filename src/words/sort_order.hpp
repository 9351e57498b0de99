#pragma once
// The line sorter's order of lines, and a tournament of sorted sources.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scan/line_order.hpp"

namespace lineforge::words::sorting {

// A line and its keys.
struct KeyedLine {
  std::string_view text;
  scan::OrderKeys keys;
};

class LineOrder {
 public:
  explicit LineOrder(int distinguishCase) : fold_(distinguishCase == 0) {}

  bool FoldsCase() const { return fold_; }
  KeyedLine Keyed(std::string_view text) const { return {text, scan::OrderKeysOf(text, fold_)}; }
  int Compare(const KeyedLine& a, const KeyedLine& b) const {
    return scan::CompareKeyedLines(a.text, a.keys, b.text, b.keys, fold_);
  }
  bool Less(const KeyedLine& a, const KeyedLine& b) const { return Compare(a, b) < 0; }

 private:
  bool fold_;
};

// A line kept with its keys.
struct KeptLine {
  std::string text;
  scan::OrderKeys keys;

  KeyedLine View() const { return {text, keys}; }
  void Assign(const KeyedLine& line) {
    text.assign(line.text);
    keys = line.keys;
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

// The same for leaves that carry numbers (keys) which order them wherever
// they differ; where two are equal `tied(a, b)` says whether leaf a comes
// before leaf b. The keys travel in the tree with their leaves, and a step
// that compares two different keys moves them without a branch: the
// processor has nothing to guess where the keys come in random order.
class KeyedLoserTree {
 public:
  explicit KeyedLoserTree(std::size_t leaves) : size_(leaves), keys_(leaves), leaves_(leaves) {}

  template <typename Tied>
  void Build(const std::vector<std::uint64_t>& keys, const Tied& tied) {
    std::vector<std::uint64_t> winnerKeys(2 * size_);
    std::vector<int> winners(2 * size_);
    for (std::size_t i = 0; i < size_; ++i) {
      winnerKeys[size_ + i] = keys[i];
      winners[size_ + i] = static_cast<int>(i);
    }
    for (std::size_t node = size_ - 1; node > 0; --node) {
      const std::size_t a = 2 * node;
      const std::size_t b = a + 1;
      const bool aFirst = winnerKeys[a] != winnerKeys[b] ? winnerKeys[a] < winnerKeys[b] : tied(winners[a], winners[b]);
      const std::size_t first = aFirst ? a : b;
      const std::size_t second = aFirst ? b : a;
      winnerKeys[node] = winnerKeys[first];
      winners[node] = winners[first];
      keys_[node] = winnerKeys[second];
      leaves_[node] = winners[second];
    }
    winner_ = winners[1];
  }

  // After leaf `leaf`, the winner, took the key `key`.
  template <typename Tied>
  void Replay(int leaf, std::uint64_t key, const Tied& tied) {
    std::uint64_t winnerKey = key;
    int winner = leaf;
    for (std::size_t node = (size_ + static_cast<std::size_t>(leaf)) / 2; node > 0; node /= 2) {
      const std::uint64_t loserKey = keys_[node];
      const int loser = leaves_[node];
      const bool loserFirst = loserKey != winnerKey ? loserKey < winnerKey : tied(loser, winner);
      // Swapped where the loser comes first.
      const std::uint64_t keyMask = std::uint64_t{0} - static_cast<std::uint64_t>(loserFirst);
      const std::uint64_t keyChange = (loserKey ^ winnerKey) & keyMask;
      keys_[node] = loserKey ^ keyChange;
      winnerKey ^= keyChange;
      const int leafChange = (loser ^ winner) & -static_cast<int>(loserFirst);
      leaves_[node] = loser ^ leafChange;
      winner ^= leafChange;
    }
    winner_ = winner;
  }

  int Winner() const { return winner_; }

 private:
  std::size_t size_;
  std::vector<std::uint64_t> keys_;  // internal nodes 1 .. size - 1: the key and leaf that lost there
  std::vector<int> leaves_;
  int winner_ = 0;
};

}  // namespace lineforge::words::sorting
