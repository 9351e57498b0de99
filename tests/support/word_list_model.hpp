#pragma once
// The word list's extraction pass as its rules read, one byte at a time and
// each word held whole, and its counting pass over whole lines, with none of
// the cores' speed-ups. The cores must give exactly what these give, in the
// tests' random checks and in the fuzzers.

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

// The lines of a word list, without their CR LF.
inline std::vector<std::string> WordListLines(std::string_view wordList) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < wordList.size();) {
    const std::size_t end = wordList.find("\r\n", at);
    lines.emplace_back(wordList.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// A record of the count file: the word padded or cut to 30 characters.
struct CountedWord {
  std::string word;
  std::int64_t occurrences;
};

// The counting pass as it reads: each line of the sorted list (its first 30
// characters when numbered) compared with the one before; a run of equal
// lines is one record, a run of empty ones none.
inline std::vector<CountedWord> ModelCounts(const std::vector<std::string>& lines, bool addLineNumbers) {
  std::vector<CountedWord> counted;
  std::string previous;
  std::int64_t run = 1;
  const auto record = [&] {
    std::string word = previous.substr(0, 30);
    word.resize(30, ' ');
    counted.push_back({word, run});
  };
  for (const std::string& whole : lines) {
    const std::string line = addLineNumbers ? whole.substr(0, 30) : whole;
    if (line == previous) {
      ++run;
      continue;
    }
    if (!previous.empty()) record();
    run = 1;
    previous = line;
  }
  if (!previous.empty()) record();
  return counted;
}

}  // namespace lineforge::testing
