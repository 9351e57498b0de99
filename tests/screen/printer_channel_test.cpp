/*
 * Checks the bytes that reach a printer when text goes through a PrinterChannel, with an ordinary
 * file as the device. A PrintJob opens the device when it is built and lets it go at Finish or on
 * destruction; PrintText and PrintLine work just in between. The channel outlives its jobs and
 * carries the column count from one to the next. The tests therefore read the file after a job and
 * compare it byte for byte.
 */
#include "screen/printer_channel.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.hpp"
#include "platform/printer_device.hpp"
#include "support/temp_dir.hpp"
#include "support/trapped_error.hpp"

namespace lineforge::screen {
namespace {

using testing::ErrorOf;

// One print call: PrintLine when `line` is set, else PrintText.
struct Print {
  std::string text;
  bool line = false;
};

struct ChannelCase {
  const char* what;
  std::vector<Print> prints;
  std::string sent;
};

// The forced CR LF follows the 80th character at once and does not wait for an 81st. That is why a
// line of exactly 80 with its own line end leaves an empty line.
TEST(PrinterChannel, LineEndsAndLineWidth) {
  const std::string x80(80, 'x');
  // One short of the width: Backspace takes the count from 79 to 78, "a" and "b" bring it to 80,
  // and the line end follows "b".
  const std::string x79(79, 'x');
  const std::vector<ChannelCase> cases = {
      {"85 printable characters and a line end", {{std::string(85, 'x'), true}},
       x80 + "\r\n" + "xxxxx\r\n"},
      {"exactly 80 and a line end leave an empty line", {{x80, true}}, x80 + "\r\n\r\n"},
      {"a CR is sent as CR LF, the LF after it not twice", {{"a\r\nb\rc", false}}, "a\r\nb\r\nc"},
      {"a lone LF goes out as it is", {{"a\nb", true}}, "a\nb\r\n"},
      {"the LF after a CR of the previous call", {{"a\r", false}, {"\nb", false}}, "a\r\nb"},
      {"the LF after the line end of PrintLine", {{"a", true}, {"\nb", false}}, "a\r\nb"},
      {"the count runs on across calls", {{std::string(50, 'x'), false}, {std::string(35, 'y'), false}},
       std::string(50, 'x') + std::string(30, 'y') + "\r\n" + "yyyyy"},
      {"CR sets the count to 0", {{std::string(70, 'x') + "\r" + std::string(70, 'y'), false}},
       std::string(70, 'x') + "\r\n" + std::string(70, 'y')},
      {"a lone LF keeps the count", {{std::string(40, 'x') + "\n" + std::string(41, 'y'), false}},
       std::string(40, 'x') + "\n" + std::string(40, 'y') + "\r\ny"},
      {"Backspace lowers the count", {{x79 + "\b" + "ab", false}}, x79 + "\bab\r\n"},
      {"Backspace at the line start stays at 0", {{"\b\b" + x80, false}}, "\b\b" + x80 + "\r\n"},
      {"other control codes are sent but not counted", {{"\x1b" + x79 + "\t" + "z!", false}},
       "\x1b" + x79 + "\tz\r\n!"},
      {"the forced line end is not a CR of the text", {{x80 + "\n", false}}, x80 + "\r\n\n"},
  };
  for (const ChannelCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    platform::PrinterDevice device("printer.out");
    // A new channel for each case, so the count starts at 0 and no CR from the case before can
    // swallow a leading LF.
    PrinterChannel channel(device);
    PrintJob job(channel);
    for (const Print& print : c.prints) {
      if (print.line) {
        channel.PrintLine(print.text);
      } else {
        channel.PrintText(print.text);
      }
    }
    // The file is read while the job object still exists, so the job has to be finished here and
    // not left to its destructor.
    job.Finish();
    EXPECT_EQ(dir.Read("printer.out"), c.sent);
  }
}

TEST(PrinterChannel, APrinterInAMissingDirectoryIsNotReady) {
  testing::TempDir dir;
  platform::PrinterDevice device("no-such-dir/lp");
  PrinterChannel channel(device);
  // Building the job opens the printer and raises the error; the device and the channel can be
  // built without one.
  EXPECT_EQ(ErrorOf([&] { PrintJob job(channel); }), error::kDeviceFault);
}

// Every job opens the printer and closes it at its end: a job after the
// file was deleted or rotated lands in a new file of that name, a job after
// the printer vanished is not ready, and a job left by an error lets the
// printer go too. The line count runs on from job to job.
TEST(PrinterChannel, EveryJobOpensThePrinterAfresh) {
  testing::TempDir dir;
  platform::PrinterDevice device("spool/lp");
  PrinterChannel channel(device);
  std::filesystem::create_directory(dir.path() / "spool");
  const auto printJob = [&](std::string_view text) {
    PrintJob job(channel);
    channel.PrintText(text);
    job.Finish();
  };

  // The closing CR sets the count to 0, so the widths further down start from an empty line.
  printJob("first\r");
  std::filesystem::remove(dir.path() / "spool/lp");
  printJob("second\r");
  EXPECT_EQ(dir.Read("spool/lp"), "second\r\n");

  std::filesystem::rename(dir.path() / "spool/lp", dir.path() / "spool/lp.1");
  printJob(std::string(70, 'x'));
  // 70 and 15 make 85: ten "y" fill the line to 80, CR LF is forced, and five follow. The second
  // job also adds to the existing file rather than replacing it.
  printJob(std::string(15, 'y'));
  EXPECT_EQ(dir.Read("spool/lp.1"), "second\r\n");
  EXPECT_EQ(dir.Read("spool/lp"), std::string(70, 'x') + std::string(10, 'y') + "\r\n" + "yyyyy");

  try {
    PrintJob job(channel);
    channel.PrintLine("cut short");
    // Leaves the block before any Finish, so closing the device falls to the job's destructor.
    throw TrappedError{error::kDiskFull};
  } catch (const TrappedError&) {
  }
  EXPECT_FALSE(device.IsOpen());

  std::filesystem::remove_all(dir.path() / "spool");
  EXPECT_EQ(ErrorOf([&] { printJob("lost"); }), error::kDeviceFault);
  // The failed job must not create the missing directory.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "spool"));
}

TEST(PrinterChannel, PrintingOutsideAJobIsAFault) {
  testing::TempDir dir;
  platform::PrinterDevice device("lp.out");
  PrinterChannel channel(device);
  // Printing without a job is a mistake in the calling code, so it raises std::logic_error and not
  // a trapped device error.
  EXPECT_THROW(channel.PrintLine("stray"), std::logic_error);
  { PrintJob job(channel); }
  EXPECT_THROW(channel.PrintText("stray"), std::logic_error);
  // The refused text is not held back for the next job either: the empty job sends nothing.
  EXPECT_EQ(dir.Read("lp.out"), "");
}

}  // namespace
}  // namespace lineforge::screen
