/*
 * Checks how a sorted word list becomes count records of a fixed size, and how those records
 * become a file listing and a printed one. The counting tests that look at records go through
 * Counted, which writes the list, runs CountWordList over it and decodes the result into short
 * texts; PlainCount reaches the same texts by a second route, the text reader and a model. The
 * file names have no path, so a TempDir must be alive as the current directory during each run.
 * The listing tests make their records by hand and so do not depend on the counting.
 */
#include "words/word_counting.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "files/text.hpp"
#include "platform/cp437.hpp"
#include "support/core_runs.hpp"
#include "support/word_list_model.hpp"
#include "support/temp_dir.hpp"
#include "support/trapped_error.hpp"

namespace lineforge::words {
namespace {

using namespace std::string_literals;

// Thirty is the width of the word field in a record, and the expected listing lines use the same
// padded form.
std::string Padded(std::string_view word) { return files::PadRight(word, 30); }
const std::string kDoubleRule80 = files::Repeat("═"_cp437, 80);

// ---- Records ----------------------------------------------------------------

TEST(CountRecordTest, ThirtyFourBytesWithALittleEndianCount) {
  // The s suffix keeps the zero bytes: a plain literal would end at the first one and lose the
  // upper bytes of the count. 40000 is 0x9C40, so the low byte 0x40 comes first, then 0x9C. The
  // 35-character word shows that a word too long for its field is cut to 30 characters, which
  // keeps the record size fixed.
  EXPECT_EQ(EncodeCountRecord(12, "HOUSE"), "\x0C\0\0\0"s + Padded("HOUSE"));
  EXPECT_EQ(EncodeCountRecord(40000, "A"), "\x40\x9C\0\0"s + Padded("A"));
  EXPECT_EQ(EncodeCountRecord(0x01020304, std::string(35, 'x')), "\x04\x03\x02\x01"s + std::string(30, 'x'));
  EXPECT_EQ(EncodeCountRecord(2147483647, "A").substr(0, 4), "\xFF\xFF\xFF\x7F"s);
  // The count is a signed 32-bit number. 2147483647 still fits, as FF FF FF 7F, and one more
  // raises error 6 instead of wrapping to a negative count.
  EXPECT_EQ(testing::ErrorOf([] { EncodeCountRecord(2147483648LL, "A"); }), 6);

  // The round trip takes a byte above 127 in the word and a count whose second byte is above 127,
  // so a sign extension in decoding would show up here.
  const CountRecord record = DecodeCountRecord(EncodeCountRecord(40000, "M\x81LLER"));
  EXPECT_EQ(record.occurrences, 40000);
  EXPECT_EQ(record.word, Padded("M\x81LLER"));
}

// ---- Counting ---------------------------------------------------------------

// The count file's records for a sorted word list, as (count word) texts.
std::vector<std::string> Counted(const testing::TempDir& dir, const std::string& sortedList, bool addLineNumbers,
                                 std::int32_t* distinct = nullptr,
                                 std::size_t bufferSize = files::kDefaultBufferSize) {
  dir.Write("WORDLIST.ASC", sortedList);
  // The empty braces pass no progress callback. The returned number is that of the records
  // written, which is the number of distinct words when equal lines stand together.
  const std::int32_t records = CountWordList("WORDLIST.ASC", "LINFORG.TMP", addLineNumbers, {}, bufferSize);
  if (distinct != nullptr) *distinct = records;
  const std::string bytes = dir.Read("LINFORG.TMP");
  // Bytes left from an earlier, longer count file would make this fail. It is an EXPECT because
  // ASSERT cannot be used in a function that returns a value; the loop below therefore has to
  // guard itself against a partial record at the end.
  EXPECT_EQ(bytes.size(), static_cast<std::size_t>(records) * kCountRecordSize);
  std::vector<std::string> out;
  for (std::size_t at = 0; at + kCountRecordSize <= bytes.size(); at += kCountRecordSize) {
    const CountRecord record = DecodeCountRecord(std::string_view(bytes).substr(at, kCountRecordSize));
    out.push_back(std::to_string(record.occurrences) + " " + std::string(files::TrimBlanks(record.word)));
  }
  return out;
}

TEST(CountWordListTest, RunsOfEqualLinesBecomeRecords) {
  // A numbered line is the word padded to 30 characters and then its line number. With
  // addLineNumbers set, the first 30 characters decide whether lines are equal, so 0001 and 0007
  // join into one record. The long pair shows both sides: ONE and TWO differ behind character 30,
  // so they count apart without numbers and together with them, though both records hold the same
  // 30 letters.
  const std::string numberedA1 = Padded("APPLE") + " : Line # 0001\r\n";
  const std::string numberedA7 = Padded("APPLE") + " : Line # 0007\r\n";
  const std::string long1 = std::string(30, 'L') + "ONE\r\n";
  const std::string long2 = std::string(30, 'L') + "TWO\r\n";
  const struct {
    const char* what;
    std::string sorted;
    bool addLineNumbers;
    std::vector<std::string> records;
  } cases[] = {
      {"one word once", "HOUSE\r\n", false, {"1 HOUSE"}},
      {"runs", "A\r\nA\r\nB\r\nC\r\nC\r\nC\r\n", false, {"2 A", "1 B", "3 C"}},
      {"line numbers are cut off", numberedA1 + numberedA7, true, {"2 APPLE"}},
      {"long words apart without numbers", long1 + long2, false,
       {"1 " + std::string(30, 'L'), "1 " + std::string(30, 'L')}},
      {"and one record with them", long1 + long2, true, {"2 " + std::string(30, 'L')}},
      {"an empty word list", "", false, {}},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    // The directory is shared by all buffer sizes of a case, so each run must replace the count
    // file of the one before. The small buffers make lines cross a buffer's edge.
    for (const std::size_t bufferSize : testing::kBufferSizes) {
      EXPECT_EQ(Counted(dir, c.sorted, c.addLineNumbers, nullptr, bufferSize), c.records)
          << c.what << ", buffer " << bufferSize;
    }
  }
}

// The plain count of the list's lines as the text reader reads them.
std::vector<std::string> PlainCount(const testing::TempDir& dir, const std::string& sortedList, bool addLineNumbers) {
  // A file name of its own keeps this apart from the WORDLIST.ASC that Counted writes in the same
  // directory.
  dir.Write("PLAIN.ASC", sortedList);
  files::TextReader in("PLAIN.ASC");
  std::vector<std::string> lines;
  while (!in.AtEnd()) lines.push_back(in.ReadLine());
  std::vector<std::string> out;
  for (const testing::CountedWord& counted : testing::ModelCounts(lines, addLineNumbers)) {
    out.push_back(std::to_string(counted.occurrences) + " " + std::string(files::TrimBlanks(counted.word)));
  }
  return out;
}

// Lines longer than every buffer, equal ones and ones that differ only far
// in, lone LFs, CRs after them, code 0 bytes and code 26: at every buffer
// size, the records of the plain count.
TEST(CountWordListTest, AgreesWithAPlainCountAtEveryBufferSize) {
  // The fixed seed gives the same texts on each run, so the round named in a failure message can
  // be repeated.
  std::mt19937 random(29);
  testing::TempDir dir;
  for (int round = 0; round < 120; ++round) {
    std::vector<std::string> lines;
    // The stem of up to 89 characters is shared by the round's lines, so a difference may come
    // late, behind the first buffer or behind the 30 characters a record holds. The common tail
    // length makes lines of equal length likely.
    const std::string stem = testing::RandomText(random, "ab", random() % 90);
    const std::size_t tail = random() % 40;
    for (int i = 0; i < 6; ++i) {
      std::string line = random() % 4 != 0 ? stem : "";
      // Seven of the eleven characters are b, which lets separate lines come out equal now and
      // then. The s suffix is needed to keep the zero byte in the set.
      line += testing::RandomText(random, "abbbbbbb\n\r\0"s, random() % 2 == 0 ? tail : random() % 40);
      // In every tenth round the fourth line ends in code 26, where the text reader ends the text.
      // Both counts must leave out what follows it.
      if (round % 10 == 0 && i == 3) line += '\x1a';
      // One to three copies side by side give the runs to be counted; the list as a whole is not
      // sorted.
      const auto copies = 1 + random() % 3;
      for (unsigned k = 0; k < copies; ++k) lines.push_back(line);
    }
    std::string list;
    // About one line in eight ends in a lone CR. When the next line happens to start with an LF,
    // the two meet as a CR LF.
    for (const std::string& line : lines) list += line + (random() % 8 == 0 ? "\r" : "\r\n");
    const bool numbered = random() % 3 == 0;
    const auto expected = PlainCount(dir, list, numbered);
    for (const std::size_t bufferSize : testing::kBufferSizes) {
      ASSERT_EQ(Counted(dir, list, numbered, nullptr, bufferSize), expected)
          << "round " << round << ", buffer " << bufferSize;
    }
  }
}

TEST(CountWordListTest, CountsBeyond16BitsAndRecordsOfAnEarlierRunDoNotStay) {
  testing::TempDir dir;
  // Records of an abandoned run with more distinct words.
  dir.Write("LINFORG.TMP", std::string(10 * kCountRecordSize, 'x'));
  std::string sorted;
  // 40000 is above 32767, the largest signed 16-bit number, so a count kept in 16 signed bits
  // would turn negative.
  for (int i = 0; i < 40000; ++i) sorted += "THE\r\n";
  std::int32_t distinct = 0;
  EXPECT_EQ(Counted(dir, sorted, false, &distinct), std::vector<std::string>{"40000 THE"});
  EXPECT_EQ(distinct, 1);
}

TEST(CountWordListTest, ProgressHearsEveryLine) {
  testing::TempDir dir;
  dir.Write("WORDLIST.ASC", "A\r\nA\r\nB\r\n");
  std::vector<std::int64_t> heard;
  // The callback gets the running line number, not the number of records: the repeated A is heard
  // as well, giving three calls for two distinct words.
  CountWordList("WORDLIST.ASC", "LINFORG.TMP", false, [&](std::int64_t line) { heard.push_back(line); });
  EXPECT_EQ(heard, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST(CountingBarTest, FiftyBlocksAtTheMost) {
  // The lines after which a block is drawn.
  const auto blockLines = [](std::int64_t wordCount) {
    // Each call needs a new bar, since the bar keeps its block count and next threshold between
    // calls of Advance, which gets the lines in rising order.
    CountingBar bar(wordCount);
    std::vector<std::int64_t> lines;
    for (std::int64_t line = 1; line <= wordCount; ++line) {
      if (bar.Advance(line)) lines.push_back(line);
    }
    EXPECT_LE(bar.BlocksDrawn(), CountingBar::kBlocks);
    return lines;
  };
  // Below 50 words the step is negative: a block for every line from the third.
  EXPECT_EQ(blockLines(5), (std::vector<std::int64_t>{3, 4, 5}));
  EXPECT_EQ(blockLines(49).size(), 47U);
  const auto many = blockLines(5000);  // a step of 99
  ASSERT_EQ(many.size(), 50U);
  EXPECT_EQ(many[0], 3);
  EXPECT_EQ(many[1], 102);
  EXPECT_EQ(many[49], 3 + 49 * 99);
  EXPECT_EQ(blockLines(120).size(), 50U);  // a step of 1
  // Step and threshold beyond 16 bits.
  const auto millions = blockLines(5000000);
  ASSERT_EQ(millions.size(), 50U);
  EXPECT_EQ(millions[1], 3 + 99999);
  EXPECT_EQ(millions[49], 3 + 49 * 99999);
}

// ---- Listings ---------------------------------------------------------------

TEST(ListingLinesTest, FileAndPrinterLines) {
  // The word number is set to the left in a column of eight. Nine digits are not cut but push the
  // rest one place on, so in the printed line the number touches the word.
  const CountRecord house{12, Padded("HOUSE")};
  EXPECT_EQ(ListingFileLine(3, house), Padded("HOUSE") + " # 3        : Number of equal words = 12");
  EXPECT_EQ(PrintedListingLine(3, house), "    3       " + Padded("HOUSE") + "  (12)");
  const CountRecord many{40000, Padded("A")};
  EXPECT_EQ(ListingFileLine(123456789, many), Padded("A") + " # 123456789 : Number of equal words = 40000");
  EXPECT_EQ(PrintedListingLine(123456789, many), "    123456789" + Padded("A") + "  (40000)");
}

TEST(ListingLinesTest, Headers) {
  WordListOptions plain;
  EXPECT_EQ(ListingFileHeader("NOTES.TXT", plain),
            (std::vector<std::string>{"                SORTED WORD LIST Found in File <NOTES.TXT>",
                                      "          UPPERCASE were NOT distinguished from lowercase characters.",
                                      kDoubleRule80}));
  EXPECT_EQ(PrintedListingHeader("NOTES.TXT", plain),
            (std::vector<std::string>{"     SORTED WORD LIST of File >NOTES.TXT<",
                                      "      No matching of UPPER/lowercase characters ",
                                      "         (Number of Equal Words in Brackets)",
                                      "    Word #  ************ WORD *********** (Number)"}));

  // Each option switched on adds its line in a fixed place between the title and the closing
  // lines. The marker is shown as its code, 35, not as the character.
  WordListOptions all;
  all.minimumLength = 3;
  all.minimumDigit = '3';
  all.selectionActive = true;
  all.selection = "AB";
  all.distinguishCase = 1;
  all.useNegativeList = true;
  all.negativeListName = "STOP.LST";
  all.exclusionMarker = 35;
  EXPECT_EQ(ListingFileHeader("NOTES.TXT", all),
            (std::vector<std::string>{"                SORTED WORD LIST Found in File <NOTES.TXT>",
                                      "                All the words with at least 3 characters",
                                      "                which start with the character string <AB> ",
                                      "          UPPERCASE were DISTINGUISHED from lowercase characters.",
                                      "  Words in LIST <STOP.LST> habe been EXCLUDED.",
                                      "  Characters between two ASCII-CODES > 35 < are NOT included.", kDoubleRule80}));
  // The same options are used again with this one change, which turns "start with" into "contain"
  // in the selection line.
  all.selectionAnywhere = true;
  EXPECT_EQ(PrintedListingHeader("NOTES.TXT", all),
            (std::vector<std::string>{"     SORTED WORD LIST of File >NOTES.TXT<",
                                      "     All the words with at least 3 characters",
                                      "     which contain the character string <AB>",
                                      "       Matching UPPERCASE/lowercase characters",
                                      "  Words in LIST <STOP.LST> habe been EXCLUDED.",
                                      "  Characters between two ASCII-CODES > 35 < are NOT included.",
                                      "         (Number of Equal Words in Brackets)",
                                      "    Word #  ************ WORD *********** (Number)"}));
}

TEST(WriteListingsTest, FileAndPrinterFromTheCountFile) {
  testing::TempDir dir;
  dir.Write("LINFORG.TMP", EncodeCountRecord(2, "CAT") + EncodeCountRecord(40000, "THE"));
  files::RecordFile counts("LINFORG.TMP", kCountRecordSize);
  std::vector<std::string> printed;
  std::vector<std::int32_t> heard;
  {
    files::TextWriter file("LIST.TXT");
    // One pass over the records serves both outputs. The printer callback gets a view, so the test
    // stores a string of its own for each line.
    WriteListings(counts, "NOTES.TXT", WordListOptions{},
                  {.file = &file,
                   .printLine = [&](std::string_view line) { printed.emplace_back(line); },
                   .progress = [&](std::int32_t number, const CountRecord&) { heard.push_back(number); }});
    file.Close();
  }
  const std::string header = "                SORTED WORD LIST Found in File <NOTES.TXT>\r\n"
                             "          UPPERCASE were NOT distinguished from lowercase characters.\r\n" +
                             kDoubleRule80 + "\r\n";
  EXPECT_EQ(dir.Read("LIST.TXT"), header + Padded("CAT") + " # 1        : Number of equal words = 2\r\n" +
                                      Padded("THE") + " # 2        : Number of equal words = 40000\r\n" +
                                      kDoubleRule80 + "\r\n");
  // Four header lines, two records and the closing rule make seven. The check must stop the test
  // on failure, because the lines below index up to 6.
  ASSERT_EQ(printed.size(), 7U);
  EXPECT_EQ(printed[4], "    1       " + Padded("CAT") + "  (2)");
  EXPECT_EQ(printed[5], "    2       " + Padded("THE") + "  (40000)");
  EXPECT_EQ(printed[6], files::Repeat("═"_cp437, 52));
  EXPECT_EQ(heard, (std::vector<std::int32_t>{1, 2}));
}

}  // namespace
}  // namespace lineforge::words
