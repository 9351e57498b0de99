/*
 * Checks how DOS-style names are turned into host paths, matched against patterns, listed,
 * compared and deleted. The wildcard matcher is tested alone on strings; the other functions run
 * against a real temporary directory that is rebuilt for each test. Relative names such as
 * NOTES.TXT are looked up there, so the tests count on the temporary directory being the current
 * one for as long as it lives. Errors are captured as numbers, with 0 for none, so table rows can
 * state success and failure alike.
 */
#include "platform/host_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/errors.hpp"
#include "support/temp_dir.hpp"
#include "support/trapped_error.hpp"

namespace lineforge::platform {
namespace {

namespace fs = std::filesystem;

using testing::ErrorOf;

// A host directory as the user would type it: drive, backslashes, upper case.
std::string DosFormOf(const fs::path& hostPath) {
  // The conversion to code page 437 comes first, so the loop below works on single-byte
  // characters. With it, /tmp/Ab becomes C:\TMP\AB.
  std::string name = "C:" + Cp437FromUtf8(hostPath.string());
  for (char& c : name) {
    if (c == '/') c = '\\';
    // Only a to z change. A byte such as 0x81 (ü) stays as it is, because the lookup does not
    // treat ü and Ü as the same letter either.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

// Lists are compared in sorted form, so no test relies on the order of directory entries.
// Duplicates are kept, so a file reported twice still fails the comparison. The argument is a
// copy, and the caller's list keeps its order.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WildcardMatches, DosPatterns) {
  struct Case {
    std::string_view pattern;
    std::string_view name;
    bool matches;
  };
  // In the ABCBC row both stars first match nothing and C lands on the third character, leaving BC
  // over. The second star has to grow to CB before the last C fits. In the README rows the ending
  // .* may also stand for no extension at all, but only when the name has no dot: otherwise *A.*
  // would accept B.A through the stem *A.
  const Case cases[] = {
      {"*.*", "README", true},  // every name, also one without a dot
      {"*.*", "A.B.C", true},
      {"*", "NOTES.TXT", true},
      {"*.TXT", "notes.txt", true},
      {"*.TXT", "A.B.TXT", true},
      {"*.TXT", "NOTES.TX", false},
      {"*.TXT", "NOTES.TXT.BAK", false},
      {"README.*", "README", true},
      {"README.*", "README.TXT", true},
      {"README.*", "READMEX", false},
      {"*A.*", "B.A", false},  // the dotless stem rule does not reach dotted names
      {"?.TXT", "A.TXT", true},
      {"?.TXT", "AB.TXT", false},
      {"?.TXT", ".TXT", false},
      {"N?TES.*", "notes", true},
      {"A*B*C", "AXXBYYC", true},
      {"A*B*C", "AXXBYYCZ", false},
      {"A*B*C", "ABCBC", true},  // the star must backtrack past the first C
      {"*-*-*.LOG", "a-very-long-host-name-2024-01-01.log", true},
      {"ABC", "abc", true},
      {"ABC", "ABCD", false},
      {"\x81*", "\x9A", false},  // only a to z fold: u-umlaut is not U-umlaut
      {"", "", true},
      {"", "A", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WildcardMatches(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  }
}

// A directory with mixed-case names, hidden entries and links.
class HostFilesTest : public ::testing::Test {
 protected:
  // Runs before each test of the fixture on a fresh directory, so a test may delete or add files
  // without affecting the others.
  void SetUp() override {
    fs::create_directories(dir_.path() / "Sub" / "Deeper");
    fs::create_directories(dir_.path() / ".hiddendir");
    for (const char* name : {"notes.txt", "README", "Data.CSV", "Sub/inner.txt", "Sub/Deeper/File.txt",
                             ".hidden", ".hiddendir/inside.txt", "grüße.txt", "a€b.txt"}) {
      dir_.Write(name, name);
    }
    // Link targets are relative to the directory that holds the link, not to the current one.
    // Creating a link does not check its target, which is how dangling.txt can point to a name
    // that does not exist.
    fs::create_symlink("notes.txt", dir_.path() / "link.txt");
    fs::create_symlink("Sub", dir_.path() / "dirlink");
    fs::create_symlink("nowhere", dir_.path() / "dangling.txt");
  }

  testing::TempDir dir_;
};

TEST_F(HostFilesTest, HostPathForResolvesEachComponentIgnoringCase) {
  struct Case {
    std::string dosName;
    NameUse use;
    std::string hostPath;  // expected when error is 0
    int error;
  };
  // Rows with a full path expect the directory in its real spelling, known only at run time.
  // lexically_normal works on the text alone, so links in the path are not resolved.
  const std::string absolute = dir_.path().lexically_normal().string();
  // The use decides what a missing last component means: kFileNotFound for kExisting, the name as
  // typed for kCreate. A missing directory before it is kPathNotFound for both. The .. and .
  // components stay in the result instead of being collapsed. The row with an embedded NUL passes
  // its length, since a plain literal would end at the NUL and test the valid name A.
  const Case cases[] = {
      {"NOTES.TXT", NameUse::kExisting, "notes.txt", 0},
      {"notes.txt", NameUse::kExisting, "notes.txt", 0},
      {"NOTES.TXT", NameUse::kCreate, "notes.txt", 0},  // an existing file is not created twice
      {"c:NOTES.TXT", NameUse::kExisting, "notes.txt", 0},
      {"SUB\\DEEPER\\FILE.TXT", NameUse::kExisting, "Sub/Deeper/File.txt", 0},
      {"sub/deeper/file.txt", NameUse::kExisting, "Sub/Deeper/File.txt", 0},
      {"SUB\\\\DEEPER//FILE.TXT", NameUse::kExisting, "Sub/Deeper/File.txt", 0},
      {"SUB\\..\\NOTES.TXT", NameUse::kExisting, "Sub/../notes.txt", 0},
      {".\\README", NameUse::kExisting, "./README", 0},
      {"DIRLINK\\INNER.TXT", NameUse::kExisting, "dirlink/inner.txt", 0},
      {DosFormOf(dir_.path()) + "\\SUB\\DEEPER\\FILE.TXT", NameUse::kExisting, absolute + "/Sub/Deeper/File.txt", 0},
      {absolute + "/SUB/INNER.TXT", NameUse::kExisting, absolute + "/Sub/inner.txt", 0},
      {std::string("GRüßE.TXT"_cp437), NameUse::kExisting, "grüße.txt", 0},
      {std::string("GRÜßE.TXT"_cp437), NameUse::kExisting, "", error::kFileNotFound},
      // Names that do not exist yet.
      {"MISSING.TXT", NameUse::kExisting, "", error::kFileNotFound},
      {"NEW.TXT", NameUse::kCreate, "NEW.TXT", 0},
      {"SUB\\NEW.TXT", NameUse::kCreate, "Sub/NEW.TXT", 0},
      {std::string("ÄRGER.TXT"_cp437), NameUse::kCreate, "ÄRGER.TXT", 0},
      {"NODIR\\X.TXT", NameUse::kExisting, "", error::kPathNotFound},
      {"NODIR\\X.TXT", NameUse::kCreate, "", error::kPathNotFound},
      {"NOTES.TXT\\X.TXT", NameUse::kCreate, "", error::kPathNotFound},  // a file is no directory
      // Unusable names and drives.
      {"A:NOTES.TXT", NameUse::kExisting, "", error::kDeviceUnavailable},
      {"z:\\X", NameUse::kCreate, "", error::kDeviceUnavailable},
      {"", NameUse::kExisting, "", error::kBadFileName},
      {"C:", NameUse::kExisting, "", error::kBadFileName},
      {"C:\\", NameUse::kCreate, "", error::kBadFileName},
      {"\\", NameUse::kExisting, "", error::kBadFileName},
      {"SUB\\", NameUse::kExisting, "", error::kBadFileName},
      {"SUB/", NameUse::kCreate, "", error::kBadFileName},
      {"*.TXT", NameUse::kExisting, "", error::kBadFileName},
      {"NOTE?.TXT", NameUse::kCreate, "", error::kBadFileName},
      {std::string("A\0B", 3), NameUse::kCreate, "", error::kBadFileName},
  };
  for (const auto& c : cases) {
    if (c.error != 0) {
      EXPECT_EQ(ErrorOf([&] { HostPathFor(c.dosName, c.use); }), c.error) << c.dosName;
    } else {
      std::string path;
      // The path is assigned inside the lambda so that an unexpected error fails this row only and
      // the loop goes on, with path left empty.
      EXPECT_EQ(ErrorOf([&] { path = HostPathFor(c.dosName, c.use); }), 0) << c.dosName;
      EXPECT_EQ(path, c.hostPath) << c.dosName;
    }
  }
}

// Needs a host file system that tells case apart; elsewhere the second write of each pair would
// replace the first file.
TEST_F(HostFilesTest, ExactMatchWinsOverMatchIgnoringCase) {
  dir_.Write("A.TXT", "upper");
  dir_.Write("a.txt", "lower");
  EXPECT_EQ(HostPathFor("A.TXT", NameUse::kExisting), "A.TXT");
  EXPECT_EQ(HostPathFor("a.txt", NameUse::kExisting), "a.txt");
  // Host names whose code page form differs from the bytes typed need the
  // directory scan; there too the exact form wins, whatever the entry order.
  dir_.Write("☺b.txt", "lower");
  dir_.Write("☺B.TXT", "upper");
  // Both spellings are looked up, so a scan that took the first match ignoring case would fail one
  // of the two calls, whichever entry came first.
  EXPECT_EQ(HostPathFor("☺b.txt"_cp437, NameUse::kExisting), "☺b.txt");
  EXPECT_EQ(HostPathFor("☺B.TXT"_cp437, NameUse::kExisting), "☺B.TXT");
}

TEST_F(HostFilesTest, FindFilesListsOrdinaryVisibleFilesInUpperCase) {
  struct Case {
    std::string pattern;
    std::vector<std::string> names;  // sorted
  };
  // Left out are the dot names, the directories, the link to a directory and the link to nothing;
  // the link to a file counts as a file. The € has no code in page 437 and shows as a question
  // mark, while ü and ß keep their form in the upper-case names.
  const std::vector<std::string> everything = {"A?B.TXT", std::string("GRüßE.TXT"_cp437), "DATA.CSV", "LINK.TXT",
                                               "NOTES.TXT", "README"};
  // A pattern that is empty or ends after the drive or a separator lists the whole directory. A
  // directory that is missing, or is really a file, gives an empty list here, where HostPathFor
  // raises kPathNotFound.
  const Case cases[] = {
      {"", everything},
      {"*.*", everything},
      {"C:", everything},
      {"c:*.*", everything},
      {"*.TXT", {"A?B.TXT", std::string("GRüßE.TXT"_cp437), "LINK.TXT", "NOTES.TXT"}},
      {"README.*", {"README"}},
      {"notes.txt", {"NOTES.TXT"}},
      {"SUB\\", {"INNER.TXT"}},
      {"sub/*.*", {"INNER.TXT"}},
      {"DIRLINK\\", {"INNER.TXT"}},
      {"SUB\\DEEPER\\F*.TXT", {"FILE.TXT"}},
      {DosFormOf(dir_.path()) + "\\SUB\\", {"INNER.TXT"}},
      {dir_.path().string() + "/sub/*.TXT", {"INNER.TXT"}},
      {".HIDDENDIR\\", {"INSIDE.TXT"}},  // a hidden directory can still be named
      {"MISSING.TXT", {}},
      {"DANGLING.TXT", {}},
      {"NODIR\\*.*", {}},
      {"NODIR\\DEEPER\\", {}},
      {"NOTES.TXT\\*.*", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> found;
    EXPECT_EQ(ErrorOf([&] { found = FindFiles(c.pattern); }), 0) << c.pattern;
    EXPECT_EQ(Sorted(found), Sorted(c.names)) << c.pattern;
  }
  // An unavailable drive is still an error, not an empty list.
  EXPECT_EQ(ErrorOf([] { FindFiles("A:"); }), error::kDeviceUnavailable);
  EXPECT_EQ(ErrorOf([] { FindFiles("b:\\DOC.*"); }), error::kDeviceUnavailable);
}

// Uses no fixture, so the directory holds nothing but the 95 files written here.
TEST(FindFiles, FindsEveryFileOfALargeDirectory) {
  const testing::TempDir dir;
  std::vector<std::string> expected;
  for (int i = 1; i <= 95; ++i) {
    // The leading zero makes counting order equal sorted order, so expected needs no sorting.
    // Without it FILE10.TXT would sort before FILE9.TXT.
    const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
    dir.Write("file" + number + ".txt", "");
    expected.push_back("FILE" + number + ".TXT");
  }
  EXPECT_EQ(Sorted(FindFiles("*.*")), expected);
}

TEST_F(HostFilesTest, SameExistingFileComparesTheFilesNotTheNames) {
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  // A name that leads to no file is not even the same as itself, so true means that both names
  // reach one existing file.
  const Case cases[] = {
      {"NOTES.TXT", "notes.txt", true},
      {"LINK.TXT", "NOTES.TXT", true},
      {DosFormOf(dir_.path()) + "\\NOTES.TXT", "NOTES.TXT", true},
      {"SUB\\..\\NOTES.TXT", "C:NOTES.TXT", true},
      {"DIRLINK\\INNER.TXT", "SUB\\INNER.TXT", true},
      {"NOTES.TXT", "README", false},
      {"MISSING.TXT", "MISSING.TXT", false},
      {"NODIR\\X.TXT", "NODIR\\X.TXT", false},
      {"A:NOTES.TXT", "A:NOTES.TXT", false},  // no error escapes
      {"*.TXT", "NOTES.TXT", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameExistingFile(c.a, c.b), c.same) << c.a << " vs " << c.b;
  }
}

TEST_F(HostFilesTest, DeleteFileIfPresent) {
  DeleteFileIfPresent("NOTES.TXT");
  EXPECT_FALSE(dir_.Exists("notes.txt"));
  // A file that is already gone, or whose directory does not exist, counts as deleted and raises
  // nothing.
  EXPECT_EQ(ErrorOf([] { DeleteFileIfPresent("NOTES.TXT"); }), 0);
  EXPECT_EQ(ErrorOf([] { DeleteFileIfPresent("NODIR\\X.TXT"); }), 0);

  DeleteFileIfPresent("dirlink");  // the link goes, not what it points to
  EXPECT_FALSE(fs::is_symlink(dir_.path() / "dirlink"));
  EXPECT_TRUE(dir_.Exists("Sub/inner.txt"));

  EXPECT_EQ(ErrorOf([] { DeleteFileIfPresent("SUB"); }), error::kPathFileAccess);
  EXPECT_TRUE(dir_.Exists("Sub"));
  // README exists in the current directory, so code that dropped the drive letter would delete it;
  // the check after this one would notice.
  EXPECT_EQ(ErrorOf([] { DeleteFileIfPresent("A:README"); }), error::kDeviceUnavailable);
  EXPECT_TRUE(dir_.Exists("README"));
}

}  // namespace
}  // namespace lineforge::platform
