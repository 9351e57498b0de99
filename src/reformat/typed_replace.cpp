#include "reformat/typed_replace.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/errors.hpp"
#include "screen/text.hpp"

namespace lineforge::reformat {

TypedReplacer::TypedReplacer(std::vector<ReplacePair> pairs, const ReplaceOptions& options)
    : pairs_(std::move(pairs)), options_(options), starts_(!options.matchCase) {
  if (pairs_.size() > kMaxReplacePairs) throw TrappedError{error::kBadArgument};
  for (std::size_t k = 0; k < pairs_.size(); ++k) {
    auto& search = pairs_[k].searchText;
    if (!options_.matchCase) search = screen::UpperAscii(search);
    if (search.empty()) continue;
    prefixes_[k] = SearchPrefix(search);
    const auto first = static_cast<unsigned char>(search[0]);
    auto& candidates = candidates_[first];
    candidates.pairs[candidates.count++] = static_cast<std::uint8_t>(k);
    starts_.Add(search);
  }
}

bool TypedReplacer::Matches(std::string_view line, std::size_t at, std::size_t pair) const {
  return prefixes_[pair].Matches(pairs_[pair].searchText, line, at, starts_);
}

void TypedReplacer::ReplaceLine(std::string_view line, std::string& out, const HitDecision& decide) const {
  out.clear();
  out.reserve(line.size());  // room at once: no doubling past a long line's size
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
  constexpr std::size_t kStop = std::string_view::npos;
  starts_.ForEachStart(line, begin, end, [&](std::size_t at) {
    const Candidates& candidates = candidates_[Fold(line[at])];
    for (std::uint8_t i = 0; i < candidates.count; ++i) {
      const std::size_t k = candidates.pairs[i];
      if (!Matches(line, at, k)) continue;
      const bool accepted = !decide || decide(ReplaceHit{line, at + 1, k});
      if (accepted) {
        const ReplacePair& replaced = pairs_[k];
        out.append(line.data() + copied, at - copied);
        out.append(replaced.replaceText);
        copied = at + replaced.searchText.size();
      }
      if (options_.nextLineAfterHit) return kStop;
      if (accepted) return copied;
    }
    return at + 1;
  });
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
