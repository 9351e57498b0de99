#pragma once
// Search and replace as the rules read, with none of the cores' speed-ups:
// at every position every string in its order. The cores must give exactly
// what these give, in the tests' random checks and in the fuzzers.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/text.hpp"
#include "reformat/list_replace.hpp"
#include "reformat/typed_replace.hpp"

namespace lineforge::testing {

// Typed pairs: at each position in the range, the pairs in their order; a
// replaced hit is skipped. `accept(position from 1, pair)` decides each hit
// (all are taken without it); a refused one lets the next pair be tried.
inline std::string NaiveTypedReplace(const std::vector<reformat::ReplacePair>& pairs,
                                     const reformat::ReplaceOptions& options, std::string_view line,
                                     const std::function<bool(std::size_t, std::size_t)>& accept = {}) {
  const auto fold = [&](char c) { return options.matchCase ? c : files::UpperAscii(c); };
  const auto matches = [&](const std::string& search, std::size_t at) {
    if (search.empty() || search.size() > line.size() - at) return false;
    for (std::size_t i = 0; i < search.size(); ++i) {
      if (fold(line[at + i]) != fold(search[i])) return false;
    }
    return true;
  };
  const std::size_t first =
      options.globalSearch ? 0 : static_cast<std::size_t>(std::max(options.firstPosition, 1) - 1);
  const std::size_t last =
      options.globalSearch ? line.size() : static_cast<std::size_t>(std::max(options.lastPosition, 0));
  std::string out(line.substr(0, std::min(first, line.size())));
  std::size_t at = first;
  while (at < line.size()) {
    const reformat::ReplacePair* hit = nullptr;
    bool found = false;
    if (at < last) {
      for (std::size_t k = 0; k < pairs.size() && hit == nullptr && !(found && options.nextLineAfterHit); ++k) {
        if (!matches(pairs[k].searchText, at)) continue;
        found = true;
        if (!accept || accept(at + 1, k)) hit = &pairs[k];
      }
    }
    if (hit != nullptr) {
      out += hit->replaceText;
      at += hit->searchText.size();
    } else {
      out += line[at++];
    }
    if (found && options.nextLineAfterHit) {
      out += line.substr(at);
      break;
    }
  }
  return out;
}

// A search list: every entry in list order, at every position.
inline const reformat::ListEntry* NaiveFirstMatch(const std::vector<reformat::ListEntry>& entries,
                                                  std::string_view line, std::size_t at, bool matchCase) {
  const auto fold = [&](char c) { return matchCase ? c : files::UpperAscii(c); };
  for (const auto& entry : entries) {
    const std::string& search = entry.searchText;
    if (search.empty() || search.size() > line.size() - at) continue;
    bool equal = true;
    for (std::size_t i = 0; i < search.size() && equal; ++i) equal = fold(line[at + i]) == fold(search[i]);
    if (equal) return &entry;
  }
  return nullptr;
}

inline std::string NaiveListReplace(const std::vector<reformat::ListEntry>& entries, std::string_view line,
                                    bool matchCase) {
  std::string out;
  for (std::size_t at = 0; at < line.size();) {
    if (const reformat::ListEntry* entry = NaiveFirstMatch(entries, line, at, matchCase)) {
      out += entry->replaceText;
      at += entry->searchText.size();
    } else {
      out += line[at++];
    }
  }
  return out;
}

}  // namespace lineforge::testing
