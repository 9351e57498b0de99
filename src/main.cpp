// LINEFORGE: without arguments, builds the real terminal and runs the
// full-screen program; with arguments, the command line.

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>

#include "cli/command_line.hpp"
#include "menus/session.hpp"
#include "menus/start_up.hpp"
#include "built_modules.hpp"
#include "platform/ansi_terminal.hpp"
#include "platform/printer_device.hpp"
#include "screen/printer_channel.hpp"
#include "screen/text_screen.hpp"

int main(int argc, char** argv) {
  using namespace lineforge;
  // Decided before the terminal check below, so the command line also runs with its input piped or
  // redirected.
  if (argc > 1) return cli::Main(argc, argv);
  if (::isatty(STDIN_FILENO) == 0) {
    std::cerr << "lineforge: standard input is not a terminal; run it in a terminal of at least 80x25\n";
    return 2;
  }

  // An unset variable and an empty one count alike: both lead to /dev/lp0.
  const char* printerPath = std::getenv("LINEFORGE_PRINTER");
  platform::PrinterDevice printerDevice(printerPath != nullptr && *printerPath != '\0' ? printerPath : "/dev/lp0");
  screen::PrinterChannel printer(printerDevice);
  // On an exception the session, screen and terminal are destroyed before the handler runs, so its
  // message is written after the terminal object has gone. The printer objects, declared outside,
  // outlast them.
  try {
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
