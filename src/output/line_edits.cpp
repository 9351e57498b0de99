/*
 * Copies a text file line by line through one exchangeable edit. EditLines feeds an EditFrame with
 * pieces of lines, and the frame calls the edit's StartLine, Piece and EndLine in that order, then
 * writes the line end and any mark line. A line may arrive in several pieces, so the edits keep
 * counters and flags between calls. Text whose fate depends on what follows is held back, either
 * in the stretch shared through EditedLine or in LastCharacters, and later written or dropped.
 */
#include "output/line_edits.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "files/line_pieces.hpp"

namespace lineforge::output {

namespace {

constexpr char kBlank = ' ';
constexpr char kTab = '\t';

constexpr bool IsBlankOrTab(char c) { return c == kBlank || c == kTab; }

// The index of the last character of `text` that `skipped` does not take,
// or npos.
template <typename Skipped>
std::size_t LastOther(std::string_view text, Skipped&& skipped) {
  // Gives an index, not a length: "AB  " with blanks skipped gives 1, so callers keep the text up
  // to that index + 1.
  std::size_t end = text.size();
  while (end > 0 && skipped(text[end - 1])) --end;
  return end > 0 ? end - 1 : std::string_view::npos;
}

}  // namespace

// ---- Writing --------------------------------------------------------------

void WriteRun(files::TextWriter& copy, char character, std::uint64_t count) {
  std::array<char, 256> piece;
  // Just the part of the buffer that is needed gets filled, and the loop writes it repeatedly: 600
  // characters go out as 256, 256 and 88. A count of 0 writes nothing.
  const std::size_t filled = static_cast<std::size_t>(std::min<std::uint64_t>(count, piece.size()));
  std::memset(piece.data(), character, filled);
  while (count > 0) {
    const std::size_t now = static_cast<std::size_t>(std::min<std::uint64_t>(count, filled));
    copy.Write(std::string_view(piece.data(), now));
    count -= now;
  }
}

// Runs of codes that stay are written in one piece.
void EditedLine::WriteMapped(std::string_view text, const BlankMap& map) {
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<unsigned char>(text[i]);
    if (!map.Changes(code)) continue;
    // The unchanged run goes out before the blanks that replace the code, which keeps the order. A
    // code mapped to 0 blanks simply disappears between two runs.
    Write(text.substr(runStart, i - runStart));
    WriteRun(kBlank, map.BlanksFor(code));
    runStart = i + 1;
  }
  Write(text.substr(runStart));
}

// Passes on all but the last count_ characters seen so far. With count_ 3, "ABCDE" writes "AB" and
// holds "CDE"; a following "F" then writes "C" and leaves "DEF". Whatever is still held when the
// line ends is what the edit cuts off.
void LastCharacters::Text(std::string_view text, EditedLine& line) {
  if (count_ == 0) return line.Write(text);
  // The new text alone can fill the hold, so everything held before it is certain to stay and goes
  // out first.
  if (text.size() >= count_) {
    line.Write(held_);
    line.Write(text.substr(0, text.size() - count_));
    held_.assign(text.substr(text.size() - count_));
    return;
  }
  held_.append(text);
  HandOnExcess(line);
}

// The same rule as Text for a repeated character, given as a count so that a long run never has to
// be built in memory: at most count_ characters of it are stored.
void LastCharacters::Run(char character, std::uint64_t count, EditedLine& line) {
  if (count_ == 0) return line.WriteRun(character, count);
  if (count >= count_) {
    line.Write(held_);
    line.WriteRun(character, count - count_);
    held_.assign(count_, character);
    return;
  }
  held_.append(static_cast<std::size_t>(count), character);
  HandOnExcess(line);
}

void LastCharacters::HandOnExcess(EditedLine& line) {
  if (held_.size() <= count_) return;
  // The oldest characters stand at the front, so the excess leaves from there.
  const std::size_t excess = held_.size() - count_;
  line.Write(std::string_view(held_).substr(0, excess));
  held_.erase(0, excess);
}

// ---- Function 1 ---------------------------------------------------------

