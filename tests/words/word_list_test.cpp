/*
 * Drives the word lister with scripted key presses and checks the screen, the files on disk, the
 * printer output and the session state it leaves behind. The fixture writes a small text, a test
 * queues answers in the order of the questions, and the run then either returns or stops where the
 * script runs out. Stopping early lets a test look at work files that a complete run may delete.
 * Answers are consumed in order, so a question added to or removed from the lister shifts the
 * meaning of those after it.
 */
#include "words/word_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/text.hpp"
#include "platform/cp437.hpp"
#include "platform/host_files.hpp"
#include "support/session_fixture.hpp"

namespace lineforge::words {
namespace {

using namespace std::string_literals;
using files::Blanks;
using files::PadRight;
using testing::Colours;

// Eight words with 23 characters: seven of three letters, and ON. THE occurs three times, in two
// spellings and on both lines, and the tests of counting, case folding and line numbers depend on
// that.
const std::string kNotes = "The cat sat\r\non the mat, the end.\r\n";
// A text file with every default answer, then the ORIGINAL file NOTES.TXT.
const std::string kTextDefaults = "a" "n" "n" "n" "n" "1" "n" "n" "n" "n" "n";
// The name is typed in lower case while the screens are expected to show NOTES.TXT, so the change
// to upper case is covered too.
const std::string kChooseNotes = "n" "notes.txt\r";
const std::string kDoubleRule80 = files::Repeat("═"_cp437, 80);

// A record of the count file.
std::string Record(char count, std::string_view word) { return std::string{count, 0, 0, 0} + PadRight(word, 30); }

// The word takes 30 columns and the number 8, which keeps the counts of all rows in one column.
// The count itself is not padded, and the line ends in CR LF.
std::string FileLine(std::string_view word, std::string_view number, std::string_view count) {
  return PadRight(word, 30) + " # " + PadRight(number, 8) + " : Number of equal words = " + std::string(count) +
         "\r\n";
}

class WordListerTest : public testing::SessionTest {
 protected:
  void SetUp() override { dir.Write("notes.txt", kNotes); }
  // True means the lister still wanted a key when the script ran out; false means it returned by
  // itself. Screen and files can be checked in both cases.
  bool RunUntilWaiting() {
    return RunUntilScriptEnds([&] { WordLister(session); });
  }
  // For scripts that answer everything up to the end. A lister left waiting for one more key fails
  // here.
  void Run() { EXPECT_FALSE(RunUntilWaiting()); }
};

TEST_F(WordListerTest, ListsIntoAFileAndDeletesTheWorkFiles) {
  terminal.Type(kTextDefaults).Type(kChooseNotes)
      .Type("y" "n")               // PROCEED, no viewer
      .Type("y" "list.txt\r" "y")  // a listing file, accepted
      .Type("y" "n" "k" "y");      // ALL RIGHT, no printer, the key, delete the word list
  // The screen, the files and the state below are those after the lister has returned, with the
  // last "y" already acted on.
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  // The number is the position among the different words, not among all words: the eight words
  // give six rows, and THE is row 6 with a count of 3.
  EXPECT_EQ(dir.Read("LIST.TXT"), "                SORTED WORD LIST Found in File <NOTES.TXT>\r\n"
                                  "          UPPERCASE were NOT distinguished from lowercase characters.\r\n" +
                                      kDoubleRule80 + "\r\n" + FileLine("CAT", "1", "1") + FileLine("END", "2", "1") +
                                      FileLine("MAT", "3", "1") + FileLine("ON", "4", "1") +
                                      FileLine("SAT", "5", "1") + FileLine("THE", "6", "3") + kDoubleRule80 + "\r\n");
  EXPECT_FALSE(dir.Exists("WORDLIST.ASC"));
  EXPECT_FALSE(dir.Exists("LINFORG.TMP"));
  // The names in the state must go together with the files, or later code would look for files
  // that are gone.
  EXPECT_TRUE(session.state.wordListFile.empty());
  EXPECT_TRUE(session.state.countFile.empty());
  EXPECT_EQ(dir.Read("notes.txt"), kNotes);
  EXPECT_EQ(Row(23), Blanks(20) + " Output was written to FILE <LIST.TXT>");
  EXPECT_EQ(ColoursOf(23, 30), (Colours{1, 7}));
  EXPECT_EQ(Row(24), "     DELETE ASCII-FILE <WORDLIST.ASC> with all the WORDS FOUND  (Yes/No) ? Y");
  EXPECT_EQ(ColoursOf(24, 10), (Colours{7, 1}));
}

TEST_F(WordListerTest, ExtractionAndStatistics) {
  terminal.Type(kTextDefaults).Type(kChooseNotes);
  // Stopping at PROCEED catches the word list before sorting, which starts only after a "y" there.
  EXPECT_TRUE(RunUntilWaiting());  // at PROCEED
  // The word list in the order of the file.
  EXPECT_EQ(dir.Read("WORDLIST.ASC"), "THE\r\nCAT\r\nSAT\r\nON\r\nTHE\r\nMAT\r\nTHE\r\nEND\r\n");
  EXPECT_EQ(Row(2), "");
  EXPECT_EQ(Row(3), Blanks(14) + "STATISTICS of the WORDS found in file <NOTES.TXT>");
  EXPECT_EQ(Row(4), Blanks(24) + "with at least 1 character");
  EXPECT_EQ(Row(5), Blanks(28) + "NUMBER of WORDS:  8");
  // Seven words of three letters and one of two: 7 * 3 + 2 = 23. The length table below must
  // agree, with 1 in the row for 2 and 7 in the row for 3.
  EXPECT_EQ(Row(6), Blanks(19) + "TOTAL NUMBER OF CHARACTERS:  23");
  EXPECT_EQ(Row(7), Blanks(17) + "NUMBER of WORDS according to LENGTH of WORDS :");
  EXPECT_EQ(Row(8), "  - WORDS with  1 character  =  0        - WORDS with 11 characters =  0");
  EXPECT_EQ(Row(9), "  - WORDS with  2 character  =  1        - WORDS with 12 characters =  0");
  EXPECT_EQ(Row(10), "  - WORDS with  3 character  =  7        - WORDS with 13 characters =  0");
  EXPECT_EQ(Row(17), "  - WORDS with 10 character  =  0        - WORDS with 20 characters =  0");
  EXPECT_EQ(Row(18), Blanks(24) + "WORDS with > 21 characters = 0");
  EXPECT_EQ(Row(19), "");
  EXPECT_EQ(Row(20), Blanks(11) + "UPPERCASE were NOT distinguished from lowercase characters.");
  EXPECT_EQ(Row(24), Blanks(8) + "PROCEED with LISTING (max. length of word = 30)" + Blanks(10) + " (Yes/No) ?");
  EXPECT_EQ(ColoursOf(3, 20), (Colours{10, 0}));
  EXPECT_EQ(ColoursOf(24, 10), (Colours{14, 0}));
}

TEST_F(WordListerTest, StatisticsNotes) {
  dir.Write("NEG.LST", "the\r\n");
  std::string many;
  // The text must pass all the filters chosen below: "tea" has at least two letters, starts with a
  // small t, is not in the negative list and has no character 35 near it. So all 7001 words are
  // still counted.
  for (int i = 0; i < 7001; ++i) many += "tea ";
  dir.Write("many.txt", many);
  terminal.Type("a" "n" "n" "n" "n" "2" "y" "t\r" "n" "y")  // starting with t, case distinguished
      .Type("n" "y" "35\r")                                  // no numbers, marker 35
      .Type("y" "neg.lst\r" "y")                             // the negative list
      .Type("n" "many.txt\r");
  EXPECT_TRUE(RunUntilWaiting());
  // A minimum of 2 gives the plural "characters", where the default of 1 gives "character".
  EXPECT_TRUE(Shows(Blanks(24) + "with at least 2 characters"));
  EXPECT_TRUE(Shows(Blanks(17) + "which start with the character string <t>"));
  EXPECT_TRUE(Shows(Blanks(13) + "UPPERCASE were DISTINGUISHED from lowercase characters."));
  EXPECT_TRUE(Shows(Blanks(13) + "Words in LIST <NEG.LST> habe been EXCLUDED."));
  EXPECT_TRUE(Shows(Blanks(9) + "Characters between two ASCII-CODES > 35 < are NOT included."));
  EXPECT_TRUE(Shows("NUMBER of WORDS:  7001"));

  // Without the notes, the warning for a large file has a row of its own.
  session.state = {};
  // The state was reset, so the second run starts without the filters of the first. The file
  // many.txt is still on disk.
  terminal.Type(kTextDefaults).Type("n" "many.txt\r");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(21), "    WARNING: Handling large files might take a while ********* Take a rest !");
  EXPECT_EQ(ColoursOf(21, 10), (Colours{12, 0}));
}

TEST_F(WordListerTest, BlackAndWhiteStatistics) {
  // The palette has to be in place before the run, because the lister picks its colours while it
  // draws. The cell checked is the one that is 10 on 0 in the colour palette.
  session.palette = menus::Palette::BlackAndWhite();
  terminal.Type(kTextDefaults).Type(kChooseNotes);
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(ColoursOf(3, 20), (Colours{15, 0}));
}

TEST_F(WordListerTest, SortsAndCountsBeforeTheViewerQuestion) {
  terminal.Type(kTextDefaults).Type(kChooseNotes).Type("y");
  EXPECT_TRUE(RunUntilWaiting());  // at the viewer question
  // Sorting keeps duplicates, so THE still fills three lines. Merging them is left to the count
  // file.
  EXPECT_EQ(dir.Read("WORDLIST.ASC"), "CAT\r\nEND\r\nMAT\r\nON\r\nSAT\r\nTHE\r\nTHE\r\nTHE\r\n");
  // A record has 34 bytes: the count in four bytes, lowest byte first, then the word padded to 30.
  // There is no line end between records.
  EXPECT_EQ(dir.Read("LINFORG.TMP"), Record(1, "CAT") + Record(1, "END") + Record(1, "MAT") + Record(1, "ON") +
                                         Record(1, "SAT") + Record(3, "THE"));
  EXPECT_EQ(session.state.countFile, "LINFORG.TMP");
  EXPECT_EQ(Text(2, 21, 40), "║          CREATING LISTINGS           ║");
  EXPECT_EQ(ColoursOf(2, 32), (Colours{13, 0}));
  EXPECT_EQ(Row(5), Blanks(17) + "<WORDLIST.ASC> has been SORTED successfully !");
  EXPECT_EQ(Row(6), "");
  EXPECT_EQ(Row(7), Blanks(8) + "Words in the SORTED File <WORDLIST.ASC>");
  EXPECT_EQ(Row(8), Blanks(8) + "found in <NOTES.TXT>");
  EXPECT_EQ(Row(9), Blanks(8) + "are written to the TEMPORARY FILE <LINFORG.TMP> :");
  // With few words the summary takes the row of the bar.
  EXPECT_EQ(Row(11), "     Out of 8 words in the sorted file there are 6 different words !");
  EXPECT_EQ(ColoursOf(11, 6), (Colours{14, 0}));
  EXPECT_EQ(Row(12), "");
  // Only the first 54 columns are compared: 8 blanks, 45 characters of text and one blank. The
  // rest of the row is left unchecked.
  EXPECT_EQ(Text(13, 1, 54), Blanks(8) + "Do you want to see the SORTED WORDS on SCREEN" + " ");
}

TEST_F(WordListerTest, TheBarOfFiftyBlocks) {
  std::string words;
  // The second letter runs through the alphabet, so 200 words give 26 different ones: "wa" to "wr"
  // eight times and "ws" to "wz" seven times.
  for (int i = 0; i < 200; ++i) words += "w" + std::string(1, static_cast<char>('a' + i % 26)) + " ";
  dir.Write("words.txt", words);
  terminal.Type(kTextDefaults).Type("n" "words.txt\r" "y");
  EXPECT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Row(11), "           0 % " + files::Repeat("█", 50) + " 100 %");
  // The text before the bar takes 15 columns, so the 50 blocks stand in columns 16 to 65. The two
  // colour checks are its first and last block.
  EXPECT_EQ(ColoursOf(11, 16), (Colours{6, 0}));
  EXPECT_EQ(ColoursOf(11, 65), (Colours{6, 0}));
  // With the bar drawn in row 11 the summary moves down to row 14; with only eight words it stood
  // in row 11 itself.
  EXPECT_EQ(Row(14), "     Out of 200 words in the sorted file there are 26 different words !");
}

