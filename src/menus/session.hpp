#pragma once
// What every dialogue needs, passed by reference: the screen, the printer,
// the state the program remembers during a run, and the colour roles.

#include <string>

#include "screen/prompts.hpp"
#include "screen/text_screen.hpp"

namespace lineforge::screen {
class PrinterChannel;
}

namespace lineforge::menus {

struct SessionState {
  std::string originalFile;
  std::string newCopy;
  std::string wordListFile;
  std::string countFile;
  std::string previousOriginal;
  int soundOn = 1;
  int colourScreen = 1;
  int trappedErrors = 0;
  int moduleState = 0;
};

// Hand-over values of moduleState.
inline constexpr int kUnformatForSearch = 50;
inline constexpr int kListingDeclined = 100;

// Colour roles. Screens name colours by role, so the black-and-white palette
// turns every screen readable on a monochrome display.
struct Palette {
  int black, blue, green, cyan, red, magenta, brown, white, bright, blink, brightWhite;

  static constexpr Palette Colour() { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 15}; }
  static constexpr Palette BlackAndWhite() { return {0, 0, 0, 0, 7, 7, 7, 7, 8, 16, 15}; }
};

// A foreground and a background, by palette role.
struct Colours {
  int foreground;
  int background;
};

// The colours a screen names, or bright white on black where the
// black-and-white palette would make them unreadable: `unreadable` is the
// test the screen states, such as `red` being 7.
constexpr Colours OrBrightWhiteOnBlack(const Palette& p, bool unreadable, Colours colours) {
  return unreadable ? Colours{p.brightWhite, p.black} : colours;
}

inline void UseColours(screen::TextScreen& screen, Colours colours) {
  screen.SetColors(colours.foreground, colours.background);
}

struct Session {
  screen::TextScreen& screen;
  screen::PrinterChannel& printer;
  SessionState state{};
  Palette palette = Palette::Colour();

  bool SoundOn() const { return state.soundOn == 1; }
};

// The sounds and the key wait, following the session's sound switch.
inline void ToneUp(Session& session) { screen::ToneUp(session.screen, session.SoundOn()); }
inline void ToneDown(Session& session) { screen::ToneDown(session.screen, session.SoundOn()); }
inline void RefuseKey(Session& session) { screen::RefuseKey(session.screen, session.SoundOn()); }
inline void WaitForKey(Session& session) { screen::WaitForKey(session.screen, session.SoundOn()); }

}  // namespace lineforge::menus
