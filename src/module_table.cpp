#include "module_table.hpp"

#include "reformat/search_replace.hpp"
#include "reformat/unformat.hpp"

namespace lineforge {

// One entry per menu item; an empty entry is a module not built yet, which
// returns to its menu at once.
menus::ModuleTable BuiltModules() {
  menus::ModuleTable table;
  table.searchAndReplace = reformat::SearchAndReplace;
  table.wordList = nullptr;
  table.unformat = reformat::Unformat;
  table.output = nullptr;
  table.textManipulations = nullptr;
  table.lineModifications = nullptr;
  table.codeFilter = nullptr;
  table.controlCodes = nullptr;
  table.hexDump = nullptr;
  table.spacesToTabs = nullptr;
  table.sortLines = nullptr;
  table.codeChart = nullptr;
  return table;
}

}  // namespace lineforge
