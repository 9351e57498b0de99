/*
 * Reads a search list into entries, indexes their search strings and replaces what matches in a
 * text. The constructor brings the search strings into their compared form, then builds three
 * indexes over the same entry numbers: a character tree, buckets by the first three characters and
 * rows for the scan kit. Scan lets the start filter propose positions. A hit that its row settles
 * is written at once; any other position goes through FirstIn to a bucket or down the tree. A
 * lower entry number means earlier in the list, and kNone, the highest value, means no entry, so
 * taking the minimum picks the winner.
 */
#include "reformat/list_replace.hpp"

#include <algorithm>
#include <bit>
#include <map>
#include <utility>

#include "platform/errors.hpp"
#include "files/text.hpp"

namespace lineforge::reformat {

// With marker code 35 (#), "cat #" padded to column 40 gives "cat " with its blank, because
// trailing blanks go first and the marker after them. A lone "#" stays a search string.
std::optional<ListEntry> ParseListLine(std::string_view line, int endMarkerCode) {
  // The blank belongs to the test: a line of just "REM" is an entry that searches for REM.
  if (line.size() >= 4 && files::UpperAscii(line.substr(0, 4)) == "REM ") return std::nullopt;
  std::string_view search = line.substr(0, kSearchColumns);
  const auto last = search.find_last_not_of(' ');
  search = last == std::string_view::npos ? std::string_view() : search.substr(0, last + 1);
  if (endMarkerCode != 0 && search.size() >= 2 && static_cast<unsigned char>(search.back()) == endMarkerCode) {
    search.remove_suffix(1);
  }
  // A line of 40 columns or fewer has an empty replacement, so its entry deletes what it finds.
  const std::string_view replacement = line.size() > kSearchColumns ? line.substr(kSearchColumns) : std::string_view();
  return ListEntry{std::string(search), std::string(replacement)};
}

SearchList::SearchList(std::vector<ListEntry> entries, bool matchCase)
    : entries_(std::move(entries)), starts_(!matchCase) {
  // Entry numbers are 32 bits wide, and the highest value is taken by kNone.
  if (entries_.size() >= kNone) throw TrappedError{error::kOutOfMemory};
  hits_.reserve(entries_.size());
  for (auto& entry : entries_) {
    // Folded before anything is derived from it: the filter, the tree, the buckets and the rows
    // must all see the same form. The replacement keeps its case.
    if (!matchCase) entry.searchText = files::UpperAscii(entry.searchText);
    starts_.Add(entry.searchText);
    // An offset, not a pointer, since replacementBytes_ may move while it grows.
    hits_.push_back({replacementBytes_.size(), entry.replaceText.size(), entry.searchText.size()});
    replacementBytes_ += entry.replaceText;
    longestSearch_ = std::max(longestSearch_, entry.searchText.size());
    if (entry.searchText.find_first_of("\r\n") != std::string::npos) searchesWholeLines_ = false;
  }
  // A replacement is copied with slack behind it: the replacements after it,
  // and kSlack zeros after the last.
  replacementBytes_.append(files::kSlack, '\0');
  BuildTree();
  BuildBuckets();
  BuildRows();
}

SearchList SearchList::Read(files::TextReader& list, const ListReplaceOptions& options) {
  std::vector<ListEntry> entries;
  std::string line;
  while (!list.AtEnd()) {
    list.ReadLine(line);
    // Comment lines get no number, so an entry's number is its place among the entries, not its
    // line in the file.
    if (auto entry = ParseListLine(line, options.endMarkerCode)) entries.push_back(std::move(*entry));
  }
  return SearchList(std::move(entries), options.matchCase);
}

// For CAT (0) and CAR (1) the nodes are root 0, C 1, CA 2, CAT 3 and CAR 4. The children of node 2
// are laid out as R, T, its lowestBelow is 0, and pairs_ leads straight from C and A to node 2.
void SearchList::BuildTree() {
  // Grown with a list of children per node, then laid out with the children
  // of each node side by side, sorted by character. A child is always made
  // after its parent, so its number is higher.
  struct GrowingNode {
    std::uint32_t entry = kNone;
    std::vector<std::pair<unsigned char, std::uint32_t>> children;
  };
  std::vector<GrowingNode> growing(1);  // 0: the root
  // Goes in list order, so of two equal search strings the earlier one keeps the node.
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    std::uint32_t node = 0;
    for (const char c : entries_[i].searchText) {
      const auto character = static_cast<unsigned char>(c);
      const auto& children = growing[node].children;
      const auto found = std::find_if(children.begin(), children.end(),
                                      [&](const auto& child) { return child.first == character; });
      if (found != children.end()) {
        node = found->second;
        continue;
      }
      const auto child = static_cast<std::uint32_t>(growing.size());
      // This may move all nodes: `children` and `found` must not be used after it, and the parent
      // is indexed afresh.
      growing.emplace_back();
      growing[node].children.emplace_back(character, child);
      node = child;
    }
    // An empty search string ends at the root, where no look-up ends: it never matches.
    if (node != 0 && growing[node].entry == kNone) growing[node].entry = i;
  }

