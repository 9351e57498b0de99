#include "screen/progress_row.hpp"

#include <gtest/gtest.h>

#include "files/number_forms.hpp"
#include "support/scripted_terminal.hpp"
#include "support/screen_reading.hpp"

namespace lineforge::screen {
namespace {

using testing::Row;
using testing::ScriptedTerminal;

class ProgressRowTest : public ::testing::Test {
 protected:
  ScriptedTerminal terminal;
  TextScreen screen{terminal};
};

TEST_F(ProgressRowTest, RewritesTheNumber) {
  screen.WriteAt(7, 1, std::string(80, '#'));
  ProgressRow progress(screen, 7, 9, "Working on file <A.TXT> : Line #", "  ");
  progress.Show(9);
  progress.Show(10);
  EXPECT_EQ(Row(screen, 7), "########Working on file <A.TXT> : Line # 10   " + std::string(34, '#'));
  EXPECT_FALSE(screen.frame().cursorVisible);

  ProgressRow blanking(screen, 7, 2, "Handle File <A.TXT> : Line #", "", ProgressRow::Blanking::kWholeRow);
  blanking.Show(3);
  EXPECT_EQ(Row(screen, 7), " Handle File <A.TXT> : Line # 3");
}

// Whatever way the row is updated, the screen must be what a full rewrite
// of the text gives: checked on a second screen that always rewrites.
TEST_F(ProgressRowTest, InPlaceMatchesAFullRewrite) {
  ScriptedTerminal otherTerminal;
  TextScreen reference(otherTerminal);
  ProgressRow progress(screen, 5, 60, "Line #", " <");
  const auto check = [&](std::int64_t number) {
    progress.Show(number);
    reference.MoveCursor(5, 60, false);
    reference.WriteText("Line #" + files::NumberForm(number) + " <");
    ASSERT_EQ(screen.frame(), reference.frame()) << number;
  };
  for (std::int32_t n = 1; n <= 1200; ++n) check(n);
  check(5);  // down again
  check(6);
  screen.SetColors(14, 1);
  reference.SetColors(14, 1);
  check(7);  // new colours take a full rewrite
  screen.WriteAt(5, 70, "X");
  reference.WriteAt(5, 70, "X");
  check(8);  // so does another write on the row
  check(9);
  for (std::int32_t n = 9999; n <= 10001; ++n) check(n);  // the text moves at the carry
  // Past the 32-bit range: the count of a file of more than 2^31 returns.
  for (std::int64_t n = 2'147'483'646; n <= 2'147'483'650; ++n) check(n);
}

}  // namespace
}  // namespace lineforge::screen
