/*
 * Turns the counts of an extraction into texts with a column each and writes nothing itself, so
 * that a caller can put the rows on any output. The rows are added strictly from top to bottom,
 * and the options decide which of the optional ones appear and how they are worded. Numbers mostly
 * go through NumberForm, which brings its own blanks, so some texts have none beside the number.
 */
#include "words/word_statistics.hpp"

#include "files/number_forms.hpp"
#include "files/text.hpp"

namespace lineforge::words {

namespace {

using files::NumberForm;

// A length of 1 to 20 right-aligned in two places.
std::string TwoPlaces(int length) {
  // NumberText puts one character before the digits; it is cut off here, so that 7 gives " 7" and
  // 12 gives "12".
  const std::string digits = files::NumberText(length).substr(1);
  return digits.size() < 2 ? " " + digits : digits;
}

}  // namespace

std::vector<StatisticsRow> StatisticsRows(std::string_view originalFile, const WordListOptions& options,
                                          const WordStatistics& statistics) {
  std::vector<StatisticsRow> rows;
  const auto row = [&rows](int column, std::string text) { rows.push_back({{column, std::move(text)}}); };
  row(files::CentredColumn(originalFile.size(), 42),
      "STATISTICS of the WORDS found in file <" + std::string(originalFile) + ">");
  // The std::string comes first because a plain literal plus a char would move the pointer instead
  // of joining texts.
  row(25, std::string("with at least ") + options.minimumDigit + " character" + (options.minimumDigit == '1' ? "" : "s"));
  if (options.selectionActive) {
    row(18, std::string("which") + (options.selectionAnywhere ? " contain" : " start with") +
                " the character string <" + options.selection + "> ");
  }
  row(29, "NUMBER of WORDS: " + NumberForm(statistics.wordCount));
  row(20, "TOTAL NUMBER OF CHARACTERS: " + NumberForm(statistics.characterCount));
  row(18, "NUMBER of WORDS according to LENGTH of WORDS :");
  const auto& counts = statistics.lengthCounts;
  for (int length = 1; length <= 10; ++length) {
    // The index is the length less one: with `length` 3 the left text takes counts[2] and the
    // right one, for 13, counts[12].
    rows.push_back({{1, "  - WORDS with " + TwoPlaces(length) + " character  = " + NumberForm(counts[length - 1])},
                    {40, "  - WORDS with " + TwoPlaces(length + 10) + " characters = " + NumberForm(counts[length + 9])}});
  }
  row(25, "WORDS with > 21 characters =" + NumberForm(counts[20]));
  rows.emplace_back();
  // Any value other than 1 gives the second wording.
  if (options.distinguishCase == 1) {
    row(14, "UPPERCASE were DISTINGUISHED from lowercase characters.");
  } else {
    row(12, "UPPERCASE were NOT distinguished from lowercase characters.");
  }
  if (options.useNegativeList) row(14, "Words in LIST <" + options.negativeListName.text() + "> habe been EXCLUDED.");
  if (options.exclusionMarker > 0) {
    row(10, "Characters between two ASCII-CODES >" + NumberForm(options.exclusionMarker) + "< are NOT included.");
    rows.emplace_back();
  }
  return rows;
}

std::string DifferentWordsText(std::int64_t wordCount, std::int64_t distinctCount) {
  return "Out of" + NumberForm(wordCount) + "words in the sorted file there are" + NumberForm(distinctCount) +
         "different words !";
}

}  // namespace lineforge::words
