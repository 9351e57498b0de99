/*
 * Turns an error number into a message and shows it until a key is pressed. ErrorTrap does the
 * counting and drawing and gets its wording from ErrorMessage, which searches a fixed table and
 * falls back to a general text.
 */
#include "menus/error_trap.hpp"

#include <algorithm>
#include <initializer_list>

#include "files/number_forms.hpp"
#include "files/text.hpp"

namespace lineforge::menus {

namespace {

struct MessageRow {
  // Refers to an array it does not own; that array lasts as long as the static table, but not for
  // a row assigned from a temporary.
  std::initializer_list<int> numbers;
  const char* message;
};

const MessageRow kMessages[] = {
    {{25, 24}, "PRINTER not ready - Switch printer ON"},
    {{5}, "INPUT ERROR !"},
    {{6}, "Number entered was too big for the program!"},
    {{7}, "Out of memory ! >>> Cancelled"},
    {{27}, "Printer out of PAPER !"},
    {{61}, "Disk full ! >>> Change disk"},
    {{70}, "ACCESS DENIED >>> Remove write protection !"},
    {{53, 52, 64}, "Invalid or bad FILE NAME or FILE NOT FOUND"},
    {{58, 75}, "PATH/FILE - ERROR >>> Program cancelled"},
    {{71, 72, 68, 73}, "DEVICE not available or DISK not ready"},
    {{67}, "Number of FILES in CONFIG.SYS too small: CANCELLED"},
    {{76, 55, 54}, "PATH/FILE ERROR  >>> Procedure CANCELLED"},
    {{9, 4, 14, 16}, "Program OUT of MEMORY or DATA"},
};

}  // namespace

std::string ErrorMessage(int errorNumber) {
  for (const auto& row : kMessages) {
    if (std::find(row.numbers.begin(), row.numbers.end(), errorNumber) != row.numbers.end()) return row.message;
  }
  // NumberForm supplies the blanks on both sides of the number. Error 62 has no row, so it gives
  // "ERROR CODE 62 has been trapped by the program".
  return "ERROR CODE" + files::NumberForm(errorNumber) + "has been trapped by the program";
}

void ErrorTrap(Session& session, int errorNumber) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  ++session.state.trappedErrors;
  screen.SetColors(p.bright + p.brown, p.black);
  screen.SetViewport(1, 24);
  // Blanks the row first, so a short message leaves no remains of longer text beside it.
  screen.WriteAt(23, 2, files::Blanks(78));
  screen.MoveCursor(23, 5, true);
  screen.WriteText(ErrorMessage(errorNumber));
  screen.Beep();
  screen.WriteText(" >>> Push any key ");
  WaitForKey(session);
}

}  // namespace lineforge::menus
