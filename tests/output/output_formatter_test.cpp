/*
 * Checks how text lines become output rows, from one line up to whole files. The lower tests give
 * a line to an OutputLineFormatter, whole or in pieces, and gather its rows in a sink; the upper
 * ones run the file passes that count rows, send them to a sink or write a copy with title and
 * closing. Expected rows are written out by hand or, for random lines, come from slower reference
 * functions in the test support. A sink's return value steers the flow: false ends the work early,
 * and the count returned must still match the rows delivered.
 */
#include "output/output_formatter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "files/line_builder.hpp"
#include "files/text.hpp"
#include "platform/cp437.hpp"
#include "support/core_runs.hpp"
#include "support/output_models.hpp"
#include "support/temp_dir.hpp"

namespace lineforge::output {
namespace {

using Rows = std::vector<std::string>;
using testing::FormattedByDescription;
using testing::ScreenRowsByDescription;

// Joins the number and the text, so a row is compared as it would stand on paper, and can play a
// receiver that has had enough after a chosen number of rows.
class CollectedRows final : public RowSink {
 public:
  bool Row(files::SlackText number, files::SlackText text) override {
    rows.push_back(std::string(number.text()) + std::string(text.text()));
    // The row is stored before the comparison, so the row that reaches the limit is kept. With
    // stopAfter 2 the first call gives 1 < 2, go on, and the second 2 < 2, stop, which leaves two
    // rows.
    return rows.size() < stopAfter;
  }
  Rows rows;
  // The largest size stands for no limit, as no test gathers that many rows.
  std::size_t stopAfter = SIZE_MAX;
};

// The screen's rows as "number|text".
class CollectedScreenRows final : public RowSink {
 public:
  bool Row(files::SlackText number, files::SlackText text) override {
    // The bar shows where the number ends: "1. |ab" and "1.| ab" would be the same row without it.
    rows.push_back(std::string(number.text()) + "|" + std::string(text.text()));
    return true;
  }
  Rows rows;
};

// Sets just the four fields that shape a row. Line length and range keep their defaults, so a test
// of a whole pass has to set them afterwards where they matter.
OutputSettings Settings(bool numberLines, bool numberEmptyLines, bool codesInBrackets, int tabSpaces) {
  OutputSettings settings;
  settings.numberLines = numberLines;
  settings.numberEmptyLines = numberEmptyLines;
  settings.codesInBrackets = codesInBrackets;
  settings.tabSpaces = static_cast<std::int16_t>(tabSpaces);
  return settings;
}

// Formats one line with a formatter made for this call alone, so no number text is left from an
// earlier line. It also compares the returned count with the rows the sink got, which gives each
// caller that check for free.
Rows Formatted(std::string_view line, std::int32_t number, const OutputSettings& settings, char separator, int width,
               OutputLineFormatter::Medium medium = OutputLineFormatter::Medium::kPaper) {
  OutputLineFormatter formatter(settings, medium);
  CollectedRows sink;
  // The formatter wants text with slack behind it, which a plain string_view does not promise. The
  // padded text has a name so that it lives until the call is over.
  const files::PaddedText padded(line);
  const auto made = formatter.FormatOutputLine(padded.View(), number, separator, width, sink);
  EXPECT_EQ(made, static_cast<std::int64_t>(sink.rows.size()));
  return sink.rows;
}

// A row breaks after the last blank in positions 2 to W, and that blank stays on the row. "ab
// cd" at width 3 gives "ab "; of the rest, "  cd", the blank at position 2 is the last one in
// reach, so "  " follows, then "cd". On paper the number is wrapped as part of the text: "12345.
// ab" at width 5 has no blank in reach and is cut to "12345" and ". ab".
TEST(FormatOutputLine, Cases) {
  const auto plain = Settings(false, false, false, 8);
  const auto numbered = Settings(true, false, false, 8);
  const auto numberedEmpty = Settings(true, true, false, 8);
  // With tab width 0 and no brackets a tab gives no characters, so a line of two tabs ends up as
  // an empty one. Its number then depends on numberEmptyLines, which is the only difference
  // between this setting and the next.
  const auto noTabs = Settings(true, false, false, 0);
  const auto noTabsEmptyNumbered = Settings(true, true, false, 0);
  const auto brackets = Settings(false, false, true, 0);
  struct Case {
    const char* what;
    std::string line;
    OutputSettings settings;
    int width;
    Rows expected;
    // The two fields with defaults stand last so that most cases can leave them out; only those
    // about a wide number or the marker name them.
    char separator = ' ';
    std::int32_t number = 17;
  };
  const std::vector<Case> cases = {
      {"a short line is one row", "one two", plain, 80, {"one two"}},
      {"the blank ends its row", "one two three", plain, 8, {"one two ", "three"}},
      {"no blank in 2 to W: a hard cut", "abcdefghijk", plain, 5, {"abcde", "fghij", "k"}},
      {"a blank at position 1 is no break", " abcdefgh", plain, 5, {" abcd", "efgh"}},
      {"a blank just past W is no break", "abcde fg", plain, 5, {"abcde", " fg"}},
      {"only one blank is consumed", "ab   cd", plain, 3, {"ab ", "  ", "cd"}},
      {"a text of exactly W is one row", "abcde", plain, 5, {"abcde"}},
      {"an empty line is one empty row", "", plain, 80, {""}},
      {"the number, a point and a blank", "text", numbered, 80, {"17. text"}},
      {"the blank after the point breaks", "abcdefgh", numbered, 6, {"17. ", "abcdef", "gh"}},
      {"a number wider than the width", "ab", numbered, 5, {"12345", ". ab"}, ' ', 12345},
      {"the marker as separator", "text", numbered, 80, {"12.\\text"}, '\\', 12},
      {"an empty line not numbered", "", numbered, 80, {""}},
      {"an empty line numbered", "", numberedEmpty, 80, {"17. "}},
      {"tabs of width 0: no text, no number", "\t\t", noTabs, 80, {""}},
      {"tabs of width 0 with empty lines numbered", "\t\t", noTabsEmptyNumbered, 80, {"17. "}},
      {"tabs as blanks", "a\tb", numbered, 80, {"17. a        b"}},
      {"tabs as break points", "ab\tcd", Settings(false, false, false, 2), 3, {"ab ", " cd"}},
      {"codes in brackets", "a\tb\x1b\x01", brackets, 80, {"a[9]b[27][1]"}},
      {"a bracket split by the wrap", "ab\x1b", brackets, 3, {"ab[", "27]"}},
      {"codes pass unchanged without brackets", "a\x01\x0c\x1b", plain, 80, {"a\x01\x0c\x1b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Formatted(c.line, c.number, c.settings, c.separator, c.width), c.expected) << c.what;
  }
}

TEST(FormatOutputLine, NumbersOfLinesOneAfterTheOther) {
  // The number's text is counted up from the line before: across more
  // digits, after a repeated number, after a jump and with another separator.
  OutputLineFormatter formatter(Settings(true, true, false, 8));
  // One formatter and one sink serve the whole list. A new formatter for each number would have no
  // line before to count up from, and the test would prove nothing.
  CollectedRows sink;
  const files::PaddedText line("x");
  // The steps are chosen for their carries and breaks: 9 to 10 adds a digit, 10 to 10 repeats, 11
  // to 19 jumps, 1099 to 1100 carries over two digits, 10000 to 5 falls back, and the last one is
  // the largest 32-bit number. The separator changes at 101 together with a plain step by one, and
  // back at 1099 with a jump.
  const std::vector<std::pair<std::int32_t, char>> numbers = {
      {8, ' '},    {9, ' '},    {10, ' '},   {10, ' '},    {11, ' '},    {19, ' '},         {20, ' '},
      {99, ' '},   {100, ' '},  {101, '\\'}, {102, '\\'},  {1099, ' '},  {1100, ' '},       {9999, ' '},
      {10000, ' '}, {5, ' '},   {6, ' '},    {2147483646, ' '}, {2147483647, ' '}};
  Rows expected;
  for (const auto& [number, separator] : numbers) {
    formatter.FormatOutputLine(line.View(), number, separator, 80, sink);
    // The expected number is made afresh by std::to_string, so a digit the formatter carries
    // wrongly cannot be wrong here as well.
    expected.push_back(std::to_string(number) + "." + separator + "x");
  }
  EXPECT_EQ(sink.rows, expected);
}

// On paper a form feed passes as it is. The brackets win over the glyph: with them on, the screen
// shows code 12 as [12].
TEST(FormatOutputLine, OnlyTheScreenShowsAFormFeedAsAGlyph) {
  const auto plain = Settings(false, false, false, 8);
  const auto brackets = Settings(false, false, true, 8);
  const auto screen = OutputLineFormatter::Medium::kScreen;
  EXPECT_EQ(Formatted("a\fb", 1, plain, ' ', 80), (Rows{"a\fb"}));
  EXPECT_EQ(Formatted("a\fb", 1, plain, ' ', 80, screen), (Rows{"a" + std::string("▄"_cp437) + "b"}));
  EXPECT_EQ(Formatted("a\fb", 1, brackets, ' ', 80, screen), (Rows{"a[12]b"}));
}

TEST(FormatOutputLine, ASinkThatHasEnoughStopsTheLine) {
  OutputLineFormatter formatter(Settings(false, false, false, 8));
  CollectedRows sink;
  sink.stopAfter = 2;
  // The whole line would give 1000 / 10 = 100 rows. The result is 2 because the row at which the
  // sink says stop has been delivered and counts. The temporary PaddedText lives to the end of the
  // full expression, so its view holds during the call.
  EXPECT_EQ(formatter.FormatOutputLine(files::PaddedText(std::string(1000, 'x')).View(), 1, ' ', 10, sink), 2);
  EXPECT_EQ(sink.rows, (Rows{std::string(10, 'x'), std::string(10, 'x')}));
}

// A line in random pieces, as a file is read: each piece in memory of its
// own, written over (and let go) once the formatter was told to hold what
// it still needs.
template <typename Begin>
void FeedInPieces(OutputLineFormatter& formatter, std::mt19937& random, const std::string& line, Begin begin) {
  // The formatter is told whether the line is empty before it sees a piece. The caller's begin
  // chooses between the paper and the screen form; all that follows is the same for both.
  begin(line.empty());
  // Pieces stay here until the next Hold, as the formatter may still refer to them. The unique_ptr
  // keeps each string object at one address while the vector grows; a short string moved by value
  // would take its characters along and leave views dangling.
  std::vector<std::unique_ptr<std::string>> unheld;
  for (std::size_t at = 0; at < line.size();) {
    // Pieces are 1 to 9 characters long, the last one cut to what is left, so no empty piece is
    // fed and the loop moves on each time.
    const std::size_t count = std::min<std::size_t>(1 + random() % 9, line.size() - at);
    auto piece = std::make_unique<std::string>(line.substr(at, count));
    // Room for the slack is reserved before the view is made: reserve can move the characters, and
    // Promised takes the caller's word that the memory behind the text is there.
    piece->reserve(count + files::kSlack);
    formatter.AddPiece(files::SlackText::Promised(*piece));
    unheld.push_back(std::move(piece));
    at += count;
    if (random() % 3 == 0) {
      // Hold has to come before the overwriting. After it a view still pointing into an old piece
      // would bring an X into a row, and the random lines contain none, so the comparison would
      // fail.
      formatter.Hold();
      for (const auto& held : unheld) std::fill(held->begin(), held->end(), 'X');
      unheld.clear();
    }
  }
  // Pieces added since the last Hold are still alive in unheld here, so the end of the line may
  // read them.
  formatter.EndLine();
}

// Compares the reference rows with two ways of formatting, the line as a whole and the line in
// pieces, first for paper and then for the screen. The fixed seed gives the same random sequence
// on each run, so a failing round comes back.
TEST(FormatOutputLine, StreamsLikeTheWholeTextOnRandomLines) {
  std::mt19937 random(20240611);
  const std::vector<OutputSettings> settings = {
      Settings(false, false, false, 0), Settings(false, false, false, 9), Settings(true, false, false, 3),
      Settings(true, true, true, 0),    Settings(true, false, true, 8),   Settings(true, false, false, 0),
  };
  const auto screen = OutputLineFormatter::Medium::kScreen;
  for (int round = 0; round < 3000; ++round) {
    const auto& s = settings[random() % settings.size()];
    // Lines have 0 to 119 characters, and blanks and tabs stand twice in the alphabet to make
    // break points frequent. Widths run from 1 to 25 and numbers up to 99999, so the number with
    // its point is often wider than the row.
    const std::string line = testing::RandomText(random, "ab  \t\t\x01\f", random() % 120);
    const int width = 1 + static_cast<int>(random() % 25);
    const auto number = static_cast<std::int32_t>(random() % 100000);
    const char separator = random() % 2 == 0 ? ' ' : '\\';
    // Puts the line and the width into any failure message below. The ASSERTs end the test at the
    // first bad round.
    SCOPED_TRACE("line \"" + line + "\" width " + std::to_string(width));
    const Rows paper = FormattedByDescription(line, number, s, separator, width);
    ASSERT_EQ(Formatted(line, number, s, separator, width), paper);
    {
      OutputLineFormatter formatter(s);
      CollectedRows rows;
      FeedInPieces(formatter, random, line,
                   [&](bool empty) { formatter.BeginLine(number, empty, separator, width, rows); });
      ASSERT_EQ(rows.rows, paper) << "in pieces";
    }

    const Rows onScreen = ScreenRowsByDescription(line, number, s, width);
    // This formatter is used twice, for the whole line and then for the pieces, so BeginScreenLine
    // must also start cleanly after a finished line.
    OutputLineFormatter formatter(s, screen);
    CollectedScreenRows rows;
    formatter.ScreenRows(files::PaddedText(line).View(), number, width, rows);
    ASSERT_EQ(rows.rows, onScreen);
    // Without this the second comparison would still see the rows of the first.
    rows.rows.clear();
    FeedInPieces(formatter, random, line, [&](bool empty) { formatter.BeginScreenLine(number, empty, width, rows); });
    ASSERT_EQ(rows.rows, onScreen) << "in pieces";
  }
}

// At width 5 the number "1. " takes three places and leaves two for "ab"; later rows have all
// five. "100. " fills the row exactly and "1000. " with its six characters goes beyond it, yet
// stays whole, unlike on paper, and the text starts on the next row.
TEST(ScreenRows, TheNumberStandsApartAndShortensTheFirstRow) {
  const auto numbered = Settings(true, true, false, 8);
  struct Case {
    const char* what;
    std::string line;
    std::int32_t number;
    Rows expected;
  };
  const std::vector<Case> cases = {
      {"line 1: two characters of text on the first row", "abcdefg", 1, {"1. |ab", "|cdefg"}},
      {"line 1000: the number alone, then the text", "abcdefg", 1000, {"1000. |", "|abcde", "|fg"}},
      {"line 1000, empty: one row", "", 1000, {"1000. |"}},
      {"line 100: no room left at all", "abc", 100, {"100. |", "|abc"}},
  };
  for (const auto& c : cases) {
    OutputLineFormatter formatter(numbered, OutputLineFormatter::Medium::kScreen);
    CollectedScreenRows rows;
    EXPECT_EQ(formatter.ScreenRows(files::PaddedText(c.line).View(), c.number, 5, rows),
              static_cast<std::int64_t>(c.expected.size()))
        << c.what;
    EXPECT_EQ(rows.rows, c.expected) << c.what;
  }
}

// ---- The passes -------------------------------------------------------------

TEST(CountOutputLines, CountsLinesAndRows) {
  struct Case {
    const char* what;
    std::string text;
    OutputSettings settings;
    std::int32_t lines;
    std::int64_t rows;
  };
  auto narrow = Settings(false, false, false, 8);
  narrow.lineLength = 5;
  const std::vector<Case> cases = {
      {"an empty file", "", Settings(true, true, false, 8), 0, 0},
      {"empty lines not counted, but formatted", "\r\n\r\nab\r\n\r\ncd", Settings(false, false, false, 8), 2, 5},
      {"empty lines counted", "\r\n\r\nab\r\n\r\ncd", Settings(true, true, false, 8), 5, 5},
      {"wrapped lines are more rows", "abcdefghijk\r\nab cd ef\r\n", narrow, 2, 5},
      {"all lines empty", "\r\n\r\n\r\n", Settings(true, false, false, 8), 0, 3},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    testing::ForEachCoreRun([&](std::size_t bufferSize) {
      dir.Write("IN.TXT", c.text);
      files::ByteReader in("IN.TXT", bufferSize);
      std::vector<std::int32_t> progress;
      const OutputCount count =
          CountOutputLines(in, c.settings, [&](std::int32_t line) { progress.push_back(line); }, bufferSize);
      EXPECT_EQ(count.countedLines, c.lines) << c.what;
      EXPECT_EQ(count.formattedRows, c.rows) << c.what;
      // Each number is reported once, from the first line on.
      for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_EQ(progress[i], progress[i - 1] + 1) << c.what;
      if (!c.text.empty()) {
        // An empty file reports nothing, and back() needs at least one entry. Three uncounted
        // empty lines do report, and their last number is 0.
        EXPECT_EQ(progress.back(), c.lines) << c.what;
      }
    });
  }
}

TEST(SendRows, ASinkThatHasEnoughEndsThePassAndIsCountedRight) {
  // The sink has enough in the middle of a line, at its end, or not at all:
  // the pass gives the rows it sent and reads no line after the last.
  auto settings = Settings(false, false, false, 8);
  settings.lineLength = 5;
  SetRange(settings, 3);
  const std::string text = "abcdefghijklm\r\nnopqr\r\nstu\r\n";
  struct Case {
    std::size_t stopAfter;
    Rows rows;
    std::vector<std::int32_t> heard;
  };
  const std::vector<Case> cases = {
      {2, {"abcde", "fghij"}, {1}},
      {3, {"abcde", "fghij", "klm"}, {1}},
      {4, {"abcde", "fghij", "klm", "nopqr"}, {1, 2}},
      {SIZE_MAX, {"abcde", "fghij", "klm", "nopqr", "stu"}, {1, 2, 3}},
  };
  testing::TempDir dir;
  dir.Write("IN.TXT", text);
  for (const Case& c : cases) {
    testing::ForEachCoreRun([&](std::size_t bufferSize) {
      CollectedRows paper;
      paper.stopAfter = c.stopAfter;
      std::vector<std::int32_t> heard;
      files::ByteReader in("IN.TXT", bufferSize);
      EXPECT_EQ(SendRows(in, settings, ' ', paper, [&](std::int32_t line) { heard.push_back(line); }, bufferSize),
                static_cast<std::int64_t>(c.rows.size()))
          << c.stopAfter;
      EXPECT_EQ(paper.rows, c.rows) << c.stopAfter;
      EXPECT_EQ(heard, c.heard) << c.stopAfter;

      CollectedRows screen;
      screen.stopAfter = c.stopAfter;
      // The first pass has moved its reader on, so the screen pass gets a new one. Without numbers
      // or form feeds in the text, both passes must give the same rows.
      files::ByteReader again("IN.TXT", bufferSize);
      EXPECT_EQ(ShowRows(again, settings, 5, screen, {}, bufferSize), static_cast<std::int64_t>(c.rows.size()))
          << c.stopAfter;
      EXPECT_EQ(screen.rows, c.rows) << c.stopAfter;
    });
  }
}

std::string DoubleLine() { return files::Repeat("═"_cp437, 80); }

// Compares the copy byte by byte, title, rows and closing included, for each buffer size.
TEST(WriteFileOutput, TheCopysBytes) {
  const std::string title = DoubleLine() + "\r\n" + files::Blanks(17) + "ORIGINAL FILE NAME was : <IN.TXT>\r\n" +
                            files::Repeat("─"_cp437, 80) + "\r\n";
  // Two line ends follow the last row of each copy, with or without a title. The double line after
  // them belongs to the title option.
  const std::string end = "\r\n\r\n";
  const std::string closing = DoubleLine() + "\r\n";

  auto plain = Settings(false, false, false, 2);
  plain.lineLength = 8;
  auto numbered = Settings(true, false, false, 8);
  numbered.limitRange = true;
  struct Case {
    const char* what;
    std::string text;
    OutputSettings settings;
    // The arguments for SetRange. A first line of 0 comes out as 1: the case with 3, 0, 2 is
    // titled "1 - 2".
    std::int32_t counted, first, last;
    FileOutputOptions options;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"no title, no numbers, no range", "one two three\r\n\r\na\tb\x1a" "after the end sign", plain, 2, 0, 0,
       {.addTitle = false}, "one two \r\nthree\r\n\r\na  b\r\n" + end},
      {"an empty original with title", "", plain, 0, 0, 0, {}, title + DoubleLine() + "\r\n" + end + closing},
      {"all lines empty, not counted: no text line", "\r\n\r\n", numbered, 0, 0, 0, {.addTitle = false}, end},
      {"numbered, with the marker, a limited range and its title", "\r\none\r\n\r\ntwo\r\nthree\r\n", numbered, 3, 0, 2,
       {},
       title + files::Blanks(17) + "with line #  1 - 2  of the original file\r\n" + files::Blanks(17) +
           "LINE NUMBERS are added to every line !\r\n" + files::Blanks(30) + "(if lines are NOT empty)\r\n" +
           DoubleLine() + "\r\n" + "1.\\one\r\n\r\n2.\\two\r\n" + end + closing},
      {"a marker of 32 looks like the printer's rows", "one\r\n", numbered, 1, 1, 1,
       {.addTitle = false, .markerCode = 32}, "1. one\r\n" + end},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    // SetRange changes the settings, and the cases are const, so each works on its own copy.
    OutputSettings settings = c.settings;
    SetRange(settings, c.counted, c.first, c.last);
    testing::ForEachCoreRun([&](std::size_t bufferSize) {
      const std::string written =
          testing::CopyThrough<files::ByteReader>(dir, c.text, bufferSize,
                                                  [&](files::ByteReader& in, files::TextWriter& out) {
                                                    WriteFileOutput(in, out, settings, c.options, "IN.TXT", {},
                                                                    bufferSize);
                                                  });
      EXPECT_EQ(written, c.expected) << c.what;
    });
  }
}

TEST(WriteFileOutput, HearsEveryLineReadAndEndsAfterTheRange) {
  // Lines before the range are read (and heard) too; the pass stops at the
  // first line past it, so the rest of the file is never read.
  auto settings = Settings(false, false, false, 8);
  settings.limitRange = true;
  SetRange(settings, 10, 3, 5);
  std::string text;
  for (int i = 1; i <= 10; ++i) text += "l" + std::to_string(i) + "\r\n";
  std::vector<std::int32_t> heard;
  testing::TempDir dir;
  const std::string written = testing::CopyThrough<files::ByteReader>(
      dir, text, files::kDefaultBufferSize, [&](files::ByteReader& in, files::TextWriter& out) {
        WriteFileOutput(in, out, settings, {.addTitle = false}, "IN.TXT",
                        [&](std::int32_t line) { heard.push_back(line); });
      });
  EXPECT_EQ(written, "l3\r\nl4\r\nl5\r\n\r\n\r\n");
  EXPECT_EQ(heard, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST(WriteFileOutput, AVeryLongLineWithTabsAndCodes) {
  // Tabs expanded to nine blanks and codes in brackets make the line far
  // longer than it was; the rows come out as the whole text would give them.
  std::mt19937 random(7);
  // The alphabet has no line end, so the whole file is one line closed by the end of the file.
  const std::string line = testing::RandomText(random, "abcdef \t\x1b", 300'000);
  for (const bool brackets : {false, true}) {
    auto settings = Settings(true, true, brackets, 9);
    settings.lineLength = 77;
    SetRange(settings, 1);
    std::string expected;
    // The reference gets the backslash because the pass below runs with the default marker.
    for (const auto& row : FormattedByDescription(line, 1, settings, '\\', 77)) expected += row + "\r\n";
    testing::TempDir dir;
    // A buffer of 7 bytes is much shorter than a row of 77, so a row has to be put together across
    // many reads.
    for (const std::size_t bufferSize : {std::size_t{7}, files::kDefaultBufferSize}) {
      const std::string written = testing::CopyThrough<files::ByteReader>(
          dir, line, bufferSize, [&](files::ByteReader& in, files::TextWriter& out) {
            WriteFileOutput(in, out, settings, {.addTitle = false}, "IN.TXT", {}, bufferSize);
          });
      EXPECT_EQ(written, expected + "\r\n\r\n") << "brackets " << brackets << ", buffer " << bufferSize;
    }
  }
}

TEST(PrinterHeader, AlwaysNamesTheLinesAndTellsTheOptions) {
  auto settings = Settings(false, false, false, 8);
  SetRange(settings, 12);
  const std::string single = files::Repeat("─"_cp437, 80);
  const std::vector<std::string> plain = {DoubleLine(), files::Blanks(27) + "FILE <IN.TXT>", single,
                                          files::Blanks(25) + "Line #  1 - 12 ", single};
  EXPECT_EQ(PrinterHeader(settings, "IN.TXT"), plain);

  settings = Settings(true, false, true, 8);
  SetRange(settings, 12);
  const auto all = PrinterHeader(settings, "IN.TXT");
  // An ASSERT, because the rows below are read by index. Brackets and numbers add three rows to
  // the five of the plain header.
  ASSERT_EQ(all.size(), 8U);
  EXPECT_EQ(all[4], files::Blanks(13) + "[ASCII PRINTER CODES will be printed in brackets ! ]");
  EXPECT_EQ(all[5], files::Blanks(11) + "At the beginning of a new line, LINE NUMBERS will be printed.");
  EXPECT_EQ(all[6], files::Blanks(36) + "(if lines are NOT empty)");
  EXPECT_EQ(PrinterFooter(), (std::vector<std::string>{DoubleLine(), "\r\n"}));
}

}  // namespace
}  // namespace lineforge::output
