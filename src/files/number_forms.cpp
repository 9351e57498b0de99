/*
 * Turns integers into text led by a blank or minus sign, each form built on the simpler one, and
 * turns typed digits back into integers through one loop whose limit comes from the result type.
 */
#include "files/number_forms.hpp"

#include <charconv>
#include <limits>

#include "platform/errors.hpp"

namespace lineforge::files {

char* PutNumberText(char* to, std::int64_t value) {
  to[0] = value < 0 ? '-' : ' ';
  // Negating in unsigned arithmetic keeps the lowest 64-bit value defined; its 19 digits and the
  // sign fill the 20 bytes exactly.
  const std::uint64_t magnitude =
      value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return std::to_chars(to + 1, to + kMostNumberTextBytes, magnitude).ptr;
}

void AppendNumberText(std::string& out, std::int64_t value) {
  char digits[kMostNumberTextBytes];
  out.append(digits, PutNumberText(digits, value));
}

std::string NumberText(std::int64_t value) {
  std::string out;
  AppendNumberText(out, value);
  return out;
}

std::string NumberForm(std::int64_t value) {
  std::string out = NumberText(value);
  out.push_back(' ');
  return out;
}

namespace {

std::int64_t DigitsValue(std::string_view digits, std::int64_t limit) {
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') throw TrappedError{error::kBadArgument};
    value = value * 10 + (c - '0');
    // Checked after each digit, so the value cannot outgrow 64 bits however long the input: with
    // limit 32767, "32768" passes at 3276 and fails at its last digit.
    if (value > limit) throw TrappedError{error::kOverflow};
  }
  return value;
}

}  // namespace

std::int16_t TypedValue(std::string_view digits) {
  return static_cast<std::int16_t>(DigitsValue(digits, std::numeric_limits<std::int16_t>::max()));
}

std::int32_t TypedLongValue(std::string_view digits) {
  return static_cast<std::int32_t>(DigitsValue(digits, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace lineforge::files
