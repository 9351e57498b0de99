// Line modification 6, the end-of-field marks and the table, with any mark
// and count the dialogue takes, on any file split anywhere: the copy, the
// widths, the line that stops the copy and the table of the copy against
// the described steps.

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
  o.marksPerLine = d.ConsumeIntegralInRange<std::int16_t>(1, d.ConsumeBool() ? 4 : 999);

  const testing::FieldMarksByTheSteps expected(fuzzing::ModelLines(input.file), o);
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
  const std::string table = testing::CopyThrough<files::ByteReader>(
      fuzzing::Scratch(), copy, files::kDefaultBufferSize, [&](files::ByteReader& in, files::TextWriter& out) {
        output::WriteTable(in, out, edit.layout(), {}, input.chunkSize);
      });
  fuzzing::Check(table == testing::TableByTheSteps(fuzzing::ModelLines(copy), edit.layout()),
                 "the table differs from the described steps");
  return 0;
}
