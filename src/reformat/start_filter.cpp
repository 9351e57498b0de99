#include "reformat/start_filter.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "files/text.hpp"

namespace lineforge::reformat {

namespace {

// kFold: characters are turned to upper case first (a look-up per character
// the exact case can skip).
template <bool kFold>
std::size_t ScanPairs(const unsigned char* bytes, std::size_t at, std::size_t withFollower,
                      const std::array<unsigned char, 256>& fold, const std::array<std::uint64_t, 1024>& starts) {
  const auto folded = [&](std::size_t i) -> std::size_t { return kFold ? fold[bytes[i]] : bytes[i]; };
  // Each character is looked at once, as the second of one pair and then as
  // the first of the next.
  std::size_t first = folded(at);
  for (; at < withFollower; ++at) {
    const std::size_t second = folded(at + 1);
    const std::size_t bit = first * 256U + second;
    if ((starts[bit / 64] >> (bit % 64) & 1) != 0) return at;
    first = second;
  }
  return at;
}

template <bool kFold>
std::size_t ScanTriples(const unsigned char* bytes, std::size_t at, std::size_t withTwoFollowers,
                        const std::array<unsigned char, 256>& fold, const std::array<std::uint64_t, StartFilter::Triple::kKeys / 64>& starts) {
  using Triple = StartFilter::Triple;
  const auto folded = [&](std::size_t i) -> std::size_t { return kFold ? fold[bytes[i]] : bytes[i]; };
  std::size_t key = Triple::Next(folded(at), folded(at + 1));
  for (; at < withTwoFollowers; ++at) {
    key = Triple::Next(key, folded(at + 2));
    if ((starts[key / 64] >> (key % 64) & 1) != 0) return at;
  }
  return at;
}

}  // namespace

StartFilter::StartFilter(bool foldCase) : foldCase_(foldCase), starts_(foldCase) {
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<char>(code);
    fold_[static_cast<std::size_t>(code)] = static_cast<unsigned char>(foldCase ? files::UpperAscii(c) : c);
  }
}

void StartFilter::Add(std::string_view search) {
  if (search.empty()) return;
  const auto first = static_cast<unsigned char>(search[0]);
  if (search.size() == 1) {
    // Whatever follows it: every pair beginning with it.
    singleCharacter_[first] = true;
    std::fill_n(pairStarts_.begin() + first * 4, 4, ~std::uint64_t{0});
    byTriples_ = false;  // it would take an eighth of all keys
  } else {
    const auto second = static_cast<unsigned char>(search[1]);
    const std::size_t bit = first * 256U + second;
    pairStarts_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    for (std::size_t third = 0; third < 256; ++third) {
      if (search.size() > 2 && third != static_cast<unsigned char>(search[2])) continue;
      const std::size_t key = Triple::Key(first, second, third);
      tripleStarts_[key / 64] |= std::uint64_t{1} << (key % 64);
    }
  }
  if (byMarks_ && !starts_.Add(search.substr(0, kStartLength))) byMarks_ = false;
}

std::size_t StartFilter::NextByTable(std::string_view line, std::size_t at, std::size_t end) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t withTwoFollowers = WithTwoFollowers(line, end);
  if (byTriples_ && at < withTwoFollowers) {
    at = foldCase_ ? ScanTriples<true>(bytes, at, withTwoFollowers, fold_, tripleStarts_)
                   : ScanTriples<false>(bytes, at, withTwoFollowers, fold_, tripleStarts_);
    if (at < withTwoFollowers) return at;
  }
  // Positions before this one have a following character in the line.
  const std::size_t withFollower = line.empty() ? 0 : std::min(end, line.size() - 1);
  if (at < withFollower) {
    at = foldCase_ ? ScanPairs<true>(bytes, at, withFollower, fold_, pairStarts_)
                   : ScanPairs<false>(bytes, at, withFollower, fold_, pairStarts_);
    if (at < withFollower) return at;
  }
  // The line's last character can only be a one-character hit.
  for (; at < end; ++at) {
    if (singleCharacter_[fold_[bytes[at]]]) return at;
  }
  return end;
}

}  // namespace lineforge::reformat