  nodes_.assign(growing.size(), Node{});
  for (std::size_t n = 0; n < growing.size(); ++n) {
    auto& children = growing[n].children;
    std::sort(children.begin(), children.end());
    nodes_[n].entry = growing[n].entry;
    nodes_[n].firstChild = static_cast<std::uint32_t>(childNode_.size());
    nodes_[n].childCount = static_cast<std::uint32_t>(children.size());
    for (const auto& [character, child] : children) {
      childCharacter_.push_back(character);
      childNode_.push_back(child);
    }
  }
  // Backwards, so that the children's values are final before their parent takes the minimum.
  for (std::size_t n = nodes_.size(); n-- > 0;) {
    Node& node = nodes_[n];
    node.lowestBelow = node.entry;
    for (std::uint32_t k = 0; k < node.childCount; ++k) {
      node.lowestBelow = std::min(node.lowestBelow, nodes_[childNode_[node.firstChild + k]].lowestBelow);
    }
  }
  top_.fill(kNone);
  pairs_.assign(256 * 256, kNone);
  // A one-character entry is reachable through top_ alone; pairs_ starts at the second character.
  for (const auto& [first, child] : growing[0].children) {
    top_[first] = child;
    for (const auto& [second, grandchild] : growing[child].children) pairs_[first * 256U + second] = grandchild;
  }
}

std::uint32_t SearchList::Child(const Node& node, unsigned char character) const {
  if (node.childCount == 1) {  // most nodes of a tree of words: a chain
    return childCharacter_[node.firstChild] == character ? childNode_[node.firstChild] : kNone;
  }
  const unsigned char* first = childCharacter_.data() + node.firstChild;
  const unsigned char* last = first + node.childCount;
  // Both searches need the bounds of this node's children, and the binary one needs them sorted by
  // BuildTree. It can stop at a higher character, hence the second test below.
  const unsigned char* found = node.childCount <= 8 ? std::find(first, last, character)
                                                    : std::lower_bound(first, last, character);
  if (found == last || *found != character) return kNone;
  return childNode_[node.firstChild + static_cast<std::uint32_t>(found - first)];
}

