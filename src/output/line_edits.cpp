/*
 * Turns each line read into at most a few parts, which are views of text and counted runs of
 * blanks, and writes those parts to the copy without building the edited line in memory. EditLines
 * drives the work: for each line it has the chosen LineEdit refill one shared LineParts, writes
 * that with CR LF, and then decides whether a mark line is due. The parts point into the reader's
 * line, the edit's own options and its BlankMap, so they must be written before the next line is
 * read and while the edit still exists.
 */
#include "output/line_edits.hpp"

#include <algorithm>
#include <cstring>

namespace lineforge::output {

namespace {

constexpr char kBlank = ' ';
constexpr char kTab = '\t';

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view WithoutLeading(std::string_view text, char c) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == c) ++i;
  return text.substr(i);
}

std::string_view WithoutTrailing(std::string_view text, char c) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == c) --end;
  return text.substr(0, end);
}

constexpr bool IsBlankOrTab(char c) { return c == kBlank || c == kTab; }

std::string_view WithoutLeadingBlanksAndTabs(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlankOrTab(text[i])) ++i;
  return text.substr(i);
}

std::string_view WithoutTrailingBlanksAndTabs(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlankOrTab(text[end - 1])) --end;
  return text.substr(0, end);
}

// A text through its map: runs of codes that stay are written in one piece.
void WriteMapped(files::TextWriter& copy, std::string_view text, const BlankMap& map) {
  // runStart is the first code not yet written. With tabs mapped to 2 blanks, "ab\tc" is written
  // as "ab", 2 blanks and "c"; a code mapped to 0 blanks just splits the text in two.
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<unsigned char>(text[i]);
    if (!map.Changes(code)) continue;
    copy.Write(text.substr(runStart, i - runStart));
    WriteRun(copy, kBlank, map.BlanksFor(code));
    runStart = i + 1;
  }
  copy.Write(text.substr(runStart));
}

}  // namespace

// ---- The parts of a line ------------------------------------------------

void WriteRun(files::TextWriter& copy, char character, std::uint64_t count) {
  std::array<char, 256> piece;
  // Only as much of the piece is filled as will be used. A count of 300 fills all 256 and writes
  // 256, then 44; a count of 0 fills nothing and skips the loop.
  const std::size_t filled = static_cast<std::size_t>(std::min<std::uint64_t>(count, piece.size()));
  std::memset(piece.data(), character, filled);
  while (count > 0) {
    const std::size_t now = static_cast<std::size_t>(std::min<std::uint64_t>(count, filled));
    copy.Write(std::string_view(piece.data(), now));
    count -= now;
  }
}

// The first part alone decides, because LineParts never stores an empty one; that is also why
// text[0] may be read without a check.
bool LineParts::StartsWithDigit() const {
  if (count_ == 0) return false;
  const Part& first = parts_[0];
  if (first.count != 0) return IsDigit(first.character);
  const char c = first.text[0];
  return IsDigit(c) && (first.map == nullptr || !first.map->Changes(static_cast<unsigned char>(c)));
}

void LineParts::WriteTo(files::TextWriter& copy) const {
  for (std::size_t i = 0; i < count_; ++i) {
    const Part& part = parts_[i];
    if (part.count != 0) {
      WriteRun(copy, part.character, part.count);
    } else if (part.map != nullptr) {
      WriteMapped(copy, part.text, *part.map);
    } else {
      copy.Write(part.text);
    }
  }
}

// ---- Function 1 ---------------------------------------------------------

SpaceTrimEdit::SpaceTrimEdit(const LineManipulationOptions& options) {
  for (int code = 0; code < 32; ++code) {
    if (options.removeControlCodes) map_.WriteAsBlanks(static_cast<unsigned char>(code), 0);
  }
  // This must follow the loop above, because the tab (code 9) is one of the codes 0 to 31: with
  // both options on it becomes one blank instead of disappearing. If tabs are not replaced but
  // control codes are removed, it stays at 0 blanks and vanishes throughout the line.
  if (options.replaceTabsBySpace) map_.WriteAsBlanks(kTab, 1);
  if (options.replace255) map_.WriteAsBlanks(255, 1);
  // A code vanishes at the ends when it is a blank, becomes one or is
  // removed; so does a tab that stays, when tabs are trimmed too.
  const bool tabsTrimmed = !options.replaceTabsBySpace && options.trimTabs;
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<unsigned char>(code);
    trimmed_[c] = c == kBlank || (map_.Changes(c) && map_.BlanksFor(c) <= 1) || (tabsTrimmed && c == kTab);
  }
}

