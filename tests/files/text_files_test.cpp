#include "files/text_files.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/errors.hpp"
#include "support/core_runs.hpp"
#include "support/file_size_limit.hpp"
#include "support/temp_dir.hpp"
#include "support/trapped_error.hpp"

namespace lineforge::files {
namespace {

using namespace std::string_literals;  // "\0" inside a literal needs the s suffix

// Buffer sizes that put every buffer boundary somewhere else in the bytes,
// down to one byte at a time, and the size used in earnest.

using testing::ErrorOf;

enum class Read { kIntoString, kAsView };

// Reads to the end by one of the two ways of reading, then checks that both report the end of
// input, whichever was used. The view is copied into the list at once, before the next read.
std::vector<std::string> ReadAllLines(std::string_view name, std::size_t bufferSize, Read how = Read::kIntoString) {
  TextReader reader(name, bufferSize);
  std::vector<std::string> lines;
  std::string line;
  while (!reader.AtEnd()) {
    if (how == Read::kAsView) {
      lines.emplace_back(reader.ReadLineView());
    } else {
      reader.ReadLine(line);
      lines.push_back(line);
    }
  }
  EXPECT_EQ(ErrorOf([&] { reader.ReadLine(line); }), error::kInputPastEnd);
  EXPECT_EQ(ErrorOf([&] { reader.ReadLineView(); }), error::kInputPastEnd);
  return lines;
}

struct LineCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(TextReader, LineRulesHoldWhereverTheBufferEnds) {
  // The hard rows turn on the byte before. In "x\n\r\ry" the first CR follows a lone LF and is
  // text, the second ends the line, which gives "x\n\r" and "y". With a one-byte buffer the
  // earlier byte is already gone, so the reader has to remember it across refills, and a code 0 in
  // between must not make it forget.
  const std::vector<LineCase> cases = {
      {"CR LF, lone LF kept, lone CR, code 26 ends the file", "ab\r\ncd\nef\rgh\x1Aij", {"ab", "cd\nef", "gh"}},
      {"a CR right after a lone LF is part of the line", "x\n\ry\r\n", {"x\n\ry"}},
      {"a CR after a run of LFs is part of the line", "a\n\n\rb\r", {"a\n\n\rb"}},
      {"a second CR after LF CR ends the line", "x\n\r\ry", {"x\n\r", "y"}},
      {"an LF after a line-ending CR LF starts the next line", "a\r\n\nb\r", {"a", "\nb"}},
      {"an LF at the very start is text", "\nab\r\n", {"\nab"}},
      {"last line without a line end", "one\r\ntwo", {"one", "two"}},
      {"a final CR LF gives no extra empty line", "a\r\n", {"a"}},
      {"a line end alone is one empty line", "\r\n", {""}},
      {"empty file", "", {}},
      {"lone CRs", "a\rb\r\rc", {"a", "b", "", "c"}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"code 0 dropped, also between CR and LF", "a\0b\r\0\0\nc\0"s, {"ab", "c"}},
      {"code 0 does not part an LF from its CR", "x\n\0\ry\r"s, {"x\n\ry"}},
      {"only code 0 bytes", "\0\0\0"s, {}},
      {"code 26 first", "\x1A\r\nmore", {}},
      {"code 26 right after a CR", "a\r\x1A\n", {"a"}},
      {"code 26 after a zero after a CR", "a\r\0\x1A"s, {"a"}},
      {"other control and high codes are text",
       "\x01\t\x0b\x0c\x0e\x19\x1b\x1f \x80\x8a\x8d\x9a\xff\r\n",
       {"\x01\t\x0b\x0c\x0e\x19\x1b\x1f \x80\x8a\x8d\x9a\xff"}},
      {"a 1000-character line", std::string(1000, 'q') + "\r\nz", {std::string(1000, 'q'), "z"}},
  };
  testing::TempDir dir;
  for (const LineCase& c : cases) {
    dir.Write("in.txt", c.bytes);
    testing::ForEachCoreRun([&](std::size_t size) {
      SCOPED_TRACE(std::string(c.what) + ", buffer " + std::to_string(size));
      // The same bytes must give the same lines by both ways of reading.
      EXPECT_EQ(ReadAllLines("in.txt", size), c.lines);
      EXPECT_EQ(ReadAllLines("in.txt", size, Read::kAsView), c.lines);
    });
  }
}

// The span search looks at several bytes at once: a stop byte must be found
// at every offset inside such a group, and its neighbours must not stop it.
TEST(TextReader, FindsEachStopByteAtEveryOffset) {
  testing::TempDir dir;
  for (std::size_t offset = 0; offset < 40; ++offset) {
    const std::string lead(offset, 'x');
    // Codes 27 and 25 are the neighbours of 26 and must stay in the text. After them an LF, a code
    // 0, a CR LF, a lone CR and a code 26 each follow a run of x, so raising the offset moves them
    // all through a group. The "z" lies behind the end sign and must not appear.
    dir.Write("in.txt", lead + "\x1b\x19" + "\n" + lead + "\0"s + "y\r\n" + lead + "\r" + lead + "w" + "\x1A" + "z");
    SCOPED_TRACE("offset " + std::to_string(offset));
    const std::vector<std::string> expected = {lead + "\x1b\x19\n" + lead + "y", lead, lead + "w"};
    EXPECT_EQ(ReadAllLines("in.txt", kDefaultBufferSize), expected);
    EXPECT_EQ(ReadAllLines("in.txt", kDefaultBufferSize, Read::kAsView), expected);
  }
}

TEST(TextReader, ReadsALineOfSeveralMegabytesWhole) {
  std::string big;
  for (std::size_t i = 0; big.size() < 3'000'000; ++i) {
    big += "line part " + std::to_string(i);
    // Every thousandth part ends in a lone LF instead of a blank. These are text, so the whole
    // must still be read as one line.
    big += (i % 1000 == 999) ? '\n' : ' ';
  }
  testing::TempDir dir;
  dir.Write("big.txt", big + "\r\nafter\r\n");
  // With 4099 bytes the line is put together from more than 700 buffers.
  for (const std::size_t size : {std::size_t{4099}, kDefaultBufferSize}) {
    SCOPED_TRACE("buffer " + std::to_string(size));
    const std::vector<std::string> lines = ReadAllLines("big.txt", size);
    ASSERT_EQ(lines.size(), 2U);
    // Compared inside EXPECT_TRUE, so that a failure does not print megabytes.
    EXPECT_TRUE(lines[0] == big) << "the long line differs";
    EXPECT_EQ(lines[1], "after");
  }
}

// Memory for a long line is the line, not up to twice the line: the reader
// looks ahead for the line's end and gives the string its room at once.
TEST(TextReader, GivesALongLineItsRoomAtOnce) {
  testing::TempDir dir;
  // An LF then CR inside the line does not end it; the look ahead agrees.
  const std::string line = std::string(1'500'000, 'a') + "\n\r" + std::string(1'500'000, 'b');
  dir.Write("long.txt", line + "\r\nnext\r\n");
  TextReader reader("long.txt", 65536);
  std::string read;
  reader.ReadLine(read);
  EXPECT_TRUE(read == line);
  // Allows a sixteenth on top: for 3,000,002 characters the capacity must stay below 3,187,502. A
  // string grown by doubling could end far above that.
  EXPECT_LT(read.capacity(), line.size() + line.size() / 16);
  EXPECT_EQ(reader.ReadLine(), "next");
}

TEST(TextReader, ReusesTheCallersString) {
  testing::TempDir dir;
  dir.Write("in.txt", "short\r\nlines\r\nonly\r\n");
  TextReader reader("in.txt");
  std::string line;
  // The room is reserved before the address is taken; the same address afterwards shows that
  // neither read replaced the storage.
  line.reserve(200);
  const char* const storage = line.data();
  reader.ReadLine(line);
  reader.ReadLine(line);
  EXPECT_EQ(line, "lines");
  EXPECT_EQ(line.data(), storage);
}

TEST(TextReader, MissingFileIsFileNotFound) {
  testing::TempDir dir;
  EXPECT_EQ(ErrorOf([] { TextReader reader("absent.txt"); }), error::kFileNotFound);
}

TEST(TextReader, ReadingAfterCloseIsBadFileNumber) {
  testing::TempDir dir;
  dir.Write("in.txt", "a\r\nb\r\n");
  TextReader reader("in.txt");
  EXPECT_EQ(reader.ReadLine(), "a");
  // The line "b" is still unread, so the error below comes from the closing and not from the end
  // of the input.
  reader.Close();
  EXPECT_EQ(ErrorOf([&] { reader.ReadLine(); }), error::kBadFileNameOrNumber);
}

// The lines of a file bigger than the largest buffer, numbered.
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// A file cut short while it is read is error 75, wherever the cut falls
// (behind what is buffered or within it, to nothing at all) and whatever
// the buffer; never a quiet early end.
TEST(TextReader, AFileCutShortWhileItIsReadIsError75) {
  testing::TempDir dir;
  const std::string text = NumberedLines(20'000);
  for (const std::size_t bufferSize : testing::kBufferSizes) {
    for (const std::size_t cut : {std::size_t{0}, std::size_t{5}, text.size() / 2, text.size() - 1}) {
      SCOPED_TRACE("buffer " + std::to_string(bufferSize) + ", cut at " + std::to_string(cut));
      dir.Write("IN.TXT", text);
      TextReader reader("IN.TXT", bufferSize);
      ASSERT_EQ(reader.ReadLine(), "line 1");
      std::filesystem::resize_file(dir.path() / "IN.TXT", cut);
      EXPECT_EQ(ErrorOf([&] {
                  while (!reader.AtEnd()) reader.ReadLineView();
                }),
                error::kPathFileAccess);
    }
  }
}

// A file that grows while it is read is read as it was when opened; one
// that was empty then, as the kernel's own files say they are, to its end.
TEST(TextReader, AFileThatGrowsWhileItIsReadEndsWhereItEndedThen) {
  testing::TempDir dir;
  const std::string text = NumberedLines(20'000) + "last, without its line end";
  for (const std::size_t bufferSize : testing::kBufferSizes) {
    SCOPED_TRACE("buffer " + std::to_string(bufferSize));
    dir.Write("IN.TXT", text);
    TextReader reader("IN.TXT", bufferSize);
    std::string lines = reader.ReadLine() + "\r\n";
    std::ofstream(dir.path() / "IN.TXT", std::ios::app) << " and more\r\nadded\r\n";
    while (!reader.AtEnd()) lines += std::string(reader.ReadLineView()) + "\r\n";
    EXPECT_TRUE(lines == text + "\r\n");

    dir.Write("EMPTY.TXT", "");
    TextReader empty("EMPTY.TXT", bufferSize);
    std::ofstream(dir.path() / "EMPTY.TXT", std::ios::app) << "written since\r\n";
    ASSERT_FALSE(empty.AtEnd());
    EXPECT_EQ(empty.ReadLine(), "written since");
  }
}

// A second pass over a file opened again by its name reads the file the
// first pass read, as far as it was then; another file under that name, or
// the same one cut short, is error 75.
TEST(TextReader, ASecondPassReadsTheFileTheFirstPassRead) {
  testing::TempDir dir;
  const auto path = dir.path() / "IN.TXT";
  const std::string text = "one\r\ntwo\r\n";
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    int error;
  };
  const std::vector<Case> cases = {
      {"unchanged", [] {}, 0},
      {"grown", [&] { std::ofstream(path, std::ios::app) << "three\r\n"; }, 0},
      {"cut short", [&] { std::filesystem::resize_file(path, 4); }, error::kPathFileAccess},
      {"replaced by another file", [&] {
         dir.Write("NEW.TXT", text);
         std::filesystem::rename(dir.path() / "NEW.TXT", path);
       }, error::kPathFileAccess},
  };
  for (const auto& c : cases) {
    dir.Write("IN.TXT", text);
    TextReader first("IN.TXT");
    ASSERT_TRUE(first.Opened().has_value());
    const platform::FileSnapshot opened = *first.Opened();
    first.Close();
    c.meanwhile();
    std::vector<std::string> lines;
    EXPECT_EQ(ErrorOf([&] {
                TextReader again("IN.TXT");
                again.RequireSameFile(opened);
                while (!again.AtEnd()) lines.push_back(again.ReadLine());
              }),
              c.error)
        << c.what;
    if (c.error == 0) {
      EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"})) << c.what;
    }
  }
}

// ---- TextWriter ---------------------------------------------------------

TEST(TextWriter, WritesTextAndLineEndsExactlyAndAddsNothingAtClose) {
  const std::string big(100'000, 'w');  // larger than most buffers below: goes around them
  testing::TempDir dir;
  for (const std::size_t size : {std::size_t{1}, std::size_t{3}, std::size_t{64 * 1024}, kDefaultBufferSize}) {
    SCOPED_TRACE("buffer " + std::to_string(size));
    // kWrite empties the file, so each buffer size starts afresh under the same name.
    TextWriter writer("out.txt", TextWriter::Mode::kWrite, size);
    writer.Write("ab");
    writer.WriteLine("cd");
    writer.WriteLine("");
    writer.Write(big);
    writer.Write("\x1A");  // an ordinary byte for the writer
    writer.WriteLine(big);
    writer.Write("e");
    writer.Close();
    // After "e" there must be neither a line end nor an end sign: closing only writes out what is
    // buffered.
    EXPECT_TRUE(dir.Read("out.txt") == "abcd\r\n\r\n" + big + "\x1A" + big + "\r\ne");
  }
}

TEST(TextWriter, WriteModeEmptiesAndAppendModeKeeps) {
  testing::TempDir dir;
  dir.Write("a.txt", "old\r\n");
  dir.Write("w.txt", "old\r\n");
  TextWriter appender("a.txt", TextWriter::Mode::kAppend);
  appender.WriteLine("new");
  appender.Close();
  // Opened without a mode, which must behave as kWrite: the old line is gone.
  TextWriter writer("w.txt");
  writer.WriteLine("new");
  writer.Close();
  EXPECT_EQ(dir.Read("a.txt"), "old\r\nnew\r\n");
  EXPECT_EQ(dir.Read("w.txt"), "new\r\n");
}

TEST(TextWriter, WhatWasWrittenReachesTheDiskWhenAnErrorUnwinds) {
  testing::TempDir dir;
  EXPECT_EQ(ErrorOf([] {
              // Never closed by hand: both the finished line and the open one must be written out
              // by the destructor.
              TextWriter writer("out.txt");
              writer.WriteLine("kept");
              writer.Write("also");
              throw TrappedError{error::kDiskFull};
            }),
            error::kDiskFull);
  EXPECT_EQ(dir.Read("out.txt"), "kept\r\nalso");
}

TEST(TextWriter, DiskFullIsReported) {
  testing::TempDir dir;
  // With a limit of 0 not a single byte can reach the disk.
  const testing::FileSizeLimit full(0);
  TextWriter buffered("out.txt");
  // Succeeds because the text only goes into the buffer; the full disk shows at Close, so an error
  // there must not be ignored.
  buffered.WriteLine("fits in the buffer");
  EXPECT_EQ(ErrorOf([&] { buffered.Close(); }), error::kDiskFull);

  TextWriter direct("direct.txt", TextWriter::Mode::kWrite, 16);
  // 100 bytes do not fit into a buffer of 16, so the error already comes from Write.
  EXPECT_EQ(ErrorOf([&] { direct.Write(std::string(100, 'x')); }), error::kDiskFull);
}

TEST(TextWriter, WritingAfterCloseIsBadFileNumber) {
  testing::TempDir dir;
  TextWriter writer("out.txt");
  writer.Close();
  // A write after Close must fail at once instead of collecting text in a buffer that no file will
  // receive.
  EXPECT_EQ(ErrorOf([&] { writer.WriteLine("late"); }), error::kBadFileNameOrNumber);
}

}  // namespace
}  // namespace lineforge::files
