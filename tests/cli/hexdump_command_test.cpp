// lineforge hexdump writes the rows the hex dump shows on the screen, page
// after page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal.hpp"
#include "support/same_copy.hpp"
#include "viewers/hex_dump.hpp"

namespace lineforge::cli {
namespace {

// Its lines, without their line ends.
std::vector<std::string> Lines(const std::string& text, std::string_view lineEnd = "\r\n") {
  // Text after the last line end is left out: a, CR LF, b gives only a. A caller that has to
  // notice an unfinished last line must check for it separately.
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = text.find(lineEnd, at)) != std::string::npos; at = end + lineEnd.size()) {
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

class HexdumpCommandTest : public testing::SameCopyTest {};

// Files that end before, at and after the end of a row and of a page, with
// every code from 0 to 255 (the code 26 and CR LF among them).
TEST_F(HexdumpCommandTest, TheRowsAreThoseOfEveryPageOnTheScreen) {
  // With 16 bytes to a row and 24 rows to a page, 384 bytes fill one page exactly and 385 begin a
  // second.
  for (const std::size_t size : {0, 1, 16, 17, 383, 384, 385, 1000}) {
    SCOPED_TRACE("size " + std::to_string(size));
    std::string bytes;
    // Because 37 is odd, 256 consecutive bytes hold each code once, so the sizes from 383 up
    // contain them all.
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) % 256));
    dir.Write("DUMP.BIN", bytes);
    const auto result = testing::RunCommandLine({"hexdump", "DUMP.BIN"});
    ASSERT_EQ(result.status, 0) << result.error;
    const std::vector<std::string> rows = Lines(result.output);
    ASSERT_EQ(rows.size(), (size + 15) / 16);
    // Lines drops an unfinished tail, so the size is compared with the end of the last CR LF.
    // Empty output is a case of its own, because rfind finds nothing in it.
    EXPECT_EQ(result.output.size(), size == 0 ? 0 : result.output.rfind("\r\n") + 2) << "each row a whole line";

    // The last page is included, so even an empty file gets one pass, which expects blank rows.
    for (std::uint64_t page = 0; page <= viewers::LastDumpPage(size); ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      terminal.Type("n" "dump.bin\r");
      for (std::uint64_t i = 0; i < page; ++i) terminal.PressExtended(platform::scan::kPageDown);
      ASSERT_TRUE(RunUntilScriptEnds([&] { viewers::HexDump(session); }));  // waits on that page
      for (int row = 1; row <= viewers::kDumpRows; ++row) {
        // Screen rows count from 1 and written rows from 0: with 24 rows to a page, row 1 of page
        // 1 is rows[24]. Past the end of the dump the expected text is empty, so the whole screen
        // row must be blank.
        const std::size_t index = page * viewers::kDumpRows + static_cast<std::size_t>(row) - 1;
        const std::string shown = screen.RowText(row);
        const std::string written = index < rows.size() ? rows[index] : "";
        EXPECT_EQ(shown.substr(0, written.size()), written) << "row " << row;
        EXPECT_EQ(shown.substr(written.size()), std::string(shown.size() - written.size(), ' ')) << "row " << row;
      }
    }
  }
}

TEST(HexdumpCommand, StandardInputLineEndsAndRefusals) {
  const testing::TempDir dir;
  dir.Write("DUMP.BIN", std::string("ab\x1A\r\n\xFF", 6) + std::string(30, 'x'));
  const auto named = testing::RunCommandLine({"hexdump", "DUMP.BIN"});
  ASSERT_EQ(named.status, 0) << named.error;
  // The six bytes and ten of the x fill a row of 16. Codes 26, 13 and 10 appear as B1 in the text
  // column, while FF stands there as itself.
  EXPECT_EQ(Lines(named.output).front(),
            "       61 62 1A 0D 0A FF 78 78 78 78 78 78 78 78 78 78  ab\xB1\xB1\xB1\xFFxxxxxxxxxx");
  const auto piped = testing::RunCommandLine({"hexdump", "-"}, dir.Read("DUMP.BIN"));
  EXPECT_EQ(piped.output, named.output);
  const auto lf = testing::RunCommandLine({"hexdump", "--lf", "DUMP.BIN"});
  EXPECT_EQ(Lines(lf.output, "\n"), Lines(named.output));
  EXPECT_EQ(lf.output.find('\r'), std::string::npos);

  const std::string usage = "Usage: lineforge hexdump [OPTION...] ORIGINAL\n";
  for (const auto& [arguments, error] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"hexdump", "--utf8", "DUMP.BIN"}, "--utf8: hexdump reads bytes, not text"},
           {{"hexdump", "DUMP.BIN", "OUT.TXT"}, "too many names: OUT.TXT"},
       }) {
    const auto refused = testing::RunCommandLine(arguments);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.error, "lineforge: hexdump: " + error + "\n" + usage);
  }
}

}  // namespace
}  // namespace lineforge::cli
