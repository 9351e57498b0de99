/*
 * Shows a chosen file as pages of 384 bytes, in hexadecimal and as characters, and can write the
 * same rows out as text. HexDump lets the user choose a file, opens it, prepares the screen and
 * hands keys to a DumpPager until one means quit. The pager keeps the current page number and
 * redraws through DrawDumpPage, which reads the page's bytes and takes the look of each from
 * DumpCellFor. WriteDumpRows goes through the file from the front instead and builds plain rows
 * with DumpRowText. Screen and text share DumpDigits, DumpGlyph and the column functions, so their
 * layouts agree.
 */
#include "viewers/hex_dump.hpp"

#include <algorithm>
#include <string>

#include "viewers/hex_dump_dialogue.hpp"

#include "files/text.hpp"
#include "menus/file_dialogs.hpp"
#include "platform/cp437.hpp"
#include "platform/terminal.hpp"
#include "screen/prompts.hpp"

namespace lineforge::viewers {

namespace {

constexpr std::uint8_t kMarkedGlyph = 177;  // ▒, shown for every code below 32
constexpr std::uint8_t kEndOfFileSign = 26;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// ReadAt needs no buffer of the reader's own; a small one saves the default.
constexpr std::size_t kReaderBuffer = 512;

// Longest name that keeps "File <name>" clear of "<Q> to QUIT" at column 69:
// a longer one would run into it, and past column 80 scroll the whole dump.
constexpr std::size_t kLongestShownName = 58;

// The view points at the caller's character and copies nothing, so that character must outlive the
// use of the view.
std::string_view One(const char& c) { return {&c, 1}; }

// ---- the opening screen -----------------------------------------------------

void WriteLegend(menus::Session& session) {
  // Expects bright white on green to be set already and returns to it after each coloured sample,
  // because the caller goes on writing in those colours.
  auto& screen = session.screen;
  const auto& p = session.palette;
  const int yellow = p.bright + p.brown;
  const int lightRed = p.bright + p.red;

  screen.MoveCursor(9, 10);
  screen.WriteLine("The following characters will be marked on color screens:");

  screen.MoveCursor(std::nullopt, 10);
  screen.WriteText("-  all ASCII-CODE SIGNS < 31 [");
  screen.SetColors(yellow, p.black);
  screen.WriteText("▒"_cp437);
  screen.SetColors(p.brightWhite, p.green);
  screen.WriteLine("] (HEX numbers in YELLOW)");

  screen.MoveCursor(std::nullopt, 10);
  screen.WriteText("-  all ASCII-CODE SIGNS > 128 in ");
  screen.SetColors(p.brightWhite, p.blue);
  screen.WriteText("BLUE");
  screen.SetColors(p.brightWhite, p.green);
  screen.WriteLine();

  screen.MoveCursor(std::nullopt, 10);
  screen.WriteText("-  the END-of-FILE-SIGN in ");
  screen.SetColors(lightRed, p.black);
  screen.WriteText("RED");
  screen.SetColors(p.brightWhite, p.green);
  screen.WriteLine(" (HEX numbers in RED/BLACK)");
}

void DrawOpeningScreen(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.brightWhite, p.green);
  screen.ClearViewport();
  screen.SetColors(p.bright + p.brown, p.black);
  screen.WriteAt(4, 35, " HEX-DUMP ");
  screen::DrawFrame(screen, 2, 6, 60);
  screen.SetColors(p.brightWhite, p.green);
  WriteLegend(session);
  screen.WriteAt(14, 13, "MOVE SCREEN with <PgUP> and <PgDn>  ***  QUIT with <Q>");
  screen.WriteLine();
  screen.WriteLine();
}

void DrawStatusRow(menus::Session& session) {
  auto& screen = session.screen;
  const std::string& name = session.state.originalFile;
  // The name starts at column 8, so 58 characters end at column 65 and the closing bracket stands
  // at 66, two columns short of the quit hint.
  screen.WriteAt(25, 2, "File <" + files::ShownName(name, kLongestShownName) + ">");
  screen.WriteAt(25, 69, "<Q> to QUIT");
}

// Spins until PollKey gives something other than an empty string. The key is passed on whole,
// since HandleKey needs both characters of an extended key.
std::string WaitForPolledKey(screen::TextScreen& screen) {
  for (;;) {
    std::string key = screen.PollKey();
    if (!key.empty()) return key;
  }
}

}  // namespace

// ---- one page ---------------------------------------------------------------

std::array<char, 2> DumpDigits(std::uint8_t byte) { return {kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]}; }

char DumpGlyph(std::uint8_t byte) { return static_cast<char>(byte < 32 ? kMarkedGlyph : byte); }

std::string DumpRowText(std::string_view bytes) {
  const std::size_t count = std::min<std::size_t>(bytes.size(), kDumpBytesPerRow);
  // The row is made at its final length, ending at the last character's column: 3 bytes give 59
  // characters, 16 give 72. The gaps are blanks from the start, and columns count from 1 while the
  // string counts from 0, hence the - 1 below.
  std::string row(count == 0 ? 0 : static_cast<std::size_t>(GlyphColumn(static_cast<int>(count) - 1)), ' ');
  for (std::size_t k = 0; k < count; ++k) {
    const auto byte = static_cast<std::uint8_t>(bytes[k]);
    const auto digits = DumpDigits(byte);
    const auto at = static_cast<std::size_t>(DigitsColumn(static_cast<int>(k)) - 1);
    row[at] = digits[0];
    row[at + 1] = digits[1];
    // DumpGlyph also replaces CR and LF, which would otherwise break the row in two when it is
    // written to a text file.
    row[static_cast<std::size_t>(GlyphColumn(static_cast<int>(k)) - 1)] = DumpGlyph(byte);
  }
  return row;
}