SpaceTrimEdit::SpaceTrimEdit(const LineManipulationOptions& options) {
  for (int code = 0; code < 32; ++code) {
    if (options.removeControlCodes) map_.WriteAsBlanks(static_cast<unsigned char>(code), 0);
  }
  // The tab, code 9, also lies in the range of the loop above, so its own rule is set after it.
  if (options.replaceTabsBySpace) map_.WriteAsBlanks(kTab, 1);
  if (options.replace255) map_.WriteAsBlanks(255, 1);
  // A code vanishes at the ends when it is a blank, becomes one or is
  // removed; so does a tab that stays, when tabs are trimmed too.
  const bool tabsTrimmed = !options.replaceTabsBySpace && options.trimTabs;
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<unsigned char>(code);
    // One lookup per character replaces the option tests in Piece. When control codes are removed,
    // for instance, a code 7 at either end does not shield the blanks beyond it from being
    // trimmed.
    trimmed_[c] = c == kBlank || (map_.Changes(c) && map_.BlanksFor(c) <= 1) || (tabsTrimmed && c == kTab);
  }
}

void SpaceTrimEdit::StartLine(EditedLine& /*line*/) { atStart_ = true; }

// What vanishes at the start is skipped; what may vanish at the end is held
// until a character that stays shows it does not.
void SpaceTrimEdit::Piece(std::string_view piece, EditedLine& line) {
  const auto trimmed = [this](char c) { return trimmed_[static_cast<unsigned char>(c)]; };
  if (atStart_) {
    std::size_t first = 0;
    while (first < piece.size() && trimmed(piece[first])) ++first;
    // The line has shown nothing but trimmed codes so far, so atStart_ stays set for the next
    // piece.
    if (first == piece.size()) return;
    piece.remove_prefix(first);
    atStart_ = false;
  }
  const std::size_t last = LastOther(piece, trimmed);
  // Inside a line such a piece may be a gap or the end, which a later piece or EndLine decides.
  if (last == std::string_view::npos) return line.held().Hold(piece);
  // The held gap comes before this piece and must be written first. The pieces "A " and " B "
  // write "A", then the held blank, then " B", and hold the last blank again.
  line.held().Release([&](std::string_view held) { line.WriteMapped(held, map_); });
  line.WriteMapped(piece.substr(0, last + 1), map_);
  line.held().Hold(piece.substr(last + 1));
}

bool SpaceTrimEdit::EndLine(EditedLine& line) {
  // What is still held proved to be the end of the line. A line of nothing but trimmed codes never
  // wrote anything and ends empty.
  line.held().Drop();
  return true;
}

// ---- Function 2 ---------------------------------------------------------

// Positions from 1 on, the first not after the last.
AreaCopyEdit::AreaCopyEdit(const LineManipulationOptions& options)
    : from_(static_cast<std::uint64_t>(std::max<std::int16_t>(std::min(options.copyFrom, options.copyTo), 1))),
      to_(static_cast<std::uint64_t>(std::max<std::int16_t>(std::max(options.copyFrom, options.copyTo), 1))) {}

// position_ counts the characters of the line in the pieces before the current one, which turns
// positions in the line into offsets in a piece.
void AreaCopyEdit::StartLine(EditedLine& /*line*/) { position_ = 0; }

void AreaCopyEdit::Piece(std::string_view piece, EditedLine& line) {
  // Positions from_ to to_ are the characters from_ - 1 to to_ - 1.
  const std::uint64_t begin = std::max(position_, from_ - 1);
  // The range is half open. For positions 3 to 5 and pieces of 4 characters, the first piece gives
  // 2 to 4, its last two characters, and the second gives 4 to 5, its first. Pieces outside the
  // area leave begin at or past end and write nothing.
  const std::uint64_t end = std::min(position_ + piece.size(), to_);
  if (begin < end) line.Write(piece.substr(static_cast<std::size_t>(begin - position_), static_cast<std::size_t>(end - begin)));
  position_ += piece.size();
}

bool AreaCopyEdit::EndLine(EditedLine& /*line*/) { return true; }

// ---- Function 3 ---------------------------------------------------------

PartDeleteEdit::PartDeleteEdit(const LineManipulationOptions& options)
    : options_(options),
      mark_(static_cast<char>(options.deleteMark)),
      last_(options.deleteMode == 4 ? static_cast<std::size_t>(std::max<std::int16_t>(options.deleteAtEnd, 0)) : 0) {
  // Positions from 1 on, the first not after the last.
  options_.deleteFrom = std::max<std::int16_t>(options_.deleteFrom, 1);
  options_.deleteTo = std::max<std::int16_t>(options_.deleteTo, 1);
  // Both ends are raised to 1 before they are swapped, so an entry of 5 and 0 deletes positions 1
  // to 5.
  if (options_.deleteTo < options_.deleteFrom) std::swap(options_.deleteFrom, options_.deleteTo);
}

