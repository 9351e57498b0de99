#pragma once
// The modules the command line offers.

#include <string_view>
#include <vector>

#include "cli/command.hpp"

namespace lineforge::cli {

// In the order `lineforge --help` lists them.
const std::vector<const Command*>& Commands();

// The one of `commands` called `name`; nullptr when none is.
const Command* FindCommand(const std::vector<const Command*>& commands, std::string_view name);

}  // namespace lineforge::cli
