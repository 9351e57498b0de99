#include "menus/run_copy.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cleaning/code_filter.hpp"
#include "menus/module_table.hpp"
#include "menus/start_up.hpp"
#include "support/file_size_limit.hpp"
#include "support/ordinary_user.hpp"
#include "support/session_fixture.hpp"

namespace lineforge::menus {
namespace {

class RunCopyTest : public testing::SessionTest {
 protected:
  void SetUp() override { dir.Write("IN.BIN", "AB\r\nBA\r\n"); }
};

TEST_F(RunCopyTest, ACopyThatFailsOnClosingReportsTheErrorAndNoSuccess) {
  ModuleTable modules;
  modules.codeFilter = cleaning::CodeFilter;
  // Past the banner, menu II, the code filter: one entry (65 by 66), the
  // end of the entries, their confirmation, then the files and the go-ahead.
  terminal.Type("x" "5" "3" "65\r" "66\r" "300\r" "y");
  terminal.Type(testing::FileChoiceKeys("in.bin", "full") + "y");
  {
    // A disk with no room left: a small copy fails at the flush of its last
    // buffer, when it is closed.
    const testing::FileSizeLimit full(0);
    EXPECT_TRUE(RunUntilScriptEnds([&] { RunProgram(session, modules); }));
  }
  EXPECT_TRUE(Shows("Disk full ! >>> Change disk"));
  EXPECT_FALSE(Shows("has been created"));
  EXPECT_FALSE(Shows("completed successfully"));
  EXPECT_EQ(session.state.trappedErrors, 1);
}

// A FIFO as the NEW COPY, or as the ORIGINAL behind an ordinary file whose
// name differs only in case: refused through the error trap at once, and the
// program goes on.
TEST_F(RunCopyTest, AFifoIsRefusedAsOriginalAndAsCopy) {
  dir.Write("data.bin", "AB");
  ASSERT_EQ(::mkfifo((dir.path() / "DATA.BIN").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir.path() / "PIPE.ASC").c_str(), 0600), 0);
  ModuleTable modules;
  modules.codeFilter = cleaning::CodeFilter;
  const std::string codeFilterEntries = "5" "3" "65\r" "66\r" "300\r" "y";
  terminal.Type("x").Type(codeFilterEntries).Type(testing::FileChoiceKeys("in.bin", "pipe") + "y");
  terminal.Type("k").Type(codeFilterEntries).Type(testing::FileChoiceKeys("DATA.BIN", "out.bin") + "y");
  terminal.Type("k" "7");
  EXPECT_FALSE(RunUntilScriptEnds([&] { RunProgram(session, modules); }));
  EXPECT_EQ(session.state.trappedErrors, 2);
  EXPECT_FALSE(dir.Exists("OUT.BIN"));
  EXPECT_EQ(dir.Read("data.bin"), "AB");
}

// A directory typed as the ORIGINAL is not "nowhere to be found", and an
// ORIGINAL the user may not read speaks of no write protection: both are a
// path or file access error through the trap.
TEST_F(RunCopyTest, ADirectoryOrAnUnreadableOriginalIsAnAccessError) {
  std::filesystem::create_directory(dir.path() / "SUB");
  dir.Write("SECRET.TXT", "x");
  ::chmod((dir.path() / "SECRET.TXT").c_str(), 0200);
  testing::OpenToEveryone(dir.path());
  ModuleTable modules;
  modules.codeFilter = cleaning::CodeFilter;
  for (const char* original : {"sub", "secret.txt"}) {
    EXPECT_EXIT(
        {
          if (!testing::BecomeOrdinaryUser()) std::_Exit(99);
          terminal.Type("x" "5" "3" "65\r" "66\r" "300\r" "y").Type(testing::FileChoiceKeys(original, "out.bin") + "y");
          RunUntilScriptEnds([&] { RunProgram(session, modules); });
          if (Shows("unable to locate")) std::_Exit(1);
          if (Shows("write protection")) std::_Exit(2);
          std::_Exit(Shows("PATH/FILE - ERROR >>> Program cancelled") ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "")
        << original;
  }
}

TEST_F(RunCopyTest, TheCoresResultComesBackAfterBothFilesAreClosed) {
  session.state.originalFile = "IN.BIN";
  session.state.newCopy = "OUT.TXT";
  const int lines = RunCopy<files::TextReader, files::TextWriter>(
      session, {.row = 10, .announcement = "File <IN.BIN> will be handled ... ", .progressBefore = "Line #"},
      [](files::TextReader& in, files::TextWriter& out, const files::LineProgress& progress) {
        return files::ForEachLine(in, progress, [&](std::string_view line) { out.WriteLine(line); });
      });
  EXPECT_EQ(lines, 2);
  // Closed: every byte is on the disk before the caller reports.
  EXPECT_EQ(dir.Read("OUT.TXT"), "AB\r\nBA\r\n");
  EXPECT_EQ(Row(10), "        Line # 2 BIN> will be handled ...");
}

}  // namespace
}  // namespace lineforge::menus
