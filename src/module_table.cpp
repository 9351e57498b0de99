#include "module_table.hpp"

#include "viewers/code_chart.hpp"
#include "viewers/hex_dump.hpp"

namespace lineforge {

// One entry per menu item; an empty entry is a module not built yet, which
// returns to its menu at once.
menus::ModuleTable BuiltModules() {
  menus::ModuleTable table;
  table.searchAndReplace = nullptr;
  table.wordList = nullptr;
  table.unformat = nullptr;
  table.output = nullptr;
  table.textManipulations = nullptr;
  table.lineModifications = nullptr;
  table.codeFilter = nullptr;
  table.controlCodes = nullptr;
  table.hexDump = viewers::HexDump;
  table.spacesToTabs = nullptr;
  table.sortLines = nullptr;
  table.codeChart = viewers::CodeChart;
  return table;
}

}  // namespace lineforge