TEST_F(WordListerTest, PrintsAfterTheViewer) {
  terminal.Type(kTextDefaults).Type(kChooseNotes)
      .Type("y" "y" "1" " " "k")  // PROCEED, the viewer, quit it
      .Type("n" "y" "k" "y");     // no file, the printer, the key, delete
  Run();
  // The printed layout differs from the listing file: the running number comes first, in eight
  // columns after four blanks, the count stands in brackets, and the rule is 52 wide instead of
  // 80.
  const std::string lines[] = {
      "     SORTED WORD LIST of File >NOTES.TXT<",
      "      No matching of UPPER/lowercase characters ",
      "         (Number of Equal Words in Brackets)",
      "    Word #  ************ WORD *********** (Number)",
      "    1       " + PadRight("CAT", 30) + "  (1)",
      "    2       " + PadRight("END", 30) + "  (1)",
      "    3       " + PadRight("MAT", 30) + "  (1)",
      "    4       " + PadRight("ON", 30) + "  (1)",
      "    5       " + PadRight("SAT", 30) + "  (1)",
      "    6       " + PadRight("THE", 30) + "  (3)",
      files::Repeat("═"_cp437, 52),
  };
  std::string expected;
  for (const auto& line : lines) expected += line + "\r\n";
  EXPECT_EQ(Printed(), expected);
  // Row 23 speaks of the listing file alone, so it says NOT written even though the list was
  // printed.
  EXPECT_EQ(Row(23), Blanks(23) + " Output was NOT written to file");
}

