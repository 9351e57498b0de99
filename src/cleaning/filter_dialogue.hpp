#pragma once
// What the dialogues of the character-level byte filters share.

#include <string_view>

#include "menus/session.hpp"

namespace lineforge::cleaning {

// The status row blanked and `message` written on it from column 9; the
// row ends.
void ShowOnStatusRow(screen::TextScreen& screen, int row, std::string_view message);

// "CLOSE the file with an ASCII-CODE [26] <End-of-File>" on row 22 from
// column 5, cursor shown, answered with AskYesNo in `mode`: a yes adds one
// code 26 to the NEW COPY, which the copy step has closed.
void OfferEndSign(menus::Session& session, int mode);

}  // namespace lineforge::cleaning
