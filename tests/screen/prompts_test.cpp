/*
 * Drives the prompts, the frame and the tones with scripted keys and checks what they return, what
 * they leave on the screen and how many keys they take. Keys are queued on the terminal before the
 * call that reads them, and the cursor is placed first because the prompts draw on its row. A key
 * left over would answer the next question, so several tests read once more after the prompt.
 */
#include "screen/prompts.hpp"

#include <gtest/gtest.h>

#include "platform/errors.hpp"
#include "support/scripted_terminal.hpp"
#include "support/screen_reading.hpp"

namespace lineforge::screen {
namespace {

using testing::Row;
using testing::ScriptedTerminal;
using testing::TextAt;

class PromptsTest : public ::testing::Test {
 protected:
  ScriptedTerminal terminal;
  TextScreen screen{terminal};
};

TEST_F(PromptsTest, AskYesNoModes) {
  struct Case {
    int mode;
    std::string key;
    int answer;
    const char* shown;
  };
  // A key that is no answer gives the mode's default: No in mode 0, Yes in modes 1 and 2. Q counts
  // as an answer of its own only in mode 2, so q gives 2 there, 0 in mode 0 and 1 in mode 1.
  const Case cases[] = {
      {2, "q", 2, "Q"}, {2, "Q", 2, "Q"}, {2, "x", 1, "Y"}, {2, "n", 0, "N"}, {2, "\r", 1, "Y"},
      {0, "y", 1, "Y"}, {0, "\r", 0, "N"}, {0, "q", 0, "N"},
      {1, "\r", 1, "Y"}, {1, "n", 0, "N"}, {1, "q", 1, "Y"},
  };
  int row = 2;
  for (const auto& c : cases) {
    terminal.Type(c.key);
    screen.MoveCursor(row, 1);
    EXPECT_EQ(AskYesNo(screen, c.mode), c.answer) << c.mode << " " << c.key;
    // The question takes the 12 cells from column 66 to 77, and the answer is shown in column 78,
    // in capitals even if typed small.
    EXPECT_EQ(TextAt(screen, row, 66, 13), std::string(" (Yes/No) ? ") + c.shown) << c.mode << " " << c.key;
    EXPECT_EQ(screen.CursorRow(), row + 1);
    ++row;
  }
}

TEST_F(PromptsTest, AnExtendedKeyAnswersOneQuestionOnly) {
  terminal.PressExtended(80).Type("y");  // Down arrow: its scan code is the letter P
  screen.MoveCursor(3, 1);
  // The zero and the scan code must both go to this question. If the 80 were left, it would answer
  // the next one with No and the y would stay unread.
  EXPECT_EQ(AskYesNo(screen, kDefaultNo), kAnswerNo);
  EXPECT_EQ(AskYesNo(screen, kDefaultNo), kAnswerYes);
}

TEST_F(PromptsTest, ReadDigitsKeepsOnlyDigits) {
  struct Case {
    const char* typed;
    const char* digits;
  };
  const Case cases[] = {{"  12a3 \r", "123"}, {"\r", ""}, {"-5\r", "5"}, {"1.5\r", "15"}};
  for (const auto& c : cases) {
    terminal.Type(c.typed);
    screen.MoveCursor(5, 1);
    EXPECT_EQ(ReadDigits(screen, ""), c.digits) << c.typed;
  }
  // A comma is a second field: the field input asks again.
  terminal.Type("1,5\r7\r");
  // From a cleared screen the refused line stands on row 1, so the message is on row 2.
  screen.ClearViewport();
  EXPECT_EQ(ReadDigits(screen, ""), "7");
  EXPECT_EQ(Row(screen, 2), "Redo from start");
}

TEST_F(PromptsTest, ReadNumberOverflowIsError6) {
  // 40000 is above 32767, the largest signed 16-bit number.
  terminal.Type("40000\r");
  try {
    ReadNumber(screen);
    FAIL();
  } catch (const TrappedError& e) {
    EXPECT_EQ(e.number, 6);
  }
}

TEST_F(PromptsTest, DrawFrameNormalises) {
  struct Case {
    int top, bottom, width;
    FrameBox expected;
  };
  // Rows given in the wrong order are swapped, and the bottom ends up at least one row below the
  // top: 0 and 1 become 1 and 2. An odd width is rounded down, 41 to 40. Width 24 is centred as 12
  // columns on either side of the middle, 29 to 52.
  const Case cases[] = {
      {5, 3, 81, {3, 5, 80, 1, 80}},
      {1, 24, 80, {1, 24, 80, 1, 80}},
      {3, 5, 70, {3, 5, 70, 6, 75}},
      {3, 5, 24, {3, 5, 24, 29, 52}},
      {1, 5, 41, {1, 5, 40, 21, 60}},
      {0, 1, 0, {1, 2, 2, 39, 41}},
      {30, 40, -4, {23, 24, 2, 39, 41}},
  };
  for (const auto& c : cases) {
    const FrameBox box = DrawFrame(screen, c.top, c.bottom, c.width);
    EXPECT_EQ(box.top, c.expected.top);
    EXPECT_EQ(box.bottom, c.expected.bottom);
    EXPECT_EQ(box.width, c.expected.width);
    EXPECT_EQ(box.left, c.expected.left);
    EXPECT_EQ(box.right, c.expected.right);
    EXPECT_EQ(screen.CursorRow(), box.top + 1);
    EXPECT_EQ(screen.CursorColumn(), box.left + 1);
  }
}

TEST_F(PromptsTest, DrawFrameLines) {
  screen.SetColors(5, 0);
  // The frame covers columns 29 to 52; reading 26 cells from column 28 also takes in a blank on
  // either side.
  DrawFrame(screen, 5, 3, 24);
  EXPECT_EQ(TextAt(screen, 3, 28, 26), " ╔══════════════════════╗ ");
  EXPECT_EQ(TextAt(screen, 4, 28, 26), " ║                      ║ ");
  EXPECT_EQ(TextAt(screen, 5, 28, 26), " ╚══════════════════════╝ ");
  EXPECT_EQ(testing::ColoursAt(screen, 4, 29), (testing::Colours{5, 0}));
}

TEST_F(PromptsTest, PressAnyKeyBlanksTheRowAndHidesTheCursor) {
  screen.WriteAt(12, 1, std::string(80, '#'));
  terminal.PressExtended(72).Type("z");
  screen.MoveCursor(12, 5);
  PressAnyKey(screen);
  // Only columns 2 to 79 are rewritten, 28 + 23 + 27 = 78 cells, so whatever stands in columns 1
  // and 80 survives.
  EXPECT_EQ(Row(screen, 12), "#" + std::string(28, ' ') + "Continue with any key !" + std::string(27, ' ') + "#");
  EXPECT_FALSE(screen.frame().cursorVisible);
  // The whole extended key was taken.
  EXPECT_EQ(screen.ReadKey(), 'z');
}

TEST_F(PromptsTest, TonesFollowTheSoundSwitch) {
  ToneUp(screen, false);
  ToneDown(screen, false);
  EXPECT_TRUE(terminal.tones().empty());

  ToneUp(screen, true);
  ASSERT_EQ(terminal.tones().size(), 5U);
  EXPECT_EQ(terminal.tones().front().hertz, 600);
  EXPECT_EQ(terminal.tones().back().hertz, 960);
  // 960 Hz lasts 960/7000 ticks.
  EXPECT_NEAR(static_cast<double>(terminal.tones().back().duration.count()), 960.0 / 7000 * 54945, 2.0);
  // Without this the eight tones counted next would include the five of ToneUp.
  terminal.ClearRecords();
  ToneDown(screen, true);
  ASSERT_EQ(terminal.tones().size(), 8U);
  EXPECT_EQ(terminal.tones().front().hertz, 1200);
  EXPECT_EQ(terminal.tones().back().hertz, 640);
}

TEST_F(PromptsTest, WaitForKeyTakesExactlyOneKey) {
  terminal.Type("ab");
  WaitForKey(screen, false);
  EXPECT_EQ(screen.ReadKey(), 'b');
}

}  // namespace
}  // namespace lineforge::screen

