#pragma once
// The two text forms of a number, the only way a number becomes text on a
// screen, in a file or on the printer; and the one conversion of typed digits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lineforge::files {

// Text form: a blank for zero or more, or "-", then the digits. 7 -> " 7".
// The forms take the 16- and 32-bit values of the program and the wide
// counters kept for big files alike.
std::string NumberText(std::int64_t value);
// Appends the text form; no allocation once `out` has room.
void AppendNumberText(std::string& out, std::int64_t value);
// Writes the text form at `to`, which has room for kMostNumberTextBytes;
// gives where it ends.
inline constexpr std::size_t kMostNumberTextBytes = 20;
char* PutNumberText(char* to, std::int64_t value);
// Number form: the text form and one trailing blank. 7 -> " 7 ".
std::string NumberForm(std::int64_t value);

// The value of typed digits as the program stores it, a 16-bit integer:
// 0 for no digits, TrappedError 6 (overflow) above 32767. Only '0' to '9'
// may occur (ReadDigits keeps nothing else).
std::int16_t TypedValue(std::string_view digits);
// The same for the few values stored in a 32-bit integer: error 6 above
// 2147483647.
std::int32_t TypedLongValue(std::string_view digits);

}  // namespace lineforge::files
