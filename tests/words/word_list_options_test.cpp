/*
 * Checks how the file for the word list is chosen, how typed answers are corrected, and how the
 * questions turn key presses into WordListOptions. The question tests queue a script of keys in
 * the terminal, run AskWordListOptions on the session until it returns or the keys run out, and
 * then look at the options, the screen and the tones. The keys have to follow the questions
 * exactly: some answers add or drop later questions, so a changed question shifts the meaning of
 * the keys behind it.
 */
#include "words/word_list_options.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "files/text.hpp"
#include "support/session_fixture.hpp"
#include "support/temp_dir.hpp"
#include "support/trapped_error.hpp"

namespace lineforge::words {
namespace {

using testing::Colours;

// ---- Work files ---------------------------------------------------------------

TEST(FreeWordListNameTest, FirstNameNoFileBearsAndNothingDeleted) {
  // The order is .ASC, then .AS1 to .AS4, and the first name without a file wins, so a lone
  // WORDLIST.AS1 does not matter. When all five exist the answer is WORDLIST.ASC again, although
  // that file is there.
  const struct {
    std::vector<std::string> present;
    std::string chosen;
  } cases[] = {
      {{}, "WORDLIST.ASC"},
      {{"WORDLIST.ASC"}, "WORDLIST.AS1"},
      {{"wordlist.asc", "WORDLIST.AS1"}, "WORDLIST.AS2"},  // names match in any case
      {{"WORDLIST.ASC", "WORDLIST.AS1", "WORDLIST.AS2", "WORDLIST.AS3"}, "WORDLIST.AS4"},
      {{"WORDLIST.AS1"}, "WORDLIST.ASC"},
      {{"WORDLIST.ASC", "WORDLIST.AS1", "WORDLIST.AS2", "WORDLIST.AS3", "WORDLIST.AS4"}, "WORDLIST.ASC"},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    for (const auto& name : c.present) dir.Write(name, "kept");
    EXPECT_EQ(FreeWordListName(), c.chosen) << c.present.size();
    // Choosing a name must leave the files as they are, also in the last case, where the chosen
    // name belongs to one of them.
    for (const auto& name : c.present) EXPECT_EQ(dir.Read(name), "kept") << name;
  }
}

// The first name is the wanted one and the second the file to be read. The wanted name is returned
// unless it is that file or a negative list in use; then the spare name ending in ~ takes its
// place.
TEST(WordListFileForTest, NeverAFileTheRunReads) {
  testing::TempDir dir;
  dir.Write("WORDLIST.ASC", "the ORIGINAL");
  dir.Write("NOTES.TXT", "");
  WordListOptions options;
  EXPECT_EQ(WordListFileFor("WORDLIST.ASC", "NOTES.TXT", options), "WORDLIST.ASC");
  EXPECT_EQ(WordListFileFor("WORDLIST.ASC", "WORDLIST.ASC", options), "WORDLIST.AS~");
  // The same file under another form.
  EXPECT_EQ(WordListFileFor("WORDLIST.ASC", "C:wordlist.asc", options), "WORDLIST.AS~");
  // A name alone does not count: the same call gives another answer once useNegativeList is set
  // below.
  options.negativeListName = "WORDLIST.ASC";
  EXPECT_EQ(WordListFileFor("WORDLIST.ASC", "NOTES.TXT", options), "WORDLIST.ASC");  // not used
  options.useNegativeList = true;
  EXPECT_EQ(WordListFileFor("WORDLIST.ASC", "NOTES.TXT", options), "WORDLIST.AS~");
  // The spare name is refused when it is a file the run reads as well.
  dir.Write("WORDLIST.AS~", "the negative list");
  options.negativeListName = "WORDLIST.AS~";
  // The wanted name is the input and the spare name is the negative list, which is still switched
  // on from above, so no name is left and error 58 is raised.
  EXPECT_EQ(testing::ErrorOf([&] { WordListFileFor("WORDLIST.ASC", "WORDLIST.ASC", options); }), 58);
  EXPECT_EQ(dir.Read("WORDLIST.AS~"), "the negative list");
}

TEST(NegativeListExistsTest, ExactlyOneOrdinaryFile) {
  testing::TempDir dir;
  // The only ordinary file in the directory. The patterns and the bare drive below would each find
  // exactly one file, so they are refused for their form and not for the number of matches.
  dir.Write("NEGATIVE.LST", "the\r\n");
  std::filesystem::create_directory(dir.path() / "LISTS");
  EXPECT_TRUE(NegativeListExists("NEGATIVE.LST"));
  EXPECT_TRUE(NegativeListExists("negative.lst"));
  EXPECT_FALSE(NegativeListExists("OTHER.LST"));
  EXPECT_FALSE(NegativeListExists("*.LST"));  // matches one file, but is a pattern
  EXPECT_FALSE(NegativeListExists("NEGATIVE.?ST"));
  EXPECT_FALSE(NegativeListExists("C:"));  // the one file of the directory
  EXPECT_FALSE(NegativeListExists("LISTS"));
  EXPECT_FALSE(NegativeListExists(""));
}

// ---- Answers --------------------------------------------------------------------

TEST(CorrectedSelectionTest, OnlyWordCharactersAtMostEight) {
  // Characters that are not letters are dropped wherever they stand, and the rest keep their order
  // and their case: from " a-b", code 142 and "Z12 " come a, b and Z, with code 142 between them
  // only when special characters are allowed. Of twelve letters the first eight stay.
  const struct {
    std::string typed;
    bool specialCharacters;
    std::string selection;
  } cases[] = {
      {" a-b\x8EZ12 ", false, "abZ"},
      {" a-b\x8EZ12 ", true, "ab\x8EZ"},
      {"1234", false, ""},
      {"abcdefghijkl", false, "abcdefgh"},
      // The codes that count as letters with special characters, and no others.
      {"\x80\x9C\xA8\xA9\xE1\xE2", true, "\x80\x9C\xA8\xE1"},
      {"\x80\xE1x", false, "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(CorrectedSelection(c.typed, c.specialCharacters), c.selection) << c.typed;
}

TEST(ClampedLinesPerPageTest, TenTo999) {
  // Values outside the range are moved to its nearer end and not refused, 0 included.
  EXPECT_EQ(ClampedLinesPerPage(0), 10);
  EXPECT_EQ(ClampedLinesPerPage(5), 10);
  EXPECT_EQ(ClampedLinesPerPage(60), 60);
  EXPECT_EQ(ClampedLinesPerPage(1500), 999);
}

// ---- The questions --------------------------------------------------------------

// The answers after the file kind that take every default of a text file.
const std::string kTextDefaults = "n" "n" "n" "n" "1" "n" "n" "n" "n" "n";

// Gives each test a scripted session and the helpers that run the questions on it. A test types
// its keys first and asks afterwards.
class AskWordListOptionsTest : public testing::SessionTest {
 protected:
  // The file name given here appears in the question about line and page numbers. An empty result
  // means that the questions were left with Quit.
  std::optional<WordListOptions> Ask() { return AskWordListOptions(session, "WORDLIST.ASC"); }
  // Runs until the script ends; the options when the questions ended first.
  std::optional<WordListOptions> AskUntilScriptEnds() {
    std::optional<WordListOptions> options;
    // RunUntilScriptEnds returns true when the keys ran out while a question still waited. That
    // fails the test here, so an empty result without this failure comes from Quit.
    EXPECT_FALSE(RunUntilScriptEnds([&] { options = Ask(); }));
    return options;
  }
  // Counts the 1200 hertz tones, one of which sounds for each key a question does not accept.
  int TonesDown() const {
    int count = 0;
    for (const auto& tone : terminal.tones()) count += tone.hertz == 1200 ? 1 : 0;
    return count;
  }
};

TEST_F(AskWordListOptionsTest, OpeningScreen) {
  // No keys are typed, so the run stops at the first question with the opening screen still
  // standing.
  EXPECT_TRUE(RunUntilScriptEnds([&] { Ask(); }));
  EXPECT_EQ(Row(1), "          ╔" + files::Repeat("═", 58) + "╗");
  EXPECT_EQ(Row(2), "          ║        LIST some or all WORDS in any File and SORT       ║");
  // Text colour first, then background. Column 20 of row 2 is inside the frame; the next two
  // places are beside and below it.
  EXPECT_EQ(ColoursOf(2, 20), (Colours{15, 5}));
  EXPECT_EQ(ColoursOf(1, 5), (Colours{15, 0}));
  EXPECT_EQ(ColoursOf(3, 5), (Colours{15, 3}));
  EXPECT_EQ(Row(5), "            Temporary files will be created in the active directory.");
  EXPECT_EQ(Row(6), "            The words found will be SORTED and listed on the SCREEN.");
  EXPECT_EQ(Row(7), "                    Output can be sent to PRINTER or FILE.");
  EXPECT_EQ(Row(8), "");
  EXPECT_EQ(Row(9), "            Are the words for listing in an ASCII-TEXT FILE ....... A");
  EXPECT_EQ(Row(10), "            or are the words contained in a PROGRAM/BINARY FILE ... B");
  EXPECT_EQ(Row(11), std::string(47, ' ') + "Input <A> or <B> ...");
}

TEST_F(AskWordListOptionsTest, TextFileWithEveryOption) {
  // Has to exist before the questions run: the last one, whether to exclude its words, is asked
  // only when the file is found.
  dir.Write("STOP.LST", "the\r\n");
  terminal.Type("x" "a")         // a wrong key first
      .Type("y" "y" "n" "n" "5")  // hyphens, end signs, WordStar, special characters, length
      .Type("y").TypeUtf8(" a-bÄZ12\r").Type("n" "n")  // selection, starting with, case
      .Type("y" "n" "y" "y" "5\r")                     // numbers, empty lines, pages, fixed, 5 lines
      .Type("y" "0\r" "y" "35\r")                      // a marker, invalid at first
      .Type("y" "stop.lst\r" "y");                     // the negative list
  const auto options = AskUntilScriptEnds();
  ASSERT_TRUE(options);
  EXPECT_EQ(options->fileKind, 'A');
  EXPECT_TRUE(options->reuniteHyphens);
  EXPECT_TRUE(options->removeEndOfFileSigns);
  EXPECT_FALSE(options->convertWordStar);
  EXPECT_FALSE(options->specialCharacters);
  EXPECT_EQ(options->minimumLength, 5);
  EXPECT_EQ(options->minimumDigit, '5');
  EXPECT_TRUE(options->selectionActive);
  // The hyphen, the digits and the Ä go, the last because special characters were refused. The
  // remaining abZ is put in upper case because case is not distinguished.
  EXPECT_EQ(options->selection, "ABZ");
  EXPECT_FALSE(options->selectionAnywhere);
  EXPECT_EQ(options->distinguishCase, 0);
  EXPECT_TRUE(options->addLineNumbers);
  EXPECT_FALSE(options->numberEmptyLines);
  EXPECT_TRUE(options->addPageNumbers);
  EXPECT_TRUE(options->fixedPageLength);
  // The typed 5 is raised to the minimum of 10.
  EXPECT_EQ(options->linesPerPage, 10);
  // The 0 typed first is refused, the "y" asks again, and 35 is accepted.
  EXPECT_EQ(options->exclusionMarker, 35);
  EXPECT_EQ(options->negativeListName.text(), "STOP.LST");
  EXPECT_TRUE(options->useNegativeList);
  // The refused marker code gives a message but no tone of this kind.
  EXPECT_EQ(TonesDown(), 1);  // the wrong file kind

  // Shown before the question about case, so still as typed; the line below comes after it and has
  // ABZ.
  EXPECT_TRUE(Shows("  CORRECTED SELECTED CHARACTER STRING is <abZ>"));
  EXPECT_TRUE(Shows("      All the words starting with >ABZ< will be listed ...."));
  EXPECT_TRUE(Shows("                    WITHOUT matching uppercase/lowercase."));
  EXPECT_TRUE(Shows("  No valid code has been entered for EXCLUSION MARKER !"));
  EXPECT_TRUE(Shows("       All words between two ASCII-CODE-SIGNS > 35 <"));
  EXPECT_TRUE(Shows("                 will NOT be included in WORD LIST !"));
  const int found = FindRow("FILE <STOP.LST>  found !");
  // Stops here if the text is missing, since the checks below use the row as their starting point.
  ASSERT_GT(found, 0);
  // Each text on a row of its own blanked in yellow on black.
  EXPECT_EQ(Row(found), "        FILE <STOP.LST>  found !");
  EXPECT_EQ(Row(found + 1), "        Do you want to EXCLUDE all words (1 word per line)");
  EXPECT_EQ(Text(found + 2, 1, 60), "          contained in this file from listing in word list  ");
  EXPECT_EQ(ColoursOf(found, 9), (Colours{14, 0}));
  // Column 75 lies to the right of the text, so its colours show that the row was blanked over its
  // width.
  EXPECT_EQ(ColoursOf(found + 1, 75), (Colours{14, 0}));
}

TEST_F(AskWordListOptionsTest, HyphenQuestionOnItsOwnRowsThenTheEndSignQuestion) {
  // Only two keys, so that the run stops at the end-sign question and the screen can be looked at
  // in that state.
  terminal.Type("a" "y");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Ask(); }));
  // The hyphen rows are blanked again; the end-sign question stands on row 12.
  for (int row = 13; row <= 18; ++row) EXPECT_EQ(Row(row), "") << row;
  EXPECT_EQ(Row(12), "  REMOVE all END-OF-FILE CODE SIGNS [ASCCII-CODE 26 <EOF>]        (Yes/No) ?");
  EXPECT_EQ(ColoursOf(14, 5), (Colours{15, 3}));
}

TEST_F(AskWordListOptionsTest, BinaryFileAsksNeitherHyphensNorEndSignsAndWantsThreeCharacters) {
  // After "b" the first two keys answer WordStar and special characters. Then 1, 2 and 9 are
  // refused as lengths, and the blank takes the smallest length offered, 3.
  terminal.Type("b" "n" "n" "1" "2" "9" " " "n" "n" "n" "n" "n");
  const auto options = AskUntilScriptEnds();
  ASSERT_TRUE(options);
  EXPECT_EQ(options->fileKind, 'B');
  EXPECT_FALSE(options->reuniteHyphens);
  // Set without a question. Code 26 then only separates words; otherwise the first one would end
  // the pass over the file.
  EXPECT_TRUE(options->removeEndOfFileSigns);
  EXPECT_EQ(options->minimumLength, 3);
  EXPECT_EQ(options->minimumDigit, '3');
  EXPECT_EQ(TonesDown(), 3);
  EXPECT_FALSE(Shows("RE-UNITE"));
  EXPECT_FALSE(Shows("REMOVE all END-OF-FILE"));
  EXPECT_EQ(Row(12), "  CONVERT WORDSTAR FORMAT to ASCII FORMAT                         (Yes/No) ? N");
  EXPECT_EQ(Row(14), "  MINIMAL NUMBER of CHARACTERS required in each word ............... (3-8) : 3");
}

TEST_F(AskWordListOptionsTest, MinimumLengthOfATextFile) {
  // 9 and 0 lie just outside the range and give a tone each; 8 is its upper end and is accepted.
  terminal.Type("a" "n" "n" "n" "n" "9" "0" "8" "n" "n" "n" "n" "n");
  const auto options = AskUntilScriptEnds();
  ASSERT_TRUE(options);
  EXPECT_EQ(options->minimumLength, 8);
  EXPECT_EQ(TonesDown(), 2);
  EXPECT_TRUE(Shows("  MINIMAL NUMBER of CHARACTERS required in each word ............... (1-8) : 8"));
}

TEST_F(AskWordListOptionsTest, WordStarLeavesOutTheSpecialCharacterQuestion) {
  // The "1" right after the "y" for WordStar already answers the length; if special characters
  // were asked about, it would be a wrong key there.
  terminal.Type("a" "n" "n" "y" "1" "n" "n" "n" "n" "n");
  const auto options = AskUntilScriptEnds();
  ASSERT_TRUE(options);
  EXPECT_TRUE(options->convertWordStar);
  EXPECT_FALSE(options->specialCharacters);
  EXPECT_FALSE(Shows("SPECIAL CHARACTERS"));
}

TEST_F(AskWordListOptionsTest, ASelectionOfDigitsIsDismissedAndCaseIsNotAsked) {
  // Nothing of "1234" is left after correction, so the questions about position and case are
  // skipped, and the last three keys answer numbers, marker and negative list. Refusing a
  // selection outright does lead to the question about case, as the text defaults show.
  terminal.Type("a" "n" "n" "n" "n" "1" "y" "1234\r" "n" "n" "n");
  const auto options = AskUntilScriptEnds();
  ASSERT_TRUE(options);
  EXPECT_FALSE(options->selectionActive);
  EXPECT_EQ(options->distinguishCase, 0);
  const int row = FindRow("NO VALID SELECTION CRITERIA");
  ASSERT_GT(row, 0);
  EXPECT_EQ(Row(row), "         NO VALID SELECTION CRITERIA HAVE BEEN ENTERED [Selection dismissed]");
  EXPECT_EQ(Text(row + 1, 1, 33), "  ADD LINE/PAGE NUMBERS to file <");
}

TEST_F(AskWordListOptionsTest, SelectionContainingMatchingCase) {
  terminal.Type("a" "n" "n" "n" "y" "1" "y").TypeUtf8("ÄbC\r").Type("y" "y" "n" "n" "n");
  const auto options = AskUntilScriptEnds();
  ASSERT_TRUE(options);
  // The typed Ä is held as the single byte 8E. The literal is in two parts because b and C are
  // hexadecimal digits and would be read as part of the escape.
  EXPECT_EQ(options->selection, "\x8E" "bC");
  EXPECT_TRUE(options->selectionAnywhere);
  EXPECT_EQ(options->distinguishCase, 1);
  EXPECT_TRUE(Shows("          Look for >ÄbC< also within a word"));
  EXPECT_TRUE(Shows("      All the words containing >ÄbC< will be listed ...."));
  EXPECT_TRUE(Shows("                    MATCHING UPPERCASE/lowercase characters."));
}

TEST_F(AskWordListOptionsTest, LinesPerPage) {
  // Enter is typed separately, so the empty entry is Enter alone and gives the minimum. 40000
  // would not fit in 16 signed bits, yet it is limited to 999 like 1500.
  const struct {
    const char* typed;
    std::int32_t linesPerPage;
  } cases[] = {{"5", 10}, {"", 10}, {"1500", 999}, {"60", 60}, {"40000", 999}};
  for (const auto& c : cases) {
    terminal.Type("a" "n" "n" "n" "n" "1" "n" "n" "y" "y" "y" "y").Type(c.typed).Type("\r" "n" "n");
    const auto options = AskUntilScriptEnds();
    ASSERT_TRUE(options) << c.typed;
    EXPECT_EQ(options->linesPerPage, c.linesPerPage) << c.typed;
  }
  terminal.Type("a" "n" "n" "n" "n" "1" "n" "n" "y" "y" "y" "y" "2147483648\r");
  // 2147483648 is one more than 32 signed bits hold, so it is not limited to 999 but ends the
  // questions with error 6. Ask is called directly so that ErrorOf can see it.
  EXPECT_EQ(testing::ErrorOf([&] { Ask(); }), 6);
}

TEST_F(AskWordListOptionsTest, EndOfPageCode) {
  // The last "n" refuses a fixed page length, which leads to the question for a code.
  const std::string toTheCode = "a" "n" "n" "n" "n" "1" "n" "n" "y" "y" "y" "n";
  // 0, then No: code 12 is kept.
  terminal.Type(toTheCode).Type("0\r" "n" "n" "n");
  auto options = AskUntilScriptEnds();
  ASSERT_TRUE(options);
  EXPECT_EQ(options->endOfPageCode, 12);
  EXPECT_TRUE(Shows("  No valid CODE for <END-of-PAGE> sign has been entered !"));
  EXPECT_TRUE(Shows("       For <END-of-PAGE> CODE > 12 < will be used !"));
  // 300, then again: 7.
  terminal.Type(toTheCode).Type("300\r" "y" "7\r" "n" "n");
  options = AskUntilScriptEnds();
  ASSERT_TRUE(options);
  EXPECT_EQ(options->endOfPageCode, 7);
  // Quit ends the questions.
  terminal.Type(toTheCode).Type("0\r" "q");
  // The result is empty although the script did not run out, which is how Quit differs from
  // missing keys.
  EXPECT_FALSE(AskUntilScriptEnds());
}

TEST_F(AskWordListOptionsTest, MarkerNotGivenOrQuit) {
  // Refuses everything optional up to the marker, so the next key typed belongs to its code.
  const std::string toTheMarker = "a" "n" "n" "n" "n" "1" "n" "n" "n" "y";
  terminal.Type(toTheMarker).Type("\r" "n" "n");
  const auto options = AskUntilScriptEnds();
  ASSERT_TRUE(options);
  // Enter alone gives no code, and "n" declines another try. 0 stands for no marker, and the
  // question about the negative list still follows.
  EXPECT_EQ(options->exclusionMarker, 0);
  EXPECT_TRUE(Shows("         NO VALID CODE for MARKER has been defined !"));
  terminal.Type(toTheMarker).Type("256\r" "q");
  EXPECT_FALSE(AskUntilScriptEnds());
}

TEST_F(AskWordListOptionsTest, NegativeListNotFound) {
  for (const char* typed : {"missing.lst", "*.lst"}) {
    // Makes *.lst match exactly one file, so the second name is refused for being a pattern.
    dir.Write("ONE.LST", "the\r\n");
    terminal.Type("a" "n" "n" "n" "n" "1" "n" "n" "n" "n" "y").Type(typed).Type("\r");
    const auto options = AskUntilScriptEnds();
    ASSERT_TRUE(options) << typed;
    // The "y" that asked for a list does not count when none is found. No key follows the name, as
    // the question whether to exclude is not put.
    EXPECT_FALSE(options->useNegativeList) << typed;
    EXPECT_TRUE(Shows("        No exclusion file (NEGATIVE LIST) found - NO EXCLUSUION of words!")) << typed;
  }
  // The default name, when no name is typed.
  terminal.Type("a" "n" "n" "n" "n" "1" "n" "n" "n" "n" "y" "\r");
  const auto options = AskUntilScriptEnds();
  ASSERT_TRUE(options);
  // The name is filled in even though no such file was written to the directory.
  EXPECT_EQ(options->negativeListName.text(), "NEGATIVE.LST");
}

TEST_F(AskWordListOptionsTest, TheTextDefaults) {
  terminal.Type("a").Type(kTextDefaults);
  const auto options = AskUntilScriptEnds();
  ASSERT_TRUE(options);
  EXPECT_FALSE(options->addLineNumbers);
  // True although it was never asked: the question comes only after a yes to line numbers.
  EXPECT_TRUE(options->numberEmptyLines);
  EXPECT_EQ(options->exclusionMarker, 0);
  EXPECT_EQ(options->endOfPageCode, 0);
  EXPECT_FALSE(options->useNegativeList);
  // No key is left over, and AskUntilScriptEnds has checked that none was lacking, so
  // kTextDefaults holds exactly one key per question.
  EXPECT_TRUE(terminal.ScriptEmpty());
}

}  // namespace
}  // namespace lineforge::words
