#include "reformat/typed_replace.hpp"

#include <algorithm>
#include <utility>

#include "platform/errors.hpp"
#include "screen/text.hpp"

namespace lineforge::reformat {

TypedReplacer::TypedReplacer(std::vector<ReplacePair> pairs, const ReplaceOptions& options)
    : pairs_(std::move(pairs)), options_(options) {
  if (pairs_.size() > kMaxReplacePairs) throw TrappedError{error::kBadArgument};
  for (std::size_t k = 0; k < pairs_.size(); ++k) {
    auto& search = pairs_[k].searchText;
    if (!options_.matchCase) search = screen::UpperAscii(search);
    if (search.empty()) continue;
    auto& candidates = candidates_[static_cast<unsigned char>(search.front())];
    candidates.pairs[candidates.count++] = static_cast<std::uint8_t>(k);
  }
}

bool TypedReplacer::Matches(std::string_view line, std::size_t at, const std::string& search) const {
  if (search.empty() || line.size() - at < search.size()) return false;
  if (options_.matchCase) return line.compare(at, search.size(), search) == 0;
  for (std::size_t i = 0; i < search.size(); ++i) {
    if (screen::UpperAscii(line[at + i]) != search[i]) return false;
  }
  return true;
}

void TypedReplacer::ReplaceLine(std::string_view line, std::string& out, const HitDecision& decide) const {
  out.clear();
  // Indices where a hit may begin: [begin, end).
  std::size_t begin = 0;
  std::size_t end = line.size();
  if (!options_.globalSearch) {
    begin = static_cast<std::size_t>(std::max(options_.firstPosition, 1) - 1);
    end = std::min(end, static_cast<std::size_t>(std::max(options_.lastPosition, 0)));
  }

  // Text before `copied` is in `out` already; a replaced hit moves it past
  // the hit, so the hit's text is neither copied nor searched again.
  std::size_t copied = 0;
  std::size_t at = begin;
  bool stop = false;
  while (at < end && !stop) {
    const char first = options_.matchCase ? line[at] : screen::UpperAscii(line[at]);
    const Candidates& candidates = candidates_[static_cast<unsigned char>(first)];
    const ReplacePair* replaced = nullptr;
    for (std::uint8_t i = 0; i < candidates.count && !stop; ++i) {
      const std::size_t k = candidates.pairs[i];
      if (!Matches(line, at, pairs_[k].searchText)) continue;
      stop = options_.nextLineAfterHit;
      if (!decide || decide(ReplaceHit{line, at + 1, k})) {
        replaced = &pairs_[k];
        break;
      }
    }
    if (replaced == nullptr) {
      ++at;
      continue;
    }
    out.append(line, copied, at - copied);
    out.append(replaced->replaceText);
    at += replaced->searchText.size();
    copied = at;
  }
  out.append(line, copied, std::string_view::npos);
}

std::int32_t ReplaceTyped(screen::TextReader& in, screen::TextWriter& out, const TypedReplacer& replacer,
                          const screen::LineProgress& progress, const HitDecision& decide) {
  std::string result;
  return screen::ForEachLine(in, progress, [&](const std::string& line) {
    replacer.ReplaceLine(line, result, decide);
    out.WriteLine(result);
  });
}

}  // namespace lineforge::reformat
