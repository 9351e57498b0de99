/*
 * Converts text between code page 437 and UTF-8, with one encoder serving both the cached screen
 * glyphs and the upper half of whole texts.
 */
#include "platform/cp437.hpp"

namespace lineforge::platform {

void AppendUtf8(std::string& out, char32_t c) {
  const auto put = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+2554 becomes E2 95 94: its top 4 bits, then two groups of 6.
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

namespace {
// The UTF-8 bytes of every glyph, built once: the frame writer appends these
// for every changed cell.
struct GlyphUtf8Table {
  std::array<std::array<char, 4>, 256> bytes{};
  // The stored bytes have no terminator, so the length says how many of the four count.
  std::array<std::uint8_t, 256> length{};
  GlyphUtf8Table() {
    for (std::size_t code = 0; code < 256; ++code) {
      std::string encoded;
      AppendUtf8(encoded, kCp437Glyphs[code]);
      length[code] = static_cast<std::uint8_t>(encoded.size());
      for (std::size_t k = 0; k < encoded.size(); ++k) bytes[code][k] = encoded[k];
    }
  }
};
const GlyphUtf8Table& GlyphTable() {
  static const GlyphUtf8Table table;
  return table;
}
}  // namespace

void AppendGlyphUtf8(std::string& out, std::uint8_t code) {
  const auto& table = GlyphTable();
  out.append(table.bytes[code].data(), table.length[code]);
}

std::string Cp437FromUtf8(std::string_view utf8, char missing) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    // Decoding moves i on by at least one byte, so the loop ends; each malformed byte gives one
    // `missing`.
    const auto code = Cp437FromUnicode(DecodeUtf8(utf8, i));
    out.push_back(code ? static_cast<char>(*code) : missing);
  }
  return out;
}

std::string Utf8FromCp437(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (const char byte : cp437) {
    // Where char is signed, a byte such as 0xC9 is negative and would pass the test below as
    // ASCII.
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x80) {
      out.push_back(byte);
    } else {
      AppendUtf8(out, kCp437Glyphs[code]);
    }
  }
  return out;
}

}  // namespace lineforge::platform
