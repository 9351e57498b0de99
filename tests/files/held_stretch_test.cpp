#include "files/held_stretch.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.hpp"
#include "support/trapped_error.hpp"

namespace lineforge::files {
namespace {

using namespace std::string_literals;

// A file of "ab", code 0, "cdefg", read as one chunk: the two pieces of a
// line that the code 0 parts.
struct Chunked {
  testing::TempDir dir;
  std::optional<ByteReader> file;
  std::string chunk = std::string(8, '\0');

  Chunked() {
    dir.Write("IN.TXT", "ab\0cdefg"s);
    file.emplace("IN.TXT");
    file->Read(chunk.data(), chunk.size());
  }
  void HoldBoth(HeldStretch& held) const {
    held.Chunk(chunk, 0);
    held.Hold(std::string_view(chunk).substr(0, 2));
    held.Hold(std::string_view(chunk).substr(3));
  }
};

std::string Released(HeldStretch& held) {
  std::string text;
  held.Release([&](std::string_view piece) { text += piece; });
  EXPECT_TRUE(held.Empty());
  return text;
}

TEST(HeldStretch, GivesBackWhatItHeldInMemoryOrReadAgain) {
  for (const std::size_t limit : {100, 4, 0}) {
    Chunked c;
    HeldStretch held(*c.file, limit);
    EXPECT_TRUE(held.Empty());
    c.HoldBoth(held);
    EXPECT_FALSE(held.Empty());
    held.ChunkDone();  // the chunk may be read over now
    c.chunk.assign(8, 'x');
    EXPECT_EQ(Released(held), "abcdefg") << "limit " << limit;
  }
}

TEST(HeldStretch, DropsWhatItHeld) {
  Chunked c;
  HeldStretch held(*c.file, 0);
  c.HoldBoth(held);
  held.ChunkDone();
  held.Drop();
  EXPECT_TRUE(held.Empty());
  EXPECT_EQ(Released(held), "");
}

// A file that has become shorter since it gave the stretch cannot give it
// again: that is the error of a file changed while it is read (75), not a
// shorter line.
TEST(HeldStretch, AFileCutShortSinceIsAChangedFile) {
  Chunked c;
  HeldStretch held(*c.file, 0);
  c.HoldBoth(held);
  held.ChunkDone();
  std::filesystem::resize_file(c.dir.path() / "IN.TXT", 5);
  EXPECT_EQ(testing::ErrorOf([&] { Released(held); }), error::kPathFileAccess);
}

}  // namespace
}  // namespace lineforge::files
