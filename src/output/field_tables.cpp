/*
 * Works in two passes joined by one FieldLayout: FieldMarkEdit fills it while the copy is written,
 * and WriteTable reads it to pad the cells. Both scan a line by the same rules for marks and
 * quotation signs; a change to one scan needs the same change in the other, or the widths no
 * longer fit the columns. ChooseTableFile only picks a name and writes nothing.
 */
#include "output/field_tables.hpp"

#include <algorithm>

#include "platform/host_files.hpp"

namespace lineforge::output {

namespace {

constexpr char kQuotationMark = '"';

std::uint64_t WidthOf(const FieldLayout& layout, std::int64_t field) {
  const auto index = static_cast<std::size_t>(field);
  return index < layout.columnWidths.size() ? layout.columnWidths[index] : 0;
}

}  // namespace

// ---- The first pass -------------------------------------------------------

FieldMarkEdit::FieldMarkEdit(const LineManipulationOptions& options) {
  layout_.mark = static_cast<char>(options.fieldMark);
  // If the quotation sign is the mark, exclusion must be off; otherwise each opening sign would
  // count as text.
  layout_.excludeQuoted = options.excludeQuoted && options.fieldMark != kQuotationMark;
  layout_.marksPerLine = options.marksPerLine;
  // Fields 1 to marksPerLine + 29: the most marks a line may carry, and
  // the text after its last one.
  layout_.columnWidths.assign(static_cast<std::size_t>(options.marksPerLine) + kExtraMarks + 2, 0);
}

bool FieldMarkEdit::Edit(files::SlackText line, LineParts& result) {
  result.Clear();
  const std::string_view text = line;
  auto& widths = layout_.columnWidths;
  const auto measure = [&](std::int32_t field, std::uint64_t length) {
    auto& width = widths[static_cast<std::size_t>(field)];
    width = std::max(width, length);
    layout_.maxFields = std::max(layout_.maxFields, field);
  };
  std::uint64_t length = 0;
  std::int32_t field = 0;
  bool quoted = false;
  for (const char c : text) {
    // The sign toggles the state and still counts towards the field's length. The state starts
    // afresh on each line.
    if (c == kQuotationMark && layout_.excludeQuoted) quoted = !quoted;
    if (c != layout_.mark || quoted) {
      ++length;
      continue;
    }
    measure(++field, length);
    length = 0;
    // Tested after measuring: with 3 marks per line, the 32nd mark still fits entry 32, the last
    // one, and then stops the copy.
    if (field > layout_.marksPerLine + kExtraMarks) return false;
  }
  result.AddText(text);
  // With "," as mark and 4 marks per line, "a,b" becomes "a,b,,,". This must precede the next
  // line, which raises the field count and would cost a mark.
  if (field < layout_.marksPerLine) result.AddRun(layout_.mark, static_cast<std::uint64_t>(layout_.marksPerLine - field));
  if (length > 0) measure(++field, length);
  return true;
}

// ---- The table ------------------------------------------------------------

std::int32_t WriteTable(files::TextReader& copy, files::TextWriter& table, const FieldLayout& layout,
                        const files::LineProgress& progress) {
  const std::int32_t maxFields = std::max(layout.maxFields, layout.marksPerLine);
  return files::ForEachLine(copy, progress, [&](files::SlackText line) {
    const std::string_view text = line;
    std::int64_t field = 0;
    const auto cell = [&](std::string_view content) {
      ++field;
      table.Write(content);
      const std::uint64_t width = WidthOf(layout, field);
      // The comparison also protects the unsigned subtraction, which would wrap round for a text
      // longer than its column.
      if (width > content.size()) WriteRun(table, ' ', width - content.size());
      table.Write("|");
    };
    bool quoted = false;
    std::size_t cellStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == kQuotationMark && layout.excludeQuoted) quoted = !quoted;
      if (c != layout.mark || quoted) continue;
      cell(text.substr(cellStart, i - cellStart));
      cellStart = i + 1;
    }
    // Text behind the last mark forms a cell of its own; a line that ends with a mark gets none
    // here.
    if (cellStart < text.size()) cell(text.substr(cellStart));
    while (field < maxFields) cell({});
    table.Write("\r\n");
  });
}

// ---- The table's file -------------------------------------------------------

TableFile ChooseTableFile(std::string_view originalFile, std::string_view newCopy) {
  const auto point = newCopy.find_last_of('.');
  const auto separator = newCopy.find_last_of(":\\/");
  // A point in a directory name does not count: "C:\DIR.X\NOTES" leads to "C:\DIR.X\NOTES.TBL".
  const bool hasPoint = point != std::string_view::npos && (separator == std::string_view::npos || point > separator);
  const std::string stem = hasPoint ? std::string(newCopy.substr(0, point + 1)) : std::string(newCopy) + ".";

  TableFile file{stem + "TBL"};
  if (!platform::FindFiles(file.name).empty()) file.name = stem + "TAB";
  // A copy named "A.TAB" beside an existing "A.TBL" ends up here with its own name, which is a
  // clash.
  if (platform::SameExistingFile(file.name, originalFile)) {
    file.clash = TableFile::Clash::kOriginal;
  } else if (platform::SameExistingFile(file.name, newCopy)) {
    file.clash = TableFile::Clash::kNewCopy;
  }
  return file;
}

}  // namespace lineforge::output
