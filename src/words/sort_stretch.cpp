#include "words/sort_stretch.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace lineforge::words::sorting {

namespace {

// Where the look-up table starts.
constexpr std::size_t kFirstSlots = 4096;
// The lines after which a stretch judges whether they repeat.
constexpr std::size_t kLinesToJudge = 65536;
constexpr std::uint32_t kMaxCount = std::numeric_limits<std::uint32_t>::max();
// Offsets into the records are 32 bits.
constexpr std::size_t kMostBytes = std::size_t{1} << 31;

// Eight characters a step, mixed by multiplication. The line is followed by
// readable bytes: its last characters are read as one word.
std::uint64_t Hash(std::string_view line) {
  std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ line.size();
  std::size_t i = 0;
  for (; i + 8 <= line.size(); i += 8) {
    hash = (hash ^ scan::WordAt(line.data() + i)) * 0xBF58476D1CE4E5B9ULL;
    hash ^= hash >> 29;
  }
  hash = (hash ^ scan::OrderKeyReadingPast(line.substr(i), false)) * 0x94D049BB133111EBULL;
  return hash ^ (hash >> 31);
}

using Entry = Stretch::Entry;

// The sort of a stretch's entries. Entries are ordered by their keys a byte
// at a time, from the highest, each step moving them into buckets by one
// byte; a bucket whose lines agree in all eight bytes of their keys takes
// the next eight of its lines as keys. Code 0 is never a line's character,
// so a key's code 0 lies past its line's end: the lines of bucket 0 all end
// there, and are the same line. Few entries are sorted by insertion, and a
// bucket that has been split very often (lines alike far into them) as a
// whole by comparison.
class EntrySort {
 public:
  explicit EntrySort(const char* records) : records_(records) {}

  // Sorts `entries`, using `room` (as many entries) to move them.
  void Run(Entry* entries, Entry* room, std::size_t count) { Sort(entries, room, count, 56, 0, true, 0); }

 private:
  static constexpr std::size_t kFew = 32;
  static constexpr int kMostSplits = 64;

  std::string_view LineOf(const Entry& entry) const { return RecordLine(records_ + entry.offset); }

  // Entries whose lines agree in their first `depth` bytes, keyed from
  // there.
  bool Less(const Entry& a, const Entry& b, std::size_t depth) const {
    if (a.key != b.key) return a.key < b.key;
    // Both end within the key: the same line.
    if ((a.key & 0xFF) == 0) return false;
    return scan::CompareLines(LineOf(a).substr(depth + 8), LineOf(b).substr(depth + 8), false) < 0;
  }

  void Rekey(Entry* entries, std::size_t count, std::size_t depth) const {
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view line = LineOf(entries[i]);
      // A record is followed by others or by slack.
      entries[i].key = line.size() > depth ? scan::OrderKeyReadingPast(line.substr(depth), false) : 0;
    }
  }

  void SortFew(Entry* entries, std::size_t count, std::size_t depth) const {
    for (std::size_t i = 1; i < count; ++i) {
      const Entry entry = entries[i];
      std::size_t j = i;
      for (; j > 0 && Less(entry, entries[j - 1], depth); --j) entries[j] = entries[j - 1];
      entries[j] = entry;
    }
  }

