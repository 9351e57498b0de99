#pragma once
// The texts made from the table of commands: the usage lines, `lineforge
// --help`, `lineforge MODULE --help` and the manual page.

#include <string>
#include <string_view>
#include <vector>

#include "cli/command.hpp"

namespace lineforge::cli {

inline constexpr std::string_view kVersion = "0.1.0";

// "Usage: lineforge MODULE [OPTION...] ORIGINAL [NEWCOPY]" and the hint.
std::string ProgramUsage();
std::string ProgramHelp(const std::vector<const Command*>& commands);

// "Usage: lineforge NAME [OPTION...] ORIGINAL [NEWCOPY]"
std::string UsageLine(const Command& command);
std::string CommandHelp(const Command& command);

// The manual page, lineforge.1, in the man macros.
std::string ManualPage(const std::vector<const Command*>& commands);

}  // namespace lineforge::cli
