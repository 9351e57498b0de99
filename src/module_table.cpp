#include "module_table.hpp"

#include "cleaning/code_filter.hpp"
#include "output/spaces_to_tabs.hpp"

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
  table.codeFilter = cleaning::CodeFilter;
  table.controlCodes = nullptr;
  table.hexDump = nullptr;
  table.spacesToTabs = output::SpacesToTabs;
  table.sortLines = nullptr;
  table.codeChart = nullptr;
  return table;
}

}  // namespace lineforge