  // Sorts the `count` entries at `data` by their keys' bytes from `shift`
  // down (and the lines after `depth` + 8). The sorted entries end at
  // `data` when `home`, else at `other`, which has as many.
  void Sort(Entry* data, Entry* other, std::size_t count, int shift, std::size_t depth, bool home, int splits) {
    for (;;) {
      if (count <= kFew || splits > kMostSplits) {
        if (count <= kFew) {
          SortFew(data, count, depth);
        } else {
          std::sort(data, data + count, [&](const Entry& a, const Entry& b) { return Less(a, b, depth); });
        }
        if (!home) std::copy(data, data + count, other);
        return;
      }
      if (shift == 56 && std::all_of(data + 1, data + count, [&](const Entry& e) { return e.key == data[0].key; })) {
        if ((data[0].key & 0xFF) == 0) break;  // all the same line
        depth += 8;
        Rekey(data, count, depth);
        continue;
      }
      std::array<std::size_t, 256> sizes{};
      for (std::size_t i = 0; i < count; ++i) ++sizes[(data[i].key >> shift) & 0xFF];
      const std::size_t firstByte = (data[0].key >> shift) & 0xFF;
      if (sizes[firstByte] == count) {
        // One bucket: nothing to move.
        if (firstByte == 0) break;
        if (shift == 0) {
          depth += 8;
          Rekey(data, count, depth);
          shift = 56;
        } else {
          shift -= 8;
        }
        continue;
      }
      std::array<std::size_t, 256> next;
      std::size_t start = 0;
      for (std::size_t b = 0; b < 256; ++b) {
        next[b] = start;
        start += sizes[b];
      }
      for (std::size_t i = 0; i < count; ++i) other[next[(data[i].key >> shift) & 0xFF]++] = data[i];
      start = 0;
      for (std::size_t b = 0; b < 256; ++b) {
        const std::size_t size = sizes[b];
        if (size == 0) continue;
        Entry* bucket = other + start;
        Entry* bucketOther = data + start;
        start += size;
        if (b == 0 || size == 1) {
          if (home) std::copy(bucket, bucket + size, bucketOther);
        } else if (shift == 0) {
          Rekey(bucket, size, depth + 8);
          Sort(bucket, bucketOther, size, 56, depth + 8, !home, splits + 1);
        } else {
          Sort(bucket, bucketOther, size, shift - 8, depth, !home, splits + 1);
        }
      }
      return;
    }
    // The lines are all the same.
    if (!home) std::copy(data, data + count, other);
  }

  const char* records_;
};

}  // namespace

Stretch::Stretch(std::size_t bytes)
    : budget_(std::min(bytes, kMostBytes)),
      capacity_(budget_ / (kEntryBytes + 1) + 1),
      bytes_(new char[budget_ + files::kSlack]),
      entries_(new Entry[capacity_]),
      room_(new Entry[capacity_]) {
  slots_.assign(kFirstSlots, 0);
}

bool Stretch::Count(files::SlackText line, std::uint64_t key) {
  // Lines that hardly repeat are not worth looking up, nor is the table
  // worth growing for them: that is plain after the first lines already.
  if (lines_ == kLinesToJudge && lines_ < 2 * size_) {
    counting_ = false;
    return Append(line, key, 0);
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = Hash(line) & mask;
  for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
    Entry& entry = entries_[slots_[slot] - 1];
    if (entry.key != key) continue;
    // Lines of the same length and key agree in their first eight bytes.
    const std::string_view held = RecordLine(bytes_.get() + entry.offset);
    if (held.size() == line.size() && (held.size() <= 8 || held.substr(8) == line.text().substr(8))) {
      if (entry.count == kMaxCount) return false;
      ++entry.count;
      ++lines_;
      return true;
    }
  }
  return Append(line, key, slot);
}

std::size_t Stretch::Grow(std::string_view line) {
  slots_.assign(2 * slots_.size(), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = 0; i < size_; ++i) {
    std::size_t slot = Hash(RecordLine(bytes_.get() + entries_[i].offset)) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(i + 1);
  }
  std::size_t slot = Hash(line) & mask;
  while (slots_[slot] != 0) slot = (slot + 1) & mask;
  return slot;
}

void Stretch::Sort() { EntrySort(bytes_.get()).Run(entries_.get(), room_.get(), size_); }

void Stretch::Clear() {
  // Lines that hardly repeat are not worth looking up: the next stretches
  // take them as they come.
  if (counting_ && lines_ < 2 * size_) counting_ = false;
  if (counting_) std::fill(slots_.begin(), slots_.end(), 0);
  size_ = 0;
  used_ = 0;
  lines_ = 0;
}

}  // namespace lineforge::words::sorting
