/*
 * Writes files through ByteWriter, reads them through ByteReader and compares the bytes, mostly
 * with several buffer sizes, because the buffer must not show in the result. Bytes go in and out
 * singly and in blocks, so the two ways have to share one position in the file. Failures arrive as
 * thrown errors, whose codes ErrorOf hands back for comparison. The later tests change, limit or
 * rewind the file in mid-use and check what is then on disk.
 */
#include "files/byte_files.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/errors.hpp"
#include "support/core_runs.hpp"
#include "support/file_size_limit.hpp"
#include "support/temp_dir.hpp"
#include "support/trapped_error.hpp"

namespace lineforge::files {
namespace {


using testing::ErrorOf;

// Every byte value several times over, code 0, 13 and 26 included.
std::string AllByteValues(std::size_t rounds) {
  std::string bytes;
  for (std::size_t round = 0; round < rounds; ++round) {
    // The counter is an int because an eight-bit one would wrap at 255 and never end the loop.
    // Byte i of the result is i mod 256, so 40 rounds give 10240 bytes.
    for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  }
  return bytes;
}

TEST(ByteFiles, EveryByteRoundTripsWhereverTheBufferEnds) {
  const std::string bytes = AllByteValues(40);
  testing::TempDir dir;
  testing::ForEachCoreRun([&](std::size_t size) {
    SCOPED_TRACE("buffer " + std::to_string(size));
    ByteWriter writer("out.bin", ByteWriter::Mode::kWrite, size);
    for (std::size_t i = 0; i < 300; ++i) writer.Put(static_cast<std::uint8_t>(bytes[i]));
    // With the 300 bytes before it, this block ends at 5300; the two-byte block then ends at 5302,
    // where the single bytes take over again.
    writer.Write(std::string_view(bytes).substr(300, 5000));  // larger than the small buffers
    writer.Write(std::string_view(bytes).substr(5300, 2));
    for (std::size_t i = 5302; i < bytes.size(); ++i) writer.Put(static_cast<std::uint8_t>(bytes[i]));
    writer.Close();
    ASSERT_TRUE(dir.Read("out.bin") == bytes);

    ByteReader reader("out.bin", size);
    EXPECT_EQ(reader.Size(), bytes.size());
    std::string back;
    // The loop below tests the length first, so no 1001st byte is taken from the reader and lost
    // before the block read.
    std::uint8_t byte = 0;
    while (back.size() < 1000 && reader.Next(byte)) back += static_cast<char>(byte);
    std::string chunk(6000, '\0');  // larger than the small buffers
    // Cuts off the zero filler beyond what Read delivered. A full block brings the total to 7000
    // of 10240 bytes, and single reads fetch the rest.
    chunk.resize(reader.Read(chunk.data(), chunk.size()));
    back += chunk;
    while (reader.Next(byte)) back += static_cast<char>(byte);
    EXPECT_TRUE(back == bytes);
    EXPECT_FALSE(reader.Next(byte));
    EXPECT_EQ(reader.Read(chunk.data(), chunk.size()), 0U);
  });
}

TEST(ByteReader, BulkReadIsShortOnlyAtTheEnd) {
  testing::TempDir dir;
  dir.Write("in.bin", "0123456789");
  ByteReader reader("in.bin", 3);
  char out[8] = {};
  // Four bytes are more than the buffer of 3 holds, yet one call must deliver them all. The next
  // call asks for 8 and gets the 6 that remain.
  EXPECT_EQ(reader.Read(out, 4), 4U);
  EXPECT_EQ(std::string(out, 4), "0123");
  EXPECT_EQ(reader.Read(out, 8), 6U);
  EXPECT_EQ(std::string(out, 6), "456789");
  EXPECT_EQ(reader.Read(out, 8), 0U);
}

TEST(ByteReader, RandomAccessLeavesTheSequentialPosition) {
  testing::TempDir dir;
  dir.Write("in.bin", "abcdefghij");
  ByteReader reader("in.bin", 4);
  std::uint8_t byte = 0;
  ASSERT_TRUE(reader.Next(byte));
  ASSERT_TRUE(reader.Next(byte));
  char out[8] = {};
  // Two bytes, a and b, have been taken in sequence. Reading at offsets 6 and 8 must not move that
  // position, so the next byte is still c.
  EXPECT_EQ(reader.ReadAt(6, out, 3), 3U);
  EXPECT_EQ(std::string(out, 3), "ghi");
  EXPECT_EQ(reader.ReadAt(8, out, 8), 2U);  // short at the end
  EXPECT_EQ(std::string(out, 2), "ij");
  ASSERT_TRUE(reader.Next(byte));
  EXPECT_EQ(byte, 'c');
}

TEST(ByteReader, MissingFileIsFileNotFoundAndEmptyFileEndsAtOnce) {
  testing::TempDir dir;
  EXPECT_EQ(ErrorOf([] { ByteReader reader("absent.bin"); }), error::kFileNotFound);
  dir.Write("empty.bin", "");
  ByteReader reader("empty.bin");
  std::uint8_t byte = 0;
  EXPECT_FALSE(reader.Next(byte));
  EXPECT_EQ(reader.Size(), 0U);
}

// A file cut short while it is read is error 75 for every way of reading
// it, whatever the buffer; one that grows is read as far as it was when
// opened, and its size is that of then.
TEST(ByteReader, AFileCutShortWhileItIsReadIsError75) {
  testing::TempDir dir;
  const std::string bytes = AllByteValues(1000);  // bigger than the largest buffer
  const auto path = dir.path() / "IN.BIN";
  for (const std::size_t bufferSize : testing::kBufferSizes) {
    SCOPED_TRACE("buffer " + std::to_string(bufferSize));
    std::string chunk(7000, '\0');
    std::uint8_t byte = 0;
    const std::vector<std::pair<const char*, std::function<void(ByteReader&)>>> ways = {
        {"byte by byte", [&](ByteReader& reader) { while (reader.Next(byte)) {} }},
        {"in chunks", [&](ByteReader& reader) { while (reader.Read(chunk.data(), chunk.size()) != 0) {} }},
        {"at an offset", [&](ByteReader& reader) { reader.ReadAt(bytes.size() - 10, chunk.data(), 10); }},
    };
    for (const auto& [what, readAll] : ways) {
      // The smallest cut removes a single byte: reading 10 bytes at the old size less 10 then
      // finds only 9. That must be an error and not a short count, since the end is the one known
      // at opening.
      for (const std::size_t cut : {std::size_t{0}, bytes.size() / 2, bytes.size() - 1}) {
        dir.Write("IN.BIN", bytes);
        ByteReader reader("IN.BIN", bufferSize);
        ASSERT_TRUE(reader.Next(byte));
        std::filesystem::resize_file(path, cut);
        EXPECT_EQ(ErrorOf([&] { readAll(reader); }), error::kPathFileAccess) << what << ", cut at " << cut;
      }
    }

    dir.Write("IN.BIN", bytes);
    ByteReader reader("IN.BIN", bufferSize);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the reader goes on.
    std::ofstream(path, std::ios::app | std::ios::binary) << "more";
    EXPECT_EQ(reader.Size(), bytes.size());
    std::string back;
    for (std::size_t got; (got = reader.Read(chunk.data(), chunk.size())) != 0;) back.append(chunk, 0, got);
    EXPECT_TRUE(back == bytes);
    // Four more bytes do lie at this offset now, but the reader still ends at the size it found
    // when opened.
    EXPECT_EQ(reader.ReadAt(bytes.size(), chunk.data(), 4), 0U);
  }
}

TEST(ByteWriter, WhatWasPutReachesTheDiskWhenAnErrorUnwinds) {
  testing::TempDir dir;
  EXPECT_EQ(ErrorOf([] {
              // The writer lives inside the lambda, so the throw destroys it without Close; its
              // destructor has to bring the five buffered bytes to disk.
              ByteWriter writer("out.bin");
              writer.Put(26);
              writer.Write("kept");
              throw TrappedError{error::kDiskFull};
            }),
            error::kDiskFull);
  EXPECT_EQ(dir.Read("out.bin"), "\x1A" "kept");
}

TEST(ByteWriter, DiskFullAndUseAfterCloseAreReported) {
  testing::TempDir dir;
  {
    // Declared before the writer, so the limit outlasts it and is lifted only at the end of the
    // block, before the file is read back. Of abc and the x's only five bytes fit, which leaves
    // abcxx.
    const testing::FileSizeLimit diskFull(5);
    ByteWriter full("full.bin", ByteWriter::Mode::kWrite, 4);
    full.Write("abc");
    EXPECT_EQ(ErrorOf([&] {
                for (int i = 0; i < 10; ++i) full.Put('x');
              }),
              error::kDiskFull);
  }
  EXPECT_EQ(dir.Read("full.bin"), "abcxx");

  ByteWriter writer("out.bin");
  writer.Close();
  EXPECT_EQ(ErrorOf([&] { writer.Put('x'); }), error::kBadFileNameOrNumber);
}

// Taken back from the buffer or from the file, with writes before and after
// going through the buffer or straight to the file: the file is what was
// kept, then what followed.
TEST(ByteWriter, WhatIsTakenBackIsGoneAndTheNextWriteFollowsWhatStays) {
  for (const std::size_t bufferSize : testing::kBufferSizes) {
    SCOPED_TRACE("buffer " + std::to_string(bufferSize));
    testing::TempDir dir;
    {
      ByteWriter out("out.bin", ByteWriter::Mode::kWrite, bufferSize);
      out.Write("keep ");
      const std::uint64_t kept = out.Written();
      EXPECT_EQ(kept, 5U);
      out.Write(std::string(100, 'x'));
      // The argument is the length to keep, not the number of bytes to remove: 105 bytes written
      // go back to 5. With "and " the length is 9, y makes it 10, the second call returns to 9,
      // and "this" ends at 13.
      out.TakeBack(kept);
      out.Write("and ");
      const std::uint64_t more = out.Written();
      out.Put('y');
      out.TakeBack(more);
      out.Write("this");
      EXPECT_EQ(out.Written(), 13U);
      out.Close();
    }
    EXPECT_EQ(dir.Read("out.bin"), "keep and this");
  }
  testing::TempDir dir;
  ByteWriter appended("out.bin", ByteWriter::Mode::kAppend);
  appended.Write("abc");
  // Refused in append mode, although three bytes have just been written.
  EXPECT_EQ(ErrorOf([&] { appended.TakeBack(1); }), error::kBadArgument);
  ByteWriter written("new.bin");
  EXPECT_EQ(ErrorOf([&] { written.TakeBack(1); }), error::kBadArgument);  // never written
}

}  // namespace
}  // namespace lineforge::files
