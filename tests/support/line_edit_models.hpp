/*
 * Each of functions 1 to 5 takes one line and the options and returns the edited line, sharing no
 * state, so any of them can be wrapped as the `edit` callable that the copying loop applies line
 * by line. The field marks take two stages instead: the first pass gives the completed lines with
 * widths and a field count, and the table is laid out from lines and a layout holding such
 * measures. Both stages number fields from 1. The options are used as they come, with hardly a
 * range check, so callers must pass values that fit.
 */
#pragma once
// The line modifications as they are described, one step after the other on
// whole lines held in strings: what every function makes of a line, the
// rule for writing lines and the mark lines, the end-of-field marks with
// their measures, and the table. The cores stream a line in pieces and hold
// back as little as they can; these are what they are held to, in the tests
// and the fuzz targets alike.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/text.hpp"
#include "output/field_tables.hpp"
#include "output/line_edits.hpp"

namespace lineforge::testing {

using output::LineManipulationOptions;

namespace models {

// A string made up only of characters from `set`, or an empty one, has no first other character
// and is erased whole.
inline void StripLeading(std::string& s, std::string_view set) {
  const auto first = s.find_first_not_of(set);
  s.erase(0, first == std::string::npos ? s.size() : first);
}
inline void StripTrailing(std::string& s, std::string_view set) {
  const auto last = s.find_last_not_of(set);
  s.erase(last == std::string::npos ? 0 : last + 1);
}

}  // namespace models

// Function 1.
inline std::string TrimmedByTheSteps(std::string_view line, const LineManipulationOptions& o) {
  std::string text(files::TrimBlanks(line));
  std::string mapped;
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    // The first test that fits decides. A tab is code 9, so it becomes a space if that is asked
    // for, even when control codes are removed; with removal alone it is dropped like the others.
    if (code == 255 && o.replace255) {
      mapped += ' ';
    } else if (c == '\t' && o.replaceTabsBySpace) {
      mapped += ' ';
    } else if (code < 32 && o.removeControlCodes) {
    } else {
      mapped += c;
    }
  }
  // Trimmed again because the loop can bring new blanks to the ends, as when a leading code 255
  // has become a space.
  text = files::TrimBlanks(mapped);
  if (!o.replaceTabsBySpace && o.trimTabs) {
    models::StripLeading(text, " \t");
    models::StripTrailing(text, " \t");
  }
  return text;
}

// Function 2, for positions from 1 on, the first not after the last.
inline std::string AreaByTheSteps(std::string_view line, const LineManipulationOptions& o) {
  const auto from = static_cast<std::size_t>(o.copyFrom);
  const auto to = static_cast<std::size_t>(o.copyTo);
  std::string area;
  // A line that ends early gives what it has: positions 3 to 5 of "abcd" give "cd", and of "ab"
  // nothing.
  for (std::size_t position = from; position <= to && position <= line.size(); ++position) area += line[position - 1];
  return area;
}

// Function 3.
inline std::string DeletedByTheSteps(std::string_view line, const LineManipulationOptions& o) {
  const auto mark = static_cast<char>(o.deleteMark);
  std::string text(line);
  switch (o.deleteMode) {
    case 1: {
      const auto at = text.find(mark);
      return at == std::string::npos ? text : text.substr(at + 1);
    }
    // Both marks go with the text between them, so with the mark ';' "a;b;c" becomes "ac". With a
    // single mark everything from it on goes: "a;bc" becomes "a".
    case 2: {
      const auto first = text.find(mark);
      if (first == std::string::npos) return text;
      const auto second = text.find(mark, first + 1);
      return text.substr(0, first) + (second == std::string::npos ? "" : text.substr(second + 1));
    }
    case 3: {
      std::string kept;
      for (std::size_t position = 1; position <= text.size(); ++position) {
        // Both ends are deleted too: 2 to 3 of "abcd" leaves "ad".
        if (position < static_cast<std::size_t>(o.deleteFrom) || position > static_cast<std::size_t>(o.deleteTo)) {
          kept += text[position - 1];
        }
      }
      return kept;
    }
    case 4: {
      const auto count = static_cast<std::size_t>(o.deleteAtEnd);
      return text.size() > count ? text.substr(0, text.size() - count) : "";
    }
    default:
      return text;
  }
}