void PartDeleteEdit::StartLine(EditedLine& /*line*/) {
  marksSeen_ = 0;
  position_ = 0;
  last_.Clear();
}

void PartDeleteEdit::Piece(std::string_view piece, EditedLine& line) {
  // Modes 1 and 2 look for the mark, mode 3 counts positions and mode 4 keeps back the last
  // characters. Any other mode copies the line unchanged.
  switch (options_.deleteMode) {
    case 1: {
      // Until the mark, the line may stay as it is: it is held.
      if (marksSeen_ > 0) return line.Write(piece);
      const auto at = piece.find(mark_);
      if (at == std::string_view::npos) return line.held().Hold(piece);
      // The first mark settles that everything before it goes, and the mark with it: "AB:C"
      // becomes "C". From then on the pieces pass straight through.
      line.held().Drop();
      marksSeen_ = 1;
      return line.Write(piece.substr(at + 1));
    }
    case 2:
      // Before the first mark written, to the second dropped, after it written.
      while (!piece.empty()) {
        if (marksSeen_ == 2) return line.Write(piece);
        const auto at = piece.find(mark_);
        // Without a mark in the piece, substr takes all of it. "A*B*C" becomes "AC", both marks
        // being dropped; with a single mark, the rest of the line after it is lost.
        if (marksSeen_ == 0) line.Write(piece.substr(0, at));
        if (at == std::string_view::npos) return;
        ++marksSeen_;
        piece.remove_prefix(at + 1);
      }
      return;
    case 3: {
      // Positions deleteFrom to deleteTo are the characters deleteFrom - 1
      // to deleteTo - 1.
      const auto from = static_cast<std::uint64_t>(options_.deleteFrom - 1);
      const auto to = static_cast<std::uint64_t>(options_.deleteTo);
      const std::uint64_t end = position_ + piece.size();
      // Deleting positions 2 to 3 gives from 1 and to 3: of "ABCDE" this writes "A" and the next
      // step "DE". The two tests are separate because one piece can reach over both edges, or lie
      // wholly inside the area and write nothing.
      if (position_ < from) line.Write(piece.substr(0, static_cast<std::size_t>(std::min(end, from) - position_)));
      if (end > to) line.Write(piece.substr(static_cast<std::size_t>(std::max(position_, to) - position_)));
      position_ = end;
      return;
    }
    case 4:
      return last_.Text(piece, line);
    default:
      return line.Write(piece);
  }
}

bool PartDeleteEdit::EndLine(EditedLine& line) {
  // No mark was found in mode 1, so the line held so far is written whole.
  if (options_.deleteMode == 1 && marksSeen_ == 0) {
    line.held().Release([&](std::string_view held) { line.Write(held); });
  }
  // In mode 4 this is the deletion itself: the characters still held are never written.
  last_.Clear();
  return true;
}

// ---- Function 4 ---------------------------------------------------------

void TextInsertEdit::StartLine(EditedLine& /*line*/) {
  length_ = 0;
  inserted_ = false;
}

void TextInsertEdit::Piece(std::string_view piece, EditedLine& line) {
  const std::string_view insert = options_.insertText;
  // Entries outside 1 to 999 are drawn to the nearest end. Position 1 means the start of the line
  // and 999 its end, however long the line is; values between are true positions.
  const auto position = static_cast<std::uint64_t>(std::clamp<std::int16_t>(options_.insertPosition, 1, 999));
  // No character has been counted yet, so this is the start of the line's text. Whether an empty
  // line gets the text is left to EndLine.
  if (position == 1 && length_ == 0) line.Write(insert);
  // Inside: the text begins at the position, once the line has the
  // characters before it.
  if (position != 1 && position != 999 && !inserted_ && length_ + piece.size() >= position - 1) {
    // This cannot go below zero: an earlier piece that reached position - 1 characters would
    // already have set inserted_. For position 4, "ABCDE" is split into "ABC" and "DE"; a piece
    // that ends exactly there gets the text after it.
    const auto before = static_cast<std::size_t>(position - 1 - length_);
    line.Write(piece.substr(0, before));
    line.Write(insert);
    line.Write(piece.substr(before));
    inserted_ = true;
  } else {
    line.Write(piece);
  }
  length_ += piece.size();
}