TEST_F(WordListerTest, NoWordsFound) {
  dir.Write("digits.txt", "1234 5678\r\n");
  // With nothing found, PROCEED is not asked: one key after the message ends the run.
  terminal.Type(kTextDefaults).Type("n" "digits.txt\r" "k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_FALSE(dir.Exists("WORDLIST.ASC"));
  EXPECT_TRUE(session.state.wordListFile.empty());
  const int row = FindRow("NO SUCH WORDS HAVE BEEN FOUND");
  // Stops the test here if the text is missing, since the next checks use the row and the one
  // above it.
  ASSERT_GT(row, 0);
  EXPECT_EQ(Row(row), Blanks(26) + "NO SUCH WORDS HAVE BEEN FOUND");
  EXPECT_EQ(Row(row - 1), Blanks(27) + "In the file <DIGITS.TXT>");
  EXPECT_TRUE(Shows("LISTING the WORDS found in <DIGITS.TXT>"));
}

TEST_F(WordListerTest, DeclinedListingKeepsTheUnsortedWordList) {
  terminal.Type(kTextDefaults).Type(kChooseNotes).Type("n" "n");
  Run();
  EXPECT_EQ(session.state.moduleState, menus::kListingDeclined);
  // Still in the order of the text, since declining skips the sort. The second "n" keeps the file,
  // so its name has to stay in the state as well.
  EXPECT_EQ(dir.Read("WORDLIST.ASC"), "THE\r\nCAT\r\nSAT\r\nON\r\nTHE\r\nMAT\r\nTHE\r\nEND\r\n");
  EXPECT_EQ(session.state.wordListFile, "WORDLIST.ASC");
  EXPECT_EQ(Text(23, 26, 28), "*** WORD LIST NOT SORTED ***");
  EXPECT_EQ(Row(24), "     DELETE ASCII-FILE <WORDLIST.ASC> with all the WORDS FOUND  (Yes/No) ? N");
}

TEST_F(WordListerTest, WithLineNumbersTheSameWordOnOtherLinesCountsAsEqual) {
  terminal.Type("a" "n" "n" "n" "n" "1" "n" "n" "y" "y" "n" "n" "n").Type(kChooseNotes).Type("y");
  EXPECT_TRUE(RunUntilWaiting());
  // A line has 46 bytes: 30 for the word, 14 for the line number text and 2 for the line end. The
  // first five lines cover the words before THE.
  EXPECT_EQ(dir.Read("WORDLIST.ASC").substr(0, 5 * 46),
            PadRight("CAT", 30) + " : Line # 0001\r\n" + PadRight("END", 30) + " : Line # 0002\r\n" +
                PadRight("MAT", 30) + " : Line # 0002\r\n" + PadRight("ON", 30) + " : Line # 0002\r\n" +
                PadRight("SAT", 30) + " : Line # 0001\r\n");
  EXPECT_EQ(dir.Read("LINFORG.TMP").substr(5 * 34), Record(3, "THE"));
}

// ---- Mended faults ------------------------------------------------------------------

const char* const kAllFive[] = {"WORDLIST.ASC", "WORDLIST.AS1", "WORDLIST.AS2", "WORDLIST.AS3", "WORDLIST.AS4"};

TEST_F(WordListerTest, AKeptWordListStaysWhenTheUserQuits) {
  // All five names are taken, so a run that writes or deletes any of them changes a "kept" and is
  // noticed.
  for (const char* name : kAllFive) dir.Write(name, "kept");
  dir.Write("LINFORG.TMP", "left by an abandoned run");
  // To the end-of-page code, and quit there.
  terminal.Type("a" "n" "n" "n" "n" "1" "n" "n" "y" "y" "y" "n" "0\r" "q");
  Run();
  for (const char* name : kAllFive) EXPECT_EQ(dir.Read(name), "kept") << name;
  // The count file is treated differently from the word lists: a leftover from before the run is
  // removed even when the user quits.
  EXPECT_FALSE(dir.Exists("LINFORG.TMP"));
}

TEST_F(WordListerTest, AnOriginalNamedLikeTheWordListSendsTheRunToTheSpareName) {
  for (const char* name : kAllFive) dir.Write(name, "kept");
  // Replaces the "kept" just written, so the first name is now the original and the other four
  // remain taken.
  dir.Write("WORDLIST.ASC", "zebra apple\r\n");
  terminal.Type(kTextDefaults).Type("n" "wordlist.asc\r").Type("y" "n" "n" "n" "k");
  EXPECT_TRUE(RunUntilWaiting());  // at the delete question
  EXPECT_EQ(dir.Read("WORDLIST.ASC"), "zebra apple\r\n");
  // The original above stays unsorted while the sorted words go to the spare name, which the
  // delete question must also show. Otherwise a "y" would seem to be about the user's own text.
  EXPECT_EQ(dir.Read("WORDLIST.AS~"), "APPLE\r\nZEBRA\r\n");
  EXPECT_EQ(Row(24), "     DELETE ASCII-FILE <WORDLIST.AS~> with all the WORDS FOUND  (Yes/No) ?");
}

TEST_F(WordListerTest, AListingFileNeverReplacesAFileItComesFrom) {
  dir.Write("NEG.LST", "on\r\n");
  // The word list, the count file, the count file again with a drive in front, and the negative
  // list. The lower case and the drive check that a different spelling does not get past the
  // comparison.
  const char* const names[] = {"wordlist.asc", "linforg.tmp", "c:linforg.tmp", "neg.lst"};
  for (const char* name : names) {
    session.state = {};
    terminal.Type("a" "n" "n" "n" "n" "1" "n" "n" "n" "n" "y" "neg.lst\r" "y").Type(kChooseNotes)
        .Type("y" "n")                        // PROCEED, no viewer
        .Type("y").Type(name).Type("\r" "y")  // the refused listing file
        .Type("k")                            // the key after the refusal
        .Type("n" "k" "n");                   // no printer, the key, keep the word list
    Run();
    EXPECT_TRUE(terminal.ScriptEmpty()) << name;
    EXPECT_TRUE(Shows(" Output was NOT written to file")) << name;
    // ON is missing because the negative list excludes it, which leaves seven of the eight words.
    // An accepted listing would have replaced this text.
    EXPECT_EQ(dir.Read("WORDLIST.ASC"), "CAT\r\nEND\r\nMAT\r\nSAT\r\nTHE\r\nTHE\r\nTHE\r\n") << name;
    EXPECT_EQ(dir.Read("NEG.LST"), "on\r\n") << name;
    EXPECT_TRUE(session.state.newCopy.empty()) << name;
    // The last answer kept the word list. Without this deletion the next pass would start with the
    // old file on disk and could be checked against it.
    platform::DeleteFileIfPresent("WORDLIST.ASC");
  }
}

TEST_F(WordListerTest, TheRefusalOfAListingFile) {
  terminal.Type(kTextDefaults).Type(kChooseNotes).Type("y" "n" "y" "linforg.tmp\r" "y");
  EXPECT_TRUE(RunUntilWaiting());  // at the key after the refusal
  const int row = FindRow("FILE NAME not accepted by DOS !");
  ASSERT_GT(row, 0);
  EXPECT_EQ(Row(row), "       FILE NAME not accepted by DOS !  *****  Continue with any key  *****");
}

}  // namespace
}  // namespace lineforge::words
