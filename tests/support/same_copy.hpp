#pragma once
// The test that matters for every module of the command line: with the same
// answers, its dialogue and the command line write the same bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.hpp"
#include "cli/help.hpp"
#include "support/command_line_run.hpp"
#include "support/session_fixture.hpp"

namespace lineforge::testing {

class SameCopyTest : public SessionTest {
 protected:
  // Types `keys`, all of which `dialogue(session)` must use, writing the
  // copy DIALOG.TXT (its file choice names "dialog.txt"); then `lineforge
  // MODULE OPTIONS... TEXT.TXT CLI.TXT`. The two copies must be the same.
  template <typename Dialogue>
  void ExpectSameCopy(const std::string& keys, Dialogue&& dialogue, std::string_view module,
                      const std::vector<std::string>& options) {
    terminal.Type(keys);
    dialogue(session);
    ASSERT_TRUE(terminal.ScriptEmpty()) << "the dialogue ended before its last key";
    const auto result = RunModule(module, options);
    ASSERT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(dir.Read("CLI.TXT"), dir.Read("DIALOG.TXT"));
  }
};

// `lineforge MODULE OPTIONS... TEXT.TXT CLI.TXT`, in the current directory,
// is a wrong command line: exit 2, "lineforge: MODULE: " and `error`, the
// module's usage line, and no copy.
inline void ExpectRefused(std::string_view module, const std::vector<std::string>& options, const std::string& error) {
  SCOPED_TRACE(error);
  const auto result = RunModule(module, options);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.error, "lineforge: " + std::string(module) + ": " + error + "\n" +
                              cli::UsageLine(*cli::FindCommand(cli::Commands(), module)));
  EXPECT_FALSE(std::filesystem::exists("CLI.TXT"));
}

}  // namespace lineforge::testing
