/*
 * Checks the line edits byte by byte, each as a small file copied through one edit object. Tables
 * of single lines show the rules and their borders. For the two trimming edits, slow models that
 * do one step after the other give the expected text for random lines. Other tests cover what
 * reaches beyond one line: dropped empty lines, mark lines after an interval and very long runs of
 * blanks.
 */
#include "output/line_edits.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "files/text.hpp"
#include "support/core_runs.hpp"
#include "support/temp_dir.hpp"

namespace lineforge::output {
namespace {

using Options = LineManipulationOptions;

// The copy of `input` through the edit of `options`, at every buffer size;
// all runs must give the same bytes.
template <typename Edit>
std::string CopyOf(std::string_view input, const Options& options) {
  testing::TempDir dir;
  std::string first;
  bool firstRun = true;
  testing::ForEachCoreRun([&](std::size_t bufferSize) {
    // A new edit for each run, so that no count or other state from the run before can change the
    // bytes.
    Edit edit(options);
    const std::string copy = testing::CopyThrough(dir, input, bufferSize, [&](auto& in, auto& out) {
      // None of these inputs may end the copy early.
      EXPECT_FALSE(EditLines(in, out, edit, options, {}).stopped);
    });
    // A flag is used because an empty copy is a valid result and could not tell whether a first
    // run has taken place.
    if (firstRun) first = copy;
    EXPECT_EQ(copy, first);
    firstRun = false;
  });
  return first;
}

// One row of a table. `set` changes only the options the case is about, starting from the
// defaults.
struct LineCase {
  const char* what;
  std::function<void(Options&)> set;
  std::string line;
  std::string expected;  // the line in the copy, without its line end
};

// Each case is a file of its own with one line, so a failure points to one rule. The line end is
// added here on both sides and must come through unchanged.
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
  // With this, an inner tab is no longer turned into a blank and falls to the removal of control
  // codes, unless that is off as well.
  const auto tabsStay = [](Options& o) { o.replaceTabsBySpace = false; };
  // Trimming also has to work on the result of the other steps: in " \x01 a \x02 " the codes go
  // first, and the blanks on both sides of them are then trimmed. The literals are split where a
  // letter after a hex code would be read as part of it.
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
         // With the control codes kept, \x01 counts as text: the tab and blanks after it go, and
         // the code itself stays.
         o.replaceTabsBySpace = false;
         o.removeControlCodes = false;
       },
       " \t a\tb\x01 \t ", "a\tb\x01"},
      {"tabs kept and not trimmed: only blanks go at the ends",
       [](Options& o) {
         // With `trimTabs` off a tab ends the trimming, so only the outermost blanks are lost.
         o.replaceTabsBySpace = false;
         o.trimTabs = false;
         o.removeControlCodes = false;
       },
       " \ta\t ", "\ta\t"},
      {"a line of blanks and tabs only", defaults, " \t  \t", ""},
      {"an empty line stays", defaults, "", ""},
  });
}

// Function 1 as it is described, one step after the other.
std::string TrimmedByTheSteps(std::string_view line, const Options& o) {
  // A plain model of the function, made to be easy to follow rather than fast. The edit must give
  // the same text.
  std::string text(files::TrimBlanks(line));
  std::string mapped;
  // The order of the tests counts. A tab is code 9 and so below 32: it must be looked at before
  // the control codes, or it would be removed where a blank is wanted.
  for (const char c : text) {
    // Where char is signed, code 255 would be -1 and count as a control code below 32.
    const auto code = static_cast<unsigned char>(c);
    if (code == 255 && o.replace255) {
      mapped += ' ';
    } else if (c == '\t' && o.replaceTabsBySpace) {
      mapped += ' ';
    } else if (code < 32 && o.removeControlCodes) {
    } else {
      mapped += c;
    }
  }
  // Trimmed again, because replaced characters and removed codes may have brought new blanks to
  // the ends.
  text = files::TrimBlanks(mapped);
  // Needed only where tabs could still be in the text. Blanks and tabs go in any mixture, and a
  // line of nothing else becomes empty.
  if (!o.replaceTabsBySpace && o.trimTabs) {
    const auto first = text.find_first_not_of(" \t");
    text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t") - first + 1);
  }
  return text;
}