bool SpaceTrimEdit::Edit(files::SlackText line, LineParts& result) {
  result.Clear();
  const std::string_view text = line;
  std::size_t first = 0;
  std::size_t end = text.size();
  while (first < end && trimmed_[static_cast<unsigned char>(text[first])]) ++first;
  while (end > first && trimmed_[static_cast<unsigned char>(text[end - 1])]) --end;
  // The ends are trimmed on the codes as read, but the map is applied only on writing. With tabs
  // replaced, "\t a\tb " is cut to "a\tb" here and written as "a b". A line made only of trimmed
  // codes gives no part and so counts as empty.
  result.AddText(text.substr(first, end - first), &map_);
  return true;
}

// ---- Function 2 ---------------------------------------------------------

bool AreaCopyEdit::Edit(files::SlackText line, LineParts& result) {
  result.Clear();
  const std::string_view text = line;
  // Positions count from 1, so from_ must be at least 1 and to_ not below it. For 5 to 8, a line
  // of 6 characters gives its characters 5 and 6, since substr stops at the end; a line of 4
  // becomes empty.
  if (text.size() >= from_) result.AddText(text.substr(from_ - 1, to_ - from_ + 1));
  return true;
}

// ---- Function 3 ---------------------------------------------------------

bool PartDeleteEdit::Edit(files::SlackText line, LineParts& result) {
  result.Clear();
  const std::string_view text = line;
  // The code is made a plain char so that marks above 127 compare equal to the characters of the
  // line, whether or not char is signed.
  const auto mark = static_cast<char>(options_.deleteMark);
  switch (options_.deleteMode) {
    case 1: {
      const auto at = text.find(mark);
      // The mark goes along with the text before it: with ":" as the mark, "10:abc" becomes "abc".
      result.AddText(at == std::string_view::npos ? text : text.substr(at + 1));
      break;
    }
    case 2: {
      const auto first = text.find(mark);
      if (first == std::string_view::npos) {
        result.AddText(text);
        break;
      }
      result.AddText(text.substr(0, first));
      // Both marks are deleted with what lies between them, so "a|b|c" becomes "ac". Without a
      // second mark the rest goes too, and "a|b" becomes "a".
      const auto second = text.find(mark, first + 1);
      if (second != std::string_view::npos) result.AddText(text.substr(second + 1));
      break;
    }
    case 3: {
      const auto from = static_cast<std::size_t>(options_.deleteFrom);
      const auto to = static_cast<std::size_t>(options_.deleteTo);
      if (text.size() < from) {
        result.AddText(text);
        break;
      }
      // Positions 3 to 5 of "abcdefg" leave "ab" and "fg". A line that ends inside the range keeps
      // only the front piece.
      result.AddText(text.substr(0, from - 1));
      if (text.size() > to) result.AddText(text.substr(to));
      break;
    }
    case 4: {
      const auto count = static_cast<std::size_t>(options_.deleteAtEnd);
      if (text.size() > count) result.AddText(text.substr(0, text.size() - count));
      break;
    }
    default:
      result.AddText(text);
      break;
  }
  return true;
}

// ---- Function 4 ---------------------------------------------------------

bool TextInsertEdit::Edit(files::SlackText line, LineParts& result) {
  result.Clear();
  const std::string_view text = line;
  const std::string_view insert = options_.insertText;
  const auto position = static_cast<std::size_t>(options_.insertPosition);
  // 1 and 999 mean the start and the end here, not columns, so neither filling nor skipping
  // applies. Only for these two does insertIntoEmptyLines matter.
  if (position == 1 || position == 999) {
    if (text.empty()) {
      if (options_.insertIntoEmptyLines) result.AddText(insert);
    } else if (position == 1) {
      result.AddText(insert);
      result.AddText(text);
    } else {
      result.AddText(text);
      result.AddText(insert);
    }
    return true;
  }
  if (text.size() >= position) {
    result.AddText(text.substr(0, position - 1));
    result.AddText(insert);
    result.AddText(text.substr(position - 1));
    return true;
  }
  // The line ends before the position.
  const std::size_t missing = position - 1 - text.size();
  result.AddText(text);
  // At position 6 the line "ab" lacks 3 characters: filling gives "ab", 3 blanks and the insert,
  // skipping leaves "ab", and with neither the insert follows "ab" directly. A line that ends just
  // before the position lacks none and always gets the insert.
  if (missing > 0 && !options_.fillWithSpaces && options_.skipShortLines) return true;
  if (options_.fillWithSpaces) result.AddRun(kBlank, missing);
  result.AddText(insert);
  return true;
}

// ---- Function 5 ---------------------------------------------------------

ComplexEdit::ComplexEdit(const LineManipulationOptions& options)
    : options_(options), tabWidth_(options.replaceTabs ? static_cast<std::size_t>(options.spacesPerTab) : 1) {
  // The map and tabWidth_ must give a tab the same width, because the cuts in Edit count with one
  // and the writing uses the other.
  if (options.replaceTabs) map_.WriteAsBlanks(kTab, options.spacesPerTab);
}

