/*
 * Pins down how TextScreen turns text, control codes and keys into cells, cursor positions and
 * results, using a scripted terminal in place of a real one. Output tests write through the screen
 * and read the cells back; input tests queue the keys first and then call the reading method. Much
 * of it turns on the hanging cursor: after column 80 is filled, the reported position is already
 * the next row, while the move or scroll itself waits for the next glyph.
 */
#include "screen/text_screen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.hpp"
#include "support/scripted_terminal.hpp"
#include "support/screen_reading.hpp"

namespace lineforge::screen {
namespace {

using testing::ColoursAt;
using testing::Row;
using testing::ScriptedTerminal;
using testing::TextAt;

class TextScreenTest : public ::testing::Test {
 protected:
  // Must stay above screen: members are built in the order of declaration, and the screen is built
  // on this terminal.
  ScriptedTerminal terminal;
  TextScreen screen{terminal};
};

TEST_F(TextScreenTest, HangingCursorAfterColumn80) {
  // The 80 characters fill row 3 exactly. The stored row is still 3, although the cursor is
  // reported on row 4.
  screen.WriteAt(3, 1, std::string(80, 'x'));
  EXPECT_EQ(screen.CursorRow(), 4);
  EXPECT_EQ(screen.CursorColumn(), 1);
  // A left-out row uses the stored row, not the row CursorRow reports.
  screen.MoveCursor(std::nullopt, 1);
  screen.WriteText("╠"_cp437);
  EXPECT_EQ(Row(screen, 3), "╠" + std::string(79, 'x'));
  EXPECT_EQ(Row(screen, 4), "");
}

TEST_F(TextScreenTest, CursorRowWhileHanging) {
  screen.WriteAt(10, 1, std::string(80, ' '));
  EXPECT_EQ(screen.CursorRow(), 11);
  screen.WriteAt(24, 1, std::string(80, ' '));
  EXPECT_EQ(screen.CursorRow(), 24);  // bottom row of the viewport: the same row
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST_F(TextScreenTest, LineEndFromHangingPositionMovesOneRow) {
  screen.MoveCursor(5, 1);
  // The line end uses up the pending wrap, giving row 6. Wrapping first and then ending the line
  // would give row 7.
  screen.WriteLine(std::string(80, 'a'));
  EXPECT_EQ(screen.CursorRow(), 6);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST_F(TextScreenTest, BottomRightCellDoesNotScrollUntilTheNextGlyph) {
  screen.WriteAt(1, 1, "top");
  screen.WriteAt(24, 80, "z");
  EXPECT_EQ(Row(screen, 1), "top");
  EXPECT_EQ(Row(screen, 24), std::string(79, ' ') + "z");
  screen.SetColors(14, 1);
  // This glyph carries out the pending wrap: the viewport scrolls up one row, the z moves to row
  // 23, and the n starts the new row 24.
  screen.WriteText("n");
  EXPECT_EQ(Row(screen, 1), "");
  EXPECT_EQ(Row(screen, 23), std::string(79, ' ') + "z");
  EXPECT_EQ(Row(screen, 24), "n");
  // The scrolled-in row takes the current colours.
  EXPECT_EQ(ColoursAt(screen, 24, 50), (testing::Colours{14, 1}));
  EXPECT_EQ(screen.CursorRow(), 24);
}

TEST_F(TextScreenTest, ScrollingStaysInsideTheViewport) {
  screen.WriteAt(25, 1, "status");
  screen.SetViewport(5, 10);
  screen.WriteAt(5, 1, "first");
  screen.WriteAt(10, 1, "last");
  // A line end on the viewport's last row scrolls rows 5 to 10 only. The text of row 5 is dropped,
  // not pushed up into row 4, and row 25 stays.
  screen.WriteLine();
  EXPECT_EQ(Row(screen, 4), "");
  EXPECT_EQ(Row(screen, 5), "");
  EXPECT_EQ(Row(screen, 9), "last");
  EXPECT_EQ(Row(screen, 10), "");
  EXPECT_EQ(Row(screen, 25), "status");
}

TEST_F(TextScreenTest, ControlCodes) {
  struct Case {
    const char* name;
    int row, column;
    std::string text;
    int expectRow, expectColumn;
  };
  // Tab stops are 8 columns apart: 1, 9, 17 and so on. From column 79 the next would be 81, so the
  // cursor hangs and is reported as row 4, column 1. Codes 28 and 29 run on across row ends, but
  // at the viewport's corners they stay where they are, as 30 and 31 do at its top and bottom
  // rows.
  const Case cases[] = {
      {"tab from column 1", 3, 1, "\t", 3, 9},
      {"tab from column 8", 3, 8, "\t", 3, 9},
      {"tab from column 9", 3, 9, "\t", 3, 17},
      {"tab at column 79 hangs", 3, 79, "\t", 4, 1},
      {"CR", 3, 10, "\r", 4, 1},
      {"LF", 3, 10, "\n", 4, 1},
      {"home 11", 7, 10, "\x0b", 1, 1},
      {"right 28", 3, 5, "\x1c", 3, 6},
      {"right 28 from column 80", 3, 80, "\x1c", 4, 1},
      {"right 28 on the bottom row", 24, 80, "\x1c", 24, 80},
      {"left 29", 3, 5, "\x1d", 3, 4},
      {"left 29 from column 1", 3, 1, "\x1d", 2, 80},
      {"left 29 on the top row", 1, 1, "\x1d", 1, 1},
      {"up 30", 3, 5, "\x1e", 2, 5},
      {"up 30 on the top row", 1, 5, "\x1e", 1, 5},
      {"down 31", 3, 5, "\x1f", 4, 5},
      {"down 31 on the bottom row", 24, 5, "\x1f", 24, 5},
  };
  for (const auto& c : cases) {
    screen.MoveCursor(c.row, c.column);
    screen.WriteText(c.text);
    EXPECT_EQ(screen.CursorRow(), c.expectRow) << c.name;
    EXPECT_EQ(screen.CursorColumn(), c.expectColumn) << c.name;
  }
}

TEST_F(TextScreenTest, TabWritesBlanksInTheCurrentColoursAndBellRings) {
  screen.WriteAt(2, 1, "abcdefghij");
  screen.SetColors(4, 2);
  // The tab blanks columns 3 to 8 and stops at 9, so the i and j remain. The bell sounds without
  // using a cell.
  screen.WriteAt(2, 3, "\t\a");
  EXPECT_EQ(Row(screen, 2), "ab      ij");
  EXPECT_EQ(ColoursAt(screen, 2, 8), (testing::Colours{4, 2}));
  EXPECT_EQ(terminal.beeps(), 1);
}

TEST_F(TextScreenTest, FormFeedClearsTheViewportInTheCurrentColours) {
  screen.WriteAt(3, 3, "text");
  // The foreground left out here is still the 7 a new screen starts with, as the cleared cells
  // show.
  screen.SetColors(std::nullopt, 1);
  screen.WriteText("\x0c");
  EXPECT_EQ(Row(screen, 3), "");
  EXPECT_EQ(ColoursAt(screen, 12, 40), (testing::Colours{7, 1}));
  EXPECT_EQ(screen.CursorRow(), 1);
}

TEST_F(TextScreenTest, SetColorsKeepsALeftOutValueAndBlinks) {
  screen.SetColors(15, 4);
  screen.SetColors(std::nullopt, 2);
  screen.WriteAt(1, 1, "a");
  // Here the background is left out and stays 2. The foreground is kept whole in the cell, 16 + 8
  // + 4 = 28.
  screen.SetColors(16 + 8 + 4);
  screen.WriteText("b");
  EXPECT_EQ(ColoursAt(screen, 1, 1), (testing::Colours{15, 2}));
  EXPECT_EQ(ColoursAt(screen, 1, 2), (testing::Colours{28, 2}));
}

TEST_F(TextScreenTest, ArgumentsOutsideTheScreenAreError5) {
  // Runs one call that must raise error 5. A call that returns is recorded as a failure without
  // ending the test, so the calls after it are still checked.
  const auto expectError5 = [](auto&& operation, const char* what) {
    try {
      operation();
      ADD_FAILURE() << what << " did not fail";
    } catch (const TrappedError& e) {
      EXPECT_EQ(e.number, 5) << what;
    }
  };
  expectError5([&] { screen.MoveCursor(0, 1); }, "row 0");
  expectError5([&] { screen.MoveCursor(26, 1); }, "row 26");
  expectError5([&] { screen.MoveCursor(1, 0); }, "column 0");
  expectError5([&] { screen.MoveCursor(1, 81); }, "column 81");
  expectError5([&] { screen.SetViewport(5, 3); }, "top below bottom");
  expectError5([&] { screen.SetViewport(0, 10); }, "top 0");
  expectError5([&] { screen.SetViewport(1, 26); }, "bottom 26");
  expectError5([&] { screen.SetColors(32); }, "foreground 32");
  expectError5([&] { screen.SetColors(std::nullopt, 8); }, "background 8");
  // Rows 2 and 11 are on the screen, but from here on they lie outside the viewport and are
  // refused.
  screen.SetViewport(3, 10);
  expectError5([&] { screen.MoveCursor(2, 1); }, "row above the viewport");
  expectError5([&] { screen.MoveCursor(11, 1); }, "row below the viewport");
  screen.MoveCursor(25, 1);  // row 25 is always allowed
  EXPECT_EQ(screen.CursorRow(), 25);
}

TEST_F(TextScreenTest, ExtendedKeyGivesZeroThenItsScanCode) {
  terminal.PressExtended(72).Type("a").PressExtended(81);
  EXPECT_EQ(screen.ReadKey(), 0);
  EXPECT_EQ(screen.ReadKey(), 72);
  EXPECT_EQ(screen.ReadKey(), 'a');
  // A poll that follows blocking reads first finds nothing, even with a key queued; the next poll
  // delivers it.
  EXPECT_EQ(screen.PollKey(), "");
  // PollKey gives both bytes of an extended key at once, where ReadKey needs two calls. The length
  // 2 is spelled out because the string begins with a zero byte, which would otherwise end it.
  EXPECT_EQ(screen.PollKey(), std::string("\0\x51", 2));
}

TEST_F(TextScreenTest, EscDuringABlockingReadIsHeldUntilTheReadEnds) {
  terminal.Escape().Type("x").Type("y");
  EXPECT_THROW(screen.ReadKey(), EscapeToMainMenu);
  // The x ended the read and was not delivered; the next read is untouched.
  EXPECT_EQ(screen.ReadKey(), 'y');

  // For a line the read ends at Enter, not at the next key: the c and the Enter are still taken
  // after Esc, then the exception comes, and z is left for the next read.
  terminal.Type("ab").Escape().Type("c\r").Type("z");
  EXPECT_THROW(screen.InputLine("", false), EscapeToMainMenu);
  EXPECT_EQ(screen.ReadKey(), 'z');
}

TEST_F(TextScreenTest, EscWhilePollingOrWorkingActsAtOnce) {
  terminal.Escape();
  EXPECT_EQ(screen.PollKey(), "");  // the user has not typed yet
  EXPECT_THROW(screen.PollKey(), EscapeToMainMenu);

  terminal.Escape();
  // No key is read here, so the writes themselves have to notice Esc. The loop does not demand it
  // of the first write, only of one among 100.
  EXPECT_THROW(
      {
        for (int line = 0; line < 100; ++line) screen.WriteAt(5, 1, "Working on line");
      },
      EscapeToMainMenu);

  terminal.Escape();
  EXPECT_THROW(screen.Pause(10), EscapeToMainMenu);
}

TEST_F(TextScreenTest, InputLineEchoesAndEditsWithBackspace) {
  // The backspace removes the b. The comma and the blank stay in the result, because InputLine
  // returns the whole line and does not split it into fields.
  terminal.Type("ab\bc, d\r");
  screen.MoveCursor(4, 10);
  EXPECT_EQ(screen.InputLine("Name >", true), "ac, d");
  EXPECT_EQ(Row(screen, 4), std::string(9, ' ') + "Name >ac, d");
  EXPECT_EQ(screen.CursorRow(), 4);
  // The prompt fills columns 10 to 15 and the text 16 to 20. With true as second argument the
  // cursor stays behind the text; with false, as below, it goes to the start of the next row.
  EXPECT_EQ(screen.CursorColumn(), 21);

  terminal.Type("q\r");
  EXPECT_EQ(screen.InputLine("", false), "q");
  EXPECT_EQ(screen.CursorRow(), 5);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

// A name is often asked for right after a screen that hid the cursor.
TEST_F(TextScreenTest, LineInputShowsTheCursorWhileTypingAndThenPutsItsStateBack) {
  using Cursor = ScriptedTerminal::CursorRecord;
  for (const bool visibleBefore : {false, true}) {
    for (const bool field : {false, true}) {
      const std::string what = std::string(field ? "field" : "line") + (visibleBefore ? ", shown" : ", hidden");
      // A new terminal for each combination, so the cursor records hold only the waits of this one
      // input.
      ScriptedTerminal keys;
      TextScreen input{keys};
      keys.Type("ab\r");
      input.MoveCursor(4, 10, visibleBefore);
      if (field) {
        input.InputField("N >", false, true);
      } else {
        input.InputLine("N >", true);
      }
      // One record for each key waited for: a, b and Enter. The prompt takes columns 10 to 12, so
      // typing starts at 13.
      EXPECT_EQ(keys.cursorsWhileWaiting(), (std::vector<Cursor>{{4, 13, true}, {4, 14, true}, {4, 15, true}}))
          << what;
      EXPECT_EQ(input.frame().cursorVisible, visibleBefore) << what;
    }
  }
}

TEST_F(TextScreenTest, InputLineTakesAtMost255Characters) {
  // The 45 characters past the limit are dropped, but Enter is still taken and ends the input.
  terminal.Type(std::string(300, 'k') + "\r");
  screen.MoveCursor(1, 1);
  EXPECT_EQ(screen.InputLine("", false), std::string(255, 'k'));
}

TEST_F(TextScreenTest, InputLineStopsTakingCharactersAtAShorterLimit) {
  // With a limit of 4, e and f are dropped. The backspace then removes the d, which makes room for
  // X, and Y is dropped again.
  terminal.Type("abcdef\bXY\r");
  screen.MoveCursor(2, 1);
  EXPECT_EQ(screen.InputLine("", false, 4), "abcX");
  EXPECT_EQ(Row(screen, 2), "abcX");
}

TEST_F(TextScreenTest, GlyphsShowEveryCodeInItsCell) {
  screen.MoveCursor(3, 75);
  // Six codes fill columns 75 to 80, and the zero byte and the a go on to row 4, leaving the
  // cursor in column 3. The length 8 keeps the zero byte from cutting the string short.
  screen.WriteGlyphs(std::string("\t\r\n\f\a\x1f\0a", 8));
  // The cells hold the codes themselves (the terminal shows their pictures).
  EXPECT_EQ(screen.RowText(3).substr(74), "\t\r\n\f\a\x1f");
  EXPECT_EQ(screen.RowText(4).substr(0, 2), std::string("\0a", 2));  // past column 80 like any glyph
  EXPECT_EQ(screen.CursorRow(), 4);
  EXPECT_EQ(screen.CursorColumn(), 3);
  EXPECT_EQ(terminal.beeps(), 0);
}

TEST_F(TextScreenTest, InputFieldTakesOneField) {
  struct Case {
    const char* typed;
    const char* field;
  };
  // Blanks around a field are dropped, those inside quotes are kept. A quote that is never closed
  // runs to the end of the line.
  const Case cases[] = {
      {"  hello  \r", "hello"},
      {"\"a, b\"\r", "a, b"},
      {"  \" quoted \"  \r", " quoted "},
      {"\"open\r", "open"},
      {"\r", ""},
  };
  for (const auto& c : cases) {
    terminal.Type(c.typed);
    screen.MoveCursor(2, 1);
    EXPECT_EQ(screen.InputField("", false, false), c.field) << c.typed;
  }
}

TEST_F(TextScreenTest, InputFieldSaysRedoFromStartWhenMoreFollows) {
  // Three ways to have more than one field: a second value, text behind the closing quote, and a
  // comma with nothing after it.
  for (const char* extra : {"1,5\r", "\"a\"b\r", "x,\r"}) {
    terminal.Type(extra).Type("ok\r");
    screen.ClearViewport();
    EXPECT_EQ(screen.InputField("Value", true, false), "ok") << extra;
    EXPECT_EQ(Row(screen, 2), "Redo from start") << extra;
    // The prompt is shown again in full on the second try, with the question mark that the true
    // argument adds.
    EXPECT_EQ(Row(screen, 3), "Value? ok") << extra;
  }
}

TEST_F(TextScreenTest, PauseAndToneUseClockTicks) {
  // There are 18.2 ticks to a second, so this pause lasts 1,000,000 microseconds and a single tick
  // about 54,945.
  screen.Pause(18.2);
  EXPECT_NEAR(static_cast<double>(terminal.slept().count()), 1'000'000.0, 10.0);
  screen.Tone(440, 1);
  ASSERT_EQ(terminal.tones().size(), 1U);
  EXPECT_EQ(terminal.tones()[0].hertz, 440);
  EXPECT_NEAR(static_cast<double>(terminal.tones()[0].duration.count()), 54945.0, 1.0);
}

}  // namespace
}  // namespace lineforge::screen
