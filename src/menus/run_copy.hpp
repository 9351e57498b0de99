#pragma once
// The one copy step of every module that writes a NEW COPY: the status row
// announces the file, the ORIGINAL is opened for reading and the NEW COPY for
// writing (an existing file of that name is replaced), the module's core runs
// with a progress callback that rewrites the status row, and both files are
// closed before the module shows any success text. A write that fails at the
// last flush is therefore an error through the error trap, never a success
// followed by an error.
//
// What a module adds to the copy after its summary (an end sign asked for,
// lines appended on request) goes through a writer opened in append mode.

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "files/line_loop.hpp"
#include "menus/session.hpp"
#include "screen/progress_row.hpp"

namespace lineforge::menus {

// What the status row shows while the copy is made.
struct CopyStatus {
  int row;
  int column = 9;
  // Written on the blanked row at `column` before the files are opened;
  // empty: the row is left as it is until the first progress text.
  std::string announcement{};
  // The cursor while the announcement stands: shown, hidden, or left as it is.
  std::optional<bool> showCursor{};
  // The progress text around the line number, at `row` and `column`.
  std::string progressBefore{};
  std::string progressAfter{};
  screen::ProgressRow::Blanking blanking = screen::ProgressRow::Blanking::kNone;
};

// Runs `core(original, copy, progress)` on the session's ORIGINAL file (a
// `Reader`) and NEW COPY (a `Writer`) and closes both; gives what the core
// gives. `progress` shows a line number on the status row.
template <typename Reader, typename Writer, typename Core>
decltype(auto) RunCopy(Session& session, const CopyStatus& status, Core&& core) {
  auto& screen = session.screen;
  if (!status.announcement.empty()) {
    screen::BlankRow(screen, status.row);
    screen.MoveCursor(status.row, status.column, status.showCursor);
    screen.WriteText(status.announcement);
  }
  Reader original(session.state.originalFile);
  Writer copy(session.state.newCopy);
  screen::ProgressRow row(screen, status.row, status.column, status.progressBefore, status.progressAfter,
                          status.blanking);
  const files::LineProgress progress = [&row](std::int64_t line) { row.Show(line); };
  using Result = std::invoke_result_t<Core, Reader&, Writer&, const files::LineProgress&>;
  if constexpr (std::is_void_v<Result>) {
    std::forward<Core>(core)(original, copy, progress);
    original.Close();
    copy.Close();
  } else {
    Result result = std::forward<Core>(core)(original, copy, progress);
    original.Close();
    copy.Close();
    return result;
  }
}

}  // namespace lineforge::menus
