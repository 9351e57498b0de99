/*
 * Opens files by DOS-style names inside temporary directories and checks the error numbers, the
 * contents and the names left on disk. The names given to FileHandle carry no temporary path, so a
 * TempDir has to be alive before a file is opened. Failed opens are compared as numbers through
 * OpenError, while the later tests write, close and reopen real files.
 */
#include "platform/file_handle.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <thread>
#include <string>

#include "platform/errors.hpp"
#include "support/ordinary_user.hpp"
#include "support/temp_dir.hpp"

namespace lineforge::platform {
namespace {

using Mode = FileHandle::Mode;

// Returns 0 when the open succeeds, and the handle is closed again at once. An open for writing
// still takes effect, so it may leave a new or emptied file behind. Exceptions of other types pass
// through and fail the test.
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
  // A missing file in an existing directory and a missing directory are told apart, also when
  // writing. The directory was created as Sub, so SUB and sub reach it only because case is
  // ignored.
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

// A FIFO, a device or a link to one is no file: every mode refuses it at
// once with error 75 (a FIFO would otherwise block open() until someone
// opened its other end), and nothing is written to it.
TEST(FileHandle, OnlyOrdinaryFilesAreOpenedAndAFifoNeverBlocks) {
  const testing::TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "PIPE.ASC").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.txt").c_str(), 0600), 0);  // found through a case variant
  std::filesystem::create_symlink("/dev/null", dir.path() / "NULL.ASC");
  dir.Write("REAL.TXT", "kept");
  std::filesystem::create_symlink(dir.path() / "REAL.TXT", dir.path() / "LINK.TXT");

  // Should an open block, this keeps opening the other ends after a while:
  // the test then fails instead of hanging.
  std::atomic<bool> done = false;
  // After 100 rounds of 10 ms, about a second, it opens both FIFOs for reading and writing. That
  // supplies a reader and a writer, so a blocked open of either kind goes on, and O_NONBLOCK keeps
  // the watchdog itself from waiting.
  std::thread watchdog([&] {
    for (int i = 0; !done; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (i < 100) continue;
      for (const char* name : {"PIPE.ASC", "pipe.txt"}) {
        const int fd = ::open((dir.path() / name).c_str(), O_RDWR | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
    }
  });
  for (const Mode mode : {Mode::kRead, Mode::kWrite, Mode::kAppend, Mode::kReadWrite}) {
    for (const char* name : {"PIPE.ASC", "PIPE.TXT", "NULL.ASC"}) {
      EXPECT_EQ(OpenError(name, mode), error::kPathFileAccess) << name << " in mode " << static_cast<int>(mode);
    }
  }
  done = true;
  watchdog.join();
  // A link to an ordinary file is accepted. It is opened for reading only, since an open for
  // writing would empty the file checked next.
  EXPECT_EQ(OpenError("LINK.TXT", Mode::kRead), 0);
  EXPECT_EQ(dir.Read("REAL.TXT"), "kept");
}

// A file or directory the user may not read is a path or file access error
// (75); only a refused write speaks of write protection (70).
TEST(FileHandleDeathTest, AReadRefusedByPermissionsIsNoWriteProtection) {
  const testing::TempDir dir;
  testing::OpenToEveryone(dir.path());
  // The three cases are a file that may only be written, a file that may only be read, and a
  // readable file inside a directory that may not be entered.
  dir.Write("SECRET.TXT", "x");
  ::chmod((dir.path() / "SECRET.TXT").c_str(), 0200);
  dir.Write("LOCKED.TXT", "x");
  ::chmod((dir.path() / "LOCKED.TXT").c_str(), 0444);
  std::filesystem::create_directory(dir.path() / "CLOSED");
  dir.Write("CLOSED/INSIDE.TXT", "x");
  ::chmod((dir.path() / "CLOSED").c_str(), 0);
  // The superuser passes permission checks, so the opens run in a child process that gives up its
  // rights, which leaves the test process unchanged. A failed expectation in the child would not
  // reach the parent, so the child counts mismatches and exits with that number. Status 99 means
  // it could not change user, which also fails the test. The directory is opened up again
  // afterwards so that it can be cleared away.
  EXPECT_EXIT(
      {
        if (!testing::BecomeOrdinaryUser()) std::_Exit(99);
        int wrong = 0;
        const auto expect = [&](std::string_view name, Mode mode, int number) {
          const int got = OpenError(name, mode);
          if (got == number) return;
          std::fprintf(stderr, "%.*s: error %d, not %d\n", static_cast<int>(name.size()), name.data(), got, number);
          ++wrong;
        };
        expect("SECRET.TXT", Mode::kRead, error::kPathFileAccess);
        expect("CLOSED\\INSIDE.TXT", Mode::kRead, error::kPathFileAccess);
        expect("LOCKED.TXT", Mode::kWrite, error::kPermissionDenied);
        expect("LOCKED.TXT", Mode::kRead, 0);
        std::_Exit(wrong);
      },
      ::testing::ExitedWithCode(0), "");
  ::chmod((dir.path() / "CLOSED").c_str(), 0700);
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
    // No Close here: leaving the block has to release the file and have its bytes on disk. The
    // three bytes already there plus these two give the size of 5 below.
    FileHandle file("report.txt", Mode::kAppend);
    file.WriteAll("de", 2);
  }
  FileHandle file("Report.Txt", Mode::kRead);
  EXPECT_EQ(file.Size(), 5u);
  char buffer[8] = {};
  // The buffer holds 8 bytes but the file only 5, so the read returns the shorter count rather
  // than failing.
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 5u);
  EXPECT_EQ(std::string(buffer, 5), "abcde");
}

TEST(FileHandle, WritingAnExistingFileUnderAnotherCaseEmptiesIt) {
  const testing::TempDir dir;
  // The old text is longer than the new, so a file that was overwritten without being emptied
  // would read "new text".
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
