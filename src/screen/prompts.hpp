#pragma once
// The shared prompts every module builds its dialogue from.

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/text_screen.hpp"

namespace lineforge::screen {

// The frame as drawn: rows and width after normalisation, and its columns.
struct FrameBox {
  int top;
  int bottom;
  int width;
  int left;
  int right;
};

// A centred double-line frame in the current colours. The values are
// normalised (width 2 to 80 and even, rows within 1 to 24) and given back;
// the cursor ends inside the top-left corner.
FrameBox DrawFrame(TextScreen& screen, int top, int bottom, int width);

// "Continue with any key !" on the cursor's row, and one key.
void PressAnyKey(TextScreen& screen);

// The accepted sound, every waiting key discarded, then one key.
void WaitForKey(TextScreen& screen, bool soundOn);

// " (Yes/No) ? " at column 66 and one key. Modes: 0 default No, 1 default
// Yes, 2 Yes/No/Quit. Gives 1 for yes, 0 for no, 2 for quit.
int AskYesNo(TextScreen& screen, int mode);
inline constexpr int kDefaultNo = 0;
inline constexpr int kDefaultYes = 1;
inline constexpr int kYesNoQuit = 2;
inline constexpr int kAnswerNo = 0;
inline constexpr int kAnswerYes = 1;
inline constexpr int kAnswerQuit = 2;

// Field input that keeps only the digits "0" to "9" (the result may be empty).
std::string ReadDigits(TextScreen& screen, std::string_view prompt = {});
// ReadDigits turned into the 16-bit value the program stores (error 6 above 32767).
std::int16_t ReadNumber(TextScreen& screen, std::string_view prompt = {});

// 80 blanks over a row in the current colours; the cursor stays where it was.
void BlankRow(TextScreen& screen, int row);

// Writes and questions that start at a column of the cursor's row, the
// pieces most dialogues are made of.
// The text from `column`, and a line end.
void LineAt(TextScreen& screen, int column, std::string_view text);
// A yes/no question from `column`, answered on the same row (AskYesNo).
int AskAt(TextScreen& screen, int column, std::string_view question, int mode);
// A prompt from `column` and one key, in upper case (a to z).
char KeyAt(TextScreen& screen, int column, std::string_view prompt);
// A number question from `column`: the typed digits as a 16-bit value.
std::int16_t NumberAt(TextScreen& screen, int column, std::string_view question);

// The rising chirp of an accepted step and the falling one of a refusal;
// silent and immediate while the sound is off.
void ToneUp(TextScreen& screen, bool soundOn);
void ToneDown(TextScreen& screen, bool soundOn);
// A key refused at a single-key question, which then asks again: the keys
// typed behind the refused one are dropped (they were meant for screens
// that do not come), then ToneDown; so a flood of wrong keys is refused
// once, not key by key. An Esc among them goes to the main menu at once.
void RefuseKey(TextScreen& screen, bool soundOn);

}  // namespace lineforge::screen
