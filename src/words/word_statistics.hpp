#pragma once
// What the word list tells of the words it found: the rows of the
// statistics screen, and the line on the words that are different. The
// dialogue writes them on the screen; the command line on standard error.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "words/word_extraction.hpp"
#include "words/word_list_options.hpp"

namespace lineforge::words {

// A text that starts at a column of its row.
struct PlacedText {
  int column;
  std::string text;
};
// One row: its texts from left to right; none for an empty row.
using StatisticsRow = std::vector<PlacedText>;

// The statistics screen from its title to the lines on case, the negative
// list and the markers: the title centred on the name of the ORIGINAL, the
// minimum length and the selection, the words and characters counted, the
// words of each length in two columns.
std::vector<StatisticsRow> StatisticsRows(std::string_view originalFile, const WordListOptions& options,
                                          const WordStatistics& statistics);

// "Out of N words in the sorted file there are M different words !"
std::string DifferentWordsText(std::int64_t wordCount, std::int64_t distinctCount);

}  // namespace lineforge::words
