#pragma once
// lineforge with arguments:
//
//   lineforge --help | --version
//   lineforge MODULE --help
//   lineforge MODULE [OPTION...] ORIGINAL [NEWCOPY]
//
// GNU long options (--name VALUE, --name=VALUE, --flag, --no-flag; "--" ends
// them), anywhere among the names. Exit status 0 done, 1 the run failed,
// 2 the command line is wrong, 3 a verdict found a fault.

#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cli/command_run.hpp"

namespace lineforge::cli {

enum ExitStatus : int {
  kDone = 0,
  kFailed = 1,
  kWrongCommandLine = 2,
  kFaultFound = 3,
};

// The program's entry with arguments: the standard streams, and signals
// that remove the temporary files before they end the program.
int Main(int argc, char** argv);

// The arguments after the program's name, with `commands` to choose from.
int Run(const std::vector<std::string>& arguments, const Streams& streams,
        const std::vector<const Command*>& commands);
int Run(const std::vector<std::string>& arguments, const Streams& streams);

}  // namespace lineforge::cli
