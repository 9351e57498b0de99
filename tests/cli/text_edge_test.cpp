/*
 * Checks the conversion between UTF-8 and code page 437 and the change of CR LF to LF, with the
 * text cut in two at every possible place. Decoder and filters carry an unfinished character or a
 * CR from one piece to the next, so the pieces must go in order through one object, with Finish
 * last. A table built here from the code page's glyphs is the reference for both directions.
 * Faulty input is checked for the line, column and character it reports.
 */
#include "cli/text_edge.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.hpp"

namespace lineforge::cli {
namespace {

// Code page 437 text and its UTF-8 form: every code, controls as themselves.
std::string EveryCode() {
  std::string text;
  for (int code = 1; code < 256; ++code) text += static_cast<char>(code);
  return text;
}

std::string Utf8Of(std::string_view cp437) {
  std::string utf8;
  for (const char c : cp437) {
    // Where char is signed, \x84 would be negative, count as below 0x80 and be copied as it is. As
    // unsigned it goes through the glyph table and gives C3 A4.
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x80) {
      utf8 += c;
    } else {
      platform::AppendUtf8(utf8, platform::kCp437Glyphs[code]);
    }
  }
  return utf8;
}

std::string Filtered(files::ByteFilter& filter, const std::vector<std::string_view>& pieces) {
  std::string out;
  for (const std::string_view piece : pieces) filter.Filter(piece, out);
  filter.Finish(out);
  return out;
}

TEST(Utf8Decoder, EveryCodeRoundTripsWhereverThePiecesEnd) {
  const std::string cp437 = EveryCode();
  const std::string utf8 = Utf8Of(cp437);
  for (std::size_t split = 0; split <= utf8.size(); ++split) {
    Utf8Decoder decoder;
    std::string decoded;
    ASSERT_TRUE(decoder.Decode(std::string_view(utf8).substr(0, split), decoded)) << split;
    ASSERT_TRUE(decoder.Decode(std::string_view(utf8).substr(split), decoded)) << split;
    ASSERT_TRUE(decoder.Finish()) << split;
    ASSERT_EQ(decoded, cp437) << split;
  }
  // One encoder serves all the splits, so it also has to start afresh after each Finish.
  const auto encoder = CopyFilter(true, false);
  for (std::size_t split = 0; split <= cp437.size(); ++split) {
    const std::string_view text = cp437;
    ASSERT_EQ(Filtered(*encoder, {text.substr(0, split), text.substr(split)}), utf8) << split;
  }
}

TEST(Utf8Decoder, FaultsNameLineAndColumn) {
  struct Case {
    const char* what;
    std::string_view text;
    // Line and column count from 1 and give the start of the faulty character. The character is
    // set when the UTF-8 is valid but the code page lacks it, and empty when the bytes are
    // malformed.
    Utf8Fault expected;
  };
  const std::vector<Case> cases = {
      {"a character code page 437 lacks", "ab\ncd\xE2\x98\xBA" "e", {2, 3, U'\u263A'}},
      {"a picture of a control code is no control code", "\xE2\x99\xA5", {1, 1, U'\u2665'}},
      {"the Greek beta is not the sharp s", "x\xCE\xB2", {1, 2, U'\u03B2'}},
      {"a character above the plane", "\xF0\x9F\x98\x80", {1, 1, U'\U0001F600'}},
      {"a lead byte without its continuation", "\xC3(", {1, 1, std::nullopt}},
      {"a continuation byte alone", "a\n\n\x80", {3, 1, std::nullopt}},
      {"an overlong form", "\xC0\x80", {1, 1, std::nullopt}},
      {"an overlong form of three bytes", "\xE0\x80\xAF", {1, 1, std::nullopt}},
      {"a surrogate", "\xED\xA0\x80", {1, 1, std::nullopt}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {1, 1, std::nullopt}},
      {"no UTF-8 lead byte", "ok\xFF", {1, 3, std::nullopt}},
      {"the text ends inside a character", "\xC3\xA4\xC3", {1, 2, std::nullopt}},
      {"columns count characters, not bytes", "\xC3\xA4\xC3\xB6\xE2\x98\xBA", {1, 3, U'\u263A'}},
  };
  for (const Case& c : cases) {
    Utf8Fault fault;
    EXPECT_FALSE(Cp437FromUtf8Text(c.text, &fault)) << c.what;
    EXPECT_EQ(fault.line, c.expected.line) << c.what;
    EXPECT_EQ(fault.column, c.expected.column) << c.what;
    EXPECT_EQ(fault.character, c.expected.character) << c.what;
  }
  EXPECT_EQ(Describe({2, 3, U'\u263A'}), "U+263A at line 2, column 3 is not in code page 437");
  EXPECT_EQ(Describe({4, 1, std::nullopt}), "not UTF-8 at line 4, column 1");
}

TEST(CopyFilter, LineEndsBecomeLfWhereverThePiecesEnd) {
  // A CR without its LF, and one at the very end, stay.
  const std::string_view text = "a\r\nb\r\r\nc\n\r";
  // The text is gone through once: CR CR LF becomes CR LF, and that new pair is not shortened
  // again.
  const std::string expected = "a\nb\r\nc\n\r";
  for (std::size_t split = 0; split <= text.size(); ++split) {
    const auto filter = CopyFilter(false, true);
    EXPECT_EQ(Filtered(*filter, {text.substr(0, split), text.substr(split)}), expected) << split;
  }
  const auto both = CopyFilter(true, true);
  EXPECT_EQ(Filtered(*both, {"\x84\r", "\n\x1A"}), "\xC3\xA4\n\x1A");
  // With nothing to convert there is no filter at all, so a caller has to expect null.
  EXPECT_EQ(CopyFilter(false, false), nullptr);
}

}  // namespace
}  // namespace lineforge::cli
