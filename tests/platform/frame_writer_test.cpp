/*
 * Checks the terminal output that turns the frame last drawn into the next one. The writer
 * remembers what it has sent, so the result of Render depends on the calls before it, and most
 * tests let a first blank frame go out before they look at changes. The earlier tests compare
 * exact bytes for small changes. The last one replays the output of many random frames on a model
 * terminal and compares the screens, whatever bytes were chosen.
 */
#include "platform/frame_writer.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "platform/cp437.hpp"

namespace lineforge::platform {
namespace {

// The start and end of a synchronized update: a terminal that knows this mode holds back its
// display until the end, so a half-drawn frame is not seen.
constexpr std::string_view kBegin = "\x1B[?2026h";
constexpr std::string_view kEnd = "\x1B[?2026l";

std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Rows and columns count from 1. The text does not wrap, so it has to fit into its row.
void Put(Frame& frame, int row, int column, std::string_view cp437, std::uint8_t attribute = 0x07) {
  for (const char byte : cp437) frame.At(row, column++) = {static_cast<std::uint8_t>(byte), attribute};
}

// A frame writer that has drawn one blank frame already.
struct Drawn {
  // The first Render in the constructor takes the full repaint out of the way, so a later output
  // holds only what a test changed.
  FrameWriter writer;
  Frame frame;
  explicit Drawn(CursorShapeDialect dialect = CursorShapeDialect::kDecscusr) : writer(dialect) { writer.Render(frame); }
};

TEST(FrameWriter, OneCellChangeWritesAFewBytes) {
  Drawn drawn;
  Put(drawn.frame, 12, 40, "X");
  const std::string out = drawn.writer.Render(drawn.frame);
  // The cursor is hidden while cells are written, then put back where the frame wants it and
  // shown. No colour sequence appears, because the attribute of the blank frame is still in force.
  EXPECT_EQ(out, std::string(kBegin) + "\x1B[?25l\x1B[12;40HX\x1B[1;1H\x1B[?25h" + std::string(kEnd));
}

TEST(FrameWriter, UnchangedFrameWritesNothing) {
  Drawn drawn;
  EXPECT_EQ(drawn.writer.Render(drawn.frame), "");
}

TEST(FrameWriter, FirstFrameAndInvalidateDrawEverything) {
  FrameWriter writer;
  Frame frame;
  Put(frame, 25, 1, "bottom");
  const std::string first = writer.Render(frame);
  // The attributes are reset before the screen is cleared, since many terminals clear with the
  // current background colour.
  EXPECT_TRUE(first.starts_with(std::string(kBegin) + "\x1B[?25l\x1B[0m\x1B[2J"));
  EXPECT_NE(first.find("bottom"), std::string::npos);
  EXPECT_GE(first.size(), static_cast<std::size_t>(kScreenRows * kScreenColumns));
  writer.Invalidate();
  // Equal bytes mean that the writer forgot the colour and the cursor as well as the cells.
  EXPECT_EQ(writer.Render(frame), first);
}

TEST(FrameWriter, MovesOnlyOnJumps) {
  Drawn drawn;
  Put(drawn.frame, 5, 10, "ab");
  Put(drawn.frame, 5, 20, "c");
  Put(drawn.frame, 7, 1, "d");
  Put(drawn.frame, 7, 3, "e");
  drawn.frame.cursorRow = 7;
  drawn.frame.cursorColumn = 4;
  const std::string out = drawn.writer.Render(drawn.frame);
  // After "ab" in columns 10 and 11 the cursor stands at 12, so reaching 20 takes a forward move
  // of 8. Another row needs a full position. From column 2 to 3 the move is 1, which is written
  // without a number. After "e" the cursor is already at 7;4, where the frame wants it, so no last
  // move follows.
  EXPECT_EQ(out, std::string(kBegin) + "\x1B[?25l\x1B[5;10Hab\x1B[8Cc\x1B[7;1Hd\x1B[Ce\x1B[?25h" + std::string(kEnd));
}

TEST(FrameWriter, SgrMapsDosColoursToAnsi) {
  struct Case {
    int foreground;
    int background;
    std::string_view sgr;
  };
  // DOS keeps blue in bit 0 and red in bit 2, ANSI the other way round, so 6 (binary 110) becomes
  // 3 (011) and gives 33. Adding 8 selects the bright codes: 14 is 6 plus 8 and gives 93. Adding
  // 16 makes it blink. Each sequence starts with a reset, so it does not depend on the colours
  // before it.
  const Case cases[] = {
      {7, 0, "\x1B[0;37;40m"},      // light grey on black
      {1, 4, "\x1B[0;34;41m"},      // blue on red: bits 0 and 2 swap
      {6, 5, "\x1B[0;33;45m"},      // brown on magenta
      {3, 6, "\x1B[0;36;43m"},      // cyan on brown
      {14, 1, "\x1B[0;93;44m"},     // yellow: bright as 90-97, never bold
      {8, 7, "\x1B[0;90;47m"},      // dark grey
      {12, 2, "\x1B[0;91;42m"},     // light red
      {31, 3, "\x1B[0;97;46;5m"},   // blinking bright white
      {16, 0, "\x1B[0;30;40;5m"},   // blinking black
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SgrForAttribute(MakeAttribute(c.foreground, c.background)), c.sgr) << c.foreground << "/" << c.background;
  }
}

TEST(FrameWriter, SgrOnlyWhenTheAttributeChanges) {
  FrameWriter writer;
  Frame frame;
  Put(frame, 1, 1, "abc", MakeAttribute(14, 1));
  const std::string out = writer.Render(frame);
  // Yellow on blue for three cells, then light grey on black for the rest.
  EXPECT_EQ(Count(out, "\x1B[0;"), 2u);
  EXPECT_NE(out.find("\x1B[0;93;44mabc\x1B[0;37;40m"), std::string::npos);

  Put(frame, 2, 5, "d", MakeAttribute(14, 1));
  // The first frame ended in light grey on black, so the single new cell needs its colour again,
  // sent after the move.
  const std::string change = writer.Render(frame);
  EXPECT_NE(change.find("\x1B[2;5H\x1B[0;93;44md"), std::string::npos) << change;
}

TEST(FrameWriter, GlyphsAsUtf8) {
  Drawn drawn;
  // A list of characters, because a literal would end at the zero byte. The codes for escape and
  // carriage return must come out as pictures; sent raw, the terminal would obey them.
  const std::string codes = {'\x01', '\x7F', '\xC9', '\0', '\xFF', 'A', '\x1B', '\x0D'};
  Put(drawn.frame, 3, 1, codes);
  const std::string out = drawn.writer.Render(drawn.frame);
  EXPECT_NE(out.find("\x1B[3;1H☺⌂╔ \u00A0A←♪"), std::string::npos) << out;
}

TEST(FrameWriter, BottomRightCellIsWrittenThenTheCursorPlaced) {
  Drawn drawn;
  // The cells are set from right to left, yet they are expected in one run from left to right
  // after a single move.
  Put(drawn.frame, 25, 80, "Z");
  Put(drawn.frame, 25, 79, "Y");
  drawn.frame.cursorRow = 25;
  drawn.frame.cursorColumn = 80;
  const std::string out = drawn.writer.Render(drawn.frame);
  // No output after the last column relies on where the terminal's cursor went.
  EXPECT_NE(out.find("\x1B[25;79HYZ\x1B[25;80H"), std::string::npos) << out;
}

TEST(FrameWriter, CursorShapeAndVisibility) {
  struct Step {
    int row, column;
    bool visible;
    int start, stop;
    std::string_view decscusr;  // the whole output, without the mode 2026 wrapping
    std::string_view linuxConsole;
  };
  // The steps run in order on one writer, so each output is only the difference from the step
  // before. No cell changes, so the cursor is not hidden around them. Where several parts occur,
  // the position comes first, then the shape, then the visibility.
  const Step steps[] = {
      {10, 5, true, 0, 7, "\x1B[10;5H\x1B[1 q", "\x1B[10;5H\x1B[?6c"},  // a block
      {10, 5, true, 0, 7, "", ""},                                     // no change, no bytes
      {10, 5, true, 6, 7, "\x1B[3 q", "\x1B[?2c"},                       // an underline
      {10, 5, true, 4, 7, "", ""},                                     // a half block shows as an underline
      {10, 5, false, 4, 7, "\x1B[?25l", "\x1B[?25l"},
      {2, 2, false, 4, 7, "\x1B[2;2H", "\x1B[2;2H"},
      {2, 2, true, 0, 7, "\x1B[1 q\x1B[?25h", "\x1B[?6c\x1B[?25h"},
  };
  for (const auto dialect : {CursorShapeDialect::kDecscusr, CursorShapeDialect::kLinuxConsole}) {
    Drawn drawn(dialect);
    // Starting from an underline makes the block of the first step a real change.
    drawn.frame.cursorStart = 6;
    drawn.frame.cursorStop = 7;
    drawn.writer.Render(drawn.frame);
    int number = 0;
    for (const Step& step : steps) {
      drawn.frame.cursorRow = step.row;
      drawn.frame.cursorColumn = step.column;
      drawn.frame.cursorVisible = step.visible;
      drawn.frame.cursorStart = step.start;
      drawn.frame.cursorStop = step.stop;
      const std::string_view expected = dialect == CursorShapeDialect::kDecscusr ? step.decscusr : step.linuxConsole;
      const std::string wrapped = expected.empty() ? "" : std::string(kBegin) + std::string(expected) + std::string(kEnd);
      EXPECT_EQ(drawn.writer.Render(drawn.frame), wrapped) << "step " << number;
      ++number;
    }
  }
}

TEST(FrameWriter, HiddenCursorStaysHiddenWhileCellsChange) {
  Drawn drawn;
  drawn.frame.cursorVisible = false;
  drawn.writer.Render(drawn.frame);
  Put(drawn.frame, 1, 1, "x");
  // The cursor already stands at 1;1, so the cell needs no move before it. Writing it moves the
  // cursor to column 2, which is why a position follows. Neither hiding nor showing is sent.
  EXPECT_EQ(drawn.writer.Render(drawn.frame), std::string(kBegin) + "x\x1B[1;1H" + std::string(kEnd));
}

// ---- Replaying the output on a small model terminal ----------------------------

// Understands what the writer emits: cursor positioning, forward moves, SGR
// and UTF-8 text, with auto-wrap off. Each cell keeps its glyph and the SGR
// that was in force when it was written.
class ModelTerminal {
 public:
  // Both branches move the index on: Sequence returns the position after the sequence, and
  // DecodeUtf8 advances it by reference. At the last column the cursor stays put, so a further
  // glyph would overwrite that cell.
  void Apply(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1B') {
        i = Sequence(bytes, i);
      } else {
        const char32_t glyph = DecodeUtf8(bytes, i);
        cells_[Index(row_, column_)] = {glyph, sgr_};
        if (column_ < kScreenColumns) ++column_;
      }
    }
  }
  // Colours are compared as whole sequences. That works because each one starts with a reset, so
  // the last one received describes the cell completely. The cursor is not compared.
  bool Shows(const Frame& frame, std::string& difference) const {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell cell = frame.At(row, column);
        const Shown& shown = cells_[Index(row, column)];
        if (shown.glyph != kCp437Glyphs[cell.character] || shown.sgr != SgrForAttribute(cell.attribute)) {
          difference = "at " + std::to_string(row) + "," + std::to_string(column);
          return false;
        }
      }
    }
    return true;
  }

 private:
  struct Shown {
    // These starting values match no cell of a frame, so a cell that was never drawn is noticed.
    char32_t glyph = U'?';
    std::string sgr;
  };
  static std::size_t Index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1);
  }
  // Takes the index of the escape byte and needs a complete sequence. The scan skips the escape
  // and the bracket and stops at the final byte, so a move to 12;40 leaves "12;40" as the
  // parameters and H as the command.
  std::size_t Sequence(std::string_view bytes, std::size_t i) {
    std::size_t end = i + 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
    const std::string_view whole = bytes.substr(i, end - i + 1);
    const std::string_view parameters = bytes.substr(i + 2, end - i - 2);
    switch (bytes[end]) {
      case 'H': {
        const auto semicolon = parameters.find(';');
        row_ = std::stoi(std::string(parameters.substr(0, semicolon)));
        column_ = std::stoi(std::string(parameters.substr(semicolon + 1)));
        break;
      }
      case 'C': column_ += parameters.empty() ? 1 : std::stoi(std::string(parameters)); break;
      case 'm': sgr_ = std::string(whole); break;
      // Clearing leaves the cursor where it is and gives the cells the colour in force. After a
      // bare reset that is not the full sequence of an attribute, so Shows accepts the screen only
      // once each cell has been written again.
      case 'J':
        for (Shown& cell : cells_) cell = {U' ', sgr_};
        break;
      // Modes and cursor shapes do not change the cells and are skipped.
      default: break;
    }
    return end + 1;
  }

  std::array<Shown, kScreenRows * kScreenColumns> cells_{};
  int row_ = 1;
  int column_ = 1;
  std::string sgr_;
};