bool ComplexEdit::Edit(files::SlackText line, LineParts& result) {
  result.Clear();
  std::string_view text = line;
  // Only blanks go here, so the trimming stops at the first tab; tabs at the ends are dealt with
  // further down.
  if (options_.removeAllLeadingSpaces) text = WithoutLeading(text, kBlank);
  if (options_.trailingMode == TrailingMode::kBlanks) text = WithoutTrailing(text, kBlank);
  if (options_.trailingMode == TrailingMode::kBlanksAndTabs) text = WithoutTrailingBlanksAndTabs(text);
  if (options_.maxLeadingSpaces > 0) {
    const auto most = static_cast<std::size_t>(options_.maxLeadingSpaces);
    std::size_t i = 0;
    while (i < most && i < text.size() && text[i] == kBlank) ++i;
    text.remove_prefix(i);
  }

  // Once tabs are blanks, the blanks at an end are the blanks and tabs there.
  const bool widened = options_.replaceTabs;
  if (widened && options_.trimLeadingAfterTabs) text = WithoutLeadingBlanksAndTabs(text);
  if (widened && options_.trimTrailingAfterTabs) text = WithoutTrailingBlanksAndTabs(text);
  // Removed tabs at the ends leave nothing, and the map may end no text in them.
  const bool tabsVanish = widened && tabWidth_ == 0;
  if (tabsVanish) text = WithoutTrailing(WithoutLeading(text, kTab), kTab);

  // The cuts count characters of the line with its tabs widened. A cut may
  // end inside a tab's blanks: those left over stand before (or after) the rest.
  const auto width = [&](char c) { return widened && c == kTab ? tabWidth_ : std::size_t{1}; };
  std::size_t headBlanks = 0;
  std::size_t tailBlanks = 0;
  std::size_t cut = static_cast<std::size_t>(options_.cutStart);
  std::size_t first = 0;
  while (cut > 0 && first < text.size()) {
    const std::size_t w = width(text[first++]);
    // With tabs 8 wide and a cut of 3, a tab at the start is taken off the text whole and 5 of its
    // blanks are kept in headBlanks.
    if (w > cut) headBlanks = w - cut;
    cut -= std::min(w, cut);
  }
  text.remove_prefix(first);
  // The cut may have brought a removed tab to the front, so the ends are stripped again to keep
  // the rule that a mapped text never ends in removed codes.
  if (tabsVanish) text = WithoutLeading(text, kTab);

  // cut is reused and keeps whatever the text was too short to supply. For a lone tab 8 wide, a
  // start cut of 3 leaves 5 blanks and no text, and an end cut of 2 then reduces them to 3.
  cut = static_cast<std::size_t>(options_.cutEnd);
  std::size_t end = text.size();
  while (cut > 0 && end > 0) {
    const std::size_t w = width(text[--end]);
    if (w > cut) tailBlanks = w - cut;
    cut -= std::min(w, cut);
  }
  text = text.substr(0, end);
  if (tabsVanish) text = WithoutTrailing(text, kTab);
  // Cut past the rest: what is left to cut comes off the leading blanks.
  headBlanks -= std::min(headBlanks, cut);

  result.AddRun(kBlank, static_cast<std::uint64_t>(options_.addStart) + headBlanks);
  result.AddText(text, widened ? &map_ : nullptr);
  result.AddRun(kBlank, tailBlanks + static_cast<std::uint64_t>(options_.addEnd));
  return true;
}

// ---- The copy -----------------------------------------------------------

namespace {

// The condition is tested on what the line became, not on the line as read. 'A' and any unknown
// letter fall to the default and always want the mark.
bool MarkLineWanted(char condition, const LineParts& line) {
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

}  // namespace

EditedCopy EditLines(files::TextReader& original, files::TextWriter& copy, LineEdit& edit,
                     const LineManipulationOptions& options, const files::LineProgress& progress) {
  EditedCopy result;
  LineParts parts;
  const int interval = options.markLineInterval;
  const std::string markLine(1, static_cast<char>(options.markLineCode));
  int writtenSinceMark = 0;
  result.lines = files::ForEachLine(original, progress, [&](files::SlackText line) {
    if (!edit.Edit(line, parts)) {
      result.stopped = true;
      return false;
    }
    // An empty line that is not copied is not counted either, so the interval runs over written
    // lines only. The mark lines themselves are not counted.
    if (!parts.Empty() || options.copyEmptyLines) {
      parts.WriteTo(copy);
      copy.Write("\r\n");
      if (interval > 0) ++writtenSinceMark;
    }
    if (interval > 0 && writtenSinceMark == interval) {
      if (MarkLineWanted(options.markLineCondition, parts)) copy.WriteLine(markLine);
      writtenSinceMark = 0;
    }
    return true;
  });
  return result;
}

}  // namespace lineforge::output
