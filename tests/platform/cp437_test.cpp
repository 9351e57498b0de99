#include "platform/cp437.hpp"

#include <gtest/gtest.h>

namespace lineforge::platform {
namespace {

TEST(Cp437, LiteralGivesCodePageBytes) {
  EXPECT_EQ("╔═╗"_cp437, "\xC9\xCD\xBB");
  EXPECT_EQ("▒"_cp437, "\xB1");
  EXPECT_EQ("Ä¿ß"_cp437, "\x8E\xA8\xE1");
  EXPECT_EQ("a\r\nb"_cp437, "a\r\nb");
  EXPECT_EQ("☺⌂"_cp437, "\x01\x7F");
  EXPECT_EQ(""_cp437, "");
}

TEST(Cp437, EveryCodeRoundTripsThroughUnicode) {
  for (int code = 1; code < 256; ++code) {
    const auto back = Cp437FromUnicode(kCp437Glyphs[static_cast<std::size_t>(code)]);
    ASSERT_TRUE(back.has_value()) << code;
    // Code 32 and the glyph of 0 are both the blank; every other glyph is unique.
    EXPECT_EQ(*back, code) << code;
  }
}

TEST(Cp437, Utf8BothWays) {
  struct Case {
    std::string_view utf8;
    std::string_view cp437;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"Grüße", "Gr\x81\xE1" "e"},
      {"│┤█", "\xB3\xB4\xDB"},
      {"\xC2\xA0", "\xFF"},  // no-break space is code 255
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437FromUtf8(c.utf8), c.cp437) << c.utf8;
    EXPECT_EQ(Utf8FromCp437(c.cp437), c.utf8) << c.utf8;
  }
  // A character the code page lacks becomes the replacement mark.
  EXPECT_EQ(Cp437FromUtf8("a€b"), "a?b");
  // Malformed UTF-8 does not run past the end.
  EXPECT_EQ(Cp437FromUtf8("\xE2\x94"), "??");
}

TEST(Cp437, GlyphsOfControlCodesAreTheirPictures) {
  std::string out;
  AppendGlyphUtf8(out, 1);
  AppendGlyphUtf8(out, 26);
  AppendGlyphUtf8(out, 127);
  AppendGlyphUtf8(out, 0);
  EXPECT_EQ(out, "☺→⌂ ");
}

}  // namespace
}  // namespace lineforge::platform
