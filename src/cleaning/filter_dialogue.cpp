/*
 * Status-row messages and the closing end-sign question for the byte filters, both drawn on the
 * session's text screen.
 */
#include "cleaning/filter_dialogue.hpp"

#include "cleaning/end_sign.hpp"
#include "files/byte_files.hpp"
#include "screen/prompts.hpp"

namespace lineforge::cleaning {

void ShowOnStatusRow(screen::TextScreen& screen, int row, std::string_view message) {
  // Blanked first, or the tail of a longer earlier message would stay behind a shorter one.
  screen::BlankRow(screen, row);
  screen.MoveCursor(row, 9);
  screen.WriteLine(message);
}

void OfferEndSign(menus::Session& session, int mode) {
  auto& screen = session.screen;
  screen.MoveCursor(22, 5, true);
  screen.WriteText("CLOSE the file with an ASCII-CODE [26] <End-of-File>");
  // Any answer but yes leaves before the copy is opened again.
  if (screen::AskYesNo(screen, mode) != screen::kAnswerYes) return;
  // The copy is closed already: the sign goes after its last byte.
  files::ByteWriter copy(session.state.newCopy, files::ByteWriter::Mode::kAppend);
  EndCopy(copy, true);
  copy.Close();
}

}  // namespace lineforge::cleaning
