#pragma once
// The three destinations of the output module, entered once the settings,
// the counting pass and the range are done and the key is read. Each is
// given the row the destination prompt stood on, and gives true when the
// module is to end with the key wait, false for an immediate return to the
// main menu.

#include "menus/session.hpp"
#include "output/output_settings.hpp"

namespace lineforge::output {

bool OutputToScreen(menus::Session& session, OutputSettings settings, int promptRow);
bool OutputToPrinter(menus::Session& session, const OutputSettings& settings, int promptRow);
bool OutputToFile(menus::Session& session, const OutputSettings& settings, int promptRow);

// The colours the module's messages share.
inline menus::Colours YellowOnBlack(const menus::Palette& p) { return {p.bright + p.brown, p.black}; }
inline menus::Colours BrightRedOnBlack(const menus::Palette& p) {
  return menus::OrBrightWhiteOnBlack(p, p.red == 7, {p.bright + p.red, p.black});
}

}  // namespace lineforge::output
