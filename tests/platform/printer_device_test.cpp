/*
 * Drives a PrinterDevice through opening, writing and closing against files, pipes and device
 * nodes, and checks which bytes arrived or which error number came back. Relative names such as
 * lp.out resolve inside the test's TempDir, so the directory is made before the device opens.
 * ErrorOf turns a failed call into its error number, while calls out of order are expected as
 * std::logic_error.
 */
#include "platform/printer_device.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "platform/errors.hpp"
#include "support/temp_dir.hpp"
#include "support/trapped_error.hpp"

namespace lineforge::platform {
namespace {

using testing::ErrorOf;

// Each opening appends to what the name stands for at that moment: a file
// deleted or rotated after a close is made anew by the next opening.
TEST(PrinterDevice, AppendsToAFileAndEachOpeningFindsTheNameAfresh) {
  testing::TempDir dir;
  dir.Write("lp.out", "before;");
  PrinterDevice device("lp.out");
  device.Open();
  device.Write("one;");
  device.Write("");
  device.Write("two");
  device.Close();
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(dir.Read("lp.out"), "before;one;two");

  // The rename falls between two openings, so "three" must land in a new lp.out while lp.out.1
  // keeps its old bytes.
  std::filesystem::rename(dir.path() / "lp.out", dir.path() / "lp.out.1");
  device.Open();
  device.Write("three");
  device.Close();
  EXPECT_EQ(dir.Read("lp.out.1"), "before;one;two");
  EXPECT_EQ(dir.Read("lp.out"), "three");

  std::filesystem::remove(dir.path() / "lp.out");
  device.Open();
  device.Write("four");
  device.Close();
  EXPECT_EQ(dir.Read("lp.out"), "four");
}

TEST(PrinterDevice, NotReadyUntilTheDeviceAppearsThenPrints) {
  testing::TempDir dir;
  PrinterDevice device("spool/lp");
  // With no spool directory not even a new file can be made. The failure must leave the device
  // closed, or the next Open would throw as a second opening.
  EXPECT_EQ(ErrorOf([&] { device.Open(); }), error::kDeviceFault);
  EXPECT_FALSE(device.IsOpen());
  std::filesystem::create_directory(dir.path() / "spool");
  device.Open();
  device.Write("printed");
  device.Close();
  EXPECT_EQ(dir.Read("spool/lp"), "printed");
}

TEST(PrinterDevice, NeverCreatesAFileUnderDev) {
  PrinterDevice device("/dev/lineforge-no-such-printer");
  EXPECT_EQ(ErrorOf([&] { device.Open(); }), error::kDeviceFault);
  EXPECT_FALSE(std::filesystem::exists("/dev/lineforge-no-such-printer"));
}

TEST(PrinterDevice, APipeNobodyReadsIsNotReadyAtOnce) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  PrinterDevice device("pipe");
  // An ordinary blocking open for writing would wait here for a reader that never comes, so the
  // test would hang rather than fail.
  EXPECT_EQ(ErrorOf([&] { device.Open(); }), error::kDeviceFault);
}

TEST(PrinterDevice, APipeIsNoPrinterEvenWhenSomethingReadsIt) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  // With a reader present, opening the pipe for writing could succeed, so the refusal must rest on
  // what kind of file it is.
  const int reader = ::open((dir.path() / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrinterDevice device("pipe");
  EXPECT_EQ(ErrorOf([&] { device.Open(); }), error::kDeviceFault);
  EXPECT_FALSE(device.IsOpen());
  char byte = 0;
  // Zero means the end of the input and -1 that nothing is there to read; a leaked byte would give
  // 1.
  EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing reached the pipe";
  ::close(reader);
}

TEST(PrinterDevice, AFullDeviceIsOutOfPaper) {
  PrinterDevice device("/dev/full");
  device.Open();
  EXPECT_EQ(ErrorOf([&] { device.Write("x"); }), error::kOutOfPaper);
  // After a failed write the device still counts as open. Closing it quietly makes the next
  // opening legal, and the full device then reports the same error again.
  device.CloseQuietly();
  EXPECT_FALSE(device.IsOpen());
  device.Open();
  EXPECT_EQ(ErrorOf([&] { device.Write("x"); }), error::kOutOfPaper);
}

// A write while the device is closed, or a second opening, would let output
// escape the job it belongs to: both are faults of the program.
TEST(PrinterDevice, WritingOutsideAJobOrOpeningTwiceIsAFault) {
  testing::TempDir dir;
  PrinterDevice device("lp.out");
  EXPECT_THROW(device.Write("x"), std::logic_error);
  device.Open();
  EXPECT_THROW(device.Open(), std::logic_error);
  device.Close();
  EXPECT_THROW(device.Write("x"), std::logic_error);
  // Both refused writes left no bytes; the file exists because the opening between them made it.
  EXPECT_EQ(dir.Read("lp.out"), "");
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
