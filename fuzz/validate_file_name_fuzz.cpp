// ValidateFileName on any typed text: an empty result, or a name of the
// form the rules make (a drive only in front, single separators, a last
// part of 1 to 8 characters, one dot, an extension of 1 to 3 characters,
// none of the removed characters, no lower case), which comes back
// unchanged when validated again.

#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "menus/validate_file_name.hpp"

using lineforge::fuzzing::Check;

namespace {

constexpr std::string_view kDriveLetters = "ABCDEFGHIKLMNOP";
constexpr std::string_view kNameSet = ";, *?<>|+'`\"";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string typed(reinterpret_cast<const char*>(bytes), size);
  const std::string name = lineforge::menus::ValidateFileName(typed);
  if (name.empty()) return 0;

  for (const char c : name) {
    Check(!(c >= 'a' && c <= 'z'), "lower case");
    Check(kNameSet.find(c) == std::string_view::npos, "a character of the name set");
  }
  const std::size_t dot = name.find('.');
  Check(dot != std::string::npos && name.find('.', dot + 1) == std::string::npos, "not exactly one dot");
  const std::string_view base = std::string_view(name).substr(0, dot);
  const std::string_view extension = std::string_view(name).substr(dot + 1);
  Check(!extension.empty() && extension.size() <= 3, "an extension of the wrong length");
  Check(extension.find_first_of("\\/:") == std::string_view::npos, "a separator in the extension");
  for (std::size_t i = 0; i < base.size(); ++i) {
    if (base[i] == ':') Check(i == 1 && kDriveLetters.find(base[0]) != std::string_view::npos, "a colon off the drive");
    if (i > 0) Check(!(IsSeparator(base[i]) && IsSeparator(base[i - 1])), "two separators in a row");
  }
  const std::size_t lastPart = base.find_last_of("\\/:");
  const std::size_t partLength = lastPart == std::string_view::npos ? base.size() : base.size() - lastPart - 1;
  Check(partLength >= 1 && partLength <= 8, "a last part of the wrong length");
  Check(lineforge::menus::ValidateFileName(name) == name, "validating again changes the name");
  return 0;
}
