#include "files/number_forms.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "platform/errors.hpp"

namespace lineforge::files {
namespace {

TEST(NumberForms, TextAndNumberForm) {
  struct Case {
    std::int32_t value;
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
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(c.value), c.text);
    EXPECT_EQ(NumberForm(c.value), std::string(c.text) + " ");
  }
}

TEST(NumberForms, TypedValuesOverflowAboveTheirWidth) {
  EXPECT_EQ(TypedValue(""), 0);
  EXPECT_EQ(TypedValue("123"), 123);
  EXPECT_EQ(TypedValue("0032767"), 32767);
  EXPECT_EQ(TypedValue32(""), 0);
  EXPECT_EQ(TypedValue32("40000"), 40000);
  EXPECT_EQ(TypedValue32("002147483647"), 2147483647);
  const auto expectOverflow = [](auto convert, const char* tooBig) {
    try {
      convert(tooBig);
      ADD_FAILURE() << tooBig;
    } catch (const TrappedError& e) {
      EXPECT_EQ(e.number, 6) << tooBig;
    }
  };
  for (const char* tooBig : {"32768", "99999", "123456789012345678901234567890"}) {
    expectOverflow([](const char* digits) { return TypedValue(digits); }, tooBig);
  }
  for (const char* tooBig : {"2147483648", "99999999999", "123456789012345678901234567890"}) {
    expectOverflow([](const char* digits) { return TypedValue32(digits); }, tooBig);
  }
}

}  // namespace
}  // namespace lineforge::files