bool TextInsertEdit::EndLine(EditedLine& line) {
  const std::string_view insert = options_.insertText;
  const auto position = static_cast<std::uint64_t>(std::clamp<std::int16_t>(options_.insertPosition, 1, 999));
  if (position == 1 || position == 999) {
    // The option for empty lines counts just for positions 1 and 999. For the positions between,
    // an empty line is treated below as a short one.
    if (length_ == 0 && options_.insertIntoEmptyLines) line.Write(insert);
    if (length_ > 0 && position == 999) line.Write(insert);
    return true;
  }
  if (inserted_) return true;
  // The line ends before the position.
  const std::uint64_t missing = position - 1 - length_;
  // Filling takes precedence over skipping. With neither option, the text is joined directly to
  // the end of the short line.
  if (!options_.fillWithSpaces && options_.skipShortLines) return true;
  if (options_.fillWithSpaces) line.WriteRun(kBlank, missing);
  line.Write(insert);
  return true;
}

// ---- Function 5 ---------------------------------------------------------

ComplexEdit::ComplexEdit(const LineManipulationOptions& options)
    : options_(options), cutEnd_(static_cast<std::size_t>(std::max<std::int16_t>(options.cutEnd, 0))) {
  // Negative entries become 0 here because these counts are later cast to unsigned 64-bit values,
  // where -1 would turn into an enormous run or cut.
  options_.spacesPerTab = std::max<std::int16_t>(options_.spacesPerTab, 0);
  options_.maxLeadingSpaces = std::max<std::int16_t>(options_.maxLeadingSpaces, 0);
  options_.cutStart = std::max<std::int16_t>(options_.cutStart, 0);
  options_.addStart = std::max<std::int16_t>(options_.addStart, 0);
  options_.addEnd = std::max<std::int16_t>(options_.addEnd, 0);
  // The trims after the widening belong to it.
  options_.trimLeadingAfterTabs = options_.trimLeadingAfterTabs && options_.replaceTabs;
  options_.trimTrailingAfterTabs = options_.trimTrailingAfterTabs && options_.replaceTabs;
}

// The numbered steps below form a chain: each takes text, or a count of blanks, and hands what is
// left to the next. Every step keeps its own state across pieces, so all of it must be reset here,
// or one line's blanks and cuts would run into the next.
void ComplexEdit::StartLine(EditedLine& line) {
  leading_ = true;
  trailingBlanks_.Clear();
  mostLeadingLeft_ = static_cast<std::uint64_t>(options_.maxLeadingSpaces);
  leadingAfterTabs_ = true;
  trailingAfterTabs_.Clear();
  cutStartLeft_ = static_cast<std::uint64_t>(options_.cutStart);
  cutEnd_.Clear();
  // The added blanks go straight to the line, past the chain, so neither the trims nor the cut at
  // the start can take them away.
  line.WriteRun(kBlank, static_cast<std::uint64_t>(options_.addStart));
}

// 1. All leading blanks.
void ComplexEdit::Piece(std::string_view piece, EditedLine& line) {
  if (options_.removeAllLeadingSpaces && leading_) {
    const auto first = piece.find_first_not_of(kBlank);
    // leading_ stays set, as the next piece may go on with blanks.
    if (first == std::string_view::npos) return;
    piece.remove_prefix(first);
    leading_ = false;
  }
  Trailing(piece, line);
}

// 2. Trailing blanks (a count), or blanks and tabs (a held stretch).
void ComplexEdit::Trailing(std::string_view text, EditedLine& line) {
  switch (options_.trailingMode) {
    case TrailingMode::kNone:
      return MostLeading(text, line);
    case TrailingMode::kBlanks: {
      // Blanks that might be the end are kept as a number. If more text follows, they return
      // through the first function as a count, otherwise EndLine clears them.
      return trailingBlanks_.Text(
          text, [&](std::uint64_t blanks) { MostLeadingBlanks(blanks, line); },
          [&](std::string_view kept) { MostLeading(kept, line); });
    }
    case TrailingMode::kBlanksAndTabs: {
      const auto last = LastOther(text, IsBlankOrTab);
      if (last == std::string_view::npos) return line.held().Hold(text);
      // A character that stays proves the held stretch to be inside the line, so it passes on
      // through the later steps before this text does.
      line.held().Release([&](std::string_view held) { MostLeading(held, line); });
      MostLeading(text.substr(0, last + 1), line);
      line.held().Hold(text.substr(last + 1));
      return;
    }
  }
}

