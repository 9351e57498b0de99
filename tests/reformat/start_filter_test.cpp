#include "reformat/start_filter.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/core_runs.hpp"
#include "support/session_fixture.hpp"
#include "support/trapped_error.hpp"
#include "files/text.hpp"

namespace lineforge::reformat {
namespace {

// Whether one of `starts` (in their compared form) stands at `at`.
bool Begins(const std::vector<std::string>& starts, const std::string& line, std::size_t at, bool foldCase) {
  for (const std::string& start : starts) {
    if (line.size() - at < start.size()) continue;
    std::string there = line.substr(at, start.size());
    if (foldCase) there = files::UpperAscii(there);
    if (there == start) return true;
  }
  return false;
}

// Few strings (compared by blocks, or by the wide registers' tables) and
// many (by table look-ups), lines over several marked stretches, and a
// visitor that sometimes jumps ahead as a replaced hit does: every position
// where a string begins, and that the visitor did not jump over, is visited,
// in order.
TEST(StartFilter, VisitsEveryPositionWhereAStringBegins) {
  std::mt19937 random(2212);
  const std::string alphabet = "abAB c\x84";
  const auto pick = [&](std::size_t count) { return testing::RandomText(random, alphabet, count); };
  for (int round = 0; round < 600; ++round) {
    const bool foldCase = round % 2 == 0;
    const auto sets = scan::Available();
    const scan::UseHelpers use(*sets[static_cast<std::size_t>(round / 2) % sets.size()]);
    StartFilter filter(foldCase);
    std::vector<std::string> starts;
    const std::size_t count = 1 + random() % (round % 3 == 0 ? 40 : 12);
    for (std::size_t i = 0; i < count; ++i) {
      std::string start = pick(1 + random() % (round % 5 == 0 ? 3 : 6));
      if (foldCase) start = files::UpperAscii(start);
      starts.push_back(start);
      filter.Add(start);
    }
    const std::string line = pick(random() % (round % 7 == 0 ? 1300 : 90));
    const std::size_t begin = line.empty() ? 0 : random() % line.size();
    const std::size_t end = begin + random() % (line.size() - begin + 1);
    std::vector<std::size_t> visited;
    std::size_t expectedFrom = begin;
    filter.ForEachStart(line, begin, end, [&](std::size_t at) {
      EXPECT_GE(at, expectedFrom);
      EXPECT_LT(at, end);
      for (std::size_t skipped = expectedFrom; skipped < at; ++skipped) {
        EXPECT_FALSE(Begins(starts, line, skipped, foldCase)) << "missed " << skipped << " round " << round;
      }
      expectedFrom = at + 1 + (random() % 4 == 0 ? random() % 70 : 0);
      return expectedFrom;
    });
    for (std::size_t skipped = expectedFrom; skipped < end; ++skipped) {
      ASSERT_FALSE(Begins(starts, line, skipped, foldCase)) << "missed " << skipped << " round " << round;
    }
  }
}

}  // namespace
}  // namespace lineforge::reformat
