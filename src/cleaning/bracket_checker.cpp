// The bracket checker's reading of a file; its screens are in
// bracket_checker_dialogue.cpp.

#include "cleaning/bracket_checker.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "files/line_pieces.hpp"
#include "platform/scan/block_marks.hpp"

namespace lineforge::cleaning {

namespace {

// The open brackets, innermost last. A file may open brackets without end,
// so each takes two bits: its number among the (at most four) opening marks.
class OpenBrackets {
 public:
  // The marks get their numbers in this order: "(" 0, "[" 1, "{" 2 and the user's opening mark 3.
  // A code that was not added here also reads as 0 in numbers_, so pushing one would store it as
  // "(".
  explicit OpenBrackets(const UserMarks& marks) {
    for (const unsigned char mark : {'(', '[', '{'}) Add(mark);
    if (marks.inUse) Add(marks.opening);
  }

  bool Empty() const { return size_ == 0; }
  std::int64_t Size() const { return size_; }
  // The bracket last opened; none (0) when the stack is empty: like the
  // blank at its bottom, that never matches a bracket.
  unsigned char Top() const { return size_ == 0 ? 0 : marks_[At(size_ - 1)]; }

  // Bracket n lies in word n / 32, at bits 2 * (n % 32) and the one above. With size_ 33, the next
  // bracket goes to word 1 with shift 2. Words are added when first reached and stay after pops.
  void Push(unsigned char mark) {
    const std::size_t word = static_cast<std::size_t>(size_ / kPerWord);
    if (word == words_.size()) words_.push_back(0);
    const auto shift = static_cast<unsigned>(size_ % kPerWord) * 2;
    // The two bits are cleared first because they may still hold a popped bracket. After a popped
    // "{" (2), a "[" (1) merely or-ed in would read as 3.
    words_[word] = (words_[word] & ~(std::uint64_t{3} << shift)) | std::uint64_t{numbers_[mark]} << shift;
    ++size_;
  }
  // The stack must not be empty. Handle pops only after Top() has equalled the opening mark, which
  // with a mark other than 0 means that something is open.
  void Pop() { --size_; }

  // The last (innermost) `count` open brackets, outermost first.
  std::string Last(std::size_t count) const {
    std::string marks;
    // With 100 brackets open and a count of 80, this starts at index 20; with fewer than 80 open,
    // it starts at 0.
    const std::int64_t from = size_ > static_cast<std::int64_t>(count) ? size_ - static_cast<std::int64_t>(count) : 0;
    for (std::int64_t i = from; i < size_; ++i) marks.push_back(static_cast<char>(marks_[At(i)]));
    return marks;
  }

 private:
  static constexpr std::int64_t kPerWord = 32;

  // A mark already known keeps its first number, so a user's opening mark "(" takes no fourth
  // place. The numbers must stay within 0 to 3, since two bits hold them.
  void Add(unsigned char mark) {
    for (std::size_t i = 0; i < markCount_; ++i) {
      if (marks_[i] == mark) return;
    }
    numbers_[mark] = static_cast<std::uint8_t>(markCount_);
    marks_[markCount_++] = mark;
  }
  std::size_t At(std::int64_t i) const {
    // The shift binds tighter than the "&", so the bracket's bits come down to the bottom before
    // the mask cuts off those above it. The result is 0 to 3, within marks_.
    return static_cast<std::size_t>(words_[static_cast<std::size_t>(i / kPerWord)] >> (static_cast<unsigned>(i % kPerWord) * 2) & 3);
  }

  std::array<unsigned char, 4> marks_{};
  std::size_t markCount_ = 0;
  std::array<std::uint8_t, 256> numbers_{};
  std::vector<std::uint64_t> words_;
  std::int64_t size_ = 0;
};

// The last kShownBrackets of a list of brackets, in a ring.
class LastBrackets {
 public:
  // The slot is the running count modulo 80, so the 81st bracket overwrites the first. count_
  // itself never wraps, because the report needs the full number.
  void Add(unsigned char mark) {
    ring_[static_cast<std::size_t>(count_ % static_cast<std::int64_t>(kShownBrackets))] = static_cast<char>(mark);
    ++count_;
  }
  BracketList List() const {
    BracketList list{count_, {}};
    const std::int64_t shown = std::min<std::int64_t>(count_, kShownBrackets);
    // After 85 brackets, i runs from 5 to 84: slots 5 to 79, then 0 to 4, which gives the oldest
    // one kept first.
    for (std::int64_t i = count_ - shown; i < count_; ++i) {
      list.last.push_back(ring_[static_cast<std::size_t>(i % static_cast<std::int64_t>(kShownBrackets))]);
    }
    return list;
  }

