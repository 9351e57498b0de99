#include "files/record_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/errors.hpp"
#include "support/file_size_limit.hpp"
#include "support/temp_dir.hpp"
#include "support/trapped_error.hpp"

namespace lineforge::files {
namespace {

using testing::ErrorOf;

// Windows of one record, of a few and of many.
const std::size_t kWindowBytes[] = {1, 8, 12, kDefaultBufferSize};

TEST(RecordFile, RecordsArePaddedOrCutAndFoundByNumber) {
  for (const std::size_t window : kWindowBytes) {
    SCOPED_TRACE("window " + std::to_string(window));
    testing::TempDir dir;
    RecordFile file("rec.dat", 4, window);
    EXPECT_EQ(file.RecordCount(), 0);
    file.Write(1, "ab");
    file.Write(2, "wxyz");
    file.Write(3, "toolong");
    file.Write(1, "AB\r\n");  // overwrites in place
    EXPECT_EQ(file.RecordCount(), 3);
    EXPECT_EQ(file.Read(2), "wxyz");
    EXPECT_EQ(file.Read(1), "AB\r\n");
    EXPECT_EQ(file.Read(3), "tool");
    file.Close();
    EXPECT_EQ(dir.Read("rec.dat"), "AB\r\nwxyztool");
  }
}

TEST(RecordFile, AnExistingFileIsKeptAndAPartialRecordIsPastTheEnd) {
  for (const std::size_t window : kWindowBytes) {
    SCOPED_TRACE("window " + std::to_string(window));
    testing::TempDir dir;
    dir.Write("rec.dat", "abcdefg");
    RecordFile file("rec.dat", 3, window);
    EXPECT_EQ(file.RecordCount(), 2);
    EXPECT_EQ(file.Read(2), "def");
    EXPECT_EQ(ErrorOf([&] { file.Read(3); }), error::kInputPastEnd);
    file.Write(5, "x");  // past the end: the file grows, the gap reads as code 0
    EXPECT_EQ(file.RecordCount(), 5);
    EXPECT_EQ(file.Read(4), std::string(3, '\0'));
    EXPECT_EQ(file.Read(5), "x  ");
    EXPECT_EQ(ErrorOf([&] { file.Read(6); }), error::kInputPastEnd);
  }
}

TEST(RecordFile, BadNumbersAndSizesAreArgumentErrors) {
  testing::TempDir dir;
  RecordFile file("rec.dat", 8);
  file.Write(1, "one");
  EXPECT_EQ(ErrorOf([&] { file.Read(0); }), error::kBadArgument);
  EXPECT_EQ(ErrorOf([&] { file.Write(-1, "x"); }), error::kBadArgument);
  EXPECT_EQ(ErrorOf([] { RecordFile none("none.dat", 0); }), error::kBadArgument);
  EXPECT_FALSE(dir.Exists("none.dat"));
  file.Close();
  EXPECT_EQ(ErrorOf([&] { file.Read(1); }), error::kBadFileNameOrNumber);
  EXPECT_EQ(ErrorOf([&] { file.Write(2, "x"); }), error::kBadFileNameOrNumber);
  EXPECT_EQ(ErrorOf([&] { file.RecordCount(); }), error::kBadFileNameOrNumber);
  EXPECT_EQ(dir.Read("rec.dat"), "one     ");
}

// Random reads and writes against a file that takes each record at once:
// every read, every count and the file's bytes agree, whatever the window.
TEST(RecordFile, AgreesWithOneWritePerRecord) {
  constexpr std::size_t kSize = 3;
  std::mt19937 random(1729);
  for (int round = 0; round < 60; ++round) {
    const std::size_t window = std::vector<std::size_t>{1, 3, 7, 9, 20, kDefaultBufferSize}[round % 6];
    SCOPED_TRACE("round " + std::to_string(round) + " window " + std::to_string(window));
    testing::TempDir dir;
    std::string model(random() % 8, 'e');  // an earlier file, perhaps with a partial record
    dir.Write("rec.dat", model);
    RecordFile file("rec.dat", kSize, window);
    for (int step = 0; step < 80; ++step) {
      const auto number = static_cast<std::int32_t>(1 + random() % 12);
      const std::size_t offset = static_cast<std::size_t>(number - 1) * kSize;
      switch (random() % 4) {
        case 0:
        case 1: {  // mostly records one after another, as the counting pass writes them
          const std::string record(random() % 5, static_cast<char>('a' + step % 26));
          const std::int32_t at = random() % 3 == 0 ? number : static_cast<std::int32_t>(model.size() / kSize + 1);
          file.Write(at, record);
          const std::size_t to = static_cast<std::size_t>(at - 1) * kSize;
          std::string padded = record.substr(0, std::min(record.size(), kSize));
          padded.resize(kSize, ' ');
          if (model.size() < to + kSize) model.resize(to + kSize, '\0');
          model.replace(to, kSize, padded);
          break;
        }
        case 2:
          if (offset + kSize <= model.size()) {
            ASSERT_EQ(file.Read(number), model.substr(offset, kSize)) << "record " << number;
          } else {
            ASSERT_EQ(ErrorOf([&] { file.Read(number); }), error::kInputPastEnd) << "record " << number;
          }
          break;
        default:
          ASSERT_EQ(file.RecordCount(), static_cast<std::int32_t>(model.size() / kSize));
      }
    }
    file.Close();
    ASSERT_EQ(dir.Read("rec.dat"), model);
  }
}

TEST(RecordFile, AFullDiskIsReportedAndWhatFitsStays) {
  testing::TempDir dir;
  {
    const testing::FileSizeLimit diskFull(10);
    RecordFile file("rec.dat", 4, 8);
    file.Write(1, "aaaa");
    file.Write(2, "bbbb");
    // The first two records fit; the window that holds the third cannot be written.
    file.Write(3, "cccc");
    EXPECT_EQ(ErrorOf([&] { file.Close(); }), error::kDiskFull);
  }
  EXPECT_EQ(dir.Read("rec.dat"), "aaaabbbbcc");
  {
    // Left to its destructor (an error unwinding elsewhere): what was
    // written reaches the file, and the failure throws nothing more.
    const testing::FileSizeLimit diskFull(6);
    RecordFile file("rec2.dat", 4);
    file.Write(1, "aaaa");
    file.Write(2, "bbbb");
  }
  EXPECT_EQ(dir.Read("rec2.dat"), "aaaabb");
}

}  // namespace
}  // namespace lineforge::files
