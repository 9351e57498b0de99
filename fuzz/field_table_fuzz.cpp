// Line modification 6, the end-of-field marks and the table, with any mark
// and count the dialogue takes, on any file split anywhere: the copy, the
// widths, the line that stops the copy and the table of the copy against
// the described steps.

#include <algorithm>

#include "line_edit_fuzz.hpp"
#include "output/field_tables.hpp"

using namespace lineforge;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  fuzzing::LineEditInput input(bytes, size);
  FuzzedDataProvider& d = input.options;
  output::LineManipulationOptions o;
  const auto mark = d.ConsumeIntegralInRange<std::int16_t>(1, 300);
  o.fieldMark = mark > 255 ? 9 : mark;
  o.excludeQuoted = o.fieldMark != '"' && d.ConsumeBool();
  // Mostly a few marks: with hundreds, every line of the table has hundreds
  // of cells, and the runs get slow.
  o.marksPerLine = d.ConsumeIntegralInRange<std::int16_t>(1, d.ConsumeIntegral<std::uint8_t>() < 16 ? 999 : 6);

  // Hundreds of marks on each of thousands of lines make a copy of
  // megabytes from the same few steps: not worth the time.
  const std::vector<std::string> lines = fuzzing::ModelLines(input.file);
  if (lines.size() * static_cast<std::size_t>(o.marksPerLine) > (1U << 13)) return 0;
  const testing::FieldMarksByTheSteps expected(lines, o);
  output::FieldMarkEdit edit(o);
  output::EditedCopy copied;
  const std::string copy = fuzzing::EditedCopyOf(input.file, edit, o, input.chunkSize, &copied);
  fuzzing::Check(copy == expected.copy, "the copy differs from the described steps");
  fuzzing::Check(copied.stopped == (expected.stoppedAt != 0), "the copy stopped where the steps do not, or not");
  if (copied.stopped) {
    fuzzing::Check(static_cast<std::size_t>(copied.lines) == expected.stoppedAt, "the copy stopped at another line");
    return 0;
  }
  fuzzing::Check(edit.layout().columnWidths == expected.columnWidths && edit.layout().maxFields == expected.maxFields,
                 "the fields measure otherwise");
  // A table is every line times every column's width: a few kilobytes of
  // input may ask for megabytes, which only slow the search down.
  const auto& widths = expected.columnWidths;
  const auto cells = static_cast<std::size_t>(std::max<std::int32_t>(expected.maxFields, o.marksPerLine));
  std::uint64_t lineBytes = 2 + cells;
  for (std::size_t k = 1; k <= cells && k < widths.size(); ++k) lineBytes += widths[k];
  if (lineBytes * static_cast<std::uint64_t>(copied.lines) > (1U << 15)) return 0;
  const std::string table = testing::CopyThrough<files::ByteReader>(
      fuzzing::Scratch(), copy, files::kDefaultBufferSize, [&](files::ByteReader& in, files::TextWriter& out) {
        output::WriteTable(in, out, edit.layout(), {}, input.chunkSize);
      });
  fuzzing::Check(table == testing::TableByTheSteps(fuzzing::ModelLines(copy), edit.layout()),
                 "the table differs from the described steps");
  return 0;
}
