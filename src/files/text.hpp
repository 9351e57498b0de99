#pragma once
// Small text helpers over code page 437 bytes. Upper and lower case mean a
// to z and A to Z only: the program never folds letters above 127.

#include <cstddef>
#include <string>
#include <string_view>

namespace lineforge::files {

constexpr char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

// Blanks (code 32) at both ends removed; no other character counts as blank.
inline std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

inline std::string Repeat(std::string_view piece, int count) {
  std::string out;
  if (count <= 0) return out;
  out.reserve(piece.size() * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out.append(piece);
  return out;
}

inline std::string Blanks(int count) { return std::string(count > 0 ? static_cast<std::size_t>(count) : 0U, ' '); }

// The text padded with blanks to `width` characters (never cut).
inline std::string PadRight(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

// A name as a screen row shows it in at most `width` columns: a longer one
// is cut and ends in "»" (code 175), so the marks and the frame after it
// keep their places. The name itself is never changed, only what is shown.
inline std::string ShownName(std::string_view name, std::size_t width) {
  if (name.size() <= width) return std::string(name);
  if (width == 0) return {};
  std::string shown(name.substr(0, width - 1));
  shown.push_back('\xAF');
  return shown;
}

// The column that centres a text: 40 - (length + extra) / 2, at least `lowest`.
inline int CentredColumn(std::size_t length, int extra, int lowest = 1) {
  const int column = 40 - (static_cast<int>(length) + extra) / 2;
  return column < lowest ? lowest : column;
}

}  // namespace lineforge::files
