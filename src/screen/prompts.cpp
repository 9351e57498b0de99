/*
 * Draws frames, asks questions and plays signal tones on a TextScreen, keeping no state of its
 * own. Several helpers set only the column, so the caller must already be on the wanted row.
 * NumberAt, for example, places the cursor, writes its question and goes through ReadNumber and
 * ReadDigits to InputField. Esc can leave the key-reading helpers as an exception, before they
 * return an answer.
 */
#include "screen/prompts.hpp"

#include <algorithm>
#include <utility>

#include "platform/cp437.hpp"
#include "files/number_forms.hpp"
#include "files/text.hpp"

namespace lineforge::screen {

FrameBox DrawFrame(TextScreen& screen, int top, int bottom, int width) {
  // Odd widths are rounded down before the lower limit applies: 81 gives 80, 7 gives 6, and 1
  // becomes 0 and then 2. Rows 30 and 40 end as 23 and 24.
  if (width > 80) width = 80;
  if (width % 2 != 0) width -= 1;
  if (width < 1) width = 2;
  if (bottom < top) std::swap(top, bottom);
  top = std::max(top, 1);
  bottom = std::max(bottom, 2);
  top = std::min(top, 23);
  bottom = std::min(bottom, 24);

  const int half = width / 2;
  // The frame is centred between columns 40 and 41: width 80 gives columns 1 and 80, width 20
  // gives 31 and 50.
  int left = half <= 40 ? 41 - half : 1;
  if (left >= 40) left = 39;
  int right = half > 0 ? half + 40 : 41;
  if (right > 80) right = 80;

  for (int row = top; row <= bottom; ++row) {
    screen.WriteAt(row, left, "║"_cp437);
    screen.WriteAt(row, right, "║"_cp437);
  }
  // The horizontal lines overwrite the ends of the sides, so the corners have to come last.
  const std::string line = files::Repeat("═"_cp437, right - left + 1);
  screen.WriteAt(top, left, line);
  screen.WriteAt(bottom, left, line);
  screen.WriteAt(top, left, "╔"_cp437);
  screen.WriteAt(top, right, "╗"_cp437);
  screen.WriteAt(bottom, left, "╚"_cp437);
  screen.WriteAt(bottom, right, "╝"_cp437);
  screen.MoveCursor(top + 1, left + 1);
  return {top, bottom, width, left, right};
}

void PressAnyKey(TextScreen& screen) {
  screen.MoveCursor(std::nullopt, 2, false);
  // Blanks only columns 2 to 79, so the sides of a full-width frame survive.
  screen.WriteText(files::Blanks(78));
  screen.MoveCursor(std::nullopt, 30);
  screen.WriteText("Continue with any key !");
  screen.ReadOneKey();
}

void WaitForKey(TextScreen& screen, bool soundOn) {
  ToneUp(screen, soundOn);
  while (!screen.PollKey().empty()) {
  }
  // An empty PollKey has already waited briefly for a key, so this loop does not spin.
  while (screen.PollKey().empty()) {
  }
}

int AskYesNo(TextScreen& screen, int mode) {
  screen.MoveCursor(std::nullopt, 66);
  screen.WriteText(" (Yes/No) ? ");
  const char key = files::UpperAscii(static_cast<char>(screen.ReadOneKey()));
  int answer = 0;
  if (mode == kYesNoQuit) {
    // Here any key but Q and N means yes, Enter and extended keys (code 0) included.
    answer = key == 'Q' ? kAnswerQuit : key == 'N' ? kAnswerNo : kAnswerYes;
  } else if (mode == kDefaultYes) {
    answer = key == 'N' ? kAnswerNo : kAnswerYes;
  } else {
    answer = key == 'Y' ? kAnswerYes : kAnswerNo;
  }
  const char shown = answer == kAnswerQuit ? 'Q' : answer == kAnswerYes ? 'Y' : 'N';
  screen.WriteLine(std::string(1, shown));
  return answer;
}

std::string ReadDigits(TextScreen& screen, std::string_view prompt) {
  screen.WriteText(prompt);
  const std::string field = screen.InputField("", false, false);
  std::string digits;
  // Signs and points vanish too: "-1.5" gives "15".
  std::copy_if(field.begin(), field.end(), std::back_inserter(digits), [](char c) { return c >= '0' && c <= '9'; });
  return digits;
}

std::int16_t ReadNumber(TextScreen& screen, std::string_view prompt) {
  return files::TypedValue(ReadDigits(screen, prompt));
}

void BlankRow(TextScreen& screen, int row) {
  // Read first, because the write below moves the cursor.
  const int cursorRow = screen.CursorRow();
  const int cursorColumn = screen.CursorColumn();
  screen.WriteAt(row, 1, files::Blanks(80));
  screen.MoveCursor(cursorRow, cursorColumn);
}

void LineAt(TextScreen& screen, int column, std::string_view text) {
  screen.MoveCursor(std::nullopt, column);
  screen.WriteLine(text);
}

int AskAt(TextScreen& screen, int column, std::string_view question, int mode) {
  screen.MoveCursor(std::nullopt, column);
  screen.WriteText(question);
  return AskYesNo(screen, mode);
}

char KeyAt(TextScreen& screen, int column, std::string_view prompt) {
  screen.MoveCursor(std::nullopt, column);
  screen.WriteText(prompt);
  return files::UpperAscii(static_cast<char>(screen.ReadOneKey()));
}

std::int16_t NumberAt(TextScreen& screen, int column, std::string_view question) {
  screen.MoveCursor(std::nullopt, column);
  screen.WriteText(question);
  return ReadNumber(screen);
}

void ToneUp(TextScreen& screen, bool soundOn) {
  if (!soundOn) return;
  // Five tones, 600 to 960 hertz, each slightly longer than the one before.
  for (int hertz = 600; hertz <= 1000; hertz += 90) screen.Tone(hertz, hertz / 7000.0);
}

void ToneDown(TextScreen& screen, bool soundOn) {
  if (!soundOn) return;
  // Eight tones, 1200 down to 640 hertz, each shorter than the last.
  for (int hertz = 1200; hertz >= 600; hertz -= 80) screen.Tone(hertz, hertz / 5000.0);
}

// What waited when the key was refused is dropped; what the user types once
// the tone sounds is an answer to the question asked again, and stays.
void RefuseKey(TextScreen& screen, bool soundOn) {
  screen.DropTypeAhead();
  ToneDown(screen, soundOn);
}

}  // namespace lineforge::screen
