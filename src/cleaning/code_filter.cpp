#include "cleaning/code_filter.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "menus/file_dialogs.hpp"
#include "menus/run_copy.hpp"
#include "platform/scan/wide_vectors.hpp"
#include "files/number_forms.hpp"
#include "screen/prompts.hpp"
#include "files/text.hpp"

namespace lineforge::cleaning {

// ---- The translation ----------------------------------------------------------

namespace {

constexpr char kReturn = 13;

// Thirty-two bytes compared and blended at once (the compiler's vector
// types: one AVX2 or two SSE2 registers on x86-64, NEON on ARM, plain code
// elsewhere). A block is copied as it stands unless it holds a code of the
// table.
constexpr std::size_t kBlockSize = 32;
using Block = signed char __attribute__((vector_size(kBlockSize)));

// The helpers hand blocks over by reference: a block passed by value would
// be passed differently by the two compilations of the callers.
void Splat(std::uint8_t code, Block& block) { std::memset(&block, code, sizeof block); }

void LoadBlock(const char* bytes, Block& block) { std::memcpy(&block, bytes, sizeof block); }

bool AnySet(const Block& block) {
  std::uint64_t words[kBlockSize / 8];
  std::memcpy(words, &block, sizeof words);
  std::uint64_t any = 0;
  for (const std::uint64_t word : words) any |= word;
  return any != 0;
}

// The bytes 13 among `size` bytes. The lanes count a block at a time;
// they are added up before any lane can pass 127.
LINEFORGE_WIDE_VECTORS std::size_t CountReturns(const char* bytes, std::size_t size) {
  constexpr std::size_t kBlocksPerRound = 127;
  Block returns;
  Splat(kReturn, returns);
  Block ones;
  Splat(1, ones);
  std::size_t total = 0;
  std::size_t at = 0;
  while (size - at >= kBlockSize) {
    const std::size_t blocks = std::min((size - at) / kBlockSize, kBlocksPerRound);
    Block lanes{};
    for (std::size_t i = 0; i < blocks; ++i, at += kBlockSize) {
      Block block;
      LoadBlock(bytes + at, block);
      lanes += (block == returns) & ones;
    }
    signed char counts[kBlockSize];
    std::memcpy(counts, &lanes, sizeof counts);
    for (const signed char count : counts) total += static_cast<std::size_t>(count);
  }
  return total + static_cast<std::size_t>(std::count(bytes + at, bytes + size, kReturn));
}

bool IsByteValue(std::int16_t value) { return value >= 0 && value <= 255; }

}  // namespace

CodeTable::CodeTable(const CodeFilterOptions& options) {
  for (int code = 0; code < 256; ++code) {
    translated_[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(code);
    kept_[static_cast<std::size_t>(code)] = 1;
  }
  std::array<bool, 256> decided{};
  const int count = std::clamp(options.entryCount, 0, kMaxCodePairs);
  for (int i = 0; i < count; ++i) {
    const std::int16_t from = options.fromCodes[static_cast<std::size_t>(i)];
    const std::int16_t to = options.toCodes[static_cast<std::size_t>(i)];
    if (!IsByteValue(from) || !IsByteValue(to)) continue;
    const auto code = static_cast<std::uint8_t>(from);
    if (decided[code]) continue;  // an earlier entry for the same code wins
    decided[code] = true;
    if (to == 0) {
      kept_[code] = 0;
      removedCodes_[static_cast<std::size_t>(removedCount_++)] = code;
    } else if (to != from) {
      translated_[code] = static_cast<std::uint8_t>(to);
      replacedCodes_[static_cast<std::size_t>(replacedCount_)] = code;
      replacements_[static_cast<std::size_t>(replacedCount_++)] = static_cast<std::uint8_t>(to);
    }
  }
}

std::size_t CodeTable::ApplyByByte(char* bytes, std::size_t from, std::size_t to, std::size_t kept) const {
  for (std::size_t i = from; i < to; ++i) {
    const auto code = static_cast<std::uint8_t>(bytes[i]);
    bytes[kept] = static_cast<char>(translated_[code]);
    kept += kept_[code];
  }
  return kept;
}

LINEFORGE_WIDE_VECTORS std::size_t CodeTable::Apply(char* bytes, std::size_t size) const {
  if (replacedCount_ == 0 && removedCount_ == 0) return size;

  std::array<Block, kMaxCodePairs> replaced;
  std::array<Block, kMaxCodePairs> replacements;
  std::array<Block, kMaxCodePairs> removed;
  for (int i = 0; i < replacedCount_; ++i) {
    Splat(replacedCodes_[static_cast<std::size_t>(i)], replaced[static_cast<std::size_t>(i)]);
    Splat(replacements_[static_cast<std::size_t>(i)], replacements[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < removedCount_; ++i) Splat(removedCodes_[static_cast<std::size_t>(i)], removed[static_cast<std::size_t>(i)]);

  std::size_t kept = 0;
  std::size_t at = 0;
  for (; size - at >= kBlockSize; at += kBlockSize) {
    Block original;
    LoadBlock(bytes + at, original);
    if (removedCount_ != 0) {
      Block removal{};
      for (int i = 0; i < removedCount_; ++i) removal |= original == removed[static_cast<std::size_t>(i)];
      if (AnySet(removal)) {
        kept = ApplyByByte(bytes, at, at + kBlockSize, kept);
        continue;
      }
    }
    // Every comparison looks at the original bytes, so no replacement is
    // replaced again; the codes are distinct, so at most one matches a byte.
    Block result = original;
    for (int i = 0; i < replacedCount_; ++i) {
      const Block match = original == replaced[static_cast<std::size_t>(i)];
      result = (result & ~match) | (replacements[static_cast<std::size_t>(i)] & match);
    }
    std::memcpy(bytes + kept, &result, sizeof result);
    kept += kBlockSize;
  }
  return ApplyByByte(bytes, at, size, kept);
}

void FilterCodes(files::ByteReader& original, files::ByteWriter& copy, const CodeFilterOptions& options,
                 const files::LineProgress& progress, std::size_t chunkSize) {
  const CodeTable table(options);
  chunkSize = std::max<std::size_t>(chunkSize, 1);
  const std::unique_ptr<char[]> chunk(new char[chunkSize]);
  std::int32_t line = 1;
  for (;;) {
    const std::size_t got = original.Read(chunk.get(), chunkSize);
    if (got == 0) break;
    // The line number counts the bytes read, so the returns are counted
    // before the table may change them.
    const std::size_t returns = CountReturns(chunk.get(), got);
    const std::size_t kept = table.Apply(chunk.get(), got);
    copy.Write(std::string_view(chunk.get(), kept));
    for (std::size_t i = 0; i < returns; ++i) {
      files::CountLine(line);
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
  for (int row = 1; row <= 7; ++row) screen.WriteAt(row, 1, files::Blanks(80));
  screen.WriteAt(2, 38, "FILTER");
  screen.WriteAt(4, 14, "<FILTER> will replace up to 12 different ASCII - CODES");
  screen.WriteAt(5, 14, "with any other ASCII-CODE SIGNS also in BINARY FILES.");
  screen.WriteAt(6, 7, "********** Input of ASCII-CODE >0< ELIMINATES the sign ***********");
  screen.WriteAt(7, 7, "********** Input of numbers > 255 will terminate input ***********");
  screen::DrawFrame(screen, 1, 8, 78);
  screen.SetColors(p.blue, p.white);
  screen.MoveCursor(10, 1);
}

// Room for the entries from 8 on: the screen moves up nine rows, and the
// cursor with it.
void ScrollForLaterEntries(menus::Session& session) {
  auto& screen = session.screen;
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
  screen.WriteAt(row, column, files::Blanks(lastColumn - column + 1));
  UseColours(screen, colours);
  screen.MoveCursor(row, column);
  screen.WriteNumber(value);
  screen.WriteLine();
  return {value, row};
}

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
    CodeFilterOptions options;
    if (ReadEntries(session, options) == EntriesEnd::kCancelled) return;
    const int answer = ConfirmEntries(session);
    if (answer == kAnswerNo) continue;  // every entry again
    if (answer == kAnswerQuit || options.entryCount == 0) {
      ShowCancelled(session);
      Ending(screen);
      return;
    }
    const auto confirmation = menus::ChooseOriginalAndCopy(session);
    if (!confirmation) return;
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
