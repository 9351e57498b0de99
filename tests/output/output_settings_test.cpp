/*
 * Checks how typed output settings are corrected and how lines get their numbers. Wrong input is
 * replaced by a usable value, and SetRange fits a line range to the number of counted lines. The
 * last test joins the two halves: LineCounter gives each line a number, and InRange decides by
 * such a number whether the line belongs to the range.
 */
#include "output/output_settings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lineforge::output {
namespace {

TEST(OutputSettings, TypedValuesAreCorrectedNotAskedAgain) {
  EXPECT_EQ(TabSpacesForKey('0'), 0);
  EXPECT_EQ(TabSpacesForKey('9'), 9);
  EXPECT_EQ(TabSpacesForKey('x'), 8);
  EXPECT_EQ(TabSpacesForKey('\r'), 8);

  // A length of 0 gives 80, not the lower bound of 5 that 1 and 4 are raised to.
  const std::vector<std::pair<int, int>> lengths = {{0, 80}, {1, 5}, {4, 5}, {5, 5}, {999, 999}, {1000, 999}};
  for (const auto& [typed, corrected] : lengths) {
    EXPECT_EQ(CorrectedLineLength(static_cast<std::int16_t>(typed)), corrected) << typed;
  }
  // Codes outside 32 to 255 become 92 instead of the nearest bound, so 31 does not turn into 32.
  const std::vector<std::pair<int, int>> markers = {{0, 92}, {31, 92}, {32, 32}, {255, 255}, {256, 92}};
  for (const auto& [typed, corrected] : markers) {
    EXPECT_EQ(CorrectedMarkerCode(static_cast<std::int16_t>(typed)), corrected) << typed;
  }
}

TEST(OutputSettings, RangeIsSwappedThenClampedToTheCountedLines) {
  struct Case {
    const char* what;
    bool limitRange;
    std::int32_t counted, first, last;
    std::int32_t expectedFirst, expectedLast;
  };
  const Case cases[] = {
      {"no limit: the whole file", false, 70, 5, 9, 1, 70},
      {"nothing typed", true, 70, 0, 0, 1, 1},
      {"0 and 50", true, 70, 0, 50, 1, 50},
      {"900 and 20: swapped, then clamped", true, 70, 900, 20, 20, 70},
      {"both above the count", true, 70, 100, 200, 70, 70},
      {"line 40 000 of a long file", true, 20'000'000, 40'000, 40'000, 40'000, 40'000},
      {"a file with no counted line", true, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    OutputSettings settings;
    settings.limitRange = c.limitRange;
    SetRange(settings, c.counted, c.first, c.last);
    EXPECT_EQ(settings.firstLine, c.expectedFirst) << c.what;
    EXPECT_EQ(settings.lastLine, c.expectedLast) << c.what;
  }
}

TEST(OutputSettings, EmptyLinesCarryTheNumberBeforeThemUnlessTheyCount) {
  const std::vector<std::string> lines = {"", "a", "", "", "b", ""};
  const auto numbers = [&](bool numberEmptyLines) {
    OutputSettings settings;
    settings.numberLines = true;
    settings.numberEmptyLines = numberEmptyLines;
    LineCounter counter(settings);
    std::vector<std::int32_t> out;
    for (const auto& line : lines) out.push_back(counter.Next(line.empty()));
    return out;
  };
  // The leading empty line gets 0 because no counted line precedes it; the two after "a" repeat
  // its 1.
  EXPECT_EQ(numbers(false), (std::vector<std::int32_t>{0, 1, 1, 1, 2, 2}));
  EXPECT_EQ(numbers(true), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));

  // Lines numbered 0 stay out even of a range that the clamps make 0 to 0.
  OutputSettings settings;
  settings.limitRange = true;
  SetRange(settings, 0, 0, 0);
  EXPECT_FALSE(InRange(settings, 0));
  SetRange(settings, 10, 3, 4);
  EXPECT_FALSE(InRange(settings, 2));
  EXPECT_TRUE(InRange(settings, 3));
  EXPECT_TRUE(InRange(settings, 4));
  EXPECT_FALSE(InRange(settings, 5));
}

}  // namespace
}  // namespace lineforge::output
