#include "built_modules.hpp"

#include "cleaning/code_filter.hpp"
#include "cleaning/printer_code_eliminator.hpp"
#include "cleaning/text_manipulations.hpp"
#include "output/file_output.hpp"
#include "output/line_modifications.hpp"
#include "output/spaces_to_tabs.hpp"
#include "reformat/search_replace.hpp"
#include "reformat/unformat.hpp"
#include "viewers/code_chart.hpp"
#include "viewers/hex_dump.hpp"
#include "words/text_file_sorter.hpp"
#include "words/word_list.hpp"

namespace lineforge {

// One entry per menu item; an empty entry is a module not built yet, which
// returns to its menu at once.
menus::ModuleTable BuiltModules() {
  menus::ModuleTable table;
  // Main menu
  table.searchAndReplace = reformat::SearchAndReplace;
  table.wordList = words::WordLister;
  table.unformat = reformat::Unformat;
  table.output = output::FileOutput;
  // Menu II
  table.textManipulations = cleaning::TextManipulations;
  table.lineModifications = output::LineManipulations;
  table.codeFilter = cleaning::CodeFilter;
  table.controlCodes = cleaning::PrinterCodeEliminator;
  table.hexDump = viewers::HexDump;  // also utilities 3
  // Utilities
  table.spacesToTabs = output::SpacesToTabs;
  table.sortLines = words::TextFileSorter;
  table.codeChart = viewers::CodeChart;
  return table;
}

}  // namespace lineforge
