// lineforge chart writes the code chart as the printer receives it from
// the dialogue.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "support/same_copy.hpp"
#include "viewers/code_chart.hpp"

namespace lineforge::cli {
namespace {

// Takes what the dialogue printed as the expected output of the chart command: as it stands, with
// bare line feeds, in UTF-8, and both at once. The test compares the two ways to the chart and
// pins no content of its own.
class ChartCommandTest : public testing::SameCopyTest {};

TEST_F(ChartCommandTest, TheChartIsWhatThePrinterReceives) {
  // The printer chart, and the keys after "Feed paper" and after the chart.
  terminal.Type("p" "k" "k");
  viewers::CodeChart(session);
  ASSERT_TRUE(terminal.ScriptEmpty());
  const std::string printed = Printed();
  // Two empty texts would agree, so the chart must have been printed for the comparisons to mean
  // anything.
  ASSERT_FALSE(printed.empty());
  std::string lf = printed;
  // Drops the CR of the first CR LF until no pair is left. The search starts over each time, so CR
  // CR LF also ends as a lone LF.
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  struct Case {
    std::vector<std::string> options;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{
           {{}, printed},
           {{"--lf"}, lf},
           {{"--utf8"}, platform::Utf8FromCp437(printed)},
           {{"--utf8", "--lf"}, platform::Utf8FromCp437(lf)},
       }) {
    std::vector<std::string> arguments = {"chart"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto result = testing::RunCommandLine(arguments);
    EXPECT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.output, c.expected) << ::testing::PrintToString(c.options);
  }
}

TEST(ChartCommand, TakesNoName) {
  const auto result = testing::RunCommandLine({"chart", "TEXT.TXT"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.error, "lineforge: chart: too many names: TEXT.TXT\nUsage: lineforge chart [OPTION...]\n");
  EXPECT_EQ(result.output, "");
}

}  // namespace
}  // namespace lineforge::cli
