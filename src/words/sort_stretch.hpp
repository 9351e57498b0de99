#pragma once
// A stretch of the file's lines sorted in memory, for the first pass of the
// line sorter where lines that compare equal are identical (case
// distinguished): any correct sort then gives the same file, so the stretch
// is sorted by the lines' bytes alone and written out as one run.
//
// Each distinct line is held once with the number of times it came, while
// lines repeat: a word list of a large file repeats a few hundred thousand
// words tens of millions of times, and all of them fit in one stretch.
// The lines are held as the work files' records (the length, then the
// bytes), so that a sorted stretch goes to a work file record by record as
// it stands; they are sorted by their bytes, eight at a time as a number,
// a byte a step (a radix sort), touching the lines only where their first
// eight bytes are the same.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "files/slack_text.hpp"
#include "platform/scan/byte_words.hpp"
#include "platform/scan/line_order.hpp"
#include "words/sort_work_files.hpp"

namespace lineforge::words::sorting {

class Stretch {
 public:
  // The lines' records and their entries stay within `bytes` (the look-up
  // table, while lines are counted, takes a fraction of that more).
  explicit Stretch(std::size_t bytes);

  // Counts one more line; false when it is new and does not fit (nothing is
  // added then). The line holds no code 0 (the line rules drop them).
  bool Add(files::SlackText line) {
    const std::uint64_t key = scan::OrderKeyReadingPast(line, false);
    if (!counting_) return Append(line, key, 0);
    return Count(line, key);
  }

  bool empty() const { return size_ == 0; }

  // Hands each distinct line to `deal` in ascending order, as its record
  // and as its text (each followed by kSlack readable bytes), with the
  // number of times it came; then empties the stretch.
  template <typename Deal>
  void DealInOrder(Deal&& deal) {
    Sort();
    for (std::size_t i = 0; i < size_; ++i) {
      // The records lie scattered over the stretch.
      if (i + kFetchAhead < size_) scan::FetchSoon(bytes_.get() + entries_[i + kFetchAhead].offset);
      const char* record = bytes_.get() + entries_[i].offset;
      const std::string_view text = RecordLine(record);
      deal(files::SlackText::Promised({record, static_cast<std::size_t>(text.data() + text.size() - record)}),
           files::SlackText::Promised(text), entries_[i].count);
    }
    Clear();
  }

  // A line's entry: the first eight bytes of the line as a number (later
  // those from further on, while the sort needs them), where its record
  // lies, and how often it came.
  struct Entry {
    std::uint64_t key;
    std::uint32_t offset;
    std::uint32_t count;
  };

 private:
  // How many records ahead the dealing asks for.
  static constexpr std::size_t kFetchAhead = 16;
  // An entry and its room while the stretch is sorted.
  static constexpr std::size_t kEntryBytes = 2 * sizeof(Entry);

  bool Append(files::SlackText line, std::uint64_t key, std::size_t slot) {
    const std::size_t lengthBytes = line.size() < 0x80 ? 1 : kMaxLengthBytes;
    if (line.size() + lengthBytes + kEntryBytes > budget_ - Used()) return false;
    char* record = bytes_.get() + used_;
    const std::size_t n = PutRecordLength(record, line.size());
    files::CopyInBlock<16>(record + n, line.data(), line.size());
    if (counting_ && 2 * (size_ + 1) > slots_.size()) slot = Grow(line);
    entries_[size_] = Entry{key, static_cast<std::uint32_t>(used_), 1};
    used_ += n + line.size();
    ++size_;
    if (counting_) slots_[slot] = static_cast<std::uint32_t>(size_);
    ++lines_;
    return true;
  }

  bool Count(files::SlackText line, std::uint64_t key);
  // Twice the slots, the entries put in again; gives the free slot for
  // `line`, which is not among them.
  std::size_t Grow(std::string_view line);
  void Sort();
  void Clear();

  std::size_t Used() const { return used_ + size_ * kEntryBytes; }

  std::size_t budget_;
  std::size_t capacity_;         // entries at most
  std::unique_ptr<char[]> bytes_;  // the records, then kSlack bytes
  std::size_t used_ = 0;
  std::unique_ptr<Entry[]> entries_;
  std::unique_ptr<Entry[]> room_;  // where the sort moves entries
  std::size_t size_ = 0;
  bool counting_ = true;   // equal lines are looked up and counted
  std::size_t lines_ = 0;  // lines added since the stretch was last empty
  std::vector<std::uint32_t> slots_;  // an entry's number from 1; 0 free
};

}  // namespace lineforge::words::sorting
