/*
 * Finds the hits of up to twelve search strings in a line and writes the line with the accepted
 * ones replaced. The constructor groups the pairs by first character and feeds the start filter.
 * Scan then visits the positions the filter lets through, has Standing compare the group's strings
 * there, and puts each hit to the decision, if there is one. ReplaceLine does this for a single
 * line in memory, while ReplaceTyped lends the replacer to the chunked copy loop.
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
  // This must come before the loop, which fills arrays with room for exactly this many pairs.
  if (pairs_.size() > kMaxReplacePairs) throw TrappedError{error::kBadArgument};
  // A position range or a stop after the first hit depends on where each line begins, which a run
  // of lines searched as one text does not tell. A search string with CR or LF, ruled out below,
  // could match across a line end.
  searchesWholeLines_ = options_.globalSearch && !options_.nextLineAfterHit;
  for (std::size_t k = 0; k < pairs_.size(); ++k) {
    auto& search = pairs_[k].searchText;
    if (!options_.matchCase) search = files::UpperAscii(search);
    replacements_[k] = files::PaddedText(pairs_[k].replaceText);
    longestSearch_ = std::max(longestSearch_, search.size());
    if (search.find_first_of("\r\n") != std::string::npos) searchesWholeLines_ = false;
    // An empty string keeps its index, so the numbers of the other pairs hold, but it joins no
    // group and is never found.
    if (search.empty()) continue;
    const auto first = static_cast<unsigned char>(search[0]);
    // Numbers start at 1 because group 0 stays empty. Without case, "the", "cat" and "tin" give T
    // group 1 and C group 2, and "tin" becomes the second of group 1.
    if (candidatesOf_[first] == 0) candidatesOf_[first] = static_cast<std::uint8_t>(candidatesUsed_++);
    Candidates& candidates = candidates_[candidatesOf_[first]];
    const SearchPrefix prefix(search);
    if (prefix.HasRest()) candidates.withRest |= std::uint32_t{1} << candidates.count;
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
  // The answers of the second four are shifted up by four, so its member 1 becomes bit 5.
  for (std::size_t four = 0; four * PrefixFour::kSize < candidates.count; ++four) {
    standing |= candidates.prefixes[four].Standing(text, room) << (four * PrefixFour::kSize);
  }
  // A matching prefix does not settle a longer string: its bit stays only if the line has room for
  // all of it and the remaining characters match too.
  for (std::uint32_t longer = standing & candidates.withRest; longer != 0; longer &= longer - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(longer));
    const std::string& search = pairs_[candidates.pairs[i]].searchText;
    if (room < search.size() || !SearchPrefix::RestMatches(search, line, at, SearchPrefix::kCompared, starts_)) {
      standing &= ~(std::uint32_t{1} << i);
    }
  }
  return standing;
}

void TypedReplacer::ReplaceLine(files::SlackText line, files::LineBuilder& out, const HitDecision& decide) const {
  out.Clear(line.size());  // room at once: no doubling past a long line's size
  ReplaceOutput gathered(out);
  // A fresh state for each call keeps a stop after the first hit within this line.
  LineState state;
  Scan(LineStretch{line, line.size(), 0, true}, state, gathered, decide);
}

// Gives the index up to which the text is dealt with. This is past the stretch's limit when a hit
// begun before the limit was replaced beyond it.
std::size_t TypedReplacer::Scan(const LineStretch& stretch, LineState& state, ReplaceOutput& out,
                                const HitDecision& decide) const {
  const files::SlackText slackText = stretch.text;
  const std::string_view text = slackText;
  // Indices of the text where a hit may begin: [begin, end).
  std::size_t begin = 0;
  // After a stop nothing is searched, and the copy at the end hands the stretch on unchanged.
  std::size_t end = state.stopped ? 0 : stretch.limit;
  if (!options_.globalSearch) {
    // The range counts from the line's start, the text from `offset`.
    const auto inText = [&](int position) {
      const auto fromLineStart = static_cast<std::uint64_t>(std::max(position, 0));
      // Positions 5 to 8 at offset 0 give indices 4 up to, not including, 8; at offset 6 they give
      // 0 up to 2. The inner min keeps the unsigned subtraction from wrapping.
      return static_cast<std::size_t>(
          std::min<std::uint64_t>(fromLineStart - std::min(fromLineStart, stretch.offset), stretch.limit));
    };
    begin = inText(std::max(options_.firstPosition, 1) - 1);
    end = std::min(end, inText(options_.lastPosition));
  }

  // Text before `copied` is handed on already; a replaced hit moves it past
  // the hit, so the hit's text is neither copied nor searched again.
  std::size_t copied = 0;
  constexpr std::size_t kStop = std::string_view::npos;
  const LineWords words(text, starts_);
  starts_.ForEachStart(text, begin, end, [&](std::size_t at) {
    const Candidates& candidates = candidates_[candidatesOf_[Fold(text[at])]];
    // The lowest bit comes first, so the pairs are tried in the order they were entered.
    for (std::uint32_t standing = Standing(candidates, words, text, at); standing != 0; standing &= standing - 1) {
      const std::size_t k = candidates.pairs[static_cast<std::size_t>(std::countr_zero(standing))];
      const std::size_t size = pairs_[k].searchText.size();
      const bool accepted =
          !decide || decide(ReplaceHit{text.substr(at, size), text.substr(at + size), stretch.lineEnds,
                                       stretch.offset + at + 1, k});
      if (accepted) {
        out.CopyAndPut(slackText, copied, at - copied, replacements_[k].View());
        copied = at + size;
        out.Settle();
      }
      // A declined hit ends the line's search as well, and the remaining pairs are not tried at
      // this position.
      if (options_.nextLineAfterHit) {
        state.stopped = true;
        return kStop;
      }
      if (accepted) return copied;
    }
    return at + 1;
  });
  // With a limit of 100, a replaced hit of 6 characters at 97 sets copied to 103: nothing is left
  // to copy, and 103 is returned.
  const std::size_t next = std::max(copied, stretch.limit);
  out.Copy(slackText, copied, next - copied);
  return next;
}

namespace {

// The replacer and the user's decisions, as the copy loop asks for them.
class TypedScanner {
 public:
  // Holds references only, so the replacer and the decision must outlive it.
  TypedScanner(const TypedReplacer& replacer, const HitDecision& decide) : replacer_(replacer), decide_(decide) {}

  // A hit shown to the user shows what follows it too.
  std::size_t Lookahead() const { return std::max<std::size_t>(replacer_.longestSearch(), 1) + (decide_ ? kHitContext : 0); }
  // With a decision each line is scanned by itself, as a shown hit needs its position and what
  // follows it in its own line.
  bool ScansWholeLines() const { return !decide_ && replacer_.SearchesWholeLines(); }
  std::size_t Scan(const LineStretch& stretch, LineState& state, ReplaceOutput& out) const {
    return replacer_.Scan(stretch, state, out, decide_);
  }

 private:
  const TypedReplacer& replacer_;
  const HitDecision& decide_;
};

}  // namespace

std::int32_t ReplaceTyped(files::ByteReader& in, files::TextWriter& out, const TypedReplacer& replacer,
                          const files::LineProgress& progress, const HitDecision& decide, std::size_t chunkSize) {
  return ReplaceLines(in, out, TypedScanner(replacer, decide), progress, chunkSize);
}

}  // namespace lineforge::reformat
