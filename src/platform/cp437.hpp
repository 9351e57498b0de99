#pragma once
// Code page 437 <-> Unicode.
//
// Inside the program every text is code page 437 bytes in a std::string.
// Literal screen texts are written in the source as they appear on screen and
// turned into those bytes at compile time by the _cp437 literal, which refuses
// to compile a character the code page lacks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lineforge::platform {

// The glyph each code shows on screen. Codes 1 to 31 and 127 are their
// pictures (smiley, card suits, arrows, house); code 0 shows as a blank.
inline constexpr std::array<char32_t, 256> kCp437Glyphs = {
    U' ',     U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',  // 0
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',  // 16
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',  U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',  // 32
    U'0',  U'1', U'2', U'3', U'4', U'5', U'6', U'7',  U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@',  U'A', U'B', U'C', U'D', U'E', U'F', U'G',  U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',  // 64
    U'P',  U'Q', U'R', U'S', U'T', U'U', U'V', U'W',  U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`',  U'a', U'b', U'c', U'd', U'e', U'f', U'g',  U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',  // 96
    U'p',  U'q', U'r', U's', U't', U'u', U'v', U'w',  U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',  // 128
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',  // 144
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',  // 160
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',  // 176
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',  // 192
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',  // 208
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',  // 224
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',  // 240
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// The code of a Unicode character in code page 437, or nothing. ASCII control
// characters map to themselves (a text may hold a real CR or tab); the
// pictures of codes 1 to 31 and 127 map to their codes as well.
constexpr std::optional<std::uint8_t> Cp437FromUnicode(char32_t c) {
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  for (std::size_t code = 1; code < 256; ++code) {
    if (code == 32 || (code > 32 && code < 127)) continue;
    if (kCp437Glyphs[code] == c) return static_cast<std::uint8_t>(code);
  }
  if (c == U'\u03B2') return 225;  // Greek beta, often used for the sharp s
  return std::nullopt;
}

// Decodes one UTF-8 character starting at text[i]; advances i. Malformed
// input gives U+FFFD and advances by one byte.
constexpr char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  int length = 0;
  char32_t value = 0;
  if (lead < 0x80) { ++i; return lead; }
  if ((lead & 0xE0) == 0xC0) { length = 2; value = lead & 0x1F; }
  else if ((lead & 0xF0) == 0xE0) { length = 3; value = lead & 0x0F; }
  else if ((lead & 0xF8) == 0xF0) { length = 4; value = lead & 0x07; }
  else { ++i; return U'\uFFFD'; }
  if (i + static_cast<std::size_t>(length) > text.size()) { ++i; return U'\uFFFD'; }
  for (int k = 1; k < length; ++k) {
    const unsigned char next = byte(i + static_cast<std::size_t>(k));
    if ((next & 0xC0) != 0x80) { ++i; return U'\uFFFD'; }
    value = (value << 6) | (next & 0x3F);
  }
  i += static_cast<std::size_t>(length);
  return value;
}

// Appends the UTF-8 form of a code page 437 code's glyph.
void AppendGlyphUtf8(std::string& out, std::uint8_t code);
// Appends the UTF-8 form of any Unicode character.
void AppendUtf8(std::string& out, char32_t c);

// UTF-8 text to code page 437; characters the code page lacks become `missing`.
std::string Cp437FromUtf8(std::string_view utf8, char missing = '?');
// Code page 437 text to UTF-8, each byte as its character (controls kept as
// controls, so a host file name round-trips).
std::string Utf8FromCp437(std::string_view cp437);

namespace detail {

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  consteval Utf8Literal(const char (&text)[N]) {  // NOLINT: implicit by design
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
  constexpr std::string_view view() const { return {bytes, N - 1}; }
};

template <Utf8Literal S>
consteval std::size_t Cp437Length() {
  std::size_t count = 0;
  const std::string_view text = S.view();
  for (std::size_t i = 0; i < text.size(); ++count) DecodeUtf8(text, i);
  return count;
}

template <std::size_t N>
struct Cp437Bytes {
  char bytes[N + 1]{};
  constexpr std::string_view view() const { return {bytes, N}; }
};

template <Utf8Literal S>
consteval Cp437Bytes<Cp437Length<S>()> ConvertLiteral() {
  Cp437Bytes<Cp437Length<S>()> out{};
  const std::string_view text = S.view();
  std::size_t i = 0;
  for (std::size_t k = 0; i < text.size(); ++k) {
    const auto code = Cp437FromUnicode(DecodeUtf8(text, i));
    if (!code) throw "character not in code page 437";  // stops compilation
    out.bytes[k] = static_cast<char>(*code);
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto kCp437Literal = ConvertLiteral<S>();

}  // namespace detail

namespace literals {
// "╔═╗"_cp437 is the code page 437 bytes of the text, as a string_view into
// static storage.
template <detail::Utf8Literal S>
consteval std::string_view operator""_cp437() {
  return detail::kCp437Literal<S>.view();
}
}  // namespace literals

}  // namespace lineforge::platform

namespace lineforge {
using namespace platform::literals;  // NOLINT: the literal is used everywhere
}
