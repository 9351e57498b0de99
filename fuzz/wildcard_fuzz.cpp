// The DOS wildcard matcher against the rules worked out case by case: "*"
// any run, "?" any one character, a to z equal to A to Z, and a pattern
// ending in ".*" also matching a name without a dot.

#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "platform/host_files.hpp"

using lineforge::fuzzing::Check;

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether pattern[p..] matches name[n..], remembered per (p, n).
bool Glob(std::string_view pattern, std::string_view name) {
  std::vector<signed char> known((pattern.size() + 1) * (name.size() + 1), -1);
  const auto match = [&](auto& self, std::size_t p, std::size_t n) -> bool {
    signed char& memo = known[p * (name.size() + 1) + n];
    if (memo >= 0) return memo != 0;
    bool result = false;
    if (p == pattern.size()) {
      result = n == name.size();
    } else if (pattern[p] == '*') {
      result = self(self, p + 1, n) || (n < name.size() && self(self, p, n + 1));
    } else if (n < name.size() && (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n]))) {
      result = self(self, p + 1, n + 1);
    }
    memo = result ? 1 : 0;
    return result;
  };
  return match(match, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const std::string pattern = data.ConsumeRandomLengthString(40);
  const std::string name = data.ConsumeRandomLengthString(40);
  bool expected = Glob(pattern, name);
  if (!expected && pattern.size() >= 2 && pattern.ends_with(".*") && name.find('.') == std::string::npos) {
    expected = Glob(std::string_view(pattern).substr(0, pattern.size() - 2), name);
  }
  Check(lineforge::platform::WildcardMatches(pattern, name) == expected, "the matcher differs from the rules");
  return 0;
}