// 3. At most so many leading blanks, up to the first other character.
void ComplexEdit::MostLeading(std::string_view text, EditedLine& line) {
  if (mostLeadingLeft_ > 0) {
    std::size_t i = 0;
    while (i < text.size() && i < mostLeadingLeft_ && text[i] == kBlank) ++i;
    // Any remaining character ends the allowance, even an unused part of it. With a limit of 4,
    // the pieces "  " and "   A" use 2 and 2, and " A" goes on; with a limit of 9, the "A" would
    // set it to 0 just the same.
    mostLeadingLeft_ = i < text.size() ? 0 : mostLeadingLeft_ - i;
    text.remove_prefix(i);
  }
  Widen(text, line);
}

void ComplexEdit::MostLeadingBlanks(std::uint64_t count, EditedLine& line) {
  const std::uint64_t taken = std::min(count, mostLeadingLeft_);
  // Blanks left over mean that the allowance is used up. With 3 left, a count of 5 passes on 2; a
  // count of 2 passes on none and leaves 1.
  mostLeadingLeft_ = count > taken ? 0 : mostLeadingLeft_ - taken;
  WidenedBlanks(count - taken, line);
}

// 4. Every tab as so many blanks (none: removed).
void ComplexEdit::Widen(std::string_view text, EditedLine& line) {
  if (!options_.replaceTabs) return Widened(text, line);
  for (;;) {
    const auto* tab = static_cast<const char*>(std::memchr(text.data(), kTab, text.size()));
    if (tab == nullptr) return Widened(text, line);
    const auto at = static_cast<std::size_t>(tab - text.data());
    // The text before the tab goes first, then its blanks, so the order of the line is kept: with
    // 4 blanks per tab, "A", a count of 4 and "B" reach the next step. The count saves building a
    // string of blanks.
    Widened(text.substr(0, at), line);
    WidenedBlanks(static_cast<std::uint64_t>(options_.spacesPerTab), line);
    text.remove_prefix(at + 1);
  }
}

// ... then the blanks at the start, and those at the end (a count).
void ComplexEdit::Widened(std::string_view text, EditedLine& line) {
  if (text.empty()) return;
  if (options_.trimLeadingAfterTabs && leadingAfterTabs_) {
    const auto first = text.find_first_not_of(kBlank);
    // Blanks from the text and from widened tabs count alike as leading ones, until the first
    // other character clears the flag.
    if (first == std::string_view::npos) return;
    text.remove_prefix(first);
    leadingAfterTabs_ = false;
  }
  if (!options_.trimTrailingAfterTabs) return CutStart(text, line);
  trailingAfterTabs_.Text(
      text, [&](std::uint64_t blanks) { CutStartBlanks(blanks, line); },
      [&](std::string_view kept) { CutStart(kept, line); });
}

// The counterpart of Widened for blanks that come as a number. Both must apply the same two trims,
// since one run of blanks can arrive partly as text and partly as a count.
void ComplexEdit::WidenedBlanks(std::uint64_t count, EditedLine& line) {
  if (count == 0) return;
  if (options_.trimLeadingAfterTabs && leadingAfterTabs_) return;
  // Nothing is passed on yet: the blanks are added to the count and come out when the next kept
  // text shows they are inside the line.
  if (options_.trimTrailingAfterTabs) return trailingAfterTabs_.Blanks(count);
  CutStartBlanks(count, line);
}

// 5. The first characters; 6. the last ones, held back.
void ComplexEdit::CutStart(std::string_view text, EditedLine& line) {
  // The cut may span several pieces: with 5 to cut, a first piece of 3 characters vanishes whole
  // and the next loses 2. It counts characters after the trims and the widening of tabs, not those
  // of the ORIGINAL.
  const auto cut = static_cast<std::size_t>(std::min<std::uint64_t>(cutStartLeft_, text.size()));
  cutStartLeft_ -= cut;
  text.remove_prefix(cut);
  if (!text.empty()) cutEnd_.Text(text, line);
}

void ComplexEdit::CutStartBlanks(std::uint64_t count, EditedLine& line) {
  const std::uint64_t cut = std::min(cutStartLeft_, count);
  // Blanks use up the same allowance as text: with 3 left to cut, a count of 5 sends 2 on.
  cutStartLeft_ -= cut;
  if (count > cut) cutEnd_.Run(kBlank, count - cut, line);
}

