#include "module_table.hpp"

#include "words/text_file_sorter.hpp"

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
  table.hexDump = nullptr;
  table.spacesToTabs = nullptr;
  table.sortLines = words::TextFileSorter;
  table.codeChart = nullptr;
  return table;
}

}  // namespace lineforge
