#pragma once

#include "menus/module_table.hpp"

namespace lineforge {

// Every module the menus offer, from the module folders.
menus::ModuleTable BuiltModules();

}  // namespace lineforge
