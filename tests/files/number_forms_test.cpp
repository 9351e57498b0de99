/*
 * Checks how numbers become text and how typed digits become numbers. The text has a blank or a
 * minus sign in front, and the number form adds one blank behind it. Typed values have a 16-bit or
 * a 32-bit upper limit and raise error 6 above it.
 */
#include "files/number_forms.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "platform/errors.hpp"

namespace lineforge::files {
namespace {

TEST(NumberForms, TextAndNumberForm) {
  struct Case {
    std::int64_t value;
    const char* text;
  };
  const Case cases[] = {
      {7, " 7"},
      {-12, "-12"},
      {0, " 0"},
      {32767, " 32767"},
      {-32768, "-32768"},
      {std::numeric_limits<std::int32_t>::max(), " 2147483647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
      // The wide counters kept for big files.
      {std::int64_t{3} << 31, " 6442450944"},
      {4'000'000'000LL, " 4000000000"},
      {std::numeric_limits<std::int64_t>::max(), " 9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(c.value), c.text);
    EXPECT_EQ(NumberForm(c.value), std::string(c.text) + " ");
  }
}

TEST(NumberForms, TypedValueOverflowsAbove32767) {
  EXPECT_EQ(TypedValue(""), 0);
  EXPECT_EQ(TypedValue("123"), 123);
  // Leading zeros do not count against the limit; the value decides, not the number of digits.
  EXPECT_EQ(TypedValue("0032767"), 32767);
  // The last entry has 30 digits, too many even for 64 bits, so the limit must be noticed while
  // converting.
  for (const char* tooBig : {"32768", "99999", "123456789012345678901234567890"}) {
    try {
      TypedValue(tooBig);
      // Reached only when no error was raised.
      ADD_FAILURE() << tooBig;
    } catch (const TrappedError& e) {
      EXPECT_EQ(e.number, 6) << tooBig;
    }
  }
}

TEST(NumberForms, TypedLongValueOverflowsAbove2147483647) {
  EXPECT_EQ(TypedLongValue(""), 0);
  EXPECT_EQ(TypedLongValue("32768"), 32768);
  EXPECT_EQ(TypedLongValue("2147483647"), 2147483647);
  for (const char* tooBig : {"2147483648", "99999999999999999999"}) {
    try {
      TypedLongValue(tooBig);
      ADD_FAILURE() << tooBig;
    } catch (const TrappedError& e) {
      EXPECT_EQ(e.number, 6) << tooBig;
    }
  }
}

}  // namespace
}  // namespace lineforge::files
