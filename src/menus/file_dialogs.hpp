#pragma once
// The two dialogs every module uses to get its files: the ORIGINAL file it
// reads (never changed) and the NEW COPY it writes.

#include <optional>

#include "menus/session.hpp"

namespace lineforge::menus {

// Offers a directory listing, reads the name of the ORIGINAL file and checks
// that it exists. Leaves the name in `originalFile` (empty when none was
// found or given) and the previous one in `previousOriginal`. Starts on the
// cursor's row of the caller's screen.
void SelectOriginalFile(Session& session);

// Reads, validates and confirms the name of the NEW COPY on a screen of its
// own. Leaves it in `newCopy` (empty when cancelled or invalid). With a name,
// the screen ends on the question "  ALL RIGHT to proceed ?  ", which the
// caller answers with AskYesNo in mode 2 on the cursor's row.
void NameNewCopy(Session& session);

struct CopyConfirmation {
  int answer;       // AskYesNo mode 2: yes, no or quit
  int questionRow;  // the row of the confirmation question
};

// The usual sequence: SelectOriginalFile, NameNewCopy, and the answer to the
// confirmation question. Nothing when either name is empty (the module then
// returns to its menu without a message).
std::optional<CopyConfirmation> ChooseOriginalAndCopy(Session& session);

}  // namespace lineforge::menus
