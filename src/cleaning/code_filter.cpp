/*
 * Replaces or removes chosen byte values while copying a file, after reading the pairs of codes
 * from the user. CodeFilter repeats the entry screen until the pairs are confirmed or given up,
 * then has the files chosen and starts the copy. FilterCodes turns the pairs into one table and
 * applies it to each chunk in place. The entry functions work from the current cursor row, so each
 * must leave the cursor where the next one is to write.
 */
#include "cleaning/code_filter.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "menus/file_dialogs.hpp"
#include "menus/run_copy.hpp"
#include "platform/scan/scan.hpp"
#include "files/number_forms.hpp"
#include "screen/prompts.hpp"
#include "files/text.hpp"

namespace lineforge::cleaning {

// ---- The translation ----------------------------------------------------------

namespace {

constexpr std::uint8_t kReturn = 13;

bool IsByteValue(std::int16_t value) { return value >= 0 && value <= 255; }

}  // namespace

CodeTable::CodeTable(const CodeFilterOptions& options) {
  // Holds the count to the size of the arrays, so a wrong entryCount cannot lead the loop past
  // their ends.
  const int count = std::clamp(options.entryCount, 0, kMaxCodePairs);
  for (int i = 0; i < count; ++i) {
    const std::int16_t from = options.fromCodes[static_cast<std::size_t>(i)];
    const std::int16_t to = options.toCodes[static_cast<std::size_t>(i)];
    // A pair with either number outside 0 to 255 is skipped whole, and the pairs after it still
    // count.
    if (!IsByteValue(from) || !IsByteValue(to)) continue;
    // An earlier entry for the same code wins (the translation keeps the
    // first decision).
    const auto code = static_cast<std::uint8_t>(from);
    // Since 0 means removal, no pair can turn a byte into code 0. The pair 65, 0 drops every byte
    // 65, while 9, 32 turns tabs into blanks.
    if (to == 0) {
      translation_.Remove(code);
    } else {
      translation_.Replace(code, static_cast<std::uint8_t>(to));
    }
  }
}

void FilterCodes(files::ByteReader& original, files::ByteWriter& copy, const CodeFilterOptions& options,
                 const files::LineProgress& progress, std::size_t chunkSize) {
  const CodeTable table(options);
  // A read of 0 bytes would look like the end of the file and leave the copy empty.
  chunkSize = std::max<std::size_t>(chunkSize, 1);
  const std::unique_ptr<char[]> chunk(new char[chunkSize]);
  // Wide: a number that only feeds the screen never ends a copy.
  std::int64_t line = 1;
  for (;;) {
    const std::size_t got = original.Read(chunk.get(), chunkSize);
    if (got == 0) break;
    // The line number counts the bytes read, so the returns are counted
    // before the table may change them.
    const std::size_t returns = scan::CountByte(chunk.get(), got, kReturn);
    // The kept bytes move together at the front of the chunk, so only the first `kept` of them are
    // written. What lies behind them is left over.
    const std::size_t kept = table.Apply(chunk.get(), got);
    copy.Write(std::string_view(chunk.get(), kept));
    // Reports every line number in turn, not just the last of the chunk: 3 returns in the first
    // chunk give 2, 3 and 4.
    for (std::size_t i = 0; i < returns; ++i) {
      ++line;
      if (progress) progress(line);
    }
  }
}

// ---- The dialogue ---------------------------------------------------------------

namespace {

using screen::kAnswerNo;
using screen::kAnswerQuit;
using screen::kAnswerYes;

constexpr int kFirstScrolledEntry = 8;
constexpr int kScrollRows = 9;
constexpr std::int16_t kHighestCode = 255;

using menus::Colours;
using menus::OrBrightWhiteOnBlack;
using menus::UseColours;

Colours Paper(const menus::Palette& p) { return {p.black, p.white}; }
Colours HeaderColours(const menus::Palette& p) { return OrBrightWhiteOnBlack(p, p.red == 7, {p.bright + p.red, p.black}); }
Colours CodeColours(const menus::Palette& p) { return OrBrightWhiteOnBlack(p, p.magenta == 7, {p.brightWhite, p.magenta}); }
Colours ReplaceColours(const menus::Palette& p) { return OrBrightWhiteOnBlack(p, p.red == 7, {p.brightWhite, p.red}); }

void DrawScreen(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  UseColours(screen, Paper(p));
  screen.SetViewport(1, 25);
  screen.ClearViewport();
  UseColours(screen, HeaderColours(p));
  // The blanks lay the coloured band first; the header texts and the frame are then written over
  // it.
  for (int row = 1; row <= 7; ++row) screen.WriteAt(row, 1, files::Blanks(80));
  screen.WriteAt(2, 38, "FILTER");
  screen.WriteAt(4, 14, "<FILTER> will replace up to 12 different ASCII - CODES");
  screen.WriteAt(5, 14, "with any other ASCII-CODE SIGNS also in BINARY FILES.");
  screen.WriteAt(6, 7, "********** Input of ASCII-CODE >0< ELIMINATES the sign ***********");
  screen.WriteAt(7, 7, "********** Input of numbers > 255 will terminate input ***********");
  screen::DrawFrame(screen, 1, 8, 78);
  screen.SetColors(p.blue, p.white);
  // The first entry goes here. Each entry takes two rows, one per code, so entry 7 ends with the
  // cursor on row 24.
  screen.MoveCursor(10, 1);
}

// Room for the entries from 8 on: the screen moves up nine rows, and the
// cursor with it.
void ScrollForLaterEntries(menus::Session& session) {
  auto& screen = session.screen;
  // Read before the cursor goes to the bottom corner, where each line end moves the screen up one
  // row. Row 24 becomes row 15, which leaves room for the two rows of each later entry.
  const int row = screen.CursorRow();
  UseColours(screen, Paper(session.palette));
  screen.MoveCursor(25, 80);
  for (int i = 0; i < kScrollRows; ++i) screen.WriteLine();
  screen.MoveCursor(std::max(row - kScrollRows, 1), 1);
}

// Reads a code at `column` and shows it there in number form on its row,
// blanked up to `lastColumn`; ends the row. Gives the value and its row.
struct ReadCode {
  std::int16_t value;
  int row;
};

ReadCode ReadCodeAt(menus::Session& session, int column, int lastColumn, Colours colours) {
  auto& screen = session.screen;
  screen.MoveCursor(std::nullopt, column);
  const std::int16_t value = screen::ReadNumber(screen);
  const int row = screen.CursorRow() - 1;  // the field ended with a line end
  UseColours(screen, Paper(session.palette));
  // Clears what was typed, both end columns included: 42 to 76 takes 35 blanks. The value is then
  // written afresh in the entry's colours.
  screen.WriteAt(row, column, files::Blanks(lastColumn - column + 1));
  UseColours(screen, colours);
  screen.MoveCursor(row, column);
  screen.WriteNumber(value);
  screen.WriteLine();
  return {value, row};
}

// kCancelled means that the very first code ended the input, and that the message and the key
// press are already done. kConfirm can still come with no pairs at all, when the first replacement
// is the number that ends the input.
enum class EntriesEnd { kConfirm, kCancelled };

EntriesEnd ReadEntries(menus::Session& session, CodeFilterOptions& options) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  for (int i = 1; i <= kMaxCodePairs; ++i) {
    if (i == kFirstScrolledEntry) ScrollForLaterEntries(session);
    options.entryCount = i;
    const auto entry = static_cast<std::size_t>(i - 1);

    UseColours(screen, CodeColours(p));
    screen.MoveCursor(std::nullopt, 5);
    screen.WriteText(files::NumberText(i) + (i < 10 ? ".  " : ". "));
    screen.MoveCursor(std::nullopt, 10);
    screen.WriteText(" CODE to be replaced (0-255) : ");
    const ReadCode code = ReadCodeAt(session, 42, 76, CodeColours(p));
    options.fromCodes[entry] = code.value;
    if (code.value > kHighestCode) {
      UseColours(screen, Paper(p));
      // The number that ended the input is already in fromCodes, but the lowered count keeps it
      // out of the table.
      options.entryCount = i - 1;
      screen::BlankRow(screen, code.row);
      screen.WriteLine();
      if (i > 1) return EntriesEnd::kConfirm;
      screen.MoveCursor(std::nullopt, 28, false);
      screen.WriteLine("*** INPUT CANCELLED ***");
      menus::ToneDown(session);
      screen::PressAnyKey(screen);
      return EntriesEnd::kCancelled;
    }

    UseColours(screen, ReplaceColours(p));
    screen.MoveCursor(std::nullopt, 17);
    screen.WriteText(" REPLACE with (0-255) : ");
    const ReadCode replacement = ReadCodeAt(session, 48, 78, ReplaceColours(p));
    options.toCodes[entry] = replacement.value;
    if (replacement.value > kHighestCode) {
      UseColours(screen, Paper(p));
      // Drops the whole pair, its valid first code included. Both rows are blanked and the cursor
      // goes back to the first, so the confirmation takes the place of the abandoned entry.
      options.entryCount = i - 1;
      screen::BlankRow(screen, code.row);
      screen::BlankRow(screen, replacement.row);
      screen.MoveCursor(code.row, 1);
      return EntriesEnd::kConfirm;
    }
  }
  return EntriesEnd::kConfirm;
}

int ConfirmEntries(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.bright + p.brown, p.black);
  screen.MoveCursor(std::nullopt, 24, true);
  screen.WriteText(" Input CORRECT  [<Q> to Quit] ");
  UseColours(screen, Paper(p));
  return screen::AskYesNo(screen, screen::kYesNoQuit);
}

