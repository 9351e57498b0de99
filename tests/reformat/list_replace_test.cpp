/*
 * Checks the search and replace driven by a list file, from parsing one list line up to the whole
 * screen dialogue. A list line becomes an entry, the entries become a SearchList in list order,
 * and that list rewrites single lines or whole files. Hand-written cases fix the rules, and random
 * lists are then compared with a naive model that tries the entries one by one, under the
 * different scan sets and chunk sizes. The dialogue tests type a prepared sequence of keys and
 * read the screen and the copy afterwards.
 */
#include "reformat/list_replace.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/core_runs.hpp"
#include "support/replace_models.hpp"
#include "support/session_fixture.hpp"
#include "support/trapped_error.hpp"
#include "files/text.hpp"

namespace lineforge::reformat {
namespace {

using testing::Colours;

// A list line: the search string padded to 40 columns, then the replacement.
std::string Entry(std::string_view search, std::string_view replacement) {
  // The replacement starts at column 41 and keeps its own blanks, so the entry for cat and dog is
  // cat, 37 blanks and dog.
  return files::PadRight(search, kSearchColumns) + std::string(replacement);
}

// An expected value of nullopt stands for a comment line, which differs from an entry with an
// empty search string. Marker 0 means that no marker code is set.
struct ParseCase {
  const char* what;
  std::string line;
  int marker;
  std::optional<ListEntry> expected;
};

TEST(ParseListLine, ColumnsCommentsAndMarker) {
  // The marker shields trailing blanks from being trimmed. With code 35, the sign #, the field "to
  // #" loses just its last character and keeps the blank, while cat followed by blanks and without
  // a marker is trimmed to cat. The sign is kept when it is the whole search string, since nothing
  // would be left to search for. The cut at column 40 holds for unbroken text too: 45 times x
  // gives 40 to search and 5 as replacement.
  const std::vector<ParseCase> cases = {
      {"search and replacement", Entry("cat", "dog"), 0, ListEntry{"cat", "dog"}},
      {"the replacement exactly as written", Entry("cat", " a dog  "), 0, ListEntry{"cat", " a dog  "}},
      {"a short line has no replacement", "cat  ", 0, ListEntry{"cat", ""}},
      {"the search string is cut at column 40", std::string(45, 'x'), 0,
       ListEntry{std::string(40, 'x'), "xxxxx"}},
      {"REM and a blank in any case is a comment", "rEm " + Entry("x", "y"), 0, std::nullopt},
      {"REM alone is a comment", "REM ", 0, std::nullopt},
      {"REM without the blank is an entry", "REMARK", 0, ListEntry{"REMARK", ""}},
      {"a blank before REM makes an entry", " REM x", 0, ListEntry{" REM x", ""}},
      {"an empty line has an empty search string", "", 0, ListEntry{"", ""}},
      {"40 blank columns and a replacement", Entry("", "Q"), 0, ListEntry{"", "Q"}},
      {"the marker keeps the blanks before it", Entry("to #", "X"), 35, ListEntry{"to ", "X"}},
      {"the marker alone is searched itself", Entry("#", "N"), 35, ListEntry{"#", "N"}},
      {"only one final marker goes", "a##", 35, ListEntry{"a#", ""}},
      {"a last character that is no marker stays", "cat", 35, ListEntry{"cat", ""}},
      {"without a marker code the sign stays", "to #", 0, ListEntry{"to #", ""}},
  };
  for (const auto& c : cases) {
    const auto entry = ParseListLine(c.line, c.marker);
    ASSERT_EQ(entry.has_value(), c.expected.has_value()) << c.what;
    if (!entry) continue;
    EXPECT_EQ(entry->searchText, c.expected->searchText) << c.what;
    EXPECT_EQ(entry->replaceText, c.expected->replaceText) << c.what;
  }
}

struct ListCase {
  const char* what;
  std::vector<std::string> list;  // lines of the list file
  ListReplaceOptions options;
  std::string text;
  std::string expected;
};

ListReplaceOptions WithMarker(int code) {
  ListReplaceOptions options;
  options.endMarkerCode = code;
  return options;
}

ListReplaceOptions WithCase() {
  ListReplaceOptions options;
  options.matchCase = true;
  return options;
}

TEST(SearchList, FirstEntryInListOrderWinsAndMatchedTextIsSkipped) {
  const ListReplaceOptions plain;
  // Matching goes by position first and by list order second, and a hit is skipped as a whole. For
  // ababab with aba and b, X replaces positions 1 to 3, Y replaces the b at 4, the a at 5 begins
  // no full aba and stays, and the last b gives Y: XYaY. For category, the entry cat standing
  // first gives dogegory although the longer entry would fit as well.
  const std::vector<ListCase> cases = {
      {"the first matching entry wins", {Entry("cat", "dog"), Entry("category", "group")}, plain, "category",
       "dogegory"},
      {"the other way round", {Entry("category", "group"), Entry("cat", "dog")}, plain, "category", "group"},
      {"an entry without replacement deletes", {"cat"}, plain, "concatenate", "conenate"},
      {"replaced text is not searched again", {Entry("a", "aa")}, plain, "aaa", "aaaaaa"},
      {"matched text is skipped", {Entry("aba", "X"), Entry("b", "Y")}, plain, "ababab", "XYaY"},
      {"marker 35: a search string ending in a blank", {Entry("to #", "X")}, WithMarker(35), "to be or not to",
       "Xbe or not to"},
      {"marker 35: the number sign itself", {Entry("#", "N")}, WithMarker(35), "a#b", "aNb"},
      {"comments in any case are ignored", {"REM " + Entry("x", "1"), "rem x", "Rem " + Entry("b", "2")}, plain,
       "rem xb", "rem xb"},
      {"a blank and REM is an entry", {Entry(" REM", "!")}, plain, "a REM b", "a! b"},
      {"an empty line in the list is ignored", {"", Entry("cat", "dog"), ""}, plain, "category", "dogegory"},
      {"40 blank columns and a replacement are ignored", {Entry("", "Q"), Entry("a", "b")}, plain, "xay", "xby"},
      {"without case: both sides in upper case", {Entry("WORD", "w")}, plain, "word Word WORD", "w w w"},
      {"without case: a lower-case entry matches too", {Entry("word", "w")}, plain, "WORD", "w"},
      {"with case: only the exact text", {Entry("WORD", "w")}, WithCase(), "word Word WORD", "word Word w"},
      {"letters above 127 are compared exactly", {Entry("\x8E", "A")}, plain, "\x84\x8E", "\x84" "A"},
      {"an empty text line stays empty", {Entry("a", "b")}, plain, "x\r\n\r\ny", "x\r\n\r\ny"},
      {"a one-character entry hides later entries of its letter", {Entry("a", "1"), Entry("ab", "2")}, plain, "ab",
       "1b"},
      {"a longer entry before it still wins", {Entry("ab", "2"), Entry("a", "1")}, plain, "ab a", "2 1"},
      {"a match at the very end of the line", {Entry("yz", "!")}, plain, "xyz", "x!"},
      {"a two-character entry among longer ones of its beginning", {Entry("abc", "3"), Entry("ab", "2"),
       Entry("abd", "4")}, plain, "abc abd ab", "3 2d 2"},
      {"five entries of one beginning", {Entry("abcde", "5"), Entry("abcd", "4"), Entry("abcx", "x"),
       Entry("abcy", "y"), Entry("abc", "3")}, plain, "abcdef abcz abcy", "5f 3z y"},
      {"past its sixteenth character an entry still has to stand", {Entry("abcdefghijklmnopq", "1"),
       Entry("abcdefghijklmnop", "2")}, plain, "abcdefghijklmnopX abcdefghijklmnopq", "2X 1"},
  };
  // Each list also with twenty entries after it that stand nowhere in the
  // texts: then its beginnings are many, and looked for by their keys.
  std::vector<std::string> nowhere;
  // These are ~A~ to ~T~. No text above holds a tilde, so they can't match and the expected
  // results stay the same for both runs.
  for (char c = 'A'; c < 'A' + 20; ++c) nowhere.push_back(Entry(std::string("~") + c + "~", "?"));
  testing::ForEachCoreRun([&](std::size_t bufferSize) {
    testing::TempDir dir;
    for (const auto& c : cases) {
      for (const bool many : {false, true}) {
        std::string listText;
        for (const auto& line : c.list) listText += line + "\r\n";
        for (const auto& line : many ? nowhere : std::vector<std::string>{}) listText += line + "\r\n";
        dir.Write("SEARCH.LST", listText);
        files::TextReader listReader("SEARCH.LST", bufferSize);
        const SearchList list = SearchList::Read(listReader, c.options);
        const std::string copy = testing::CopyThrough<files::ByteReader, files::TextWriter>(
            dir, c.text, bufferSize, [&](auto& in, auto& out) { ReplaceFromList(in, out, list, {}, bufferSize); });
        EXPECT_EQ(copy, c.expected + "\r\n") << c.what << (many ? ", among many" : "") << " (buffer " << bufferSize
                                             << ")";
      }
    }
  });
}

TEST(SearchList, TheIndexGivesWhatTryingEveryEntryGives) {
  std::mt19937 random(20261222);
  // Now and then few characters, so that many entries share a beginning.
  std::string alphabet;
  // The alphabet is captured by reference, so the choice made at the start of each round takes
  // effect here. It must be set before the first pick, as an empty alphabet has no character to
  // draw.
  const auto pick = [&](std::size_t count) { return testing::RandomText(random, alphabet, count); };
  for (int round = 0; round < 200; ++round) {
    const bool matchCase = round % 3 == 1;
    alphabet = round % 8 == 7 ? "aAb" : "abAB c";
    std::vector<ListEntry> entries;
    const std::size_t entryCount = 1 + random() % 40;
    // Every fourth list without one-character strings, which are looked
    // for in another way.
    const bool longerOnly = round % 4 == 3;
    for (std::size_t i = 0; i < entryCount; ++i) {
      // Lengths run from 0 to 4, or from 2 to 5 in the rounds without short strings. Length 0
      // gives an entry with an empty search string, which has to be passed over without shifting
      // the indices of the others.
      entries.push_back({pick(longerOnly ? 2 + random() % 4 : random() % 5), pick(random() % 3)});
    }
    std::vector<std::string> texts;
    for (int line = 0; line < 10; ++line) texts.push_back(pick(random() % 80));
    testing::ForEachScanSet([&] {
      const SearchList list(entries, matchCase);
      for (const std::string& text : texts) {
        for (std::size_t at = 0; at < text.size(); ++at) {
          // Comparing at each position, not just the finished line, also catches a wrong entry
          // that happens to have the same replacement, and starts that a replaced hit would have
          // jumped over.
          const ListEntry* naive = testing::NaiveFirstMatch(entries, text, at, matchCase);
          const ListEntry* indexed = list.FirstMatch(text, at);
          ASSERT_EQ(naive == nullptr, indexed == nullptr) << text << " at " << at;
          if (naive == nullptr) continue;
          // The same entry: list order is kept, so the indices agree.
          EXPECT_EQ(indexed - list.entries().data(), naive - entries.data()) << text << " at " << at;
        }
        files::LineBuilder out;
        const files::PaddedText padded(text);
        list.ReplaceLine(padded.View(), out);
        EXPECT_EQ(out.View().text(), testing::NaiveListReplace(entries, text, matchCase)) << text;
      }
    });
  }
}

// Lists whose keys need many rows of the scan kit's prefixes, and more than
// it can number (those are looked up at every position), each with an
// entry of two characters, which stands in the rows of 256 keys.
TEST(SearchList, ListsOfManyKeysGiveTheModelsLines) {
  std::mt19937 random(1231);
  const std::string letters = "abcdefgh";
  for (const std::size_t count : {200, 400}) {
    for (const bool matchCase : {true, false}) {
      std::vector<ListEntry> entries{{"ha", "[ha]"}};
      while (entries.size() < count) {
        // The replacement is the entry's own index, so the output tells which entry was hit.
        // Random strings of 3 to 6 letters can repeat or begin alike, and then the earlier one has
        // to win.
        entries.push_back({testing::RandomText(random, letters, 3 + random() % 4), std::to_string(entries.size())});
      }
      const std::string text = testing::RandomText(random, letters + " ", 5000);
      testing::ForEachScanSet([&] {
        const SearchList list(entries, matchCase);
        files::LineBuilder out;
        list.ReplaceLine(files::PaddedText(text).View(), out);
        EXPECT_EQ(out.View().text(), testing::NaiveListReplace(entries, text, matchCase)) << count << " entries";
      });
    }
  }
}

// Whole files at every chunk size, under every set of the scan kit, against
// the model line by line: lines longer than the chunks and than the longest
// entry, code 0 bytes splitting a line into pieces, now and then an entry
// with an LF.
TEST(ReplaceFromList, GivesTheModelsLinesAtEveryChunkSize) {
  std::mt19937 random(20261231);
  const std::string alphabet = "abAB c\n";
  const auto pick = [&](std::size_t count) { return testing::RandomText(random, alphabet, count); };
  for (int round = 0; round < 100; ++round) {
    const bool matchCase = round % 3 == 1;
    std::vector<ListEntry> entries;
    // Every third list without one- or two-character strings, with many
    // beginnings: its starts are judged by their keys' buckets.
    const std::size_t shortest = round % 3 == 2 ? 3 : 0;
    // The count is drawn once, and the loop runs until that many entries are kept. Taking out LFs
    // can leave a string shorter than the minimum, in which case it is dropped and drawn again.
    for (std::size_t count = 1 + random() % 30; entries.size() < count;) {
      std::string search = pick(shortest + random() % (round % 4 == 0 ? 40 : 5));
      if (round % 7 != 6) std::erase(search, '\n');
      if (search.size() < shortest) continue;
      entries.push_back({search, pick(random() % 3)});
    }
    const std::vector<std::string> lines = testing::RandomLines(random, pick);
    const std::string file = testing::TextFileOf(random, lines);
    std::string expected;
    for (const std::string& line : lines) expected += testing::NaiveListReplace(entries, line, matchCase) + "\r\n";
    testing::TempDir dir;
    testing::ForEachScanSet([&] {
      const SearchList list(entries, matchCase);
      for (const std::size_t chunkSize : testing::kBufferSizes) {
        const std::string copy = testing::CopyThrough<files::ByteReader, files::TextWriter>(
            dir, file, chunkSize, [&](auto& in, auto& out) { ReplaceFromList(in, out, list, {}, chunkSize); });
        ASSERT_EQ(copy, expected) << "round " << round << ", chunk " << chunkSize;
      }
    });
  }
}

TEST(SearchList, TenThousandEntriesOnAVeryLongLine) {
  std::vector<ListEntry> entries;
  // The closing x keeps the numbers apart: without it w1 would already match at w12. Entry 1 turns
  // W1X into <1>.
  for (int i = 0; i < 10'000; ++i) entries.push_back({"w" + std::to_string(i) + "x", "<" + std::to_string(i) + ">"});
  const SearchList list(entries, false);
  std::string line;
  std::string expected;
  for (int i = 0; i < 200'000; ++i) {
    const std::string number = std::to_string(i % 12'000);
    line += "W" + number + "X ";
    // Numbers from 10,000 to 11,999 have no entry and stay as written. At i = 12,001 the number is
    // 1 and the result <1>, while i = 10,500 leaves W10500X, in capitals, although the search
    // ignores case.
    expected += (i % 12'000 < 10'000 ? "<" + number + ">" : "W" + number + "X") + " ";
  }
  files::LineBuilder out;
  const files::PaddedText padded(line);
  list.ReplaceLine(padded.View(), out);
  EXPECT_EQ(out.View().text(), expected);
}

// --- the dialogue --------------------------------------------------------------

class ListDialogue : public testing::SessionTest {
 protected:
  // The cat entry stands before category, so the longer one doesn't get its turn: "a category"
  // becomes "a dogegory". The blank after sat is dropped when no marker is set, and only therefore
  // does the entry match at the end of "the cat sat".
  void SetUp() override {
    dir.Write("TEXT.TXT", "a category\r\n\r\nthe cat sat\r\n");
    dir.Write("SEARCH.LST", "REM the list\r\n" + Entry("cat", "dog") + "\r\n" + Entry("category", "group") + "\r\n" +
                                Entry("sat ", "!") + "\r\n");
  }
  void Run() { ListSearchAndReplace(session); }
  // True means that the dialogue still asks for a key when the typed ones are used up, false that
  // it came to its end.
  bool RunUntilWaiting() { return RunUntilScriptEnds([&] { Run(); }); }
};

TEST_F(ListDialogue, ThroughToTheCopy) {
  // The keys answer in turn: no other list name, so SEARCH.LST is used; the list format is right;
  // no marker; case is ignored; then the file choice, the confirmation and the key that closes the
  // final message.
  terminal.Type("n" "y" "\r" "n" + testing::FileChoiceKeys("text.txt", "copy") + "y" "k");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_EQ(dir.Read("COPY.ASC"), "a dogegory\r\n\r\nthe dog !\r\n");
  const int row = FindRow("FILE <TEXT.TXT> has been handled successfully.");
  ASSERT_NE(row, 0);
  EXPECT_EQ(Row(row), "        FILE <TEXT.TXT> has been handled successfully.");
  EXPECT_EQ(Row(row + 1), "        COPY <COPY.ASC>  is ready for you !");
  EXPECT_EQ(Text(24, 30, 23), "Continue with any key !");
}

TEST_F(ListDialogue, QuestionScreen) {
  terminal.Type("n" "y" "35\r");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Text(4, 32, 18), "SEARCH and REPLACE");
  EXPECT_EQ(ColoursOf(4, 30), (Colours{14, 0}));
  EXPECT_EQ(Row(7), "      The string at start of line in SEARCH FILE will serve as SEARCH STRING.");
  EXPECT_EQ(Text(8, 8, 49), "Do you want to enter FILE NAME of the search file");
  EXPECT_EQ(Text(8, 66, 13), " (Yes/No) ? N");
  EXPECT_EQ(Row(10), "          FILE <SEARCH.LST>  found !");
  EXPECT_EQ(ColoursOf(10, 1), (Colours{14, 0}));
  EXPECT_EQ(Row(11), "    Use string up to position 40 as search string. If equal to text string,");
  EXPECT_EQ(Text(12, 5, 47), "use string starting position 41 for replacement");
  EXPECT_EQ(Row(14), "    If multiple search strings are in accordance, then, only");
  EXPECT_EQ(ColoursOf(14, 5), (Colours{0, 7}));
  EXPECT_EQ(Row(21), "        the END of the search strings must be identified with a MARKER !");
  EXPECT_EQ(Row(22), "             If needed, ENTER ASCII-CODE of >MARKER<  : 35");
  EXPECT_EQ(Row(23), "          The search string ends before the MARKER with CODE > 35 <");
  EXPECT_EQ(Text(24, 1, 47), "    Distinguish UPPER and LOWER CASE CHARACTERS");
  EXPECT_EQ(Text(24, 66, 12), " (Yes/No) ? ");
}

TEST_F(ListDialogue, MarkerOutOfRangeMeansNone) {
  // 300 is no character code of one byte, so the dialogue goes on as if no marker was given and
  // blanks at the end are trimmed. It doesn't fail, unlike 99999 further down.
  terminal.Type("n" "y" "300\r");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(23), "          SPACES at the end of search strings are dismissed.");
}

TEST_F(ListDialogue, ATypedListNameAndCaseDistinguished) {
  dir.Write("MY.LST", Entry("The", "A") + "\r\n");
  dir.Write("TEXT.TXT", "The the THE\r\n");
  // Typing y at the first question leads to a prompt for the name, which takes my.lst for MY.LST.
  // The later y asks for exact case, so The is replaced while the and THE stay.
  terminal.Type("y" "my.lst\r" "y" "\r" "y" + testing::FileChoiceKeys("text.txt", "copy") + "y" "k");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_EQ(dir.Read("COPY.ASC"), "A the THE\r\n");
}

TEST_F(ListDialogue, AListThatIsNotFoundCancels) {
  terminal.Type("y" "none.lst\r" "k");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_EQ(Text(9, 8, 46), "ENTER PATH\\FILE NAME of SEARCH LIST >none.lst<");
  EXPECT_TRUE(Shows("                             SEARCH FILE NOT FOUND !"));
  EXPECT_EQ(Row(23), "                              Procedure cancelled");
  EXPECT_EQ(Text(24, 30, 23), "Continue with any key !");
  EXPECT_FALSE(dir.Exists("COPY.ASC"));
}

TEST_F(ListDialogue, NoToTheListFormatCancels) {
  terminal.Type("n" "n" "k");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_EQ(Row(23), "                              Procedure cancelled");
  EXPECT_EQ(ColoursOf(23, 31), (Colours{7, 0}));
}

TEST_F(ListDialogue, AnyAnswerButYesAtTheConfirmationEndsAtOnce) {
  // No key follows the n: the end comes without the message that waits for one after a cancelled
  // list.
  terminal.Type("n" "y" "\r" "n" + testing::FileChoiceKeys("text.txt", "copy") + "n");
  EXPECT_FALSE(RunUntilWaiting());
  EXPECT_FALSE(dir.Exists("COPY.ASC"));
}

TEST_F(ListDialogue, AMarkerAbove32767IsError6) {
  // The number is too large for a signed 16-bit value, and the error leaves the dialogue instead
  // of being treated as a missing marker.
  terminal.Type("n" "y" "99999\r");
  EXPECT_EQ(testing::ErrorOf([&] { Run(); }), error::kOverflow);
}

}  // namespace
}  // namespace lineforge::reformat
