/*
 * Copies small texts through the line edits and compares the bytes that come out with lines
 * written by hand or with a model that works on whole lines. Each run goes through CopyThrough and
 * a temporary directory, where EditLines pulls the input through a fresh edit in chunks of a
 * chosen size. The tables of cases use CheckLines and CopyOf, which repeat a line at every buffer
 * size. The last two tests ask the models in the support headers for the expected copy, the first
 * of them with random files and options. The same options must go to the edit and to EditLines,
 * since both take them.
 */
#include "output/line_edits.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "files/text.hpp"
#include "support/core_runs.hpp"
#include "support/line_edit_models.hpp"
#include "support/temp_dir.hpp"

namespace lineforge::output {
namespace {

using Options = LineManipulationOptions;

// `input` copied through `edit`, the ORIGINAL split `chunkSize` bytes at a
// time (the files' own buffers do not change where a line's pieces end).
std::string EditedThrough(const testing::TempDir& dir, std::string_view input, LineEdit& edit, const Options& options,
                          std::size_t chunkSize, EditedCopy* copied = nullptr) {
  // CopyThrough returns the text of the copy, while EditLines hands its result back inside the
  // callback, so that result leaves through the pointer. Callers that need only the bytes leave
  // `copied` null.
  return testing::CopyThrough<files::ByteReader>(dir, input, files::kDefaultBufferSize, [&](auto& in, auto& out) {
    const EditedCopy result = EditLines(in, out, edit, options, {}, chunkSize);
    if (copied != nullptr) *copied = result;
  });
}

// The copy of `input` through the edit of `options`, at every buffer size;
// all runs must give the same bytes.
template <typename Edit>
std::string CopyOf(std::string_view input, const Options& options) {
  testing::TempDir dir;
  std::string first;
  bool firstRun = true;
  for (const std::size_t bufferSize : testing::kBufferSizes) {
    SCOPED_TRACE("buffer " + std::to_string(bufferSize));
    // A new edit for each run: EditLines takes it by non-const reference, so state left by one
    // copy could otherwise reach the next.
    Edit edit(options);
    EditedCopy copied;
    const std::string copy = EditedThrough(dir, input, edit, options, bufferSize, &copied);
    EXPECT_FALSE(copied.stopped);
    // The first copy is compared with itself, so this loop proves only that the runs agree.
    // Whether the bytes are right is checked by the caller on the returned copy.
    if (firstRun) first = copy;
    EXPECT_EQ(copy, first);
    firstRun = false;
  }
  return first;
}

// One line and what becomes of it. `set` receives default options and changes just what the case
// is about, so a new default in LineManipulationOptions can alter cases that do not set that
// option.
struct LineCase {
  const char* what;
  std::function<void(Options&)> set;
  std::string line;
  std::string expected;  // the line in the copy, without its line end
};

// Runs each case as a file of one line ending in CR LF and expects the line end back even when the
// expected text is empty. "ab" with three characters cut at the start must give "\r\n", not an
// empty file. Lines left out of the copy cannot be described this way and are tested separately.
template <typename Edit>
void CheckLines(const std::vector<LineCase>& cases) {
  for (const LineCase& c : cases) {
    Options options;
    c.set(options);
    EXPECT_EQ(CopyOf<Edit>(c.line + "\r\n", options), c.expected + "\r\n") << c.what;
  }
}

// ---- Function 1 -------------------------------------------------------------

TEST(SpaceTrimEdit, Cases) {
  const auto defaults = [](Options&) {};
  // The control codes are still removed by default, and a tab that is not replaced counts as one
  // of them. That is why "  a\tb  " gives "ab" here and "a b" with the defaults.
  const auto tabsStay = [](Options& o) { o.replaceTabsBySpace = false; };
  // In " \x01 a \x02 " the removed codes do not end the run of blanks around them, so the blanks
  // on both sides go and only "a" is left. Some literals are split, as in "\xff" "a": a letter
  // from a to f directly after a hex escape would be read as part of it.
  CheckLines<SpaceTrimEdit>({
      {"default answers: the inner tab becomes a blank", defaults, "  a\tb  ", "a b"},
      {"tabs not replaced: the printer codes take the inner tab", tabsStay, "  a\tb  ", "ab"},
      {"tabs at the ends go as blanks do", defaults, "\t \tab\t ", "ab"},
      {"a removed code between blanks at an end", defaults, " \x01 a \x02 ", "a"},
      {"the other control codes inside are removed", defaults, "a\x07\x1b" "b", "ab"},
      {"code 255 stays unless asked", defaults, "\xff" "a\xff", "\xff" "a\xff"},
      {"code 255 as a blank is trimmed at the ends", [](Options& o) { o.replace255 = true; }, "\xff" "a\xff" "b\xff",
       "a b"},
      {"tabs kept, control codes kept, tabs trimmed at the ends",
       [](Options& o) {
         // With control codes kept, code 1 is an ordinary character. Trimming from the end takes
         // the blank, the tab and the blank, then stops at it.
         o.replaceTabsBySpace = false;
         o.removeControlCodes = false;
       },
       " \t a\tb\x01 \t ", "a\tb\x01"},
      {"tabs kept and not trimmed: only blanks go at the ends",
       [](Options& o) {
         o.replaceTabsBySpace = false;
         o.trimTabs = false;
         o.removeControlCodes = false;
       },
       " \ta\t ", "\ta\t"},
      {"a line of blanks and tabs only", defaults, " \t  \t", ""},
      {"an empty line stays", defaults, "", ""},
  });
}

// ---- Function 5 -------------------------------------------------------------

TEST(ComplexEdit, Cases) {
  // Each limit is checked on both sides: of three leading blanks a most of two leaves one, while a
  // most of five on " \t a" takes one blank and stops at the tab. The trailing blank in the first
  // case stays because no trailing mode is set there.
  CheckLines<ComplexEdit>({
      {"all leading blanks, tabs stay", [](Options& o) { o.removeAllLeadingSpaces = true; }, "   \t a ", "\t a "},
      {"at most two leading blanks", [](Options& o) { o.maxLeadingSpaces = 2; }, "   a", " a"},
      {"the most stops at the first other character", [](Options& o) { o.maxLeadingSpaces = 5; }, " \t a", "\t a"},
      {"trailing blanks and tabs", [](Options& o) { o.trailingMode = TrailingMode::kBlanksAndTabs; }, "a \t \t",
       "a"},
      {"a tab as four blanks",
       [](Options& o) {
         o.replaceTabs = true;
         o.spacesPerTab = 4;
       },
       "a\tb", "a    b"},
      {"tabs removed",
       [](Options& o) {
         o.replaceTabs = true;
         o.spacesPerTab = 0;
       },
       "\ta\t\tb\t", "ab"},
      {"widened tabs trimmed at the end",
       [](Options& o) {
         // The line ends in a tab, so trimming blanks alone finds nothing before the tabs are
         // widened. Afterwards 3 + 1 + 3 = 7 blanks follow the "a", and trimTrailingAfterTabs is
         // what removes them.
         o.trailingMode = TrailingMode::kBlanks;
         o.replaceTabs = true;
         o.spacesPerTab = 3;
         o.trimTrailingAfterTabs = true;
       },
       "a\t \t", "a"},
      {"a cut at the start ends inside a widened tab",
       [](Options& o) {
         // The cut counts widened characters, not those of the ORIGINAL. "a\tb" becomes "a", eight
         // blanks and "b"; three cut characters are the "a" and two blanks, which leaves six
         // blanks and "b".
         o.replaceTabs = true;
         o.spacesPerTab = 8;
         o.cutStart = 3;
       },
       "a\tb", "      b"},
      {"cuts at both ends inside one tab",
       [](Options& o) {
         // Both cuts fall into the same eight blanks: 8 - 2 - 3 = 3 are left.
         o.replaceTabs = true;
         o.spacesPerTab = 8;
         o.cutStart = 2;
         o.cutEnd = 3;
       },
       "\t", "   "},
      {"a cut at the start longer than the line", [](Options& o) { o.cutStart = 3; }, "ab", ""},
      {"a cut at the end as long as the line", [](Options& o) { o.cutEnd = 2; }, "ab", ""},
      {"blanks added to a line cut away",
       [](Options& o) {
         // Blanks are added after the cut. Added first, they would make "  ab", and cutting three
         // characters would leave "b" instead of two blanks.
         o.cutStart = 3;
         o.addStart = 2;
       },
       "ab", "  "},
      {"blanks added at both ends", [](Options& o) {
         o.addStart = 1;
         o.addEnd = 2;
       },
       "x", " x  "},
  });
}

// Whether a line is empty is decided after the edit: " \t " has three characters in the ORIGINAL,
// yet counts as empty once it is trimmed. The options object is reused, so each step below builds
// on the settings before it.
TEST(ComplexEdit, EmptyLinesAreWrittenOnlyWhenAskedFor) {
  Options o;
  o.trailingMode = TrailingMode::kBlanksAndTabs;
  const std::string input = "a\r\n \t \r\n\r\nb\r\n";
  EXPECT_EQ(CopyOf<ComplexEdit>(input, o), "a\r\n\r\n\r\nb\r\n");
  o.copyEmptyLines = false;
  EXPECT_EQ(CopyOf<ComplexEdit>(input, o), "a\r\nb\r\n");
  o.addEnd = 1;  // an added blank keeps a line from being empty
  EXPECT_EQ(CopyOf<ComplexEdit>(input, o), "a \r\n \r\n \r\nb \r\n");
}

// Checks the count over a large output: 80 added blanks and 100 000 * 80 = 8 000 000 from the
// tabs, then the "x". It calls EditedThrough once, where CopyOf would write the eight million
// blanks again for each buffer size.
TEST(ComplexEdit, ManyTabsWidenedToManyBlanks) {
  // 100 000 tabs as 80 blanks each: the blanks go out in pieces.
  Options o;
  o.replaceTabs = true;
  o.spacesPerTab = 80;
  o.addStart = 80;
  testing::TempDir dir;
  ComplexEdit edit(o);
  const std::string copy = EditedThrough(dir, std::string(100000, '\t') + "x\r\n", edit, o, files::kDefaultBufferSize);
  EXPECT_EQ(copy, std::string(80 + 8000000, ' ') + "x\r\n");
}

// ---- Mark lines ----------------------------------------------------------------

TEST(MarkLines, AfterEveryIntervalOfWrittenLinesWhenTheConditionHolds) {
  struct Case {
    const char* what;
    // 'A' marks after every interval, 'N' only if the interval's last line is not empty, 'E' only
    // if it is empty, and 'Z' only if it starts with a digit.
    char condition;
    bool copyEmptyLines;
    std::string expected;
  };
  // Lines 3, 6 and 9 end the intervals of three written lines; with empty
  // lines not written, "a" and "h" do.
  const std::string input = "1\r\n2\r\n\r\na\r\nb\r\n3c\r\n\r\n\r\n\r\nh\r\n";
  const std::vector<Case> cases = {
      {"always", 'A', true, "1\r\n2\r\n\r\n#\r\na\r\nb\r\n3c\r\n#\r\n\r\n\r\n\r\n#\r\nh\r\n"},
      {"not empty: an empty third line has none, counting starts again", 'N', true,
       "1\r\n2\r\n\r\na\r\nb\r\n3c\r\n#\r\n\r\n\r\n\r\nh\r\n"},
      {"empty", 'E', true, "1\r\n2\r\n\r\n#\r\na\r\nb\r\n3c\r\n\r\n\r\n\r\n#\r\nh\r\n"},
      {"starts with a digit", 'Z', true, "1\r\n2\r\n\r\na\r\nb\r\n3c\r\n#\r\n\r\n\r\n\r\nh\r\n"},
      {"lines not written do not count", 'A', false, "1\r\n2\r\na\r\n#\r\nb\r\n3c\r\nh\r\n#\r\n"},
  };
  for (const Case& c : cases) {
    Options o;
    o.markLineInterval = 3;
    o.markLineCode = '#';
    o.markLineCondition = c.condition;
    o.copyEmptyLines = c.copyEmptyLines;
    EXPECT_EQ(CopyOf<ComplexEdit>(input, o), c.expected) << c.what;
  }
}

// An interval of 1 puts each written line to the test, so the result depends on the condition
// alone. The leading blank added in the first half has to be taken back before the second, as both
// use the same options.
TEST(MarkLines, TheConditionLooksAtTheLineAsWritten) {
  Options o;
  o.markLineInterval = 1;
  o.markLineCode = '*';
  o.markLineCondition = 'Z';
  o.addStart = 1;  // " 1" starts with a blank, not a digit
  EXPECT_EQ(CopyOf<ComplexEdit>("1\r\n", o), " 1\r\n");
  o.addStart = 0;
  o.cutStart = 1;  // "a1" without its "a" starts with a digit
  EXPECT_EQ(CopyOf<ComplexEdit>("a1\r\n", o), "1\r\n*\r\n");
}

// ---- Functions 2, 3 and 4 --------------------------------------------------------

TEST(AreaCopyEdit, Cases) {
  // The inner lambda captures by value because it runs later, inside CheckLines, when `from` and
  // `to` no longer exist.
  const auto area = [](int from, int to) {
    return [=](Options& o) {
      o.copyFrom = static_cast<std::int16_t>(from);
      o.copyTo = static_cast<std::int16_t>(to);
    };
  };
  // Positions count from 1 and both ends belong to the area, so 3 to 5 takes three characters. A
  // line that ends before the start is still written, as an empty line.
  CheckLines<AreaCopyEdit>({
      {"positions 3 to 5", area(3, 5), "abcdefg", "cde"},
      {"a line ending inside the area", area(3, 10), "abcd", "cd"},
      {"a line shorter than the start", area(3, 10), "ab", ""},
      {"the whole area at the start", area(1, 999), "abc", "abc"},
  });
}

TEST(PartDeleteEdit, Cases) {
  // `a` is stored in three options at once, and deleteMode decides which of them counts: in
  // mode(2, ';') it is the code of the mark, in mode(3, 3, 5) the first position, in mode(4, 3)
  // the number of characters at the end.
  const auto mode = [](int deleteMode, int a, int b = 0) {
    return [=](Options& o) {
      o.deleteMode = static_cast<std::int16_t>(deleteMode);
      o.deleteMark = static_cast<std::int16_t>(a);
      o.deleteFrom = static_cast<std::int16_t>(a);
      o.deleteTo = static_cast<std::int16_t>(b);
      o.deleteAtEnd = static_cast<std::int16_t>(a);
    };
  };
  // Code 92 is the backslash. Mode 1 cuts up to and including the first mark, so the second
  // backslash stays. Mode 2 removes both marks with the text between them and then leaves the rest
  // alone: in "ab;cd;ef;gh" the third semicolon starts no new deletion.
  CheckLines<PartDeleteEdit>({
      {"1: the line number of a numbered file goes", mode(1, 92), "12.\\text with \\ inside", "text with \\ inside"},
      {"1: no mark, no change", mode(1, 92), "plain text", "plain text"},
      {"2: from the first mark to the second", mode(2, ';'), "ab;cd;ef;gh", "abef;gh"},
      {"2: one mark cuts to the end", mode(2, ';'), "ab;cdef", "ab"},
      {"2: a single mark as the last character", mode(2, ';'), "abc;", "abc"},
      {"2: no mark, no change", mode(2, ';'), "abc", "abc"},
      {"3: positions 3 to 5 of seven letters", mode(3, 3, 5), "abcdefg", "abfg"},
      {"3: a line ending inside the range", mode(3, 3, 5), "abcd", "ab"},
      {"3: a line shorter than the start", mode(3, 3, 5), "a", "a"},
      {"4: the last three", mode(4, 3), "abcdef", "abc"},
      {"4: a line not longer than the count", mode(4, 3), "abc", ""},
  });
}

TEST(TextInsertEdit, Cases) {
  // The default arguments describe an insertion that neither fills short lines nor touches them or
  // empty ones, so a case names only what departs from that.
  const auto at = [](int position, bool fill = false, bool skip = true, bool empty = false) {
    return [=](Options& o) {
      o.insertText = "<>";
      o.insertPosition = static_cast<std::int16_t>(position);
      o.fillWithSpaces = fill;
      o.skipShortLines = skip;
      o.insertIntoEmptyLines = empty;
    };
  };
  // Filling takes precedence over leaving short lines alone: "ab" at position 4 gets one blank
  // although `skip` is true. The answer about empty lines matters at positions 1 and 999 only; at
  // position 4 an empty line is treated as a short one and gets its text even with `empty` false.
  // "abc" is not short for position 4, as the text fits right behind it.
  CheckLines<TextInsertEdit>({
      {"at the start", at(1), "abc", "<>abc"},
      {"at the start of an empty line, not asked", at(1), "", ""},
      {"at the start of an empty line, asked", at(1, false, true, true), "", "<>"},
      {"at the end, however short", at(999), "a", "a<>"},
      {"at the end of an empty line, asked", at(999, false, true, true), "", "<>"},
      {"inside: the text begins at the position", at(4), "abcdef", "abc<>def"},
      {"a line one shorter than the position", at(4), "abc", "abc<>"},
      {"short line filled up to the position", at(4, true), "ab", "ab <>"},
      {"short line left alone", at(4, false, true), "ab", "ab"},
      {"short line, the text right after it", at(4, false, false), "ab", "ab<>"},
      {"an empty line, neither filled nor left alone", at(4, false, false), "", "<>"},
      {"an empty line filled", at(4, true), "", "   <>"},
  });
}

// ---- Every function against the described steps ----------------------------------

// A file of random lines dense with what the functions look for: blanks,
// tabs, control codes, 255, marks, quotation marks; now and then a long
// line, a code 0, a lone CR or LF, an end sign.
std::string RandomFile(std::mt19937& random) {
  // The literal is split after \x01 because the "a" that follows is a hex digit and would become
  // part of the escape.
  static const std::string kCharacters = "  \t\t\x01" "a5;;\"\xff";
  std::string file;
  // Between 0 and 11 lines, so the empty file is among the inputs.
  for (std::size_t lines = random() % 12; lines > 0; --lines) {
    // One line in ten has 100 to 399 characters, the others 0 to 13.
    const std::size_t length = random() % 10 == 0 ? 100 + random() % 300 : random() % 14;
    file += testing::RandomText(random, kCharacters, length);
    const auto roll = random() % 40;
    // 36 rolls of 40 end the line with CR LF. The code 0 is built with a length, because the
    // literal "\0" would convert to an empty string.
    file += roll == 0 ? "\n" : roll == 1 ? "\r" : roll == 2 ? std::string(1, '\0') : roll == 3 ? "\x1A" : "\r\n";
  }
  return file;
}

// Sets the options that `function` works with and leaves the rest at their defaults. The order of
// the draws is part of the test's input: one more call of random() shifts every later file and
// option.
Options RandomOptions(std::mt19937& random, int function) {
  const auto flag = [&] { return random() % 2 == 0; };
  // Both ends are included: upTo(3) gives 0, 1, 2 or 3.
  const auto upTo = [&](int most) { return static_cast<std::int16_t>(random() % static_cast<unsigned>(most + 1)); };
  const char marks[] = {';', 'a', '\t', '"', ' '};
  Options o;
  switch (function) {
    case 1:
      o.replaceTabsBySpace = flag();
      o.trimTabs = flag();
      o.replace255 = flag();
      o.removeControlCodes = flag();
      break;
    case 2:
      o.copyFrom = static_cast<std::int16_t>(1 + upTo(12));
      // The end is up to six positions after the start or exactly 999, and it is never before the
      // start. The edits take positions in ascending order; swapping them is done where the user
      // enters them.
      o.copyTo = static_cast<std::int16_t>(o.copyFrom + (flag() ? upTo(6) : 999 - o.copyFrom));
      break;
    case 3:
      o.deleteMode = static_cast<std::int16_t>(1 + upTo(3));
      // Only the first four marks are drawn here; the blank, the fifth, is used for field marks
      // alone.
      o.deleteMark = static_cast<unsigned char>(marks[random() % 4]);
      o.deleteFrom = static_cast<std::int16_t>(1 + upTo(12));
      o.deleteTo = static_cast<std::int16_t>(o.deleteFrom + upTo(flag() ? 6 : 998 - o.deleteFrom));
      o.deleteAtEnd = static_cast<std::int16_t>(1 + upTo(flag() ? 12 : 998));
      break;
    case 4:
      o.insertText = testing::RandomText(random, "<>;", 1 + random() % 4);
      // Half of the draws fall on positions 2 to 16, the others on 1 or 999, the positions that
      // stand for the start and the end of a line.
      o.insertPosition = flag() ? static_cast<std::int16_t>(2 + upTo(14)) : flag() ? 1 : 999;
      o.insertIntoEmptyLines = flag();
      o.fillWithSpaces = flag();
      o.skipShortLines = flag();
      break;
    case 5:
      o.removeAllLeadingSpaces = random() % 4 == 0;
      o.maxLeadingSpaces = upTo(4);
      o.trailingMode = static_cast<TrailingMode>(random() % 3);
      o.replaceTabs = flag();
      o.spacesPerTab = o.replaceTabs ? upTo(3) : 0;
      o.trimLeadingAfterTabs = flag();
      o.trimTrailingAfterTabs = flag();
      o.cutStart = upTo(4);
      o.cutEnd = upTo(flag() ? 4 : 80);
      o.addStart = upTo(2);
      o.addEnd = upTo(2);
      o.copyEmptyLines = flag();
      o.markLineInterval = upTo(3);
      o.markLineCode = '#';
      o.markLineCondition = "AENZ"[random() % 4];
      break;
    default:
      o.fieldMark = static_cast<unsigned char>(marks[random() % 5]);
      o.excludeQuoted = flag();
      o.marksPerLine = static_cast<std::int16_t>(1 + upTo(3));
      break;
  }
  return o;
}

// What the copy should hold, by the described steps.
std::string ExpectedCopy(const std::vector<std::string>& lines, const Options& o, int function) {
  // Takes any callable, since each lambda below has a type of its own. CopyByTheSteps gets the
  // options as well, because copyEmptyLines and the mark lines concern the whole copy rather than
  // one line.
  const auto by = [&](auto edit) { return testing::CopyByTheSteps(lines, o, edit); };
  switch (function) {
    case 1:
      return by([&](const std::string& line) { return testing::TrimmedByTheSteps(line, o); });
    case 2:
      return by([&](const std::string& line) { return testing::AreaByTheSteps(line, o); });
    case 3:
      return by([&](const std::string& line) { return testing::DeletedByTheSteps(line, o); });
    case 4:
      return by([&](const std::string& line) { return testing::InsertedByTheSteps(line, o); });
    default:
      return by([&](const std::string& line) { return testing::EditedByTheSteps(line, o); });
  }
}

// The numbers must match those in RandomOptions and ExpectedCopy, and function 5 is the default in
// both ExpectedCopy and here. Function 6 must not be passed: its FieldMarkEdit is built by the
// caller, which needs the concrete type for layout().
std::unique_ptr<LineEdit> EditFor(int function, const Options& o) {
  switch (function) {
    case 1:
      return std::make_unique<SpaceTrimEdit>(o);
    case 2:
      return std::make_unique<AreaCopyEdit>(o);
    case 3:
      return std::make_unique<PartDeleteEdit>(o);
    case 4:
      return std::make_unique<TextInsertEdit>(o);
    default:
      return std::make_unique<ComplexEdit>(o);
  }
}

// Every function streams its lines in pieces and holds back what it must,
// in memory or to be read again: wherever the buffers end, it gives what
// the steps give on whole lines.
TEST(LineEdits, AgreeWithTheDescribedStepsWhereverTheBuffersEnd) {
  // A fixed seed makes a failing round come back on the next run, as the sequence of mt19937 is
  // laid down by the standard.
  std::mt19937 random(28);
  testing::TempDir dir;
  for (int round = 0; round < 300; ++round) {
    const std::string input = RandomFile(random);
    // The model gets its lines from the reader itself, so lone CRs and LFs, codes 0 and end signs
    // are split the same way on both sides and a difference points to the edit.
    const std::vector<std::string> lines = testing::ReaderLines(dir, input);
    for (int function = 1; function <= 6; ++function) {
      // Drawn outside the loop over the buffer sizes, so that all sizes work on the same options.
      const Options o = RandomOptions(random, function);
      for (const std::size_t bufferSize : testing::kBufferSizes) {
        SCOPED_TRACE("round " + std::to_string(round) + ", function " + std::to_string(function) + ", buffer " +
                     std::to_string(bufferSize) + ", input " + ::testing::PrintToString(input));
        if (function <= 5) {
          const auto edit = EditFor(function, o);
          ASSERT_EQ(EditedThrough(dir, input, *edit, o, bufferSize), ExpectedCopy(lines, o, function));
          continue;
        }
        const testing::FieldMarksByTheSteps expected(lines, o);
        FieldMarkEdit edit(o);
        EditedCopy copied;
        ASSERT_EQ(EditedThrough(dir, input, edit, o, bufferSize, &copied), expected.copy);
        // stoppedAt is 0 when the model ran to the end, otherwise the number of the line with too
        // many marks. After a stop the line count must be that number, and no layout or table is
        // compared.
        ASSERT_EQ(copied.stopped, expected.stoppedAt != 0);
        if (copied.stopped) {
          ASSERT_EQ(static_cast<std::size_t>(copied.lines), expected.stoppedAt);
          continue;
        }
        ASSERT_EQ(copied.lines, static_cast<std::int32_t>(lines.size()));
        ASSERT_EQ(edit.layout().columnWidths, expected.columnWidths);
        ASSERT_EQ(edit.layout().maxFields, expected.maxFields);
        // The table is made from the copy, not from the ORIGINAL, with the column widths gathered
        // while copying. The edit must therefore still exist here. Feeding in expected.copy is the
        // same as feeding in the real copy, since the two were just found equal.
        const std::string table = testing::CopyThrough<files::ByteReader>(
            dir, expected.copy, files::kDefaultBufferSize,
            [&](auto& in, auto& out) { WriteTable(in, out, edit.layout(), {}, bufferSize); });
        ASSERT_EQ(table, testing::TableByTheSteps(testing::ReaderLines(dir, expected.copy), edit.layout()));
      }
    }
  }
}

// Stretches far longer than a buffer, with code 0 bytes in them (which the
// line rules drop), are read again from the file when they are handed on.
TEST(LineEdits, StretchesLongerThanTheBuffersAreReadAgain) {
  std::string stretch;
  // Code 0 is tested first, so it also replaces the tab at positions such as 7000, which both 1000
  // and 7 divide. In all there are 30 codes 0.
  for (int i = 0; i < 30'000; ++i) stretch += i % 1000 == 0 ? std::string(1, '\0') : i % 7 == 0 ? "\t" : " ";
  // Here the stretch is followed by a "d" and has to be kept. The same stretch after the "d"
  // stands at the end of the line and is trimmed, which the edit cannot know until it has read all
  // of it.
  const std::string words = "a;b\tc" + stretch + "d";
  const std::string input = words + stretch + "\r\n" + stretch + "\r\nlast";
  testing::TempDir dir;
  const std::vector<std::string> lines = testing::ReaderLines(dir, input);
  Options trims;  // tabs and control codes kept, blanks and tabs trimmed
  trims.replaceTabsBySpace = false;
  trims.removeControlCodes = false;
  // No line contains a "z", and without its mark mode 1 changes nothing. The edit learns that only
  // at the end of each line and must then still give out everything from its beginning.
  Options noMark;
  noMark.deleteMode = 1;
  noMark.deleteMark = 'z';
  Options trailing;
  trailing.trailingMode = TrailingMode::kBlanksAndTabs;
  trailing.cutEnd = 3;
  Options fields;
  fields.fieldMark = ';';
  // The input has a single semicolon, so the limit of two marks per line does not stop the copy.
  fields.marksPerLine = 2;
  const testing::FieldMarksByTheSteps marked(lines, fields);
  for (const std::size_t bufferSize : {std::size_t{7}, std::size_t{4096}}) {
    SCOPED_TRACE("buffer " + std::to_string(bufferSize));
    SpaceTrimEdit trim(trims);
    EXPECT_EQ(EditedThrough(dir, input, trim, trims, bufferSize), ExpectedCopy(lines, trims, 1));
    PartDeleteEdit keep(noMark);
    EXPECT_EQ(EditedThrough(dir, input, keep, noMark, bufferSize), ExpectedCopy(lines, noMark, 3));
    ComplexEdit complex(trailing);
    EXPECT_EQ(EditedThrough(dir, input, complex, trailing, bufferSize), ExpectedCopy(lines, trailing, 5));
    FieldMarkEdit mark(fields);
    EXPECT_EQ(EditedThrough(dir, input, mark, fields, bufferSize), marked.copy);
  }
}

}  // namespace
}  // namespace lineforge::output
