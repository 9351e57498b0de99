#include "files/number_forms.hpp"

#include <charconv>

#include "platform/errors.hpp"

namespace lineforge::files {

void AppendNumberText(std::string& out, std::int32_t value) {
  char digits[16];
  digits[0] = value < 0 ? '-' : ' ';
  const auto result = std::to_chars(digits + 1, digits + sizeof digits,
                                    value < 0 ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value));
  out.append(digits, result.ptr);
}

std::string NumberText(std::int32_t value) {
  std::string out;
  AppendNumberText(out, value);
  return out;
}

std::string NumberForm(std::int32_t value) {
  std::string out = NumberText(value);
  out.push_back(' ');
  return out;
}

std::int16_t TypedValue(std::string_view digits) {
  std::int32_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') throw TrappedError{error::kBadArgument};
    value = value * 10 + (c - '0');
    if (value > 32767) throw TrappedError{error::kOverflow};
  }
  return static_cast<std::int16_t>(value);
}

}  // namespace lineforge::files
