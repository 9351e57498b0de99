#include "files/number_forms.hpp"

#include <charconv>

#include "platform/errors.hpp"

namespace lineforge::files {

void AppendNumberText(std::string& out, std::int64_t value) {
  char digits[24];
  digits[0] = value < 0 ? '-' : ' ';
  // The magnitude as unsigned, so the most negative value has one too.
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const auto result = std::to_chars(digits + 1, digits + sizeof digits, magnitude);
  out.append(digits, result.ptr);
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