void ShowCancelled(menus::Session& session) {
  session.screen.MoveCursor(std::nullopt, 20);
  session.screen.WriteLine("The procedure <FILTER> has been cancelled by user.");
  menus::ToneDown(session);
}

void Ending(screen::TextScreen& screen) {
  screen.WriteLine();
  screen.MoveCursor(std::nullopt, std::nullopt, false);
  screen::PressAnyKey(screen);
}

void CopyFile(menus::Session& session, const CodeFilterOptions& options, int statusRow) {
  auto& screen = session.screen;
  const std::string& originalName = session.state.originalFile;
  menus::RunCopy<files::ByteReader, files::ByteWriter>(
      session,
      {.row = statusRow,
       .announcement = "File <" + originalName + "> will be handled ...",
       .showCursor = false,
       .progressBefore = "Working on File <" + originalName + "> : Line #"},
      [&](files::ByteReader& original, files::ByteWriter& copy, const files::LineProgress& progress) {
        FilterCodes(original, copy, options, progress);
      });

  screen::BlankRow(screen, statusRow);
  screen.MoveCursor(statusRow, 9);
  screen.WriteLine("The COPY <" + session.state.newCopy + "> has been created !");
  screen.WriteLine();
  screen.MoveCursor(std::nullopt, 11);
  screen.WriteLine("The procedure <FILTER> has been completed successfully !");
}

}  // namespace

void CodeFilter(menus::Session& session) {
  auto& screen = session.screen;
  for (;;) {
    DrawScreen(session);
    // New in each round, so answering no discards all the pairs entered before.
    CodeFilterOptions options;
    // Returns without Ending, since ReadEntries has already waited for a key on this path.
    if (ReadEntries(session, options) == EntriesEnd::kCancelled) return;
    const int answer = ConfirmEntries(session);
    if (answer == kAnswerNo) continue;  // every entry again
    // The count must be tested here because ReadEntries can ask for confirmation with no pair
    // complete. Even a yes then ends as cancelled, before any file is chosen.
    if (answer == kAnswerQuit || options.entryCount == 0) {
      ShowCancelled(session);
      Ending(screen);
      return;
    }
    const auto confirmation = menus::ChooseOriginalAndCopy(session);
    if (!confirmation) return;
    // The question's row is cleared because CopyFile uses it for its status.
    screen::BlankRow(screen, confirmation->questionRow);
    if (confirmation->answer == kAnswerYes) {
      CopyFile(session, options, confirmation->questionRow);
    } else {
      ShowCancelled(session);
    }
    Ending(screen);
    return;
  }
}

}  // namespace lineforge::cleaning
