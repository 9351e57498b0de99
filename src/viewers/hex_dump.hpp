#pragma once
// The hex dump: any file, text or binary, shown a page of 24 rows of 16 bytes
// at a time, each byte as two hexadecimal digits and, beside them, its
// character. Control codes, the end-of-file sign and codes above 128 are
// marked by colour. The file is only read, and only the page shown is read,
// so paging a file of many gigabytes costs no more than paging a small one.
//
// Offsets and pages are 64-bit: files beyond 2 GiB page like any other.

#include <array>
#include <cstdint>
#include <string_view>

#include "menus/session.hpp"
#include "files/byte_files.hpp"
#include "screen/text_screen.hpp"

namespace lineforge::viewers {

inline constexpr int kDumpRows = 24;
inline constexpr int kDumpBytesPerRow = 16;
inline constexpr std::uint64_t kDumpPageBytes = kDumpRows * kDumpBytesPerRow;

// Where the cells of byte k (0 to 15) of a row stand.
constexpr int DigitsColumn(int k) { return 8 + 3 * k; }
constexpr int GlyphColumn(int k) { return 57 + k; }

// What one byte shows as: two upper-case hexadecimal digits and a character
// (code 177 for the codes 0 to 31), both in the colours of the byte's class.
struct DumpCell {
  std::array<char, 2> digits;
  char glyph;
  int foreground;
  int background;
};
DumpCell DumpCellFor(std::uint8_t byte, const menus::Palette& palette);

// The largest page that starts inside a file of this size (0 when empty).
constexpr std::uint64_t LastDumpPage(std::uint64_t fileSize) {
  return fileSize == 0 ? 0 : (fileSize - 1) / kDumpPageBytes;
}

// Draws page `page` of the file on rows 1 to 24, reading only that page's
// bytes. The cells after the end of the file are blank in the colours that
// are current when the drawing starts; those colours are current again
// afterwards. Nothing else on the screen changes.
void DrawDumpPage(screen::TextScreen& screen, files::ByteReader& file, std::uint64_t page,
                  const menus::Palette& palette);

// The paging of one open file by the keys PollKey gives.
class DumpPager {
 public:
  enum class Action { kQuit, kDrawn, kNothing };

  // Starts on page 0 (not drawn yet). The file's size is taken once, here.
  DumpPager(screen::TextScreen& screen, files::ByteReader& file, const menus::Palette& palette);

  void Draw();
  // Q or q quits; Home, End, PgDn and PgUp move and draw where they can;
  // every other key does nothing.
  Action HandleKey(std::string_view key);

  std::uint64_t page() const { return page_; }
  std::uint64_t fileSize() const { return fileSize_; }

 private:
  screen::TextScreen& screen_;
  files::ByteReader& file_;
  const menus::Palette& palette_;
  std::uint64_t fileSize_;
  std::uint64_t page_ = 0;
};

// The module: the opening screen, the choice of the file, and the pages
// until Q. Leaves the viewport at rows 1 to 25 and the last page on screen.
void HexDump(menus::Session& session);

}  // namespace lineforge::viewers
