/*
 * Checks a file of fixed-length records numbered from 1, where record n starts at byte (n - 1) *
 * length. Short data is filled with blanks and long data cut, so a write never shifts its
 * neighbours.
 */
#include "files/record_file.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/errors.hpp"
#include "support/temp_dir.hpp"
#include "support/trapped_error.hpp"

namespace lineforge::files {
namespace {

using testing::ErrorOf;

TEST(RecordFile, RecordsArePaddedOrCutAndFoundByNumber) {
  testing::TempDir dir;
  RecordFile file("rec.dat", 4);
  EXPECT_EQ(file.RecordCount(), 0);
  file.Write(1, "ab");
  file.Write(2, "wxyz");
  file.Write(3, "toolong");
  // CR and LF are plain data here and fill the four bytes exactly.
  file.Write(1, "AB\r\n");  // overwrites in place
  EXPECT_EQ(file.RecordCount(), 3);
  EXPECT_EQ(file.Read(2), "wxyz");
  EXPECT_EQ(file.Read(1), "AB\r\n");
  EXPECT_EQ(file.Read(3), "tool");
  file.Close();
  EXPECT_EQ(dir.Read("rec.dat"), "AB\r\nwxyztool");
}

TEST(RecordFile, AnExistingFileIsKeptAndAPartialRecordIsPastTheEnd) {
  testing::TempDir dir;
  dir.Write("rec.dat", "abcdefg");
  RecordFile file("rec.dat", 3);
  // Seven bytes hold two whole records of 3; the single "g" left over is not counted and cannot be
  // read.
  EXPECT_EQ(file.RecordCount(), 2);
  EXPECT_EQ(file.Read(2), "def");
  EXPECT_EQ(ErrorOf([&] { file.Read(3); }), error::kInputPastEnd);
  file.Write(5, "x");  // past the end: the file grows, the gap reads as code 0
  EXPECT_EQ(file.RecordCount(), 5);
  EXPECT_EQ(file.Read(4), std::string(3, '\0'));
  EXPECT_EQ(file.Read(5), "x  ");
  EXPECT_EQ(ErrorOf([&] { file.Read(6); }), error::kInputPastEnd);
}

TEST(RecordFile, BadNumbersAndSizesAreArgumentErrors) {
  testing::TempDir dir;
  RecordFile file("rec.dat", 8);
  file.Write(1, "one");
  EXPECT_EQ(ErrorOf([&] { file.Read(0); }), error::kBadArgument);
  EXPECT_EQ(ErrorOf([&] { file.Write(-1, "x"); }), error::kBadArgument);
  EXPECT_EQ(ErrorOf([] { RecordFile none("none.dat", 0); }), error::kBadArgument);
  // The size has to be checked before the file is created.
  EXPECT_FALSE(dir.Exists("none.dat"));
}

}  // namespace
}  // namespace lineforge::files