TEST(FrameWriter, OutputReplayedShowsEveryFrame) {
  // The fixed seed makes the same frames come up in each run.
  std::mt19937 random(2026);
  const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  FrameWriter writer;
  ModelTerminal terminal;
  Frame frame;
  for (int step = 0; step < 300; ++step) {
    // A few scattered cells, now and then a whole band, in few attributes so
    // that runs with and without SGR changes both occur.
    const int changes = step % 25 == 0 ? 800 : pick(1, 12);
    for (int k = 0; k < changes; ++k) {
      // About one cell in four gets a random attribute, the others share one. The same cell may be
      // picked twice in a step.
      const auto attribute = static_cast<std::uint8_t>(pick(0, 3) == 0 ? pick(0, 255) : 0x1E);
      frame.At(pick(1, kScreenRows), pick(1, kScreenColumns)) = {static_cast<std::uint8_t>(pick(0, 255)), attribute};
    }
    // Halfway through, the writer has to repaint while the model still holds the old screen.
    if (step == 150) writer.Invalidate();
    // The frame and the model are carried from step to step, so a cell the writer misses is found
    // in that very step.
    terminal.Apply(writer.Render(frame));
    std::string difference;
    ASSERT_TRUE(terminal.Shows(frame, difference)) << "step " << step << ": " << difference;
  }
}

}  // namespace
}  // namespace lineforge::platform
