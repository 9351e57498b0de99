#pragma once
// The three menus and what hangs directly off them: the colour and sound
// switches and the farewell screen.

#include "menus/module_table.hpp"
#include "menus/session.hpp"

namespace lineforge::menus {

// Draws the main menu, runs the chosen module, and draws itself again, until
// the user quits (the farewell screen has then been shown).
void MainMenu(Session& session, const ModuleTable& modules);
// Each returns when "return" is chosen there, or in a menu it called.
void SecondMenu(Session& session, const ModuleTable& modules);
void UtilitiesMenu(Session& session, const ModuleTable& modules);

void SwitchColours(Session& session);
void SwitchSound(Session& session);
// The farewell screen, then a cleared screen: the program ends after it.
void Farewell(Session& session);
void ShowFarewell(Session& session);

}  // namespace lineforge::menus
