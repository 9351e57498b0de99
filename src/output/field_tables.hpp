#pragma once
// End-of-field marks and tables. Every line is a row of fields ended by a
// mark character. While the copy is written, each line gets the marks it
// lacks at its end and the widest text of every field is measured; then, on
// request, the copy is read again and written as a table whose cells are
// padded to their column's width and closed by "|".

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/byte_files.hpp"
#include "files/file_buffer.hpp"
#include "files/line_loop.hpp"
#include "files/text_files.hpp"
#include "output/line_edits.hpp"
#include "platform/file_name.hpp"

namespace lineforge::output {

// A line may carry this many marks more than asked for; one more stops the copy.
inline constexpr int kExtraMarks = 28;

// What the copy's fields look like.
struct FieldLayout {
  char mark = '\t';
  bool excludeQuoted = false;  // marks between quotation marks (code 34) are text
  std::int32_t marksPerLine = 1;
  // Entry k: the longest text of field k on any line (entry 0 is unused).
  std::vector<std::uint64_t> columnWidths{};
  std::int32_t maxFields = 0;  // the most fields on any line
};

// The first pass, as the edit of the copy: appends the marks a line lacks
// and measures its fields. Stops the copy at a line with more than
// `marksPerLine` + 28 marks. A line is written once it has ended well, so
// it is held until then (files::HeldStretch: in memory while short, read
// again when long).
class FieldMarkEdit final : public LineEdit {
 public:
  explicit FieldMarkEdit(const LineManipulationOptions& options);
  void StartLine(EditedLine& line) override;
  void Piece(std::string_view piece, EditedLine& line) override;
  bool EndLine(EditedLine& line) override;

  const FieldLayout& layout() const { return layout_; }

 private:
  // Field `field` of a line had `length` characters.
  void Measure(std::int32_t field, std::uint64_t length);

  FieldLayout layout_;
  // Per line: the length of the field so far, the marks so far, whether a
  // quotation is open, whether the marks passed the limit.
  std::uint64_t length_ = 0;
  std::int32_t field_ = 0;
  bool quoted_ = false;
  bool tooMany_ = false;
};

// Whether lines that carry this mark read back from the copy as they were
// written: a line end (13) splits them, a lone line feed (10) joins them to
// the next, and the end-of-file sign (26) ends the reading.
constexpr bool MarkReadsBack(int code) { return code != 10 && code != 13 && code != 26; }

// The second pass: every line of `copy` as one table line of at least
// `maxFields` cells (at least `marksPerLine`), each cell the field's text,
// blanks up to its column's width and "|"; cells of fields a line lacks are
// blanks and "|". A field the widths do not know (a copy changed since)
// gets no blanks. The copy is read `chunkSize` bytes at a time, a cell's
// text written as it comes. Gives the number of lines.
std::int32_t WriteTable(files::ByteReader& copy, files::TextWriter& table, const FieldLayout& layout,
                        const files::LineProgress& progress, std::size_t chunkSize = files::kDefaultBufferSize);

// The table pass: the copy, written and closed, read again into the table
// file, whose text passes `filter` when there is one. Gives the number of
// lines.
std::int32_t MakeTable(const platform::FileName& copy, const platform::FileName& table, const FieldLayout& layout,
                       const files::LineProgress& progress, std::unique_ptr<files::ByteFilter> filter = nullptr);

// The table's name: the NEW COPY's name up to its last point and "TBL", or
// "TAB" when `exists` finds a file of the TBL name. A name without a point
// gets one.
std::string TableName(std::string_view newCopy, const std::function<bool(const std::string& name)>& exists);

// The table's file beside a NEW COPY of the dialogue's. `clash` tells when
// that file is the ORIGINAL or the NEW COPY itself, which the table must not
// replace.
struct TableFile {
  enum class Clash { kNone, kOriginal, kNewCopy };
  std::string name;
  Clash clash = Clash::kNone;
};
TableFile ChooseTableFile(std::string_view originalFile, std::string_view newCopy);

}  // namespace lineforge::output