// byBuckets_ is set only once every entry is known to have two characters or more, or none. After
// the early return FirstIn always walks the tree, so the half-filled pair bits are not read.
void SearchList::BuildBuckets() {
  using Triple = StartFilter::Triple;
  std::vector<std::vector<std::uint32_t>> byKey(Triple::kKeys);
  twoCharacterPairs_.assign(256 * 256 / 64, 0);
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    const std::string& search = entries_[i].searchText;
    if (search.size() == 1) return;  // no buckets at all
    const auto character = [&](std::size_t k) { return static_cast<unsigned char>(search[k]); };
    if (search.size() == 2) {
      hasTwoCharacters_ = true;
      const std::size_t pair = character(0) * 256U + character(1);
      // For "AB" the pair is 65 * 256 + 66 = 16706, which is bit 2 of word 261.
      twoCharacterPairs_[pair / 64] |= std::uint64_t{1} << (pair % 64);
    }
    if (search.size() < 3) continue;
    byKey[Triple::Key(character(0), character(1), character(2))].push_back(i);
  }
  byBuckets_ = true;
  bucketOf_.assign(Triple::kKeys, 0);
  buckets_.assign(1, Bucket{});
  for (std::size_t key = 0; key < Triple::kKeys; ++key) {
    const auto& entries = byKey[key];
    if (entries.empty()) continue;
    // Fewer keys than 2 to the 16th, so the numbers fit.
    bucketOf_[key] = static_cast<std::uint16_t>(buckets_.size());
    Bucket& bucket = buckets_.emplace_back();
    // The bucket's count stays 0, so FirstInBucket has to test `walk` before it looks at the
    // candidates.
    if (entries.size() > kMaxCandidates) {
      bucket.walk = true;
      continue;
    }
    bucket.count = static_cast<std::uint8_t>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      bucket.prefixes[i] = SearchPrefix(entries_[entries[i]].searchText);
      bucket.entries[i] = entries[i];
    }
  }
  // The keys of every third after a two-character entry's pair.
  buckets_[0].twoCharacters = hasTwoCharacters_;
  // Different characters can share a key, so the flag only says that a pair may stand here;
  // twoCharacterPairs_ decides.
  for (const ListEntry& entry : entries_) {
    if (entry.searchText.size() != 2) continue;
    for (std::size_t third = 0; third < 256; ++third) {
      const std::size_t key = Triple::Key(static_cast<unsigned char>(entry.searchText[0]),
                                          static_cast<unsigned char>(entry.searchText[1]), third);
      buckets_[bucketOf_[key]].twoCharacters = true;
    }
  }
  // With 256 buckets, [0] included, the highest number is 255 and still fits a byte.
  fewBuckets_ = buckets_.size() <= 256;
  if (fewBuckets_) {
    fewBucketOf_.assign(bucketOf_.begin(), bucketOf_.end());
    bucketOf_ = {};
  }
}

