#pragma once
// What the dialogues of the character-level byte filters share.

#include <string>
#include <string_view>
#include <utility>

#include "files/byte_files.hpp"
#include "menus/run_copy.hpp"
#include "menus/session.hpp"

namespace lineforge::cleaning {

// The copy step of a byte filter: "File <ORIGINAL> will be handled ..." on
// the status row from column 9, cursor hidden, then `progressBefore` and the
// line number there while filter(original, copy, progress) copies; both
// files are closed when it returns.
template <typename Filter>
void CopyBytes(menus::Session& session, int row, std::string progressBefore, Filter&& filter) {
  menus::RunCopy<files::ByteReader, files::ByteWriter>(
      session,
      {.row = row,
       .announcement = "File <" + session.state.originalFile + "> will be handled ...",
       .showCursor = false,
       .progressBefore = std::move(progressBefore)},
      std::forward<Filter>(filter));
}

// The status row blanked and `message` written on it from column 9; the
// row ends.
void ShowOnStatusRow(screen::TextScreen& screen, int row, std::string_view message);

// "CLOSE the file with an ASCII-CODE [26] <End-of-File>" on row 22 from
// column 5, cursor shown, answered with AskYesNo in `mode`: a yes adds one
// code 26 to the NEW COPY, which the copy step has closed.
void OfferEndSign(menus::Session& session, int mode);

}  // namespace lineforge::cleaning
