#pragma once
// The one place every failure ends: a message on row 23, the bell, a key,
// then the program starts again at the main menu.

#include <string>

#include "menus/session.hpp"

namespace lineforge::menus {

// The message for an error number; the first matching row of the table wins.
std::string ErrorMessage(int errorNumber);

// Counts the error, shows its message and waits for a key. The caller (the
// program loop) restarts afterwards.
void ErrorTrap(Session& session, int errorNumber);

}  // namespace lineforge::menus
