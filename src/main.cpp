// LINEFORGE: takes no arguments but --help and --version, builds the real
// terminal and runs the program.

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string_view>

#include "menus/session.hpp"
#include "menus/start_up.hpp"
#include "built_modules.hpp"
#include "platform/ansi_terminal.hpp"
#include "platform/printer_device.hpp"
#include "screen/printer_channel.hpp"
#include "screen/text_screen.hpp"

namespace {

constexpr std::string_view kVersion = "0.1.0";

// The caller picks the stream: standard output when help was asked for, standard error after a bad
// argument.
void PrintUsage(std::ostream& out) {
  out << "Usage: lineforge [--help | --version]\n"
         "A full-screen, menu-driven toolbox for code page 437 text files.\n"
         "Needs a UTF-8 terminal of at least 80x25. Printer output goes to the\n"
         "device or file named by LINEFORGE_PRINTER (default /dev/lp0).\n";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lineforge;
  // An option counts only when it stands alone: "--help x" has argc 3, passes both tests and ends
  // as an unknown argument with status 2.
  if (argc > 1) {
    const std::string_view argument = argv[1];
    if (argc == 2 && argument == "--help") {
      PrintUsage(std::cout);
      return 0;
    }
    if (argc == 2 && argument == "--version") {
      std::cout << "lineforge " << kVersion << "\n";
      return 0;
    }
    std::cerr << "lineforge: unknown argument '" << argument << "'\n";
    PrintUsage(std::cerr);
    return 2;
  }
  // Checked before any terminal or printer object is built, so redirected input ends with a plain
  // message and status 2.
  if (::isatty(STDIN_FILENO) == 0) {
    std::cerr << "lineforge: standard input is not a terminal; run it in a terminal of at least 80x25\n";
    return 2;
  }

  // A variable that is set but empty is treated like an unset one.
  const char* printerPath = std::getenv("LINEFORGE_PRINTER");
  platform::PrinterDevice printerDevice(printerPath != nullptr && *printerPath != '\0' ? printerPath : "/dev/lp0");
  screen::PrinterChannel printer(printerDevice);
  try {
    // Declared inside the try block so that an exception destroys the session, screen and
    // terminal, in that order, before the handler prints its message. Status 1 marks such a
    // failure, apart from the 2 for a wrong invocation.
    platform::AnsiTerminal terminal(STDIN_FILENO, STDOUT_FILENO);
    screen::TextScreen screen(terminal);
    menus::Session session{screen, printer};
    menus::RunProgram(session, BuiltModules());
  } catch (const std::exception& e) {
    std::cerr << "lineforge: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
