#include "cli/commands.hpp"

namespace lineforge::cli {

// Every module of the command line. To add one:
//  1. src/cli/NAME_command.cpp (and its line in CMakeLists.txt) defines
//     `const Command& NameCommand()`: its table entry (what it reads, what
//     it gives, whether it reads the ORIGINAL twice or makes work files) and
//     its options, one for each question of its dialogue with the
//     dialogue's first answer as default; the `prepare` function that fills
//     the module's options struct from them; and the job that runs the core
//     through the CommandRun's readers and writers. Whatever the dialogue
//     does beyond calling its core belongs to a function beside the core
//     that both call.
//  2. Its line below, declaration and entry.
//  3. tests/cli/NAME_command_test.cpp: for a table of answer sets, the
//     scripted dialogue and the command line write the same bytes
//     (testing::SameCopyTest).
// Help, the manual page and the parsing take everything from the entry.
const Command& UnformatCommand();
const Command& ReplaceCommand();
const Command& ReplaceListCommand();
const Command& WordsCommand();
const Command& OutputCommand();
const Command& TabsCommand();
const Command& SortCommand();
const Command& HexdumpCommand();
const Command& ChartCommand();
const Command& CaseCommand();
const Command& FilterCommand();
const Command& CodesCommand();
const Command& ExtractCommand();
const Command& LimitCommand();
const Command& LinesCommand();
const Command& BracketsCommand();
const Command& PatchCommand();

const std::vector<const Command*>& Commands() {
  static const std::vector<const Command*> commands = {
      &UnformatCommand(),
      &ReplaceCommand(),
      &ReplaceListCommand(),
      &WordsCommand(),
      &OutputCommand(),
      &TabsCommand(),
      &SortCommand(),
      &HexdumpCommand(),
      &ChartCommand(),
      &CaseCommand(),
      &FilterCommand(),
      &CodesCommand(),
      &ExtractCommand(),
      &LimitCommand(),
      &LinesCommand(),
      &BracketsCommand(),
      &PatchCommand(),
  };
  return commands;
}

const Command* FindCommand(const std::vector<const Command*>& commands, std::string_view name) {
  for (const Command* command : commands) {
    if (command->name == name) return command;
  }
  return nullptr;
}

}  // namespace lineforge::cli
