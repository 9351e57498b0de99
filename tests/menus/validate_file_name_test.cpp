#include "menus/validate_file_name.hpp"

#include <gtest/gtest.h>

namespace lineforge::menus {
namespace {

TEST(ValidateFileName, Table) {
  struct Case {
    const char* typed;
    const char* name;
  };
  const Case cases[] = {
      {"TEST", "TEST.ASC"},
      {"TEST.DAT", "TEST.DAT"},
      {"test.dat", "TEST.DAT"},
      {"B:RESULT.TMP", "B:RESULT.TMP"},
      {"C:\\DIR\\\\UTIL\\FILE.001", "C:\\DIR\\UTIL\\FILE.001"},
      {"VERYLONGNAME.TEXT", "VERYLONG.TEX"},
      {"J:X", "JX.ASC"},        // J is no drive letter
      {"X:Y:Z", "XYZ.ASC"},     // nor is X: both colons go
      {"A:B:C", "A:BC.ASC"},
      {"MY FILE?.TXT", "MYFILE.TXT"},
      {"C:\\MY.DIR\\FILE.TXT", "C:\\MY.DIR"},  // the first dot splits
      {"A:", ""},
      {".TXT", ""},
      {"", ""},
      {"C:\\DIR\\", ""},
      {"<;,*?>|+'`\"", ""},
      {"\\\\\\X", "\\X.ASC"},
      {"DIR\\VERYLONGNAME", "DIR\\VERYLONG.ASC"},  // only the last part is cut
      // "/" separates directories like "\": a POSIX path stays a path.
      {"/DATA/NOTES/OUT.TXT", "/DATA/NOTES/OUT.TXT"},
      {"//DATA//LONGFILENAME.TEXT", "/DATA/LONGFILE.TEX"},
      {"/DATA/", ""},
      {"OUT.T/X", "OUT.TX"},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidateFileName(c.typed), c.name) << c.typed;
}

}  // namespace
}  // namespace lineforge::menus
