#include "platform/file_handle.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/errors.hpp"
#include "support/temp_dir.hpp"

namespace lineforge::platform {
namespace {

using Mode = FileHandle::Mode;

int OpenError(std::string_view dosName, Mode mode) {
  try {
    FileHandle file(dosName, mode);
  } catch (const TrappedError& e) {
    return e.number;
  }
  return 0;
}

TEST(FileHandle, OpenFailuresCarryTheirErrorNumbers) {
  const testing::TempDir dir;
  std::filesystem::create_directory(dir.path() / "Sub");
  struct Case {
    std::string_view name;
    Mode mode;
    int error;
  };
  const Case cases[] = {
      {"MISSING.TXT", Mode::kRead, error::kFileNotFound},
      {"NODIR\\X.TXT", Mode::kRead, error::kPathNotFound},
      {"NODIR\\X.TXT", Mode::kWrite, error::kPathNotFound},
      {"SUB", Mode::kRead, error::kPathFileAccess},
      {"sub", Mode::kWrite, error::kPathFileAccess},
      {"A:X.TXT", Mode::kAppend, error::kDeviceUnavailable},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpenError(c.name, c.mode), c.error) << c.name;
  }
}

TEST(FileHandle, CreatesAsNamedAndReopensIgnoringCase) {
  const testing::TempDir dir;
  {
    FileHandle file("REPORT.TXT", Mode::kWrite);
    file.WriteAll("abc", 3);
    EXPECT_EQ(file.Size(), 3u);
    file.Close();
  }
  EXPECT_EQ(dir.Read("REPORT.TXT"), "abc");
  {
    FileHandle file("report.txt", Mode::kAppend);
    file.WriteAll("de", 2);
  }
  FileHandle file("Report.Txt", Mode::kRead);
  EXPECT_EQ(file.Size(), 5u);
  char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 5u);
  EXPECT_EQ(std::string(buffer, 5), "abcde");
}

TEST(FileHandle, WritingAnExistingFileUnderAnotherCaseEmptiesIt) {
  const testing::TempDir dir;
  dir.Write("notes.txt", "old text");
  {
    FileHandle file("NOTES.TXT", Mode::kWrite);
    file.WriteAll("new", 3);
  }
  EXPECT_EQ(dir.Read("notes.txt"), "new");
  EXPECT_FALSE(dir.Exists("NOTES.TXT"));
}

}  // namespace
}  // namespace lineforge::platform
