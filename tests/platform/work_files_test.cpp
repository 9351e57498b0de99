/*
 * Checks that a work file is created only under a free name and disappears again, whether by an
 * explicit removal, at the end of its scope or when a signal kills the process. The tests work on
 * real files in a temporary directory and compare its listing afterwards with the user's own
 * files. The signal case runs in a child process, so the parent can look at what is left behind.
 */
#include "platform/work_files.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/pseudo_terminal.hpp"
#include "platform/terminal_state.hpp"
#include "support/temp_dir.hpp"

namespace lineforge::platform {
namespace {

TEST(WorkFile, TakesOnlyANameThatNothingHasAndRemovesWhatItMade) {
  const testing::TempDir dir;
  dir.Write("TAKEN.$1", "mine");
  dir.Write("taken.$2", "mine");
  std::filesystem::create_directory(dir.path() / "TAKEN.$3");
  // A name counts as taken whatever its case and whether a file or a directory holds it: TAKEN.$2
  // fails because of taken.$2.
  for (const char* name : {"TAKEN.$1", "TAKEN.$2", "TAKEN.$3", "Taken.$1"}) {
    EXPECT_FALSE(WorkFile::CreateNew(name)) << name;
  }
  EXPECT_EQ(dir.Read("TAKEN.$1"), "mine");
  EXPECT_EQ(dir.Read("taken.$2"), "mine");

  {
    std::optional<WorkFile> kept = WorkFile::CreateNew("FREE.$1");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->name(), "FREE.$1");
    EXPECT_EQ(dir.Read("FREE.$1"), "");
    EXPECT_FALSE(WorkFile::CreateNew("free.$1")) << "taken by the work file itself";

    std::optional<WorkFile> removed = WorkFile::CreateNew("FREE.$2");
    ASSERT_TRUE(removed);
    removed->Remove();
    EXPECT_FALSE(dir.Exists("FREE.$2"));
    EXPECT_TRUE(dir.Exists("FREE.$1"));
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"TAKEN.$1", "TAKEN.$3", "taken.$2"}));
}

// A signal that ends the program removes the work files that exist, restores
// the terminal and still ends the program by that signal.
TEST(WorkFileDeathTest, AnEndingSignalRemovesTheWorkFiles) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const testing::TempDir dir;
    dir.Write("USER.TXT", "mine");
    testing::PseudoTerminal pty;
    const termios before = pty.Modes();
    // Exit code 3 marks a child whose setup failed, so it cannot pass for one ended by the signal.
    EXPECT_EXIT(
        {
          TerminalState state(pty.terminal(), pty.terminal(), false);
          auto first = WorkFile::CreateNew("WORK.$1");
          auto second = WorkFile::CreateNew("WORK.$2");
          auto third = WorkFile::CreateNew("WORK.$3");
          third->Remove();
          if (!first || !second || !dir.Exists("WORK.$1")) std::_Exit(3);
          std::raise(signal);
        },
        ::testing::KilledBySignal(signal), "")
        << signal;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"USER.TXT"}) << signal;
    EXPECT_EQ(pty.Modes().c_lflag, before.c_lflag) << signal;
  }
}

}  // namespace
}  // namespace lineforge::platform
