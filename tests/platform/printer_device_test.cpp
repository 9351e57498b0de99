/*
 * Checks that a printer device appends what it is given to a file or device and turns failures
 * into printer error numbers. Problems with the target surface on Write, not on construction, and
 * a failed device object can be written to again. The tests use ordinary files, named pipes and
 * device paths as targets, and call Close before reading a file back.
 */
#include "platform/printer_device.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/errors.hpp"
#include "support/temp_dir.hpp"
#include "support/trapped_error.hpp"

namespace lineforge::platform {
namespace {

using testing::ErrorOf;

TEST(PrinterDevice, AppendsToAFileAndCreatesIt) {
  testing::TempDir dir;
  dir.Write("old.out", "before;");
  PrinterDevice existing("old.out");
  existing.Write("one;");
  existing.Write("");
  existing.Write("two");
  existing.Close();
  EXPECT_EQ(dir.Read("old.out"), "before;one;two");

  PrinterDevice fresh("new.out");
  fresh.Write("x");
  fresh.Close();
  EXPECT_EQ(dir.Read("new.out"), "x");
}

// Each Write tries the target afresh, and text from a failed one is not kept for later: the file
// ends up without "lost".
TEST(PrinterDevice, NotReadyUntilTheDeviceAppearsThenPrints) {
  testing::TempDir dir;
  PrinterDevice device("spool/lp");
  EXPECT_EQ(ErrorOf([&] { device.Write("lost"); }), error::kDeviceFault);
  std::filesystem::create_directory(dir.path() / "spool");
  device.Write("printed");
  device.Close();
  EXPECT_EQ(dir.Read("spool/lp"), "printed");
}

// A missing device must not be replaced by an ordinary file of that name, which would swallow the
// output.
TEST(PrinterDevice, NeverCreatesAFileUnderDev) {
  PrinterDevice device("/dev/lineforge-no-such-printer");
  EXPECT_EQ(ErrorOf([&] { device.Write("x"); }), error::kDeviceFault);
  EXPECT_FALSE(std::filesystem::exists("/dev/lineforge-no-such-printer"));
}

// Opening a pipe for writing normally blocks until a reader opens it, so a plain open would hang
// here instead of giving the error.
TEST(PrinterDevice, APipeNobodyReadsIsNotReadyAtOnce) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  PrinterDevice device("pipe");
  EXPECT_EQ(ErrorOf([&] { device.Write("x"); }), error::kDeviceFault);
}

TEST(PrinterDevice, APipeIsNoPrinterEvenWhenSomethingReadsIt) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  // With O_NONBLOCK the reading end opens at once, although no writer exists yet.
  const int reader = ::open((dir.path() / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrinterDevice device("pipe");
  EXPECT_EQ(ErrorOf([&] { device.Write("x"); }), error::kDeviceFault);
  char byte = 0;
  // The read returns 0 when no writer holds the pipe and -1 when one does but has sent nothing;
  // both pass.
  EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing reached the pipe";
  ::close(reader);
}

// On Linux, writes to /dev/full fail with ENOSPC, which the mapping tested below turns into
// kOutOfPaper.
TEST(PrinterDevice, AFullDeviceIsOutOfPaper) {
  PrinterDevice device("/dev/full");
  EXPECT_EQ(ErrorOf([&] { device.Write("x"); }), error::kOutOfPaper);
  // Closed after the failure and opened again: the same answer, not a stale descriptor.
  EXPECT_EQ(ErrorOf([&] { device.Write("x"); }), error::kOutOfPaper);
}

TEST(PrinterDevice, ErrnoToPrinterErrors) {
  EXPECT_EQ(PrinterErrorNumber(EAGAIN), error::kDeviceTimeout);
  EXPECT_EQ(PrinterErrorNumber(ETIMEDOUT), error::kDeviceTimeout);
  EXPECT_EQ(PrinterErrorNumber(ENOSPC), error::kOutOfPaper);
  EXPECT_EQ(PrinterErrorNumber(ENOENT), error::kDeviceFault);
  EXPECT_EQ(PrinterErrorNumber(EACCES), error::kDeviceFault);
  EXPECT_EQ(PrinterErrorNumber(EIO), error::kDeviceFault);
}

}  // namespace
}  // namespace lineforge::platform
