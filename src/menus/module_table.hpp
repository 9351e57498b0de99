#pragma once
// The modules the menus call, by menu and key. The executable fills the
// table from the module folders; an empty entry is a module not built yet,
// which returns to its menu at once.

#include <functional>

#include "menus/session.hpp"

namespace lineforge::menus {

using Module = std::function<void(Session&)>;

struct ModuleTable {
  // Main menu
  Module searchAndReplace;  // 1
  Module wordList;          // 2
  Module unformat;          // 3
  Module output;            // 4
  // Menu II
  Module textManipulations;  // 1
  Module lineModifications;  // 2
  Module codeFilter;         // 3
  Module controlCodes;       // 4: replace or eliminate the codes below 32
  Module hexDump;            // 5, and utilities 3
  // Utilities
  Module spacesToTabs;  // 1
  Module sortLines;     // 2
  Module codeChart;     // 4
};

inline void Run(const Module& module, Session& session) {
  if (module) module(session);
}

}  // namespace lineforge::menus
