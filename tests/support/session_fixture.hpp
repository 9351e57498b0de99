#pragma once
// A session on a scripted terminal in a fresh temporary directory (the
// current directory while the test runs), with the printer going to a
// hidden file there.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "menus/session.hpp"
#include "platform/printer_device.hpp"
#include "screen/printer_channel.hpp"
#include "support/scripted_terminal.hpp"
#include "support/screen_reading.hpp"
#include "support/temp_dir.hpp"

namespace lineforge::testing {

// Keys for the usual file choice: no listing, the ORIGINAL file, the name of
// the copy accepted. The confirmation question that follows is the caller's.
inline std::string FileChoiceKeys(std::string_view original, std::string_view copy) {
  return "n" + std::string(original) + "\r" + std::string(copy) + "\r" + "y";
}

class SessionTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScriptedTerminal terminal;
  screen::TextScreen screen{terminal};
  platform::PrinterDevice printerDevice{(dir.path() / ".printer").string()};
  screen::PrinterChannel printer{printerDevice};
  menus::Session session{screen, printer};

  std::string Row(int row) const { return testing::Row(screen, row); }
  std::string Text(int row, int column, int length) const { return TextAt(screen, row, column, length); }
  Colours ColoursOf(int row, int column) const { return ColoursAt(screen, row, column); }
  std::string Printed() const { return dir.Exists(".printer") ? dir.Read(".printer") : std::string(); }
  // The first row holding `text`, 0 when none does.
  int FindRow(std::string_view text) const {
    for (int row = 1; row <= 25; ++row) {
      if (Row(row).find(text) != std::string::npos) return row;
    }
    return 0;
  }
  bool Shows(std::string_view text) const { return FindRow(text) != 0; }

  // Runs a dialogue until the script runs out; true when it ran out (the
  // dialogue was still waiting for keys).
  template <typename Dialogue>
  bool RunUntilScriptEnds(Dialogue&& dialogue) {
    try {
      dialogue();
    } catch (const ScriptExhausted&) {
      return true;
    }
    return false;
  }
};

}  // namespace lineforge::testing