// Function 4.
inline std::string InsertedByTheSteps(std::string_view line, const LineManipulationOptions& o) {
  const std::string text(line);
  const std::string& t = o.insertText;
  const auto p = static_cast<std::size_t>(o.insertPosition);
  const std::size_t l = text.size();
  // Positions 1 and 999 (the line's end, whatever its length) must be handled before the length
  // tests: an empty line would otherwise pass `l == p - 1` for position 1 and get the text without
  // insertIntoEmptyLines being asked.
  if (p == 1) return l > 0 ? t + text : (o.insertIntoEmptyLines ? t : "");
  if (p == 999) return l > 0 ? text + t : (o.insertIntoEmptyLines ? t : "");
  if (l >= p) return text.substr(0, p - 1) + t + text.substr(p - 1);
  if (l == p - 1) return text + t;
  // Only lines shorter than p - 1 get here, so the subtraction cannot wrap. For position 5, "ab"
  // gets two spaces and then the text; without filling it stays as it is or, if short lines are
  // not skipped, gets the text directly behind it.
  if (o.fillWithSpaces) return text + std::string(p - 1 - l, ' ') + t;
  if (o.skipShortLines) return text;
  return text + t;
}

// Function 5.
inline std::string EditedByTheSteps(std::string line, const LineManipulationOptions& o) {
  using models::StripLeading;
  using models::StripTrailing;
  if (o.removeAllLeadingSpaces) StripLeading(line, " ");
  if (o.trailingMode == output::TrailingMode::kBlanks) StripTrailing(line, " ");
  if (o.trailingMode == output::TrailingMode::kBlanksAndTabs) StripTrailing(line, " \t");
  // Runs before tabs are widened, so spaces made from tabs do not count towards this maximum.
  for (int i = 0; i < o.maxLeadingSpaces && !line.empty() && line[0] == ' '; ++i) line.erase(0, 1);
  if (o.replaceTabs) {
    std::string widened;
    for (const char c : line) {
      widened += c == '\t' ? std::string(static_cast<std::size_t>(o.spacesPerTab), ' ') : std::string(1, c);
    }
    line = widened;
    if (o.trimLeadingAfterTabs) StripLeading(line, " ");
    if (o.trimTrailingAfterTabs) StripTrailing(line, " ");
  }
  line.erase(0, std::min<std::size_t>(line.size(), static_cast<std::size_t>(o.cutStart)));
  // The end is cut from what the start cut left, each cut limited to the length there is: "abcde"
  // cut by 2 and then 4 is empty, not an error.
  line.erase(line.size() - std::min<std::size_t>(line.size(), static_cast<std::size_t>(o.cutEnd)));
  return std::string(static_cast<std::size_t>(o.addStart), ' ') + line +
         std::string(static_cast<std::size_t>(o.addEnd), ' ');
}

// The copy of `lines` with every line edited: the writing rule and the
// mark lines.
template <typename Edit>
std::string CopyByTheSteps(const std::vector<std::string>& lines, const LineManipulationOptions& o, Edit&& edit) {
  std::string copy;
  int writtenSinceMark = 0;
  for (const std::string& read : lines) {
    const std::string line = edit(read);
    // The edited line decides, not the one read. An empty line left out does not count towards the
    // interval either.
    if (!line.empty() || o.copyEmptyLines) {
      copy += line + "\r\n";
      if (o.markLineInterval > 0) ++writtenSinceMark;
    }
    if (o.markLineInterval > 0 && writtenSinceMark == o.markLineInterval) {
      const bool wanted = o.markLineCondition == 'E'   ? line.empty()
                          : o.markLineCondition == 'N' ? !line.empty()
                          : o.markLineCondition == 'Z' ? !line.empty() && line[0] >= '0' && line[0] <= '9'
                                                       : true;
      if (wanted) copy += std::string(1, static_cast<char>(o.markLineCode)) + "\r\n";
      writtenSinceMark = 0;
    }
  }
  return copy;
}