// Function 5 as it is described, one step after the other.
std::string EditedByTheSteps(std::string line, const Options& o) {
  // Removes the leading characters of `set`. When no other character is found the whole line goes,
  // which find reports as npos and not as a length.
  const auto stripLeading = [](std::string& s, std::string_view set) {
    const auto first = s.find_first_not_of(set);
    s.erase(0, first == std::string::npos ? s.size() : first);
  };
  const auto stripTrailing = [](std::string& s, std::string_view set) {
    const auto last = s.find_last_not_of(set);
    s.erase(last == std::string::npos ? 0 : last + 1);
  };
  // The steps follow one another on the same string, so each sees what the one before has left.
  // Changing their order changes results, above all around the tabs.
  if (o.removeAllLeadingSpaces) stripLeading(line, " ");
  if (o.trailingMode == TrailingMode::kBlanks) stripTrailing(line, " ");
  if (o.trailingMode == TrailingMode::kBlanksAndTabs) stripTrailing(line, " \t");
  // Takes blanks one at a time, up to the number given, and stops early at the first other
  // character: of " \t a" only one blank goes, even with 5 allowed.
  for (int i = 0; i < o.maxLeadingSpaces && !line.empty() && line[0] == ' '; ++i) line.erase(0, 1);
  if (o.replaceTabs) {
    std::string widened;
    // With 0 blanks for each tab the tabs simply disappear.
    for (const char c : line) widened += c == '\t' ? std::string(static_cast<std::size_t>(o.spacesPerTab), ' ') : std::string(1, c);
    line = widened;
    // These trims take blanks only. A widened tab now consists of blanks, so it can go here
    // although the trims before had to stop at it.
    if (o.trimLeadingAfterTabs) stripLeading(line, " ");
    if (o.trimTrailingAfterTabs) stripTrailing(line, " ");
  }
  // The cuts count characters of the widened line. Each is held to the length that is left, so a
  // cut longer than the line empties it.
  line.erase(0, std::min<std::size_t>(line.size(), static_cast<std::size_t>(o.cutStart)));
  line.erase(line.size() - std::min<std::size_t>(line.size(), static_cast<std::size_t>(o.cutEnd)));
  // Added after the cuts, so these blanks are not cut off again, and an emptied line gets them
  // too.
  return std::string(static_cast<std::size_t>(o.addStart), ' ') + line +
         std::string(static_cast<std::size_t>(o.addEnd), ' ');
}