// 7. Blanks at the end; what was held back at the end goes.
bool ComplexEdit::EndLine(EditedLine& line) {
  // Each step that held something back throws it away here, which is how trailing blanks and the
  // last characters are removed. The blanks added afterwards bypass those steps and so stay.
  trailingBlanks_.Clear();
  line.held().Drop();
  trailingAfterTabs_.Clear();
  cutEnd_.Clear();
  line.WriteRun(kBlank, static_cast<std::uint64_t>(options_.addEnd));
  return true;
}

// ---- The copy -----------------------------------------------------------

namespace {

// Decides by the edited line that has just completed the interval, not by the lines before it.
// Other letters than these three always ask for the mark line.
bool MarkLineWanted(char condition, const EditedLine& line) {
  switch (condition) {
    case 'E':
      return line.Empty();
    case 'N':
      return !line.Empty();
    case 'Z':
      return line.StartsWithDigit();
    default:
      return true;
  }
}

// The lines of the ORIGINAL through the edit, with the writing rule and the
// mark lines.
class EditFrame {
 public:
  // line_ is built from held_, so held_ has to be declared before it among the members.
  EditFrame(files::ByteReader& original, files::TextWriter& copy, LineEdit& edit,
            const LineManipulationOptions& options, std::size_t chunkSize)
      : copy_(copy),
        edit_(edit),
        options_(options),
        held_(original, chunkSize),
        line_(copy, held_),
        markLine_(1, static_cast<char>(options.markLineCode)) {}

  // The reading loop announces its chunks here, and they are handed to the held stretch together
  // with their offset in the file, so that the stretch can work from the input instead of from
  // copies.
  void Chunk(std::string_view bytes, std::uint64_t offset) { held_.Chunk(bytes, offset); }
  void ChunkDone() { held_.ChunkDone(); }

  void StartLine() {
    ++lines_;
    line_.Start();
    edit_.StartLine(line_);
  }
  void Piece(std::string_view piece) { edit_.Piece(piece, line_); }
  void EndLine() {
    // A refused line gets no line end and no mark line. Done then reports the stop, and Result
    // carries it to the caller, with the refused line included in the count.
    if (!edit_.EndLine(line_)) {
      stopped_ = true;
      return;
    }
    // An edit may end a line without settling its held text, so the frame clears it before the
    // next line begins.
    held_.Drop();
    const int interval = options_.markLineInterval;
    // A line counts by what the edit left of it, so one emptied by trimming is left out too unless
    // empty lines are copied. A line left out does not advance the interval.
    if (!line_.Empty() || options_.copyEmptyLines) {
      copy_.Write("\r\n");
      if (interval > 0) ++writtenSinceMark_;
    }
    if (interval > 0 && writtenSinceMark_ == interval) {
      if (MarkLineWanted(options_.markLineCondition, line_)) copy_.WriteLine(markLine_);
      writtenSinceMark_ = 0;
    }
  }
  bool Done() const { return stopped_; }

  EditedCopy Result() const { return {lines_, stopped_}; }

 private:
  files::TextWriter& copy_;
  LineEdit& edit_;
  const LineManipulationOptions& options_;
  files::HeldStretch held_;
  EditedLine line_;
  const std::string markLine_;
  int writtenSinceMark_ = 0;
  std::int32_t lines_ = 0;
  bool stopped_ = false;
};

}  // namespace

// The edit keeps its state after the call, so a caller can still ask it for what it gathered, such
// as the layout of a FieldMarkEdit.
EditedCopy EditLines(files::ByteReader& original, files::TextWriter& copy, LineEdit& edit,
                     const LineManipulationOptions& options, const files::LineProgress& progress,
                     std::size_t chunkSize) {
  EditFrame frame(original, copy, edit, options, chunkSize);
  files::ForEachLinePiece(original, chunkSize, progress, frame);
  return frame.Result();
}

void AddToCopy(files::TextWriter& copy, const CopyAdditions& additions) {
  // The last line has to precede the end-of-file signs, because a reader that stops at such a sign
  // would not see it.
  if (additions.lastLine) copy.WriteLine(*additions.lastLine);
  // A negative number of signs is taken as none; cast unchanged, it would become a huge count.
  WriteRun(copy, '\x1A', static_cast<std::uint64_t>(std::max(additions.endSigns, 0)));
}

}  // namespace lineforge::output