void WriteDumpRows(files::ByteReader& file, files::TextWriter& out, const files::LineProgress& progress) {
  char bytes[kDumpPageBytes];
  std::int64_t rows = 0;
  for (;;) {
    // Fewer bytes only at the end: only the last row is cut short.
    const std::size_t count = file.Read(bytes, sizeof bytes);
    for (std::size_t at = 0; at < count; at += kDumpBytesPerRow) {
      out.WriteLine(DumpRowText(std::string_view(bytes + at, std::min<std::size_t>(count - at, kDumpBytesPerRow))));
      if (progress) progress(++rows);
    }
    // A short read marks the end. A file of exactly 384 bytes fills the first read, so a second
    // one gives 0 bytes, writes no row and returns here.
    if (count < sizeof bytes) return;
  }
}

DumpCell DumpCellFor(std::uint8_t byte, const menus::Palette& palette) {
  DumpCell cell{DumpDigits(byte), DumpGlyph(byte), palette.brightWhite, palette.green};
  // This test has to come before the one for codes below 32, which 26 would also meet. Code 128
  // itself meets none of the tests and keeps white on green.
  if (byte == kEndOfFileSign) {
    cell.foreground = palette.bright + palette.red;
    cell.background = palette.black;
  } else if (byte < 32) {
    cell.foreground = palette.bright + palette.brown;
    cell.background = palette.black;
  } else if (byte > 128) {
    cell.background = palette.blue;
  }
  return cell;
}

void DrawDumpPage(screen::TextScreen& screen, files::ByteReader& file, std::uint64_t page,
                  const menus::Palette& palette) {
  // Taken before the first cell changes the colours, as they serve both for the blank cells and
  // for the restoring at the end.
  const int pageForeground = screen.Foreground();
  const int pageBackground = screen.Background();
  char bytes[kDumpPageBytes];
  const std::size_t count = file.ReadAt(page * kDumpPageBytes, bytes, kDumpPageBytes);

  std::size_t index = 0;
  for (int row = 1; row <= kDumpRows; ++row) {
    for (int k = 0; k < kDumpBytesPerRow; ++k, ++index) {
      if (index < count) {
        const DumpCell cell = DumpCellFor(static_cast<std::uint8_t>(bytes[index]), palette);
        screen.SetColors(cell.foreground, cell.background);
        screen.WriteAt(row, DigitsColumn(k), {cell.digits.data(), cell.digits.size()});
        screen.WriteAt(row, GlyphColumn(k), One(cell.glyph));
      } else {
        // Past the end of the file the cells are overwritten rather than skipped, or a short last
        // page would still show bytes of the page drawn before it.
        screen.SetColors(pageForeground, pageBackground);
        screen.WriteAt(row, DigitsColumn(k), "  ");
        screen.WriteAt(row, GlyphColumn(k), " ");
      }
    }
  }
  screen.SetColors(pageForeground, pageBackground);
}

// ---- paging -------------------------------------------------------------------

DumpPager::DumpPager(screen::TextScreen& screen, files::ByteReader& file, const menus::Palette& palette)
    : screen_(screen), file_(file), palette_(palette), fileSize_(file.Size()) {}

void DumpPager::Draw() { DrawDumpPage(screen_, file_, page_, palette_); }

DumpPager::Action DumpPager::HandleKey(std::string_view key) {
  if (key == "Q" || key == "q") return Action::kQuit;
  // An extended key is two characters, a zero and then the scan code; anything else that is not Q
  // is dropped before the scan code is looked at.
  if (key.size() != 2 || key[0] != '\0') return Action::kNothing;
  switch (static_cast<std::uint8_t>(key[1])) {
    case platform::scan::kHome:
      if (page_ == 0) return Action::kNothing;
      page_ = 0;
      break;
    case platform::scan::kEnd:
      page_ = LastDumpPage(fileSize_);
      break;
    case platform::scan::kPageDown:
      // The next page must start inside the file. With 768 bytes page 0 may move on, since 384 <
      // 768, but page 1 may not, since 768 >= 768; an empty file stays on page 0.
      if ((page_ + 1) * kDumpPageBytes >= fileSize_) return Action::kNothing;
      ++page_;
      break;
    case platform::scan::kPageUp:
      if (page_ == 0) return Action::kNothing;
      --page_;
      break;
    default:
      return Action::kNothing;
  }
  Draw();
  return Action::kDrawn;
}

// ---- the module -----------------------------------------------------------------

void HexDump(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  DrawOpeningScreen(session);
  menus::SelectOriginalFile(session);
  // An empty name means there is no file to show, so this leaves before anything is opened.
  if (session.state.originalFile.empty()) return;

  files::ByteReader file(session.state.originalFile, kReaderBuffer);
  DumpPager pager(screen, file, p);

  // These colours stay current for the whole paging: DrawDumpPage blanks unused cells in them and
  // restores them. The viewport has to take in row 25 before the status row is written there; the
  // pages use rows 1 to 24 and leave it alone.
  screen.SetColors(p.brightWhite, p.cyan);
  screen.SetViewport(1, 25);
  screen.ClearViewport();
  DrawStatusRow(session);
  pager.Draw();
  // The body is empty because HandleKey both moves and redraws; the first page needs the separate
  // Draw above, as the constructor draws nothing.
  while (pager.HandleKey(WaitForPolledKey(screen)) != DumpPager::Action::kQuit) {
  }
  file.Close();
}

}  // namespace lineforge::viewers