// Both trims on many random lines and answers, as one file each.
TEST(LineEdits, AgreeWithTheDescribedStepsOnRandomLines) {
  // A fixed seed gives the same rounds at each run, so a failing round can be repeated.
  std::mt19937 random(18);
  // Half of these characters are blanks and tabs, which makes the ends of the lines interesting.
  // The literal is split because \x01 would otherwise take in the a and the 5 as hex digits.
  const std::string alphabet = "  \t\t\x01" "a5\xff";
  for (int round = 0; round < 300; ++round) {
    Options o;
    o.replaceTabsBySpace = random() % 2 == 0;
    o.trimTabs = random() % 2 == 0;
    o.replace255 = random() % 2 == 0;
    o.removeControlCodes = random() % 2 == 0;
    o.removeAllLeadingSpaces = random() % 2 == 0;
    // A limit on leading blanks is drawn only when they are not all removed anyway.
    o.maxLeadingSpaces = o.removeAllLeadingSpaces ? 0 : static_cast<std::int16_t>(random() % 4);
    o.trailingMode = static_cast<TrailingMode>(random() % 3);
    o.replaceTabs = random() % 2 == 0;
    o.spacesPerTab = o.replaceTabs ? static_cast<std::int16_t>(random() % 4) : 0;
    // The trims after the tabs are drawn only where tabs leave blanks behind and the blanks at the
    // same end are trimmed before.
    o.trimLeadingAfterTabs = o.spacesPerTab > 0 && o.removeAllLeadingSpaces && random() % 2 == 0;
    o.trimTrailingAfterTabs = o.spacesPerTab > 0 && o.trailingMode == TrailingMode::kBlanks && random() % 2 == 0;
    // Cuts of up to 4 on lines of at most 11 characters often reach the end of a line or go beyond
    // it.
    o.cutStart = static_cast<std::int16_t>(random() % 5);
    o.cutEnd = static_cast<std::int16_t>(random() % 5);
    o.addStart = static_cast<std::int16_t>(random() % 3);
    o.addEnd = static_cast<std::int16_t>(random() % 3);

    std::string input;
    std::string trimmed;
    std::string edited;
    for (int i = 0; i < 20; ++i) {
      // The length runs from 0 to 11, so empty lines are among them.
      const std::string line = testing::RandomText(random, alphabet, random() % 12);
      input += line + "\r\n";
      trimmed += TrimmedByTheSteps(line, o) + "\r\n";
      edited += EditedByTheSteps(line, o) + "\r\n";
    }
    testing::TempDir dir;
    // Takes the common base type, so that both edits go through the same path with the same
    // options.
    const auto copy = [&](LineEdit& edit) {
      return testing::CopyThrough(dir, input, files::kDefaultBufferSize,
                                  [&](auto& in, auto& out) { EditLines(in, out, edit, o, {}); });
    };
    SpaceTrimEdit trim(o);
    ComplexEdit complex(o);
    // Stops at the first round that differs; the round is named because its options and lines
    // follow from the seed.
    ASSERT_EQ(copy(trim), trimmed) << "round " << round;
    ASSERT_EQ(copy(complex), edited) << "round " << round;
  }
}

// ---- Function 5 -------------------------------------------------------------

