#pragma once
// The hex dump on the screen: a page of cells in the colours of their
// bytes, and the paging by keys.

#include <cstdint>
#include <string_view>

#include "files/byte_files.hpp"
#include "menus/session.hpp"
#include "screen/text_screen.hpp"
#include "viewers/hex_dump.hpp"

namespace lineforge::viewers {

// What one byte shows as, both in the colours of the byte's class.
struct DumpCell {
  std::array<char, 2> digits;
  char glyph;
  int foreground;
  int background;
};
DumpCell DumpCellFor(std::uint8_t byte, const menus::Palette& palette);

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

}  // namespace lineforge::viewers