 private:
  std::array<char, kShownBrackets> ring_{};
  std::int64_t count_ = 0;
};

// Whatever is neither ")" nor "]" gives "{", so this may be asked only about the three closing
// brackets, as Handle does.
constexpr unsigned char OpeningOf(unsigned char closing) {
  return closing == ')' ? '(' : closing == ']' ? '[' : '{';
}

// The length of the line being read and its first and last kShownLine
// characters. A piece is looked at only when it is about to go: when the
// next piece comes or its chunk is read over.
class LineEnds {
 public:
  void StartLine() {
    length_ = 0;
    head_.clear();
    tail_.clear();
    view_ = {};
  }
  void Piece(std::string_view piece) {
    Keep();
    view_ = piece;
    length_ += static_cast<std::int64_t>(piece.size());
  }
  void ChunkDone() { Keep(); }

  // The line so far.
  void Describe(BracketCheck& check) {
    Keep();
    check.lineLength = length_;
    check.lineStart = head_;
    check.lineEnd = tail_;
  }

 private:
  void Keep() {
    if (view_.empty()) return;
    if (head_.size() < kShownLine) head_.append(view_.substr(0, kShownLine - head_.size()));
    if (view_.size() >= kShownLine) {
      tail_.assign(view_.substr(view_.size() - kShownLine));
    } else {
      tail_.append(view_);
      if (tail_.size() > kShownLine) tail_.erase(0, tail_.size() - kShownLine);
    }
    view_ = {};
  }

  std::int64_t length_ = 0;
  std::string head_;
  std::string tail_;
  std::string_view view_;  // the line's latest piece, not yet in head_ and tail_
};

// The rules for one bracket after another, line by line, as the lines come
// in pieces (files::ForEachLinePiece). Reading the file a second time with
// a depth to watch, it notes the last bracket opened at that depth: at the
// end, that is the innermost one still open. A bracket is described by its
// whole line, so the description is finished when the line ends.
class Checker {
 public:
  // The default depth of -1 never equals the size of the stack, so a first reading records no
  // place in watched_.
  Checker(const UserMarks& marks, std::int64_t watchedDepth = -1)
      : marks_(marks), open_(marks), watchedDepth_(watchedDepth) {
    std::array<bool, 256> marked{};
    for (const unsigned char c : {'(', ')', '[', ']', '{', '}'}) marked[c] = true;
    if (marks.inUse) marked[marks.opening] = marked[marks.closing] = true;
    brackets_ = scan::ByteSet(marked);
  }

  void StartLine() {
    ++line_;
    position_ = 0;
    ends_.StartLine();
  }
  void Piece(std::string_view piece) {
    static_assert(files::kSlack >= scan::kFindSlack);
    ends_.Piece(piece);
    // After the first wrong bracket the rest of its line is only measured.
    if (!wrong_) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
      for (std::size_t at = scan::FindInSet(brackets_, bytes, 0, piece.size()); at < piece.size();
           at = scan::FindInSet(brackets_, bytes, at + 1, piece.size())) {
        if (!Handle(bytes[at], at)) {
          wrong_ = true;
          Note(bytes[at], at, check_);
          check_.lastOpen = open_.Top();
          break;
        }
      }
    }
    position_ += static_cast<std::int64_t>(piece.size());
  }
  void EndLine() {
    if (watchedInLine_) ends_.Describe(watched_);
    watchedInLine_ = false;
    if (wrong_) ends_.Describe(check_);
  }
  void ChunkDone() { ends_.ChunkDone(); }
  // The first wrong bracket ends the reading with its line.
  bool Done() const { return wrong_; }

  void Finish(BracketCheck& check) const {
    check = check_;
    check.accepted = accepted_.List();
    if (wrong_) {
      check.outcome = BracketCheck::Outcome::kWrong;
    } else if (!open_.Empty()) {
      check.outcome = BracketCheck::Outcome::kStillOpen;
      check.open = {open_.Size(), open_.Last(kShownBrackets)};
    }
  }

