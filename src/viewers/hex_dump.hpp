#pragma once
// The hex dump: any file, text or binary, shown a page of 24 rows of 16 bytes
// at a time, each byte as two hexadecimal digits and, beside them, its
// character. Control codes, the end-of-file sign and codes above 128 are
// marked by colour (hex_dump_dialogue.hpp). The file is only read, and only
// the page shown is read, so paging a file of many gigabytes costs no more
// than paging a small one.
//
// Offsets and pages are 64-bit: files beyond 2 GiB page like any other.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/byte_files.hpp"
#include "files/line_loop.hpp"
#include "files/text_files.hpp"

namespace lineforge::menus {
struct Session;
}

namespace lineforge::viewers {

inline constexpr int kDumpRows = 24;
inline constexpr int kDumpBytesPerRow = 16;
inline constexpr std::uint64_t kDumpPageBytes = kDumpRows * kDumpBytesPerRow;

// Where the cells of byte k (0 to 15) of a row stand.
constexpr int DigitsColumn(int k) { return 8 + 3 * k; }
constexpr int GlyphColumn(int k) { return 57 + k; }

// What one byte shows as: two upper-case hexadecimal digits, and a
// character, code 177 for the codes 0 to 31.
std::array<char, 2> DumpDigits(std::uint8_t byte);
char DumpGlyph(std::uint8_t byte);

// The largest page that starts inside a file of this size (0 when empty).
constexpr std::uint64_t LastDumpPage(std::uint64_t fileSize) {
  return fileSize == 0 ? 0 : (fileSize - 1) / kDumpPageBytes;
}

// One row of the dump as the screen shows it, from column 1: the digits of
// up to 16 bytes, then their characters, and nothing after the character of
// the last byte (a row of 16 ends at column 72).
std::string DumpRowText(std::string_view bytes);

// Every row of the file from its first byte on, each a line; `progress`
// hears the number of rows written.
void WriteDumpRows(files::ByteReader& file, files::TextWriter& out, const files::LineProgress& progress = {});

// The module: the opening screen, the choice of the file, and the pages
// until Q. Leaves the viewport at rows 1 to 25 and the last page on screen.
void HexDump(menus::Session& session);

}  // namespace lineforge::viewers