// Function 6, the first pass: the copy, the widths and the most fields, and
// the line that stopped the copy (0 for none).
struct FieldMarksByTheSteps {
  std::string copy;
  std::vector<std::uint64_t> columnWidths;
  std::int32_t maxFields = 0;
  std::size_t stoppedAt = 0;

  FieldMarksByTheSteps(const std::vector<std::string>& lines, const LineManipulationOptions& o) {
    const auto mark = static_cast<char>(o.fieldMark);
    const bool excludeQuoted = o.excludeQuoted && o.fieldMark != '"';
    // The mark that goes over the limit is still measured before the pass stops, so the highest
    // index is the limit plus 1; slot 0 stays unused, hence the 2.
    columnWidths.assign(static_cast<std::size_t>(o.marksPerLine) + output::kExtraMarks + 2, 0);
    for (std::size_t n = 0; n < lines.size(); ++n) {
      std::uint64_t length = 0;
      std::int32_t field = 0;
      bool quoted = false;
      bool tooMany = false;
      for (const char c : lines[n]) {
        if (c == '"' && excludeQuoted) quoted = !quoted;
        if (c != mark || quoted) {
          ++length;
          continue;
        }
        ++field;
        columnWidths[static_cast<std::size_t>(field)] = std::max(columnWidths[static_cast<std::size_t>(field)], length);
        length = 0;
        maxFields = std::max(maxFields, field);
        if (field > o.marksPerLine + output::kExtraMarks) {
          tooMany = true;
          break;
        }
      }
      // The line that stops the copy is not in it, but its fields up to the surplus mark have
      // already entered the widths and maxFields.
      if (tooMany) {
        stoppedAt = n + 1;
        return;
      }
      std::string line = lines[n];
      // Only the marks found are counted here: with three per line, "a;b" becomes "a;b;;". The
      // added marks do not raise maxFields.
      if (field < o.marksPerLine) line.append(static_cast<std::size_t>(o.marksPerLine - field), mark);
      // Text behind the last mark is a field of its own, an empty rest is not: "a;b" and "a;b;"
      // both have two.
      if (length > 0) {
        ++field;
        columnWidths[static_cast<std::size_t>(field)] = std::max(columnWidths[static_cast<std::size_t>(field)], length);
        maxFields = std::max(maxFields, field);
      }
      copy += line + "\r\n";
    }
  }
};

// The table of the copy's lines.
inline std::string TableByTheSteps(const std::vector<std::string>& lines, const output::FieldLayout& layout) {
  // Marks added to short lines are not in the first pass's maxFields, so marksPerLine sets the
  // least number of columns.
  const std::int32_t maxFields = std::max(layout.maxFields, layout.marksPerLine);
  const auto width = [&](std::size_t field) {
    return field < layout.columnWidths.size() ? layout.columnWidths[field] : 0;
  };
  std::string table;
  for (const std::string& line : lines) {
    std::string cell;
    std::size_t field = 0;
    const auto close = [&] {
      ++field;
      table += cell;
      // A cell wider than its column is kept whole; the test also keeps the unsigned difference
      // from wrapping. Width 4 turns "ab" into "ab", two spaces and the bar.
      if (width(field) > cell.size()) table.append(static_cast<std::size_t>(width(field) - cell.size()), ' ');
      table += '|';
      cell.clear();
    };
    bool quoted = false;
    for (const char c : line) {
      if (c == '"' && layout.excludeQuoted) quoted = !quoted;
      if (c != layout.mark || quoted) {
        cell += c;
      } else {
        close();
      }
    }
    // Closes the text behind the last mark; the loop after it adds blank cells, padded to their
    // widths, until the row has maxFields.
    if (!cell.empty()) close();
    while (field < static_cast<std::size_t>(maxFields)) close();
    table += "\r\n";
  }
  return table;
}

}  // namespace lineforge::testing
