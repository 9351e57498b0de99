#pragma once
// Search and replace with up to 12 typed pairs of strings: the core.
//
// Hits are found position by position from the left; at each position the
// pairs are tried in the order they were entered. Replaced text is consumed:
// it is never searched again and no later hit may overlap it. The rest of
// the line is copied exactly as it stands.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reformat/replace_stream.hpp"
#include "reformat/search_prefix.hpp"
#include "reformat/start_filter.hpp"
#include "files/byte_files.hpp"
#include "files/file_buffer.hpp"
#include "files/line_builder.hpp"
#include "files/line_loop.hpp"
#include "files/text_files.hpp"

namespace lineforge::menus {
struct Session;
}

namespace lineforge::reformat {

inline constexpr std::size_t kMaxReplacePairs = 12;

struct ReplacePair {
  std::string searchText;   // 1 to 255 characters; an empty one never matches
  std::string replaceText;  // empty deletes the text found
};

struct ReplaceOptions {
  bool globalSearch = true;  // a hit may begin anywhere in a line
  int firstPosition = 1;     // otherwise: where a hit may begin, from 1
  int lastPosition = 9999;
  bool nextLineAfterHit = false;  // after the first hit of a line the rest is not searched
  bool matchCase = false;         // otherwise compared in upper case (a to z only)
  bool verify = true;             // each hit is put to the user (the dialogue's business)
};

// What the user is shown of a line around a hit.
inline constexpr std::size_t kHitContext = 80;

struct ReplaceHit {
  std::string_view found;  // the text found, as it stands in the line
  // What follows it in the line: all of the rest (`restOfLine`), or at
  // least its first kHitContext characters.
  std::string_view after;
  bool restOfLine;
  std::uint64_t position;  // where the hit begins, from 1
  std::size_t pair;        // which pair, from 0

  // Whether the line is shorter than `length` characters (at most
  // kHitContext).
  bool LineShorterThan(std::uint64_t length) const {
    return restOfLine && position - 1 + found.size() + after.size() < length;
  }
};

// Decides a hit: true replaces it; false leaves the text and lets the next
// pair be tried at the same position. Without one every hit is replaced.
using HitDecision = std::function<bool(const ReplaceHit&)>;

class TypedReplacer {
 public:
  // At most kMaxReplacePairs pairs (error 5 otherwise).
  TypedReplacer(std::vector<ReplacePair> pairs, const ReplaceOptions& options);

  // The pairs as they are compared: search strings in upper case when case
  // is not distinguished.
  const std::vector<ReplacePair>& pairs() const { return pairs_; }
  const ReplaceOptions& options() const { return options_; }

  // `out` is replaced by the line with its accepted hits replaced.
  void ReplaceLine(files::SlackText line, files::LineBuilder& out, const HitDecision& decide = {}) const;

  // The longest search string.
  std::size_t longestSearch() const { return longestSearch_; }
  // Whether the search strings and options allow a run of whole lines to
  // be searched as one text: every position of a line in range, every hit
  // taken, no search string holding a CR or LF.
  bool SearchesWholeLines() const { return searchesWholeLines_; }

  // The scan of one stretch of a line (replace_stream.hpp).
  std::size_t Scan(const LineStretch& stretch, LineState& state, ReplaceOutput& out,
                   const HitDecision& decide) const;

 private:
  struct Candidates;
  // Which of `candidates` stand in the line at `at`: bit i for the i-th.
  std::uint32_t Standing(const Candidates& candidates, const LineWords& words, std::string_view line,
                         std::size_t at) const;
  unsigned char Fold(char c) const { return starts_.Fold(c); }

  std::vector<ReplacePair> pairs_;
  ReplaceOptions options_;
  // The pairs whose search strings begin with one character (in upper case
  // without case), in their order: a position is compared only with the
  // pairs that can match there. Their prefixes are compared four at a time
  // without a branch, so which of them matches costs no guess of the
  // processor.
  struct Candidates {
    std::uint8_t count = 0;
    std::uint32_t withRest = 0;  // bit i: the i-th is longer than its prefix
    std::array<std::uint8_t, kMaxReplacePairs> pairs{};
    std::array<PrefixFour, kMaxReplacePairs / PrefixFour::kSize> prefixes{};
  };
  std::array<std::uint8_t, 256> candidatesOf_{};  // by first character; 0 for none
  std::size_t candidatesUsed_ = 1;
  std::array<Candidates, kMaxReplacePairs + 1> candidates_{};  // [0] holds none
  StartFilter starts_;
  std::array<files::PaddedText, kMaxReplacePairs> replacements_{};
  std::size_t longestSearch_ = 0;
  bool searchesWholeLines_ = true;
};

// Every line of `in` through the replacer into `out`, each with CR LF,
// `in` read `chunkSize` bytes at a time. Memory holds a few chunks, however
// long the lines. Gives the number of lines.
std::int32_t ReplaceTyped(files::ByteReader& in, files::TextWriter& out, const TypedReplacer& replacer,
                          const files::LineProgress& progress = {}, const HitDecision& decide = {},
                          std::size_t chunkSize = files::kDefaultBufferSize);

// The typed method's dialogue (method 2 of search and replace): an optional
// unformat step, up to 12 pairs of strings, the search options, and the copy
// with every accepted hit replaced.
void TypedSearchAndReplace(menus::Session& session);

}  // namespace lineforge::reformat
