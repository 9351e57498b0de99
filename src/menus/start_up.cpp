/*
 * Runs the whole program: RunProgram prepares the session, shows the banner once and enters the
 * main menu. Esc and failures come back from there as exceptions, and the loop answers each one
 * with another round through Restart. An error's number is carried into the next round, so the
 * error trap works after the handler has ended and inside the try block, where its own exceptions
 * are caught too. Banner takes its colours from the palette, so StartUp has to come first.
 */
#include "menus/start_up.hpp"

#include <chrono>
#include <cmath>
#include <exception>
#include <new>
#include <optional>
#include <random>

#include "menus/error_trap.hpp"
#include "menus/menus.hpp"
#include "platform/cp437.hpp"
#include "platform/errors.hpp"
#include "platform/terminal.hpp"
#include "screen/prompts.hpp"
#include "files/text.hpp"

namespace lineforge::menus {

namespace {

// Taken to the nearest integer, halves to the even neighbour.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// 78 blanks fill columns 2 to 79, which leaves the frame in columns 1 and 80 standing.
void BlankFromColumn2(screen::TextScreen& screen, int row) {
  screen.MoveCursor(row, 2, false);
  screen.WriteText(files::Blanks(78));
}

void ScatterNames(Session& session) {
  auto& screen = session.screen;
  for (int i = 0; i < 11; ++i) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::mt19937 random(static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    int background = RoundHalfEven(7 * uniform(random));
    // Background 1 is the blue that the banner's pattern stands on, so black takes its place. The
    // foreground is 9 to 15 and the background 0 to 7, so the two can never be equal.
    if (background == 1) background = 0;
    const int foreground = RoundHalfEven(6 * uniform(random) + 9);
    const int row = RoundHalfEven(14 * uniform(random) + 3);
    // Columns run from 3 to 69. The name has 11 characters, so the rightmost one ends in column
    // 79, just inside the frame; rows 3 to 17 stay within the patterned rows 2 to 18.
    const int column = RoundHalfEven(66 * uniform(random) + 3);
    screen.SetColors(foreground, background);
    screen.MoveCursor(row, column);
    screen.WriteLine("<LINEFORGE>");
    screen.Pause(1);
  }
}

}  // namespace

void StartUp(Session& session) {
  session.palette = Palette::Colour();
  auto& state = session.state;
  state.soundOn = 1;
  state.colourScreen = 1;
  state.trappedErrors = 0;
  state.wordListFile.clear();
  state.countFile.clear();
}

void Banner(Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.magenta, p.black);
  screen.ClearViewport();
  screen::DrawFrame(screen, 1, 24, 80);
  screen.SetColors(p.white, p.black);
  for (const int row : {23, 22, 20}) BlankFromColumn2(screen, row);
  screen.SetColors(p.white, p.blue);
  for (int row = 2; row <= 18; ++row) screen.WriteAt(row, 2, files::Repeat("▒"_cp437, 78));

  for (int cycle = 1; cycle <= 5; ++cycle) {
    UseColours(screen, OrBrightWhiteOnBlack(p, p.red == 7, {p.bright + p.cyan, p.red}));
    screen.MoveCursor(21, 2, false);
    screen.WriteText(" <LINEFORGE> offers all the possibilities to manipulate your ASCII-Text-Files.");
    ScatterNames(session);
    screen.SetColors(p.white, p.black);
    BlankFromColumn2(screen, 22);
    BlankFromColumn2(screen, 23);
    // The colour steps down from 14 in the first cycle to 10 in the fifth.
    screen.SetColors(15 - cycle, p.black);
    screen.MoveCursor(20, 5, false);
    screen.WriteText(" CHANGE, TRANSFORM, SEARCH, REPLACE, ELIMINATE, SORT, FORMAT, LIST, etc.");
    screen.Pause(10);
  }

  ToneDown(session);
  // The prompt blinks until a key comes; the pauses end as soon as one is
  // typed, so the key takes effect at once.
  for (;;) {
    if (screen.PauseUnlessKey(10)) break;
    screen.SetColors(p.bright + p.blue, p.black);
    screen.MoveCursor(23, 30, false);
    screen.WriteText("Continue with any key");
    if (screen.PauseUnlessKey(10)) break;
    screen.SetColors(p.bright + p.brown, p.black);
    screen.MoveCursor(23, 30, false);
    screen.WriteText("Continue with any key");
  }
  // The key's value is dropped: any key continues, and it must not count as a choice in the main
  // menu.
  screen.PollKey();
}

void Restart(Session& session) {
  auto& state = session.state;
  state.originalFile.clear();
  state.newCopy.clear();
  state.wordListFile.clear();
  state.previousOriginal.clear();
  state.moduleState = 0;
  auto& screen = session.screen;
  screen.ClearViewport();
  screen.SetColors(session.palette.white, session.palette.black);
  // Cleared again under the new colours, so that the empty screen is white on black whatever
  // colours the interrupted screen left.
  screen.ClearViewport();
}

void RunProgram(Session& session, const ModuleTable& modules) {
  StartUp(session);
  bool bannerShown = false;
  std::optional<int> trappedError;
  for (;;) {
    try {
      if (!bannerShown) {
        // Set before the call, so that Esc or an error during the banner does not bring it up
        // again.
        bannerShown = true;
        Banner(session);
      }
      if (trappedError) {
        const int number = *trappedError;
        // Emptied before the trap runs; if the trap itself throws, the old error is not reported a
        // second time.
        trappedError.reset();
        ErrorTrap(session, number);
      }
      // Follows the trap, which therefore still finds the file names of the failed run in the
      // session.
      Restart(session);
      MainMenu(session, modules);
      return;
    } catch (const screen::EscapeToMainMenu&) {
      // Esc: restart without a message.
    } catch (const TrappedError& e) {
      trappedError = e.number;
    } catch (const std::bad_alloc&) {
      // bad_alloc derives from std::exception, so its handler has to stand before the general one
      // to keep its own number.
      trappedError = error::kOutOfMemory;
    } catch (const platform::TerminalLost&) {
      // Nothing can be shown or typed any more: the program ends.
      throw;
    } catch (const std::exception&) {
      // A failure the program has no number for still ends in the error
      // trap, never in a broken terminal.
      trappedError = error::kInternal;
    }
  }
}

}  // namespace lineforge::menus
