/*
 * Runs ExtractWords over small files in a temporary directory and compares the word list it
 * writes, and the statistics it returns, with expected ones. A table of short inputs states the
 * rules one by one, and a randomized test then holds the same function against a byte-at-a-time
 * model under mixed options. Both repeat their inputs at several buffer sizes, because words, line
 * ends and markers may fall across the end of a buffer and must give the same result there.
 * Extract carries most passes; the tests that watch the progress callback or break a pass off open
 * the reader and writer themselves.
 */
#include "words/word_extraction.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "files/number_forms.hpp"
#include "files/text.hpp"
#include "support/core_runs.hpp"
#include "support/word_list_model.hpp"
#include "support/temp_dir.hpp"
#include "support/trapped_error.hpp"

namespace lineforge::words {
namespace {

using namespace std::string_literals;

// A text file, words of one character or more, listed in upper case.
WordListOptions TextFile() { return WordListOptions{}; }

// The word column of a numbered line is 30 characters wide, and expected lines are built to the
// same width. A word cut to 30 characters fills the column and gets no blanks.
std::string Padded(std::string_view word) { return files::PadRight(word, 30); }

// The word list of `input`, and its statistics, at one buffer size.
struct Extraction {
  // The whole output as written, with the CR LF that ends each line.
  std::string wordList;
  WordStatistics statistics;
};

// CopyThrough opens the reader and writer and returns the written text. The same buffer size goes
// to it and to ExtractWords, so one number sets how finely the whole pass is cut up. No progress
// callback is given.
Extraction Extract(const testing::TempDir& dir, std::string_view input, const WordListOptions& options,
                   std::size_t bufferSize = files::kDefaultBufferSize) {
  Extraction result;
  result.wordList = testing::CopyThrough<files::ByteReader, files::TextWriter>(
      dir, input, bufferSize, [&](files::ByteReader& in, files::TextWriter& out) {
        // The text comes back as the result of CopyThrough, so the statistics have to leave the
        // callback through the captured result.
        result.statistics = ExtractWords(in, out, options, {}, bufferSize);
      });
  return result;
}

// ---- The rules, by example ------------------------------------------------

TEST(ExtractWordsTest, ClassesHyphensLinesAndMarkers) {
  using Change = std::function<void(WordListOptions&)>;
  // A change that does nothing, rather than an empty std::function: the loop below calls the
  // change of each case unconditionally, and calling an empty one would throw.
  const Change none = [](WordListOptions&) {};
  const Change reunite = [](WordListOptions& o) { o.reuniteHyphens = true; };
  const Change numbered = [](WordListOptions& o) { o.addLineNumbers = true; };
  const Change reuniteNumbered = [](WordListOptions& o) {
    o.reuniteHyphens = true;
    o.addLineNumbers = true;
  };
  // Expects the format without pages. The number is passed as text, so that its leading zeros are
  // part of what is checked.
  const auto line = [](std::string_view word, const char* number) {
    return Padded(word) + " : Line # " + number + "\r\n";
  };
  const struct {
    const char* what;
    std::string input;
    Change change;
    std::string wordList;
  } cases[] = {
      {"a hyphen directly followed by a letter splits", "well-known", none, "WELL\r\nKNOWN\r\n"},
      {"also when hyphens are re-united", "well-known", reunite, "WELL\r\nKNOWN\r\n"},
      {"a word broken at the end of a line", "hyphen-\r\nated", reunite, "HYPHENATED\r\n"},
      {"blanks and tabs at the start of the next line", "hyphen-\r\n \t ated", reunite, "HYPHENATED\r\n"},
      {"an LF alone also breaks a line", "hyphen-\nated", reunite, "HYPHENATED\r\n"},
      {"not re-united", "hyphen-\r\nated", none, "HYPHEN\r\nATED\r\n"},
      {"a hyphen and a blank", "hyphen- ated", reunite, "HYPHEN\r\nATED\r\n"},
      {"two hyphens", "hyphen--ated", reunite, "HYPHEN\r\nATED\r\n"},
      {"two line ends", "hyphen-\r\n\r\nated", reunite, "HYPHEN\r\nATED\r\n"},
      {"blanks before the line end", "hyphen- \r\nated", reunite, "HYPHEN\r\nATED\r\n"},
      {"the joined word carries the line it ends on", "one\r\nhyphen-\r\n   ated two", reuniteNumbered,
       line("ONE", "0001") + line("HYPHENATED", "0003") + line("TWO", "0003")},
      {"a word broken by an empty line keeps its own line", "hyphen-\r\n\r\nated", reuniteNumbered,
       line("HYPHEN", "0001") + line("ATED", "0003")},
      {"the last word of a line carries that line", "The cat\r\nsat", numbered,
       line("THE", "0001") + line("CAT", "0001") + line("SAT", "0002")},
      {"an LF alone counts no line", "one\ntwo\nthree", numbered,
       line("ONE", "0001") + line("TWO", "0001") + line("THREE", "0001")},
      {"empty lines count", "one\r\n\r\nthree", numbered, line("ONE", "0001") + line("THREE", "0003")},
      {"empty lines without numbers of their own", "one\r\n\r\n\r\nfour",
       [](WordListOptions& o) {
         o.addLineNumbers = true;
         o.numberEmptyLines = false;
       },
       line("ONE", "0001") + line("FOUR", "0002")},
      {"case distinguished", "The the", [](WordListOptions& o) { o.distinguishCase = 1; }, "The\r\nthe\r\n"},
      {"special characters are separators", "M\x81ller", none, "M\r\nLLER\r\n"},
      {"and with two characters at least only LLER stays", "M\x81ller",
       [](WordListOptions& o) {
         // The byte between M and LLER separates them, so M is a word of one character and falls
         // below the minimum of 2.
         o.minimumLength = 2;
       },
       "LLER\r\n"},
      {"special characters allowed: only a to z change case", "M\x81ller \xA8\xE1",
       [](WordListOptions& o) { o.specialCharacters = true; }, "M\x81LLER\r\n\xA8\xE1\r\n"},
      {"code 169 is no letter", "a\xA9" "b", [](WordListOptions& o) { o.specialCharacters = true; },
       "A\r\nB\r\n"},
      {"WordStar: the top bit goes, 225 becomes a", "\xE1\xC8\xC5\xCC\xCC\xCF",
       [](WordListOptions& o) { o.convertWordStar = true; }, "AHELLO\r\n"},
      {"WordStar: 154 becomes the end of the file", "ab\x9A" "cd",
       [](WordListOptions& o) { o.convertWordStar = true; }, "AB\r\n"},
      {"code 26 ends the pass; the word before it is listed", "one\x1Atwo", none, "ONE\r\n"},
      {"code 26 only separates when end signs are removed", "one\x1Atwo",
       [](WordListOptions& o) { o.removeEndOfFileSigns = true; }, "ONE\r\nTWO\r\n"},
      {"the last word without a separator", "last", none, "LAST\r\n"},
      {"an empty file", "", none, ""},
      {"text between two markers is left out", "one #two three# four",
       [](WordListOptions& o) { o.exclusionMarker = '#'; }, "ONE\r\nFOUR\r\n"},
      {"the closing marker ends the word before the opening one", "abc#xyz#def",
       [](WordListOptions& o) { o.exclusionMarker = '#'; }, "ABC\r\nDEF\r\n"},
      {"a lone marker leaves out everything behind it", "one #two\r\nthree",
       [](WordListOptions& o) { o.exclusionMarker = '#'; }, "ONE\r\n"},
      {"lines inside left-out text are not counted", "a #\r\n\r\n# b\r\nc",
       [](WordListOptions& o) {
         o.exclusionMarker = '#';
         o.addLineNumbers = true;
       },
       line("A", "0001") + line("B", "0001") + line("C", "0002")},
      {"starting with AB", "ABC CAB AB A",
       [](WordListOptions& o) {
         // The words are compared in upper case here, so the selection is given in upper case too.
         // CAB has AB only at its end, and A is shorter than the selection.
         o.selectionActive = true;
         o.selection = "AB";
       },
       "ABC\r\nAB\r\n"},
      {"containing AB", "abc cab ab a",
       [](WordListOptions& o) {
         o.selectionActive = true;
         o.selection = "AB";
         o.selectionAnywhere = true;
       },
       "ABC\r\nCAB\r\nAB\r\n"},
      {"a selection matching case", "abc ABc xab",
       [](WordListOptions& o) {
         // With case distinguished the lower-case selection is found in abc and at the end of xab,
         // but not in ABc.
         o.selectionActive = true;
         o.selection = "ab";
         o.selectionAnywhere = true;
         o.distinguishCase = 1;
       },
       "abc\r\nxab\r\n"},
      {"words shorter than the minimum", "a bb ccc", [](WordListOptions& o) { o.minimumLength = 2; },
       "BB\r\nCCC\r\n"},
      {"a long word in full without numbers", std::string(35, 'x'), none, std::string(35, 'X') + "\r\n"},
      {"and cut to 30 with them", std::string(35, 'x'), numbered, line(std::string(30, 'X'), "0001")},
      {"pages ended by a code", "one\x0Ctwo\r\nthree",
       [](WordListOptions& o) {
         o.addLineNumbers = o.addPageNumbers = true;
         o.endOfPageCode = 12;
       },
       Padded("ONE") + "> Page 0001  : Line 001\r\n" + Padded("TWO") + "> Page 0002  : Line 001\r\n" +
           Padded("THREE") + "> Page 0002  : Line 002\r\n"},
      // Counters kept wide: 16 bits would overflow here.
      {"40000 lines in one page", std::string(40000, '\r') + "word",
       [](WordListOptions& o) {
         o.addLineNumbers = o.addPageNumbers = true;
         o.endOfPageCode = 12;
       },
       Padded("WORD") + "> Page 0001  : Line 40001\r\n"},
      {"40000 pages", std::string(40000, '\x0C') + "word",
       [](WordListOptions& o) {
         o.addLineNumbers = o.addPageNumbers = true;
         o.endOfPageCode = 12;
       },
       Padded("WORD") + "> Page 40001  : Line 001\r\n"},
      {"without a page code, code 0 bytes are separators only", std::string(40000, '\0') + "word", numbered,
       line("WORD", "0001")},
  };
  for (const auto& c : cases) {
    // Fresh options for each case, so that no change is carried into the next one.
    WordListOptions options = TextFile();
    c.change(options);
    testing::TempDir dir;
    testing::ForEachCoreRun([&](std::size_t bufferSize) {
      // The return leaves only this buffer size; the case still runs at the others.
      if (c.input.size() > 1000 && bufferSize < 64) return;  // the long inputs at the larger sizes only
      EXPECT_EQ(Extract(dir, c.input, options, bufferSize).wordList, c.wordList) << c.what;
    });
  }
}

// Entries and words are both reduced to their first 30 characters before they are compared. In the
// third case the entry becomes 30 a's, which is also how the word ending in bb begins, so that
// word goes; the word of 29 a's differs and stays. In the last case the list ends at code 26, so
// TWO is not an entry and is listed.
TEST(ExtractWordsTest, NegativeList) {
  const struct {
    const char* what;
    std::string list;
    int distinguishCase;
    std::string input;
    std::string wordList;
  } cases[] = {
      {"entries trimmed, compared in upper case", "  the  \r\nAND\r\n", 0, "The and cat", "CAT\r\n"},
      {"exactly when case is distinguished", "the\r\n", 1, "The the", "The\r\n"},
      {"the first 30 characters decide", std::string(30, 'a') + "zzz\r\n", 1,
       std::string(30, 'a') + "bb " + std::string(29, 'a'), std::string(29, 'a') + "\r\n"},
      {"nothing after code 26 in the list", "one\x1Atwo\r\n", 0, "one two", "TWO\r\n"},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    // The list is written through dir but named without a path in the options, so the test relies
    // on bare names being looked up in that directory.
    dir.Write("NEG.LST", c.list);
    WordListOptions options = TextFile();
    options.useNegativeList = true;
    options.negativeListName = "NEG.LST";
    options.distinguishCase = c.distinguishCase;
    EXPECT_EQ(Extract(dir, c.input, options).wordList, c.wordList) << c.what;
  }
}

// The missing file shows when the list is opened. In "a bb" no word reaches three characters, so
// the pass ends without an error; bbb in the second input does, and opening the list then fails
// with error 53.
TEST(ExtractWordsTest, NegativeListIsReadOnlyForAWordOfTheMinimumLength) {
  testing::TempDir dir;
  WordListOptions options = TextFile();
  options.useNegativeList = true;
  options.negativeListName = "GONE.LST";
  options.minimumLength = 3;
  EXPECT_EQ(Extract(dir, "a bb", options).wordList, "");
  EXPECT_EQ(testing::ErrorOf([&] { Extract(dir, "a bbb", options); }), 53);
}

TEST(ExtractWordsTest, StatisticsUseTheWholeLength) {
  testing::TempDir dir;
  WordListOptions options = TextFile();
  options.addLineNumbers = true;
  const auto result = Extract(dir, "a bb a " + std::string(25, 'x') + " " + std::string(21, 'y'), options);
  const WordStatistics& s = result.statistics;
  EXPECT_EQ(s.wordCount, 5);
  EXPECT_EQ(s.characterCount, 1 + 2 + 1 + 25 + 21);
  // The index is the length less one: the two words "a" are counted at 0 and "bb" at 1. Index 20
  // takes all lengths from 21 up, here 25 and 21.
  EXPECT_EQ(s.lengthCounts[0], 2);
  EXPECT_EQ(s.lengthCounts[1], 1);
  EXPECT_EQ(s.lengthCounts[20], 2);  // 21 characters and more
  // The slots for lengths 3 and 20 stay empty, so a count that is one place off beside a used slot
  // is noticed.
  EXPECT_EQ(s.lengthCounts[2] + s.lengthCounts[19], 0);
}

TEST(ExtractWordsTest, ProgressHearsOfTheLastWordListed) {
  testing::TempDir dir;
  dir.Write("IN.TXT", "x\r\n\r\nsecond " + std::string(40, 'w'));
  WordListOptions options = TextFile();
  options.minimumLength = 2;
  std::vector<std::string> heard;
  files::ByteReader in("IN.TXT", 4);
  files::TextWriter out("OUT.TXT");
  ExtractWords(
      in, out, options,
      [&](const ListedWord* last) {
        // The pointer is null as long as no word has been listed. What it points to is turned into
        // text at once, so the checks after the pass read nothing through it. NumberText puts a
        // blank before the number, which is why the expected texts begin with one.
        heard.push_back(last == nullptr ? "none"
                                        : files::NumberText(last->wordCount) + " " + std::string(last->shownLine) +
                                              " line" + files::NumberText(last->lineNumber));
      },
      4);
  // At least three calls are needed: one before any word, one after SECOND and one after the long
  // word. It is an ASSERT because front and back must not be called on an empty vector.
  ASSERT_GE(heard.size(), 3U);
  EXPECT_EQ(heard.front(), "none");
  // The shown line is cut to 30 characters of the 40, even though no line numbers are asked for.
  EXPECT_EQ(heard.back(), " 2 " + std::string(30, 'W') + " line 3");
  // Searched for rather than expected at a fixed position, since the number of calls depends on
  // how the input falls into buffers.
  EXPECT_NE(std::find(heard.begin(), heard.end(), " 1 SECOND line 3"), heard.end());
}

// ---- Word list lines --------------------------------------------------------

TEST(WordListLineTest, TheThreeFormats) {
  // AppendWordListLine adds to the string it is given and puts no line end behind the line. The
  // three numbers of a place are the line in the file, the page, and the line on that page.
  const auto format = [](const WordListOptions& options, const WordPlace& place) {
    std::string line;
    AppendWordListLine(line, "HOUSE", place, options);
    return line;
  };
  WordListOptions plain;
  EXPECT_EQ(format(plain, {125, 1, 1}), "HOUSE");
  plain.addLineNumbers = true;
  EXPECT_EQ(format(plain, {125, 1, 1}), Padded("HOUSE") + " : Line # 0125");
  EXPECT_EQ(format(plain, {123456, 1, 1}), Padded("HOUSE") + " : Line # 123456");

  WordListOptions fixed = plain;
  fixed.addPageNumbers = fixed.fixedPageLength = true;
  fixed.linesPerPage = 60;
  EXPECT_EQ(format(fixed, {125, 1, 1}), Padded("HOUSE") + " : Page 003  (05/60)      Line # 125");
  // The last line of a page is that page's, not line 0 of the next.
  EXPECT_EQ(format(fixed, {120, 1, 1}), Padded("HOUSE") + " : Page 002  (60/60)      Line # 120");
  fixed.linesPerPage = 999;
  // The bracket with its blanks takes 13 columns: 9 and 4 here, 7 and 6 for (05/60). So the line
  // numbers stay in one column whatever the page length.
  EXPECT_EQ(format(fixed, {998, 1, 1}), Padded("HOUSE") + " : Page 001  (998/999)    Line # 998");
  fixed.linesPerPage = 10;
  EXPECT_EQ(format(fixed, {1005, 1, 1}), Padded("HOUSE") + " : Page 101  (05/10)      Line # 1005");

  WordListOptions paged = plain;
  // The copy of plain has no fixed page length, so the page and line counted during the pass are
  // shown and the line in the file, 125, is not.
  paged.addPageNumbers = true;
  paged.endOfPageCode = 12;
  EXPECT_EQ(format(paged, {125, 2, 7}), Padded("HOUSE") + "> Page 0002  : Line 007");
}

// ---- The quick loop against the rules one byte at a time ---------------------

// Words longer than every buffer among them (held in part only, written
// through, taken back), under every option, against the whole-word rules:
// the same word list and statistics at every buffer size, and a list said
// to be in order is.
TEST(ExtractWordsTest, AgreesWithTheRulesOneByteAtATime) {
  // The fixed seed makes each run test the same cases, so a failing round can be repeated. An
  // added or removed draw changes the cases after it.
  std::mt19937 random(20240616);
  // Hyphen, CR and LF stand in it twice, so an even pick takes each of them twice as often and
  // broken words come up more.
  const std::string alphabet = "aB-- \t\r\r\n\n\x1A#\x0C\x81\xE1\xC1\x9A.x"s;
  testing::TempDir dir;
  for (int round = 0; round < 300; ++round) {
    WordListOptions o;
    o.reuniteHyphens = random() % 2 == 0;
    o.removeEndOfFileSigns = random() % 3 != 0;
    o.convertWordStar = random() % 4 == 0;
    // WordStar conversion and special characters are not combined, which the questions do not
    // allow either.
    o.specialCharacters = !o.convertWordStar && random() % 2 == 0;
    o.minimumLength = 1 + static_cast<int>(random() % 3);
    o.distinguishCase = static_cast<int>(random() % 2);
    o.selectionActive = random() % 3 == 0;
    // Set even when the selection is off, where it must have no effect. Without case distinction
    // the words are compared in upper case, so the selection has to be as well.
    o.selection = testing::RandomText(random, "abB", 1 + random() % 3);
    if (o.distinguishCase == 0) o.selection = files::UpperAscii(o.selection);
    o.selectionAnywhere = random() % 2 == 0;
    o.addLineNumbers = random() % 2 == 0;
    o.numberEmptyLines = random() % 2 == 0;
    o.addPageNumbers = o.addLineNumbers && random() % 2 == 0;
    o.endOfPageCode = o.addPageNumbers ? 12 : 0;
    o.exclusionMarker = random() % 3 == 0 ? '#' : 0;
    // Entries of 29 to 31 a's: one of 29 matches only the word of 29 a's, the
    // others (cut to 30) every word that begins with 30 a's.
    std::set<std::string> negative;
    o.useNegativeList = random() % 4 == 0;
    // The name is set even when the list is off, and NEG.LST of an earlier round may still be
    // there. A pass that read it regardless of the flag would differ from the model.
    o.negativeListName = "NEG.LST";
    if (o.useNegativeList) {
      std::string list;
      for (const std::size_t length : {29, 30, 31}) {
        if (random() % 2 == 0) continue;
        const std::string entry(length, o.distinguishCase == 1 ? 'a' : 'A');
        list += entry + "\r\n";
        // The model gets the entries already cut, so those of 30 and 31 letters become one.
        // ExtractWords has to do the cutting itself from the file.
        negative.insert(entry.substr(0, 30));
      }
      dir.Write("NEG.LST", list);
    }
    // Bytes of every kind, or words of up to 100 letters, mostly a's, each
    // followed by one such byte.
    std::string input;
    if (round % 2 == 0) {
      input = testing::RandomText(random, alphabet, 300);
    } else {
      while (input.size() < 400) {
        input += testing::RandomText(random, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaabB", random() % 100);
        input += alphabet[random() % alphabet.size()];
      }
    }
    const testing::WordListModel expected = testing::ModelWordList(input, o, negative);
    const std::vector<std::string> lines = testing::WordListLines(expected.wordList);
    // std::string compares bytes as unsigned, so codes from 128 up come after the letters.
    const bool sorted = std::is_sorted(lines.begin(), lines.end());
    for (const std::size_t bufferSize : testing::kBufferSizes) {
      const Extraction got = Extract(dir, input, o, bufferSize);
      ASSERT_EQ(got.wordList, expected.wordList) << "round " << round << " buffer " << bufferSize;
      const WordStatistics& s = got.statistics;
      ASSERT_EQ(s.wordCount, expected.statistics.wordCount) << "round " << round;
      ASSERT_EQ(s.characterCount, expected.statistics.characterCount) << "round " << round;
      ASSERT_EQ(s.lengthCounts, expected.statistics.lengthCounts) << "round " << round;
      // Checked in one direction only: a list said to be in order must be so, but a sorted list
      // may go unrecognized when two long words are alike as far as memory holds them.
      ASSERT_TRUE(sorted || !s.listedInOrder) << "round " << round << " buffer " << bufferSize;
    }
  }
}

TEST(ExtractWordsTest, AListInOrderIsKnownAsSuch) {
  const std::string longWord(200, 'w');
  // Equal neighbours are in order, and so is a word before a longer one that begins with it. The
  // long words are set beside words that differ from them at the first letter, so the answer is
  // the same at each buffer size.
  const struct {
    std::string input;
    bool inOrder;
  } cases[] = {
      {"apple banana banana cherry", true},
      {"banana apple", false},
      {"ab abc", true},
      {"abc ab", false},
      {longWord, true},  // one word longer than memory holds
      {"apple " + longWord, true},
      {longWord + "x apple", false},
      {"", true},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    for (const std::size_t bufferSize : testing::kBufferSizes) {
      EXPECT_EQ(Extract(dir, c.input, TextFile(), bufferSize).statistics.listedInOrder, c.inOrder)
          << c.input.substr(0, 40) << ", buffer " << bufferSize;
    }
  }
  // Two words equal beyond what memory holds of them: not known, so counted
  // as out of order; known once memory holds them whole.
  const std::string twoLong = longWord + "a " + longWord + "b";
  // The words have 201 characters and differ only in the last. At 64 that letter is out of reach
  // and the answer is no, although the list is sorted; at 256 both are held whole.
  EXPECT_FALSE(Extract(dir, twoLong, TextFile(), 64).statistics.listedInOrder);
  EXPECT_TRUE(Extract(dir, twoLong, TextFile(), 256).statistics.listedInOrder);
}

// A pass that ends on an error (here Esc, met in the progress callback)
// while a long word goes on to the word list leaves whole lines only.
TEST(ExtractWordsTest, AnAbandonedPassTakesBackAWordBeingWritten) {
  testing::TempDir dir;
  dir.Write("IN.TXT", "first " + std::string(100, 'x'));
  // A type of its own, so that EXPECT_THROW cannot be satisfied by an error from the reader or
  // writer.
  struct Escape {};
  {
    // Eight bytes at a time, the 106 bytes of input take at least 14 reads, so the pass is far
    // from its end at the seventh call.
    files::ByteReader in("IN.TXT", 8);
    files::TextWriter out("OUT.TXT", files::TextWriter::Mode::kWrite, 8);
    int pieces = 0;
    EXPECT_THROW(ExtractWords(
                     in, out, TextFile(),
                     [&](const ListedWord*) {
                       if (++pieces == 7) throw Escape{};  // well into the long word
                     },
                     8),
                 Escape);
    // Closed before the file is read back, so that nothing is left waiting in the buffer of the
    // writer.
    out.Close();
  }
  // FIRST was complete before the error and stays. Not one X of the unfinished word may be left
  // behind it.
  EXPECT_EQ(dir.Read("OUT.TXT"), "FIRST\r\n");
}

}  // namespace
}  // namespace lineforge::words