TEST(ComplexEdit, Cases) {
  // The leading and trailing answers are shown first, then the tabs, then cuts and added blanks,
  // much as the steps follow one another.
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
         // The first trim takes blanks only and stops at the last tab at once. Widened, the end is
         // 3 + 1 + 3 = 7 blanks, and the later trim removes them all.
         o.trailingMode = TrailingMode::kBlanks;
         o.replaceTabs = true;
         o.spacesPerTab = 3;
         o.trimTrailingAfterTabs = true;
       },
       "a\t \t", "a"},
      {"a cut at the start ends inside a widened tab",
       [](Options& o) {
         // The cut takes the "a" and two of the eight blanks, so six are left: a tab can be cut in
         // the middle.
         o.replaceTabs = true;
         o.spacesPerTab = 8;
         o.cutStart = 3;
       },
       "a\tb", "      b"},
      {"cuts at both ends inside one tab",
       [](Options& o) {
         // Of the eight blanks two go at the start and three at the end, which leaves three.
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
         // The cut leaves nothing of "ab", yet both blanks are still added.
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

TEST(ComplexEdit, EmptyLinesAreWrittenOnlyWhenAskedFor) {
  Options o;
  o.trailingMode = TrailingMode::kBlanksAndTabs;
  const std::string input = "a\r\n \t \r\n\r\nb\r\n";
  EXPECT_EQ(CopyOf<ComplexEdit>(input, o), "a\r\n\r\n\r\nb\r\n");
  // Whether a line is empty is decided after the trimming, so the line of blanks and a tab is left
  // out as well.
  o.copyEmptyLines = false;
  EXPECT_EQ(CopyOf<ComplexEdit>(input, o), "a\r\nb\r\n");
  o.addEnd = 1;  // an added blank keeps a line from being empty
  EXPECT_EQ(CopyOf<ComplexEdit>(input, o), "a \r\n \r\n \r\nb \r\n");
}

TEST(ComplexEdit, ManyTabsWidenedToManyBlanks) {
  // 100 000 tabs as 80 blanks each: the blanks go out in pieces.
  Options o;
  o.replaceTabs = true;
  // 100000 tabs make 8000000 blanks, and `addStart` puts 80 more in front.
  o.spacesPerTab = 80;
  o.addStart = 80;
  testing::TempDir dir;
  ComplexEdit edit(o);
  const std::string copy =
      testing::CopyThrough(dir, std::string(100000, '\t') + "x\r\n", files::kDefaultBufferSize,
                           [&](auto& in, auto& out) { EditLines(in, out, edit, o, {}); });
  EXPECT_EQ(copy, std::string(80 + 8000000, ' ') + "x\r\n");
}

// ---- Mark lines ----------------------------------------------------------------

TEST(MarkLines, AfterEveryIntervalOfWrittenLinesWhenTheConditionHolds) {
  struct Case {
    const char* what;
    char condition;
    bool copyEmptyLines;
    std::string expected;
  };
  // Lines 3, 6 and 9 end the intervals of three written lines; with empty
  // lines not written, "a" and "h" do.
  const std::string input = "1\r\n2\r\n\r\na\r\nb\r\n3c\r\n\r\n\r\n\r\nh\r\n";
  // With all lines written, the intervals end at the first empty line, at "3c" and at the last
  // empty line. A line that fails the condition does not put the mark off to the next line; the
  // count just begins again. Mark lines themselves are not counted.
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
    // A mark line is due after each third written line, if the condition allows it, and consists
    // of the one character given as its code.
    o.markLineInterval = 3;
    o.markLineCode = '#';
    o.markLineCondition = c.condition;
    o.copyEmptyLines = c.copyEmptyLines;
    EXPECT_EQ(CopyOf<ComplexEdit>(input, o), c.expected) << c.what;
  }
}

TEST(MarkLines, TheConditionLooksAtTheLineAsWritten) {
  Options o;
  // With an interval of 1 each written line is tested, so only the condition decides.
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
  // The returned function is called after `area` has ended, so it holds copies of the two numbers.
  const auto area = [](int from, int to) {
    return [=](Options& o) {
      o.copyFrom = static_cast<std::int16_t>(from);
      o.copyTo = static_cast<std::int16_t>(to);
    };
  };
  // Positions count from 1 and both ends belong to the area: 3 to 5 of abcdefg is cde. What a line
  // does not have is left out and not filled with blanks.
  CheckLines<AreaCopyEdit>({
      {"positions 3 to 5", area(3, 5), "abcdefg", "cde"},
      {"a line ending inside the area", area(3, 10), "abcd", "cd"},
      {"a line shorter than the start", area(3, 10), "ab", ""},
      {"the whole area at the start", area(1, 999), "abc", "abc"},
  });
}

TEST(PartDeleteEdit, Cases) {
  // The same number is put into the mark, the start and the count, as each mode reads only what it
  // needs. `b` matters for mode 3 alone.
  const auto mode = [](int deleteMode, int a, int b = 0) {
    return [=](Options& o) {
      o.deleteMode = static_cast<std::int16_t>(deleteMode);
      o.deleteMark = static_cast<std::int16_t>(a);
      o.deleteFrom = static_cast<std::int16_t>(a);
      o.deleteTo = static_cast<std::int16_t>(b);
      o.deleteAtEnd = static_cast<std::int16_t>(a);
    };
  };
  // Mode 1 removes the text up to and including the first mark and leaves later marks alone. Mode
  // 2 removes from the first mark to the second, both included, or to the end if there is no
  // second. Mode 3 counts from 1 and includes both ends.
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
  // The defaults are no filling, short lines left alone and empty lines not touched, so a case
  // names only what differs.
  const auto at = [](int position, bool fill = false, bool skip = true, bool empty = false) {
    return [=](Options& o) {
      o.insertText = "<>";
      o.insertPosition = static_cast<std::int16_t>(position);
      o.fillWithSpaces = fill;
      o.skipShortLines = skip;
      o.insertIntoEmptyLines = empty;
    };
  };
  // Position 1 is the start and 999 the end of the line. For a position inside, a line one
  // character shorter is long enough: "abc" takes the text at 4. Filling goes before leaving
  // alone. The answer about empty lines counts only at the start and the end, as the last two
  // cases insert without it.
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

}  // namespace
}  // namespace lineforge::output
