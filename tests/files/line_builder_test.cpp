#include "files/line_builder.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace lineforge::files {
namespace {

// Pieces of every length up to past two blocks, from anywhere in a source,
// into a builder that starts small and must grow: the result is the plain
// concatenation, and Clear starts over.
TEST(LineBuilder, GivesThePiecesInOrderWhateverTheirLengthAndRoom) {
  std::mt19937 random(1222);
  std::string text(200, ' ');
  for (char& c : text) c = static_cast<char>('a' + random() % 26);
  const PaddedText source(text);
  LineBuilder builder;
  for (int round = 0; round < 200; ++round) {
    builder.Clear(round % 3 == 0 ? 0 : 40);
    std::string expected;
    for (int piece = 0; piece < 12; ++piece) {
      const std::size_t count = random() % (2 * LineBuilder::kBlock + 6);
      const std::size_t from = random() % (text.size() - count + 1);
      builder.AppendFrom(source.View(), from, count);
      expected.append(text, from, count);
    }
    const PaddedText padded("XYZ");
    builder.Append(padded.View());
    builder.Append("!");
    expected += "XYZ!";
    ASSERT_EQ(builder.View().text(), expected) << "round " << round;
  }
}

}  // namespace
}  // namespace lineforge::files