  const BracketCheck& Watched() const { return watched_; }

 private:
  // False for a wrong bracket, the stack as it met it; `at` is its place in
  // the piece.
  bool Handle(unsigned char g, std::size_t at) {
    switch (g) {
      case ')':
      case ']':
      case '}':
        if (open_.Top() != OpeningOf(g)) return false;
        open_.Pop();
        accepted_.Add(g);
        break;
      case '(':
      case '[':
      case '{':
        Open(g, at);
        accepted_.Add(g);
        break;
      default:
        break;
    }
    if (!marks_.inUse) return true;
    if (marks_.opening == marks_.closing) {
      if (g != marks_.opening) return true;
      if (open_.Top() == g) {
        open_.Pop();
      } else {
        Open(g, at);
      }
      accepted_.Add(g);
    } else if (g == marks_.opening) {
      Open(g, at);
      accepted_.Add(g);
    } else if (g == marks_.closing) {
      if (open_.Top() != marks_.opening) return false;
      open_.Pop();
      accepted_.Add(g);
    }
    return true;
  }

  void Open(unsigned char g, std::size_t at) {
    open_.Push(g);
    if (open_.Size() == watchedDepth_) {
      Note(g, at, watched_);
      watchedInLine_ = true;
    }
  }

  // The bracket `g` at `at` of the piece: its line and position; the rest
  // of the description follows at the line's end.
  void Note(unsigned char g, std::size_t at, BracketCheck& check) const {
    check.bracket = g;
    check.line = line_;
    check.position = position_ + static_cast<std::int64_t>(at) + 1;
  }

  const UserMarks& marks_;
  OpenBrackets open_;
  LastBrackets accepted_;
  scan::ByteSet brackets_;  // and the user's marks
  std::int64_t line_ = 0;
  std::int64_t position_ = 0;  // of the piece's first character in its line, from 0
  LineEnds ends_;
  bool wrong_ = false;
  BracketCheck check_;
  std::int64_t watchedDepth_;
  bool watchedInLine_ = false;
  BracketCheck watched_;
};

}  // namespace

BracketCheck CheckBrackets(files::ByteReader& text, const UserMarks& marks, const files::LineProgress& progress,
                           std::size_t chunkSize) {
  Checker checker(marks);
  files::ForEachLinePiece(text, chunkSize, progress, checker);
  BracketCheck check;
  checker.Finish(check);
  return check;
}

void LocateInnermostOpen(files::ByteReader& again, const UserMarks& marks, BracketCheck& check,
                         std::size_t chunkSize) {
  Checker checker(marks, check.open.count);
  files::ForEachLinePiece(again, chunkSize, {}, checker);
  const BracketCheck& watched = checker.Watched();
  check.line = watched.line;
  check.position = watched.position;
  check.bracket = watched.bracket;
  check.lineLength = watched.lineLength;
  check.lineStart = watched.lineStart;
  check.lineEnd = watched.lineEnd;
}

BracketCheck CheckAndLocate(files::ByteReader& text, const ReadAgain& again, const UserMarks& marks,
                            const files::LineProgress& progress) {
  BracketCheck check = CheckBrackets(text, marks, progress);
  if (check.outcome == BracketCheck::Outcome::kStillOpen) LocateInnermostOpen(again(), marks, check);
  return check;
}

BracketCheck CheckBracketsOfFile(const platform::FileName& name, const UserMarks& marks,
                                 const files::LineProgress& progress) {
  using Mode = platform::FileHandle::Mode;
  files::ByteReader text(platform::FileHandle::Open(name, Mode::kRead));
  std::optional<files::ByteReader> again;
  BracketCheck check = CheckAndLocate(
      text,
      [&]() -> files::ByteReader& {
        // The brackets counted in the first pass are looked for in the file it read.
        const std::optional<platform::FileSnapshot> firstRead = text.Opened();
        text.Close();
        again.emplace(platform::FileHandle::Open(name, Mode::kRead));
        if (firstRead) again->RequireSameFile(*firstRead);
        return *again;
      },
      marks, progress);
  if (again) {
    again->Close();
  } else {
    text.Close();
  }
  return check;
}

}  // namespace lineforge::cleaning
