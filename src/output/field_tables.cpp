/*
 * Turns marked lines into a padded table in two passes. While the copy is written, FieldMarkEdit
 * holds each line, counts its marks, widens the column widths in its layout and adds the marks the
 * line lacks. MakeTable later reads the finished copy through TableLines, which pads every cell
 * with those widths. The second pass depends on the layout of a completed first pass, and both
 * must split fields by the same mark and quotation rules, or the columns no longer line up.
 */
#include "output/field_tables.hpp"

#include <algorithm>
#include <utility>

#include "files/line_pieces.hpp"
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
  // The mark is kept as a char so that it compares directly with the characters of a line, also
  // for codes above 127.
  layout_.mark = static_cast<char>(options.fieldMark);
  layout_.excludeQuoted = options.excludeQuoted && options.fieldMark != kQuotationMark;
  layout_.marksPerLine = options.marksPerLine;
  // Fields 1 to marksPerLine + 29: the most marks a line may carry, and
  // the text after its last one.
  layout_.columnWidths.assign(static_cast<std::size_t>(options.marksPerLine) + kExtraMarks + 2, 0);
}

// Just the counters of the line start afresh; the widths and maxFields in the layout gather over
// the whole copy.
void FieldMarkEdit::StartLine(EditedLine& /*line*/) {
  length_ = 0;
  field_ = 0;
  quoted_ = false;
  tooMany_ = false;
}

void FieldMarkEdit::Measure(std::int32_t field, std::uint64_t length) {
  // Fields count from 1 and index the widths directly. With marksPerLine 10 there are 40 entries,
  // 0 to 39, and the highest field measured is 39, so the index stays inside.
  auto& width = layout_.columnWidths[static_cast<std::size_t>(field)];
  width = std::max(width, length);
  layout_.maxFields = std::max(layout_.maxFields, field);
}

void FieldMarkEdit::Piece(std::string_view piece, EditedLine& line) {
  if (tooMany_) return;
  for (const char c : piece) {
    // The quotation mark itself still counts as a character of the field. The state carries over
    // from piece to piece, and an unclosed quotation lasts to the end of the line.
    if (c == kQuotationMark && layout_.excludeQuoted) quoted_ = !quoted_;
    if (c != layout_.mark || quoted_) {
      ++length_;
      continue;
    }
    Measure(++field_, length_);
    length_ = 0;
    // The limit is tested after the mark has been counted. Dropping the held text keeps all of the
    // refused line out of the copy, and EndLine then returns false.
    if (field_ > layout_.marksPerLine + kExtraMarks) {
      tooMany_ = true;
      line.held().Drop();
      return;
    }
  }
  line.held().Hold(piece);
}

bool FieldMarkEdit::EndLine(EditedLine& line) {
  if (tooMany_) return false;
  line.held().Release([&](std::string_view held) { line.Write(held); });
  // The missing marks are counted before the text after the last mark becomes a field. With 3
  // marks wanted, "AB,C" has one and gets two more: "AB,C,,". Its "C" is then measured as field 2;
  // counting it first would leave the line one mark short.
  if (field_ < layout_.marksPerLine) line.WriteRun(layout_.mark, static_cast<std::uint64_t>(layout_.marksPerLine - field_));
  if (length_ > 0) Measure(++field_, length_);
  return true;
}

// ---- The table ------------------------------------------------------------

namespace {

// Each line of the copy as a table line, its cells' texts written as they
// come and padded when a mark (or the line's end) closes them.
class TableLines {
 public:
  TableLines(files::TextWriter& table, const FieldLayout& layout)
      : table_(table), layout_(layout), maxFields_(std::max(layout.maxFields, layout.marksPerLine)) {}

  void StartLine() {
    field_ = 0;
    length_ = 0;
    quoted_ = false;
  }
  // A cell may be spread over several pieces: the text of each is written at once and added to
  // length_, and the padding follows when the cell closes.
  void Piece(std::string_view piece) {
    std::size_t cellStart = 0;
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const char c = piece[i];
      if (c == kQuotationMark && layout_.excludeQuoted) quoted_ = !quoted_;
      if (c != layout_.mark || quoted_) continue;
      Text(piece.substr(cellStart, i - cellStart));
      Close();
      cellStart = i + 1;
    }
    Text(piece.substr(cellStart));
  }
  void EndLine() {
    // Text after the last mark gets a cell, while a line that ends in a mark adds none here. With
    // widths 4 and 2 and two fields, "AB,C" becomes "AB  |C |".
    if (length_ > 0) Close();
    while (field_ < maxFields_) Close();
    table_.Write("\r\n");
  }

 private:
  void Text(std::string_view text) {
    table_.Write(text);
    length_ += text.size();
  }
  void Close() {
    ++field_;
    const std::uint64_t width = WidthOf(layout_, field_);
    if (width > length_) WriteRun(table_, ' ', width - length_);
    table_.Write("|");
    length_ = 0;
  }

  files::TextWriter& table_;
  const FieldLayout& layout_;
  const std::int64_t maxFields_;
  std::int64_t field_ = 0;
  std::uint64_t length_ = 0;
  bool quoted_ = false;
};

}  // namespace

std::int32_t WriteTable(files::ByteReader& copy, files::TextWriter& table, const FieldLayout& layout,
                        const files::LineProgress& progress, std::size_t chunkSize) {
  TableLines lines(table, layout);
  return files::ForEachLinePiece(copy, chunkSize, progress, lines);
}

// ---- The table's file -------------------------------------------------------

std::int32_t MakeTable(const platform::FileName& copy, const platform::FileName& table, const FieldLayout& layout,
                       const files::LineProgress& progress, std::unique_ptr<files::ByteFilter> filter) {
  using Mode = platform::FileHandle::Mode;
  files::ByteReader lines(platform::FileHandle::Open(copy, Mode::kRead));
  files::TextWriter tableFile(platform::FileHandle::Open(table, Mode::kWrite), std::move(filter));
  const std::int32_t count = WriteTable(lines, tableFile, layout, progress);
  lines.Close();
  tableFile.Close();
  return count;
}

// A point counts when it stands after the last separator. "COPY.ASC" gives "COPY.TBL", but
// "C:\A.B\COPY" gives "C:\A.B\COPY.TBL", as its point belongs to the directory. The TAB name is
// returned without asking whether it exists.
std::string TableName(std::string_view newCopy, const std::function<bool(const std::string& name)>& exists) {
  const auto point = newCopy.find_last_of('.');
  const auto separator = newCopy.find_last_of(":\\/");
  const bool hasPoint = point != std::string_view::npos && (separator == std::string_view::npos || point > separator);
  const std::string stem = hasPoint ? std::string(newCopy.substr(0, point + 1)) : std::string(newCopy) + ".";
  return exists(stem + "TBL") ? stem + "TAB" : stem + "TBL";
}

TableFile ChooseTableFile(std::string_view originalFile, std::string_view newCopy) {
  TableFile file{TableName(newCopy, [](const std::string& name) { return !platform::FindFiles(name).empty(); })};
  // A clash can arise from the fallback name: when the copy is "X.TAB" and "X.TBL" exists, the
  // table's name becomes "X.TAB", the copy itself. The ORIGINAL is tested first and so wins if
  // both tests would match.
  if (platform::SameExistingFile(file.name, originalFile)) {
    file.clash = TableFile::Clash::kOriginal;
  } else if (platform::SameExistingFile(file.name, newCopy)) {
    file.clash = TableFile::Clash::kNewCopy;
  }
  return file;
}

}  // namespace lineforge::output
