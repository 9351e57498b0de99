#pragma once
// Search and replace driven by a search list: a text file whose lines hold a
// search string in columns 1 to 40 and its replacement from column 41 on.
// At each position of a line the first entry (in list order) that matches
// wins; its replacement goes to the copy and the matched text is skipped.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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

struct ListReplaceOptions {
  std::string listFile = "SEARCH.LST";
  int endMarkerCode = 0;   // the code that ends search strings; 0 = none
  bool matchCase = false;  // otherwise both sides compared in upper case (a to z only)
};

inline constexpr std::size_t kSearchColumns = 40;

struct ListEntry {
  std::string searchText;   // empty: the entry never matches
  std::string replaceText;  // empty deletes the text found
};

// One line of a search list; nothing for a comment (its first four
// characters are "REM " in any case). The search string is columns 1 to 40
// without trailing blanks and, with a marker set and at least two characters
// left, without a final marker; the replacement is the rest, as written.
std::optional<ListEntry> ParseListLine(std::string_view line, int endMarkerCode);

// A search list held in memory and indexed for the look-up at every
// position: the search strings (in their compared form) form a tree of
// their characters, whose first level is the index by first character.
// At a position the text is followed down the tree, never further than the
// longest search string, and of the entries that stand there the one with
// the lowest list number wins: exactly the entry that reading the list in
// order finds first, however long the list. Where only a few entries begin
// with the position's three characters, those are compared directly instead;
// while the list has many beginnings, the scan kit compares them as it
// marks the positions, and only the hits are visited.
class SearchList {
 public:
  SearchList(std::vector<ListEntry> entries, bool matchCase);
  // Reads the whole list once.
  static SearchList Read(files::TextReader& list, const ListReplaceOptions& options);

  // The entries in list order, search strings in their compared form
  // (upper case when case is not distinguished).
  const std::vector<ListEntry>& entries() const { return entries_; }

  // The first entry in list order whose search string stands in `line` at
  // index `at`; nullptr when none does.
  const ListEntry* FirstMatch(std::string_view line, std::size_t at) const;

  // `out` is replaced by the line with every match replaced.
  void ReplaceLine(files::SlackText line, files::LineBuilder& out) const;

  // The copy loop's questions (replace_stream.hpp): the longest search
  // string decides a position; a run of whole lines is searched as one text
  // unless a search string holds a CR or LF.
  std::size_t Lookahead() const { return std::max<std::size_t>(longestSearch_, 1); }
  bool ScansWholeLines() const { return searchesWholeLines_; }
  std::size_t Scan(const LineStretch& stretch, LineState& state, ReplaceOutput& out) const;

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  struct Node {
    std::uint32_t entry = kNone;         // the first entry whose search string ends here
    std::uint32_t lowestBelow = kNone;   // the first entry ending here or further down
    std::uint32_t firstChild = 0;        // children in childCharacter_/childNode_, by character
    std::uint32_t childCount = 0;
  };

  // The entries of three or more characters by the key of their first
  // three, in list order: at a position the few of its key (mostly one)
  // are compared directly, which is quicker than the walk down the tree. A
  // key with more of them is left to the walk.
  static constexpr std::size_t kMaxCandidates = 4;
  struct Bucket {
    std::array<SearchPrefix, kMaxCandidates> prefixes;
    std::array<std::uint32_t, kMaxCandidates> entries{};
    std::uint8_t count = 0;
    bool walk = false;  // too many: walk the tree
    // A two-character entry's first two characters may have the key: its
    // pair is looked up too.
    bool twoCharacters = false;
  };
  // The bucket of a key: [0] where no entry of three or more characters
  // has it. The table of a bucket's number by key is small, so that it
  // stays near the processor: a byte a key while the numbers fit one.
  const Bucket& BucketOf(std::size_t key) const {
    return buckets_[fewBuckets_ ? std::size_t{fewBucketOf_[key]} : std::size_t{bucketOf_[key]}];
  }
  // FirstMatch, with the words of the text at every position at hand.
  std::uint32_t FirstIn(const SlackWords& words, std::string_view line, std::size_t at) const;
  // The same in the bucket given (for the key of the characters at `at`).
  std::uint32_t FirstInBucket(const Bucket& bucket, const SlackWords& words, std::string_view line,
                              std::size_t at) const;

  unsigned char Fold(char c) const { return starts_.Fold(c); }
  void BuildTree();
  void BuildBuckets();
  std::uint32_t Child(const Node& node, unsigned char character) const;
  std::uint32_t WalkFrom(std::string_view line, std::size_t at) const;

  std::vector<ListEntry> entries_;
  // What a hit of an entry needs, side by side: where its replacement lies
  // in replacementBytes_ (read with slack behind it: the replacements after
  // it, and kSlack zeros after the last), the length of its replacement
  // and of its search string.
  struct Hit {
    std::size_t replacementAt;
    std::size_t replacementSize;
    std::size_t searchSize;
  };
  std::vector<Hit> hits_;
  std::string replacementBytes_;
  StartFilter starts_;
  std::array<std::uint32_t, 256> top_{};  // the first level: node by first character
  std::vector<std::uint32_t> pairs_;      // the second level: node by first * 256 + second
  std::vector<Node> nodes_;
  std::vector<unsigned char> childCharacter_;
  std::vector<std::uint32_t> childNode_;
  bool byBuckets_ = false;      // no one-character entry: every hit has a key or is two characters
  bool hasTwoCharacters_ = false;
  bool fewBuckets_ = false;
  std::vector<std::uint8_t> fewBucketOf_;  // by StartFilter::Triple key, while fewBuckets_
  std::vector<std::uint16_t> bucketOf_;    // otherwise
  // While the start filter judges by keys of three characters and they
  // need few rows: a key's row holds the entries that may begin with its
  // characters (those of two characters under every third), up to four in
  // list order, and the scan kit hands on which of them stands at a
  // position, as the number of its slot: a hit known without a look-up.
  void BuildRows();
  std::vector<std::uint8_t> rowOfKey_;  // 0 (none) or 1 + the row, by StartFilter::Triple key
  std::vector<scan::PrefixRow> rows_;
  scan::StartGroups startGroups_;
  // By the kit's number, four a row after [0]: a slot's hit, or one whose
  // searchSize is 0 where the look-up decides (a position near the line's
  // end, an entry longer than the kit compares, a row of more entries).
  std::vector<Hit> slots_;
  std::vector<Bucket> buckets_;          // [0]: empty
  std::vector<std::uint64_t> twoCharacterPairs_;  // bit first * 256 + second: a two-character entry
  std::size_t longestSearch_ = 0;
  bool searchesWholeLines_ = true;
};

// Every line of `in` through the list into `out`, each with CR LF, `in`
// read `chunkSize` bytes at a time. Memory holds a few chunks, however long
// the lines. Gives the number of lines.
std::int32_t ReplaceFromList(files::ByteReader& in, files::TextWriter& out, const SearchList& list,
                             const files::LineProgress& progress = {},
                             std::size_t chunkSize = files::kDefaultBufferSize);

// The list method's dialogue (method 1 of search and replace).
void ListSearchAndReplace(menus::Session& session);

}  // namespace lineforge::reformat
