#pragma once
// The modules the command line offers.

#include <vector>

#include "cli/command.hpp"

namespace lineforge::cli {

// In the order `lineforge --help` lists them.
const std::vector<const Command*>& Commands();

// Each module's entry, from its own file.
const Command& UnformatCommand();
const Command& TabsCommand();
const Command& ReplaceCommand();
const Command& ReplaceListCommand();

}  // namespace lineforge::cli
