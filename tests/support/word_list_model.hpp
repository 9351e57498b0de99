#pragma once
// The extraction pass of the word list as its rules read, one byte at a time
// and each word held whole, with none of the core's speed-ups. The core must
// give exactly what this gives, in the tests' random checks and in the fuzzer.

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "files/text.hpp"
#include "words/word_extraction.hpp"
#include "words/word_list_options.hpp"

namespace lineforge::testing {

struct WordListModel {
  std::string wordList;
  words::WordStatistics statistics;  // listedInOrder is not kept
};

// The word list of `bytes` and its statistics; a word carries the place of
// its last character. `negative` holds the words of the negative list as
// they are compared (the first 30 characters of a line without the blanks
// at both ends, in upper case unless case is distinguished).
inline WordListModel ModelWordList(std::string_view bytes, const words::WordListOptions& o,
                                   const std::set<std::string>& negative = {}) {
  WordListModel reference;
  std::string& out = reference.wordList;
  words::WordStatistics& s = reference.statistics;
  std::string word;
  words::WordPlace place, wordPlace;
  unsigned char previous = ' ';
  int hyphenState = 0, returns = 0, lineFeeds = 0;
  bool inside = false;
  const auto endWord = [&] {
    const bool selected = !o.selectionActive || (o.selectionAnywhere ? word.find(o.selection) != std::string::npos
                                                                     : word.starts_with(o.selection));
    const bool excluded = o.useNegativeList && negative.contains(word.substr(0, 30));
    if (word.size() >= static_cast<std::size_t>(o.minimumLength) && !excluded && selected) {
      words::AppendWordListLine(out, word, wordPlace, o);
      out += "\r\n";
      ++s.wordCount;
      s.characterCount += static_cast<std::int64_t>(word.size());
      ++s.lengthCounts[std::min<std::size_t>(word.size(), 21) - 1];
    }
    word.clear();
  };
  const auto append = [&](unsigned char c) {
    word += o.distinguishCase == 1 ? static_cast<char>(c) : files::UpperAscii(static_cast<char>(c));
    wordPlace = place;
  };
  for (const char byteChar : bytes) {
    const auto byte = static_cast<unsigned char>(byteChar);
    if (o.exclusionMarker > 0 && byte == o.exclusionMarker) inside = !inside;
    if (inside) continue;
    if (o.endOfPageCode > 0 && byte == o.endOfPageCode) {
      ++place.pageNumber;
      place.lineInPage = 1;
    }
    const auto c = static_cast<unsigned char>(o.convertWordStar ? byte & 127 : byte);
    int wordEnd = 0;
    bool stop = false;
    if (c == 26) {
      wordEnd = 1;
      stop = !o.removeEndOfFileSigns;
    } else if (words::IsWordCharacter(c, o.specialCharacters)) {
      if (o.reuniteHyphens && previous == '-') {
        wordEnd = 2;
      } else {
        append(c);
        hyphenState = returns = lineFeeds = 0;
      }
    } else if (c == '-') {
      if (o.reuniteHyphens && hyphenState == 0) {
        hyphenState = 1;
      } else {
        hyphenState = 0;
        wordEnd = 1;
      }
    } else if (c == ' ' || c == '\t') {
      wordEnd = hyphenState == 2 ? 0 : 1;
    } else if (c == 13 || c == 10) {
      if (c == 13 && !(!o.numberEmptyLines && (previous == 13 || previous == 10))) {
        ++place.lineNumber;
        ++place.lineInPage;
      }
      if (hyphenState == 0 || previous == ' ' || previous == '\t') {
        wordEnd = 1;
      } else {
        (c == 13 ? returns : lineFeeds) += 1;
        if (returns >= 2 || lineFeeds >= 2) {
          wordEnd = 1;
        } else {
          hyphenState = 2;
        }
      }
    } else {
      wordEnd = 1;
    }
    if (wordEnd > 0) {
      endWord();
      if (wordEnd == 2) append(c);
      hyphenState = returns = lineFeeds = 0;
    }
    previous = c;
    if (stop) return reference;
  }
  endWord();
  return reference;
}

}  // namespace lineforge::testing
