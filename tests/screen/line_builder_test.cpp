#include "screen/line_builder.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace lineforge::screen {
namespace {

// Pieces of every length up to past two blocks, from sources with and
// without a block's room after the piece, into a builder that starts small
// and must grow: the result is the plain concatenation, and Clear starts
// over.
TEST(LineBuilder, GivesThePiecesInOrderWhateverTheirLengthAndRoom) {
  std::mt19937 random(1222);
  std::string source(200, ' ');
  for (char& c : source) c = static_cast<char>('a' + random() % 26);
  LineBuilder builder;
  for (int round = 0; round < 200; ++round) {
    builder.Clear(round % 3 == 0 ? 0 : 40);
    std::string expected;
    for (int piece = 0; piece < 12; ++piece) {
      const std::size_t count = random() % (2 * LineBuilder::kBlock + 6);
      const std::size_t from = random() % (source.size() - count + 1);
      builder.AppendFrom(source, from, count);
      expected.append(source, from, count);
    }
    const PaddedText padded("XYZ");
    builder.AppendFrom(padded.Padded(), 0, padded.size());
    builder.Append("!");
    expected += "XYZ!";
    ASSERT_EQ(builder.View(), expected) << "round " << round;
  }
}

}  // namespace
}  // namespace lineforge::screen
