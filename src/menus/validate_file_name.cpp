/*
 * Cleans a typed name in a fixed order: forbidden signs, misplaced colons, the split at the first
 * point, then the length limits. Each step relies on the one before, and an empty result is the
 * only sign of refusal. "c:\letters2024.text" becomes "C:\LETTERS2.TEX".
 */
#include "menus/validate_file_name.hpp"

#include "files/text.hpp"

namespace lineforge::menus {

namespace {

constexpr std::string_view kDriveLetters = "ABCDEFGHIKLMNOP";  // A to P without J
constexpr std::string_view kNameSet = ";, *?<>|+'`\"";
constexpr std::string_view kExtensionOnlySet = "\\.:/";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Without(std::string_view text, std::string_view removed, std::string_view alsoRemoved = {}) {
  std::string out;
  for (const char c : text) {
    if (removed.find(c) == std::string_view::npos && alsoRemoved.find(c) == std::string_view::npos) out.push_back(c);
  }
  return out;
}

// A ":" stays only right behind a single drive letter.
std::string KeepDriveColonOnly(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // The length is that of the text kept so far, so "AB:C" loses its colon and "A:C" keeps it.
    if (c == ':' && !(out.size() == 1 && kDriveLetters.find(out[0]) != std::string_view::npos)) continue;
    out.push_back(c);
  }
  return out;
}

std::string CollapseSeparatorRuns(std::string_view base) {
  std::string out;
  for (const char c : base) {
    // The first separator of a run wins: "A\/B" becomes "A\B".
    if (IsSeparator(c) && !out.empty() && IsSeparator(out.back())) continue;
    out.push_back(c);
  }
  return out;
}

// The last part of the path keeps at most 8 characters.
std::string CutLastPart(std::string base) {
  const auto last = base.find_last_of("\\/:");
  const std::size_t keep = (last == std::string::npos ? 0 : last + 1) + 8;
  if (base.size() > keep) base.resize(keep);
  return base;
}

}  // namespace

std::string ValidateFileName(std::string_view typed) {
  const std::string name = KeepDriveColonOnly(Without(files::UpperAscii(typed), kNameSet));
  const auto dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);

  // Later points vanish before the cut to 3: "NOTES.V1.TXT" gives "NOTES.V1T".
  extension = Without(extension, kNameSet, kExtensionOnlySet).substr(0, 3);
  base = CutLastPart(CollapseSeparatorRuns(base));
  // A bare drive or directory names no file.
  if (base.empty() || base.back() == ':' || IsSeparator(base.back())) return {};
  if (extension.empty()) extension = "ASC";
  return base + "." + extension;
}

}  // namespace lineforge::menus
