/*
 * Checks the two passes that turn marked lines into a table, and the choice of the table's file
 * name. The first pass copies the lines, adds the marks a short line lacks and measures the
 * columns; the second reads that copy and pads each field to its column's width, with a bar after
 * every cell. The layout measured by the first pass is the link between the two, so most tests
 * compare both outputs byte for byte. The file name tests depend on which files exist in the
 * temporary directory.
 */
#include "output/field_tables.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/core_runs.hpp"
#include "support/temp_dir.hpp"

namespace lineforge::output {
namespace {

LineManipulationOptions Fields(char mark, int marksPerLine, bool excludeQuoted = false) {
  LineManipulationOptions options;
  options.fieldMark = static_cast<unsigned char>(mark);
  options.marksPerLine = static_cast<std::int16_t>(marksPerLine);
  options.excludeQuoted = excludeQuoted;
  return options;
}

struct TableRun {
  std::string copy;
  std::string table;
  FieldLayout layout;
  EditedCopy copied;
};

// The first pass over `input` into a copy, then the table of that copy.
TableRun RunBothPasses(const testing::TempDir& dir, std::string_view input, const LineManipulationOptions& options,
                       std::size_t bufferSize) {
  // The second pass is fed the copy, not the input, because the marks added to short lines are
  // what give those lines their empty last cells. The layout can be taken from the edit only after
  // the first pass has run, since the widths grow as lines go through it.
  TableRun run;
  FieldMarkEdit edit(options);
  run.copy = testing::CopyThrough<files::ByteReader>(dir, input, bufferSize, [&](auto& in, auto& out) {
    run.copied = EditLines(in, out, edit, options, {}, bufferSize);
  });
  run.layout = edit.layout();
  run.table = testing::CopyThrough<files::ByteReader>(
      dir, run.copy, bufferSize, [&](auto& in, auto& out) { WriteTable(in, out, run.layout, {}, bufferSize); });
  return run;
}

TEST(FieldTables, TheSemicolonExampleByteForByte) {
  testing::TempDir dir;
  testing::ForEachCoreRun([&](std::size_t bufferSize) {
    const TableRun run = RunBothPasses(dir, "a;bb;c\r\nddd;e\r\n", Fields(';', 2), bufferSize);
    EXPECT_EQ(run.copy, "a;bb;c\r\nddd;e;\r\n");
    EXPECT_EQ(run.layout.maxFields, 3);
    // Index 0 is no column; widths start at 1. Column 1 holds "a" and "ddd", so 3; column 2 "bb"
    // and "e", so 2; column 3 "c" and an empty field, so 1.
    EXPECT_EQ(std::vector<std::uint64_t>(run.layout.columnWidths.begin() + 1, run.layout.columnWidths.begin() + 4),
              (std::vector<std::uint64_t>{3, 2, 1}));
    EXPECT_EQ(run.table, "a  |bb|c|\r\nddd|e | |\r\n");
  });
}

TEST(FieldTables, Cases) {
  struct Case {
    const char* what;
    std::string input;
    LineManipulationOptions options;
    std::string copy;
    std::string table;
  };
  // Rows get as many cells as the widest line has fields, not as marks were asked for: "a,b,c,d"
  // makes four, so "e," becomes four cells. A quoted field keeps its quotation marks in the width,
  // so "ab" is padded to the five characters of the quoted x;y.
  const std::vector<Case> cases = {
      {"an empty line gets all its marks and a row of empty cells", "ab;c\r\n\r\n", Fields(';', 2), "ab;c;\r\n;;\r\n",
       "ab|c|\r\n  | |\r\n"},
      {"marks between quotation marks are text", "\"x;y\";z\r\nab;c\r\n", Fields(';', 1, true),
       "\"x;y\";z\r\nab;c\r\n", "\"x;y\"|z|\r\nab   |c|\r\n"},
      {"without the exclusion a quoted mark ends a field", "\"x;y\";z\r\n", Fields(';', 1),
       "\"x;y\";z\r\n", "\"x|y\"|z|\r\n"},
      {"quotation marks as the mark itself are marks", "a\"b\r\n", Fields('"', 2, true), "a\"b\"\r\n",
       "a|b|\r\n"},
      {"more marks than asked for are kept, and cells for all", "a,b,c,d\r\ne\r\n", Fields(',', 1),
       "a,b,c,d\r\ne,\r\n", "a|b|c|d|\r\ne| | | |\r\n"},
      {"the tab as the mark", "a\tbb\r\nccc\r\n", Fields('\t', 1), "a\tbb\r\nccc\t\r\n", "a  |bb|\r\nccc|  |\r\n"},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    const TableRun run = RunBothPasses(dir, c.input, c.options, files::kDefaultBufferSize);
    EXPECT_EQ(run.copy, c.copy) << c.what;
    EXPECT_EQ(run.table, c.table) << c.what;
  }
}

TEST(FieldTables, ALineMayCarryTwentyEightMarksMoreThanAskedFor) {
  testing::TempDir dir;
  // The longest run of marks still accepted when 2 are asked for. The x behind the last mark is
  // one more field, hence the + 1 in the field count.
  const std::string accepted(2 + kExtraMarks, ';');
  const TableRun run = RunBothPasses(dir, "a\r\n" + accepted + "x\r\n", Fields(';', 2), files::kDefaultBufferSize);
  EXPECT_FALSE(run.copied.stopped);
  EXPECT_EQ(run.copy, "a;;\r\n" + accepted + "x\r\n");
  EXPECT_EQ(run.layout.maxFields, 2 + kExtraMarks + 1);

  FieldMarkEdit edit(Fields(';', 2));
  const LineManipulationOptions options = Fields(';', 2);
  // One mark over the limit, with a buffer of 7 bytes that the refused line does not fit into. The
  // refused line is counted, so the result says 2 lines although the copy holds one.
  const std::string copy = testing::CopyThrough<files::ByteReader>(dir, "a\r\n" + accepted + ";\r\nnever\r\n", 7, [&](auto& in, auto& out) {
    const EditedCopy copied = EditLines(in, out, edit, options, {}, 7);
    EXPECT_TRUE(copied.stopped);
    EXPECT_EQ(copied.lines, 2);
  });
  EXPECT_EQ(copy, "a;;\r\n");  // the lines before stay; the line with too many marks is not written
}

TEST(FieldTables, WidthsBeyondSixteenBits) {
  testing::TempDir dir;
  // 40000 is above 32767, the largest signed 16-bit value, so a width kept in such a type would
  // come out wrong. The z in the second row needs 39999 spaces to fill the column.
  const std::string longField(40000, 'x');
  const TableRun run = RunBothPasses(dir, longField + ";y\r\nz\r\n", Fields(';', 1), files::kDefaultBufferSize);
  EXPECT_EQ(run.layout.columnWidths[1], 40000U);
  EXPECT_EQ(run.table, longField + "|y|\r\nz" + std::string(39999, ' ') + "| |\r\n");
}

TEST(FieldTables, ACopyWithFieldsTheWidthsDoNotKnowStillMakesATable) {
  // A copy changed between the passes: more fields than measured.
  testing::TempDir dir;
  FieldLayout layout;
  layout.mark = ';';
  layout.marksPerLine = 1;
  // Only column 1 has a width, so "a" is padded to 2 while b, c and d are written at their own
  // length. The empty line gets just the one cell that maxFields calls for.
  layout.columnWidths = {0, 2};
  layout.maxFields = 1;
  const std::string table = testing::CopyThrough<files::ByteReader>(
      dir, "a;b;c;d\r\n\r\n", files::kDefaultBufferSize, [&](auto& in, auto& out) { WriteTable(in, out, layout, {}); });
  EXPECT_EQ(table, "a |b|c|d|\r\n  |\r\n");
}

TEST(ChooseTableFile, TblThenTabAndNeverTheOriginalOrTheCopy) {
  testing::TempDir dir;
  using Clash = TableFile::Clash;
  struct Case {
    const char* what;
    std::vector<std::string> files;  // present before the choice
    std::string original;
    std::string copy;
    std::string name;
    // The name is filled in even when there is a clash, so the cases check both.
    Clash clash;
  };
  const std::vector<Case> cases = {
      {"TBL is free", {"IN.TXT", "DATA.ASC"}, "IN.TXT", "DATA.ASC", "DATA.TBL", Clash::kNone},
      {"TBL is taken: TAB, replaced", {"IN.TXT", "DATA.ASC", "DATA.TBL", "DATA.TAB"}, "IN.TXT", "DATA.ASC",
       "DATA.TAB", Clash::kNone},
      {"the TAB name is the ORIGINAL", {"DATA.TAB", "DATA.TBL", "DATA.ASC"}, "DATA.TAB", "DATA.ASC", "DATA.TAB",
       Clash::kOriginal},
      {"the ORIGINAL under another spelling", {"data.tab", "DATA.TBL", "DATA.ASC"}, "C:DATA.TAB", "DATA.ASC",
       "DATA.TAB", Clash::kOriginal},
      {"the TAB name is the NEW COPY", {"IN.TXT", "DATA.TBL", "DATA.TAB"}, "IN.TXT", "DATA.TAB", "DATA.TAB",
       Clash::kNewCopy},
      {"a copy named TBL: the table goes to TAB", {"IN.TXT", "DATA.TBL"}, "IN.TXT", "DATA.TBL", "DATA.TAB",
       Clash::kNone},
      {"the last point of the name counts", {"IN.TXT"}, "IN.TXT", "A.B.C", "A.B.TBL", Clash::kNone},
      {"a point in a directory only", {"IN.TXT"}, "IN.TXT", "C:\\TMP.D\\NAME", "C:\\TMP.D\\NAME.TBL", Clash::kNone},
  };
  for (const Case& c : cases) {
    // Files left from the case before would change the outcome: a DATA.TAB still there would match
    // the ORIGINAL exactly, and the case with data.tab would no longer test the other spelling.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
    for (const std::string& file : c.files) dir.Write(file, "x");
    const TableFile table = ChooseTableFile(c.original, c.copy);
    EXPECT_EQ(table.name, c.name) << c.what;
    EXPECT_EQ(table.clash, c.clash) << c.what;
  }
}

}  // namespace
}  // namespace lineforge::output
