// lineforge chart: the code chart (utilities menu, key 4), as the printer
// receives it, on standard output.

#include <string>

#include "cli/command_run.hpp"
#include "files/printer_lines.hpp"
#include "viewers/code_chart.hpp"

namespace lineforge::cli {

namespace {

Job Prepare(const GivenOptions&) {
  return [](CommandRun& run) {
    // A printer on a fresh line, as at the start of the program.
    files::PrinterLines printer;
    std::string bytes;
    printer.Encode(viewers::PrintedCodeChart(), bytes);
    run.ByteCopy().Write(bytes);
  };
}

}  // namespace

const Command& ChartCommand() {
  static const Command command{
      .name = "chart",
      .summary = "the chart of the codes 32 to 255, as the printer receives it",
      .description =
          "Writes the chart of the character codes 32 to 255 as the printer receives it: eight entries of the "
          "code and its character to a row, each row of 80 characters followed by an empty line. The characters "
          "are code page 437; --utf8 writes them as the screen shows them.",
      .dialogue = "utilities menu, key 4, \"PRINT ASCII CODES to Screen or Printer\", the key P",
      .reads = Reads::kNothing,
      .gives = Gives::kStandardOutput,
      .writesLines = true,
      .prepare = Prepare,
  };
  return command;
}

}  // namespace lineforge::cli
