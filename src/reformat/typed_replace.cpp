/*
 * Replaces up to kMaxReplacePairs strings in a text, line by line. The constructor groups the
 * search strings by first character; ReplaceLine lets the start filter propose positions, and
 * Standing says which strings of the group really stand there.
 */
#include "reformat/typed_replace.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include "platform/errors.hpp"
#include "files/text.hpp"

namespace lineforge::reformat {

TypedReplacer::TypedReplacer(std::vector<ReplacePair> pairs, const ReplaceOptions& options)
    : pairs_(std::move(pairs)), options_(options), starts_(!options.matchCase) {
  if (pairs_.size() > kMaxReplacePairs) throw TrappedError{error::kBadArgument};
  for (std::size_t k = 0; k < pairs_.size(); ++k) {
    auto& search = pairs_[k].searchText;
    // The filter folds the text to upper case, so the strings must be in that form before they are
    // grouped or added.
    if (!options_.matchCase) search = files::UpperAscii(search);
    replacements_[k] = files::PaddedText(pairs_[k].replaceText);
    // Skipped strings leave a gap, not a shift: candidates store k, which still indexes pairs_ and
    // replacements_.
    if (search.empty()) continue;
    const auto first = static_cast<unsigned char>(search[0]);
    if (candidatesOf_[first] == 0) candidatesOf_[first] = static_cast<std::uint8_t>(candidatesUsed_++);
    Candidates& candidates = candidates_[candidatesOf_[first]];
    const SearchPrefix prefix(search);
    if (prefix.HasRest()) candidates.withRest |= std::uint32_t{1} << candidates.count;
    // Candidate 5 goes to lane 1 of the second four, and Standing reports it as bit 5.
    candidates.prefixes[candidates.count / PrefixFour::kSize].Set(candidates.count % PrefixFour::kSize, prefix);
    candidates.pairs[candidates.count++] = static_cast<std::uint8_t>(k);
    starts_.Add(search);
  }
}

inline std::uint32_t TypedReplacer::Standing(const Candidates& candidates, const LineWords& words, std::string_view line,
                                      std::size_t at) const {
  const std::size_t room = line.size() - at;
  const auto text = words.At(at);
  std::uint32_t standing = 0;
  for (std::size_t four = 0; four * PrefixFour::kSize < candidates.count; ++four) {
    standing |= candidates.prefixes[four].Standing(text, room) << (four * PrefixFour::kSize);
  }
  for (std::uint32_t longer = standing & candidates.withRest; longer != 0; longer &= longer - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(longer));
    const std::string& search = pairs_[candidates.pairs[i]].searchText;
    // The words settled only 16 characters. For a string of 20, the room check keeps RestMatches
    // from reading indices 16 to 19 past the line's end.
    if (room < search.size() || !SearchPrefix::RestMatches(search, line, at, SearchPrefix::kCompared, starts_)) {
      standing &= ~(std::uint32_t{1} << i);
    }
  }
  return standing;
}

void TypedReplacer::ReplaceLine(files::SlackText slackLine, files::LineBuilder& out, const HitDecision& decide) const {
  const std::string_view line = slackLine;
  out.Clear(line.size());  // room at once: no doubling past a long line's size
  // Indices where a hit may begin: [begin, end).
  std::size_t begin = 0;
  std::size_t end = line.size();
  // Positions count from 1 and include the last: 5 to 10 gives indices 4 to 9. Only a hit's start
  // is limited; its end may lie beyond.
  if (!options_.globalSearch) {
    begin = static_cast<std::size_t>(std::max(options_.firstPosition, 1) - 1);
    end = std::min(end, static_cast<std::size_t>(std::max(options_.lastPosition, 0)));
  }

  // Text before `copied` is in `out` already; a replaced hit moves it past
  // the hit, so the hit's text is neither copied nor searched again.
  std::size_t copied = 0;
  constexpr std::size_t kStop = std::string_view::npos;
  const LineWords words(line, starts_);
  starts_.ForEachStart(line, begin, end, [&](std::size_t at) {
    const Candidates& candidates = candidates_[candidatesOf_[Fold(line[at])]];
    // The lowest bit comes first, so the pair entered earlier wins; if it is refused, the next one
    // standing here is offered.
    for (std::uint32_t standing = Standing(candidates, words, line, at); standing != 0; standing &= standing - 1) {
      const std::size_t k = candidates.pairs[static_cast<std::size_t>(std::countr_zero(standing))];
      const bool accepted = !decide || decide(ReplaceHit{line, at + 1, k});
      if (accepted) {
        const files::PaddedText& replacement = replacements_[k];
        out.AppendFrom(slackLine, copied, at - copied);
        out.Append(replacement.View());
        copied = at + pairs_[k].searchText.size();
      }
      // Stops after the first hit offered, accepted or refused.
      if (options_.nextLineAfterHit) return kStop;
      if (accepted) return copied;
    }
    return at + 1;
  });
  // Without an accepted hit, copied is still 0 and this copies the whole line.
  out.AppendFrom(slackLine, copied, line.size() - copied);
}

std::int32_t ReplaceTyped(files::TextReader& in, files::TextWriter& out, const TypedReplacer& replacer,
                          const files::LineProgress& progress, const HitDecision& decide) {
  // One builder serves all lines, as ReplaceLine clears it first.
  files::LineBuilder result;
  return files::ForEachLine(in, progress, [&](files::SlackText line) {
    replacer.ReplaceLine(line, result, decide);
    out.WriteLine(result.View());
  });
}

}  // namespace lineforge::reformat
