// Function 6 of the line modifications: the questions for the end-of-field
// marks, and the table offered once the copy is written.

#include <algorithm>
#include <string>

#include "files/number_forms.hpp"
#include "files/text_files.hpp"
#include "output/field_tables.hpp"
#include "output/line_function_dialogues.hpp"
#include "screen/progress_row.hpp"
#include "screen/prompts.hpp"

namespace lineforge::output {

namespace {

using screen::LineAt;
using screen::NumberAt;

// Both passes share one FieldLayout: the edit measures the fields while the copy is written, and
// AfterReady takes that layout from edit() to lay out the table. Ask must therefore have set the
// mark and the count before the edit is built from the options.
class FieldTable final : public FunctionWithEdit<FieldMarkEdit> {
 public:
  bool Ask(menus::Session& session, LineManipulationOptions& options) override {
    auto& screen = session.screen;
    LineAt(screen, 10, "This procedure puts END-of-FIELD MARKERS to end of each LINE");
    LineAt(screen, 10, "and CALCULATES and CREATES TABLES with the number and length");
    LineAt(screen, 12, "of fields necessary (<SPACES> will be ADDED as required)");
    screen.WriteLine();
    std::int16_t mark = NumberAt(screen, 16, "ENTER CODE of MARKER [<0> to QUIT]  (1-255) : ");
    // Quitting is told through options.cancelled alone; Ask returns true on every path, also after
    // a 0 for the number of marks.
    if (mark == 0) {
      options.cancelled = true;
      return true;
    }
    // An entry such as 300 falls back to the tab, code 9.
    if (mark > 255) mark = 9;
    options.fieldMark = mark;
    screen.MoveCursor(std::nullopt, 32);
    screen.WriteText("MARKER = >");
    // Codes up to 32 are control codes or the blank, which would show nothing useful between the
    // brackets, so just their number is given.
    if (mark > 32) screen.WriteText(std::string(1, static_cast<char>(mark)));
    screen.WriteLine("< [CODE" + files::NumberText(mark) + "]");
    // With the quotation mark itself as marker the question is skipped and the option stays off,
    // since one character cannot both end a field and open a quotation.
    options.excludeQuoted = mark != '"' && screen::AskAt(screen, 12, "EXCLUDE MARKS between QUOTATION signs",
                                                          screen::kDefaultNo) == screen::kAnswerYes;
    // The cap also bounds the edit's width table: 999 marks give 999 + 28 + 2 = 1029 entries.
    options.marksPerLine =
        std::min<std::int16_t>(NumberAt(screen, 10, "NUMBER of END-of-FIELD MARKS per line (1-999) : "), 999);
    if (options.marksPerLine == 0) options.cancelled = true;
    return true;
  }

  // Message for a line beyond the tolerance: with 10 marks entered, 38 on a line still pass and
  // the 39th stops the copy.
  void Stopped(menus::Session& session, int statusRow) override {
    auto& screen = session.screen;
    screen.MoveCursor(statusRow, 1);
    screen.WriteLine();
    screen.MoveCursor(std::nullopt, 12);
    screen.WriteText("Number of fields > than number entered - CANCELLED");
    screen.ReadOneKey();
  }

  void AfterReady(menus::Session& session, int statusRow) override {
    auto& screen = session.screen;
    const FieldLayout& layout = edit().layout();
    const std::string& copyName = session.state.newCopy;
    // Going through unsigned char keeps codes above 127 positive; as a signed char, 200 would be
    // shown and tested as -56.
    const auto markCode = static_cast<unsigned char>(layout.mark);
    if (!MarkReadsBack(markCode)) {
      LineAt(screen, 9,
             "No TABLE possible: the COPY does not read back with MARKER [CODE" + files::NumberText(markCode) + "]");
      return;
    }
    // A table that would replace the ORIGINAL or the NEW COPY is refused in
    // place of the question, which could only be answered in vain.
    const TableFile table = ChooseTableFile(session.state.originalFile, copyName);
    if (table.clash != TableFile::Clash::kNone) {
      const char* const what = table.clash == TableFile::Clash::kOriginal ? "the ORIGINAL file" : "the NEW COPY";
      LineAt(screen, 9, "TABLE NOT created: <" + table.name + "> is " + what + " !");
      return;
    }
    screen.MoveCursor(std::nullopt, 9, true);
    screen.WriteText("CREATE TABLES using <" + copyName + ">");
    if (screen::AskYesNo(screen, screen::kDefaultYes) != screen::kAnswerYes) return;
    // Up to four rows from the status row on are cleared for the progress display, fewer when the
    // viewport ends sooner.
    for (int row = statusRow; row < statusRow + 4 && row <= screen.ViewportBottom(); ++row) {
      screen::BlankRow(screen, row);
    }
    // The copy is read again; both files are closed before the table is reported.
    screen::ProgressRow progress(screen, statusRow, 9, "File <" + copyName + "> : Line #", "   ");
    MakeTable(copyName, table.name, layout, [&progress](std::int32_t line) { progress.Show(line); });
    screen::BlankRow(screen, statusRow);
    screen.MoveCursor(statusRow, 9);
    screen.WriteLine("TABLE created in file <" + table.name + ">");
  }
};

}  // namespace

std::unique_ptr<LineFunction> FieldTableFunction() { return std::make_unique<FieldTable>(); }

}  // namespace lineforge::output
