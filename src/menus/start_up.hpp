#pragma once
// Start-up, the banner, Restart, and the program loop that catches Esc and
// every trapped error.

#include "menus/module_table.hpp"
#include "menus/session.hpp"

namespace lineforge::menus {

// The state at start: colour palette, sound on, no errors, no names.
void StartUp(Session& session);
void Banner(Session& session);
// The file names forgotten and a cleared screen: where Esc and every error end.
void Restart(Session& session);

// The whole program: start-up, banner, main menu; Esc and trapped errors
// restart at the main menu. Returns when the user quits.
void RunProgram(Session& session, const ModuleTable& modules);

}  // namespace lineforge::menus