// The members are assigned only at the end, so an early return leaves rows_ empty, and that is how
// Scan knows to look up every start. Needs all entries added to starts_ and hits_ filled.
void SearchList::BuildRows() {
  using Triple = StartFilter::Triple;
  if (!starts_.MarksByTriples()) return;
  // The entries that may begin where each key stands, in list order.
  std::vector<std::vector<std::uint32_t>> byKey(Triple::kKeys);
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    const std::string& search = entries_[i].searchText;
    if (search.size() < 2) continue;  // empty: it never matches (one of one character leaves no keys)
    const auto character = [&](std::size_t k) { return static_cast<unsigned char>(search[k]); };
    if (search.size() >= 3) {
      byKey[Triple::Key(character(0), character(1), character(2))].push_back(i);
      continue;
    }
    for (std::size_t third = 0; third < 256; ++third) {
      byKey[Triple::Key(character(0), character(1), third)].push_back(i);
    }
  }
  // Keys with the same entries share a row; its number + 1 must fit a byte.
  constexpr std::size_t kMostRows = 255;
  std::map<std::vector<std::uint32_t>, std::uint8_t> rowOfEntries;
  std::vector<std::uint8_t> rowOfKey(Triple::kKeys + scan::kValuePadding, 0);
  std::vector<scan::PrefixRow> rows;
  // Slot 0 belongs to no row; its searchSize of 0 sends Scan to the look-up.
  std::vector<Hit> slots(1, Hit{0, 0, 0});
  for (std::size_t key = 0; key < Triple::kKeys; ++key) {
    const auto& entries = byKey[key];
    if (entries.empty()) continue;
    if (const auto known = rowOfEntries.find(entries); known != rowOfEntries.end()) {
      rowOfKey[key] = known->second;
      continue;
    }
    if (rows.size() == kMostRows) return;  // too many: the look-up at every position
    rowOfKey[key] = rowOfEntries[entries] = static_cast<std::uint8_t>(rows.size() + 1);
    scan::PrefixRow& row = rows.emplace_back();
    // Prefix p of row r (from 0) has slot 1 + r * 4 + p: the second prefix of the third row is
    // slot 10. The resize may move the slots, so the pointer is taken after it.
    slots.resize(slots.size() + scan::kRowPrefixes, Hit{0, 0, 0});
    Hit* const rowSlots = slots.data() + slots.size() - scan::kRowPrefixes;
    if (entries.size() > scan::kRowPrefixes) {
      // Too many for the row: the beginnings they have (mostly one) are
      // its prefixes, and where one stands the look-up decides.
      std::vector<std::string_view> beginnings;
      for (const std::uint32_t entry : entries) {
        const std::string_view beginning = std::string_view(entries_[entry].searchText).substr(0, 3);
        if (std::find(beginnings.begin(), beginnings.end(), beginning) == beginnings.end()) {
          beginnings.push_back(beginning);
        }
      }
      if (beginnings.size() > scan::kRowPrefixes) beginnings.assign(1, {});  // none: it stands everywhere
      for (std::size_t p = 0; p < beginnings.size(); ++p) row.Set(p, beginnings[p]);
      continue;
    }
    for (std::size_t p = 0; p < entries.size(); ++p) {
      const std::string& search = entries_[entries[p]].searchText;
      row.Set(p, search);
      // A longer entry is compared only in part by the kit. Its slot keeps searchSize 0, and
      // FirstIn checks the rest.
      if (search.size() <= scan::kPrefixBytes) rowSlots[p] = hits_[entries[p]];
    }
  }
  // Reads the rows, so it comes before they are moved away.
  startGroups_ = scan::GroupsOf(rows, starts_.FoldsCase());
  rowOfKey_ = std::move(rowOfKey);
  rows_ = std::move(rows);
  slots_ = std::move(slots);
}

// `at` must be less than the line's length. The pointer leads into entries_ and is good only as
// long as this list lives.
const ListEntry* SearchList::FirstMatch(std::string_view line, std::size_t at) const {
  // The line is read in place only where slack follows it: here it is copied.
  const files::PaddedText padded(line);
  const std::uint32_t first = FirstIn(SlackWords(padded.View(), starts_), line, at);
  return first == kNone ? nullptr : &entries_[first];
}

inline std::uint32_t SearchList::FirstIn(const SlackWords& words, std::string_view line, std::size_t at) const {
  const std::size_t room = line.size() - at;
  // Fewer than three characters left make no key; the walk finds the same entry without one.
  if (!byBuckets_ || room < 3) return WalkFrom(line, at);
  const unsigned char first = Fold(line[at]);
  const unsigned char second = Fold(line[at + 1]);
  return FirstInBucket(BucketOf(StartFilter::Triple::Key(first, second, Fold(line[at + 2]))), words, line, at);
}

inline std::uint32_t SearchList::FirstInBucket(const Bucket& bucket, const SlackWords& words, std::string_view line,
                                               std::size_t at) const {
  if (bucket.walk) return WalkFrom(line, at);
  const std::size_t room = line.size() - at;
  std::uint32_t best = kNone;
  if (bucket.twoCharacters) {
    const std::size_t pair = Fold(line[at]) * 256U + Fold(line[at + 1]);
    // A set bit guarantees the node: BuildTree made one for every two-character entry.
    if ((twoCharacterPairs_[pair / 64] >> (pair % 64) & 1) != 0) best = nodes_[pairs_[pair]].entry;
  }
  // In list order: the first that stands is the one, unless a
  // two-character entry came before it.
  const SearchPrefix::TextWords text = words.At(at);
  for (std::size_t i = 0; i < bucket.count; ++i) {
    const SearchPrefix& prefix = bucket.prefixes[i];
    if (!prefix.BeginsWords(text, room)) continue;
    const std::uint32_t entry = bucket.entries[i];
    const std::string& search = entries_[entry].searchText;
    // The prefix covers only the first kCompared characters. The length is tested first, so the
    // rest is never compared past the line's end.
    if (prefix.HasRest() &&
        (room < search.size() || !SearchPrefix::RestMatches(search, line, at, SearchPrefix::kCompared, starts_))) {
      continue;
    }
    // With ABC (0), AB (1) and ABD (2), the text ABD gives min(1, 2) = 1, so AB wins; the text ABC
    // gives 0.
    return std::min(best, entry);
  }
  return best;
}

// With CA (1) and CAT (0), the text CATS sets best to 1 at CA, goes on because 0 lies below, and
// ends with 0 at CAT.
std::uint32_t SearchList::WalkFrom(std::string_view line, std::size_t at) const {
  const unsigned char first = Fold(line[at]);
  const std::uint32_t top = top_[first];
  if (top == kNone) return kNone;
  // The first two levels by table; the walk down the tree from the third.
  std::uint32_t best = nodes_[top].entry;
  std::uint32_t node = at + 1 < line.size() ? pairs_[first * 256U + Fold(line[at + 1])] : kNone;
  for (std::size_t next = at + 2; node != kNone; ++next) {
    const Node& here = nodes_[node];
    // Nothing further down came earlier in the list than the best so far.
    if (here.lowestBelow >= best) break;
    best = std::min(best, here.entry);
    if (next == line.size()) break;
    node = Child(here, Fold(line[next]));
  }
  return best;
}

void SearchList::ReplaceLine(files::SlackText line, files::LineBuilder& out) const {
  out.Clear(line.size());  // room at once: no doubling past a long line's size
  ReplaceOutput gathered(out);
  LineState state;
  Scan(LineStretch{line, line.size(), 0, true}, state, gathered);
}

// Gives the position to go on from, which may lie past the limit: with limit 10, a five-character
// match at 8 gives 13. Nothing is carried between stretches, so the state is unused.
std::size_t SearchList::Scan(const LineStretch& stretch, LineState&, ReplaceOutput& out) const {
  const files::SlackText slackText = stretch.text;
  const std::string_view text = slackText;
  std::size_t copied = 0;
  const SlackWords words(slackText, starts_);
  const auto put = [&](std::size_t at, const Hit& hit) {
    out.CopyAndPut(slackText, copied, at - copied,
                   files::SlackText::Promised({replacementBytes_.data() + hit.replacementAt, hit.replacementSize}));
    // The scan resumes behind the match, so matches never overlap and a replacement is not
    // searched again.
    copied = at + hit.searchSize;
    out.Settle();
    return copied;
  };
  const auto replace = [&](std::size_t at, std::uint32_t entry) {
    return entry == kNone ? at + 1 : put(at, hits_[entry]);
  };
  if (!rows_.empty()) {
    const scan::KeyPrefixes table{rowOfKey_.data(), rows_.data(), &startGroups_, starts_.FoldsCase()};
    starts_.ForEachStandingStart(slackText, 0, stretch.limit, table, [&](std::size_t at, std::uint16_t found) {
      const Hit& hit = slots_[found];
      // A size of 0 does not mean no match, only that the kit could not settle it.
      return hit.searchSize != 0 ? put(at, hit) : replace(at, FirstIn(words, text, at));
    });
  } else {
    starts_.ForEachStart(text, 0, stretch.limit, [&](std::size_t at) { return replace(at, FirstIn(words, text, at)); });
  }
  // If the last match ended at 6 and the limit is 10, characters 6 to 9 are copied; after a match
  // past the limit nothing is left to copy.
  const std::size_t next = std::max(copied, stretch.limit);
  out.Copy(slackText, copied, next - copied);
  return next;
}

std::int32_t ReplaceFromList(files::ByteReader& in, files::TextWriter& out, const SearchList& list,
                             const files::LineProgress& progress, std::size_t chunkSize) {
  return ReplaceLines(in, out, list, progress, chunkSize);
}

}  // namespace lineforge::reformat
