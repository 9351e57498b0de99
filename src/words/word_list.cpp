/*
 * Lists the words of a chosen file, shows statistics about them, and sorts, counts, views and
 * outputs them as the user answers. WordLister settles file names and options first; a WordListRun
 * then goes through the stages in a fixed order. The stages hand results on through files named in
 * the session state: extraction fills the word list file, counting turns it into records in the
 * count file, and the listings are made from those records. An empty name there means there is no
 * such file to use. Finding no words ends the run early, and declining the listing leads straight
 * to the closing question.
 */
#include "words/word_list.hpp"

#include <optional>
#include <string>

#include "files/byte_files.hpp"
#include "files/number_forms.hpp"
#include "files/record_file.hpp"
#include "files/text.hpp"
#include "files/text_files.hpp"
#include "menus/file_dialogs.hpp"
#include "menus/session.hpp"
#include "platform/cp437.hpp"
#include "platform/host_files.hpp"
#include "screen/printer_channel.hpp"
#include "screen/prompts.hpp"
#include "words/word_counting.hpp"
#include "words/word_extraction.hpp"
#include "words/word_list_options.hpp"
#include "words/word_statistics.hpp"
#include "words/word_viewer.hpp"

namespace lineforge::words {

namespace {

using files::Blanks;
using files::CentredColumn;
using files::NumberForm;
using screen::LineAt;
using screen::TextScreen;

// How often the long loops show their progress and look for Esc.
constexpr std::int64_t kLinesPerCheck = 4096;
// Without a printer the listing redraws its progress row at every 512th record and at the last
// one, so a long list is not slowed by a redraw for each word.
constexpr std::int32_t kRecordsPerProgressRow = 512;

// One keystroke in upper case; anything but "Y" counts as "N". The letter
// that counts is written at the cursor.
bool YesKey(TextScreen& screen) {
  // The key code is narrowed to a character and raised to upper case first, so "y" and "Y" both
  // give yes; a blank gives no at once, without a second question.
  const bool yes = files::UpperAscii(static_cast<char>(screen.ReadOneKey())) == 'Y';
  screen.WriteText(yes ? "Y" : "N");
  return yes;
}

// The same text, or the same existing file under another form.
bool SameFile(std::string_view a, std::string_view b) { return a == b || platform::SameExistingFile(a, b); }

// The progress rows of the extraction: the number of words found so far, and
// the last word listed with its line. Rewritten when the count has changed.
class ExtractionRows {
 public:
  ExtractionRows(TextScreen& screen, int progressRow) : screen_(screen), progressRow_(progressRow) {}

  void Show(const words::ListedWord* last) {
    // A call that brings no new word still reaches Checkpoint, so Esc is noticed while a long
    // stretch of the file lists nothing. The shown count starts at 0, so the first listed word
    // already counts as a change.
    if (last == nullptr || last->wordCount == shownCount_) {
      screen_.Checkpoint();
      return;
    }
    shownCount_ = last->wordCount;
    // Extract caps progressRow at 20, so this row is 21 at most and stays clear of row 23, where
    // the last word is shown.
    screen_.WriteAt(progressRow_ + 1, 24, "...... so far" + NumberForm(last->wordCount) + "words found ");
    // The row is blanked before it is written again, because a shorter word would otherwise leave
    // the end of the longer one before it standing.
    screen_.WriteAt(23, 1, Blanks(80));
    screen_.WriteAt(23, 9, "Word #" + NumberForm(last->wordCount) + ":");
    screen_.WriteAt(23, 25, "<" + std::string(last->shownLine) + ">");
    screen_.WriteAt(23, 60, "Line #" + NumberForm(last->lineNumber));
  }

 private:
  TextScreen& screen_;
  int progressRow_;
  std::int64_t shownCount_ = 0;
};

// One pass through the module for one original file. It works on the session's own state, not on a
// copy, so names set or cleared here are seen by the dialogues it calls and by the caller
// afterwards.
class WordListRun {
 public:
  WordListRun(menus::Session& session, const WordListOptions& options)
      : session_(session), screen_(session.screen), p_(session.palette), state_(session.state), options_(options) {}

  // The order of the stages matters. Sort names the count file that Count fills, AskOutputs
  // settles what WriteOutputs and the announcement act on, and Close comes last because it deletes
  // the files the viewer and the listings still need.
  void Run() {
    // When no word was listed, Extract has already deleted the word list and cleared its name, and
    // no count file has been named yet, so Close can be left out.
    if (!Extract()) return;
    // ShowStatistics stands on the left so that the statistics appear and PROCEED is asked even if
    // the word list name should be empty.
    const bool listing = ShowStatistics() && !state_.wordListFile.empty();
    if (listing) {
      Sort();
      Count();
      OfferViewer();
      const bool fileOutput = AskOutputs();
      if (fileOutput || toPrinter_) {
        WriteOutputs(fileOutput);
      } else {
        menus::ToneDown(session_);
      }
      AnnounceDeletion(fileOutput);
    } else {
      screen_.SetColors(p_.white, p_.black);
      menus::ToneDown(session_);
      screen_.WriteAt(23, 1, Blanks(80));
      screen_.WriteAt(23, 26, "*** WORD LIST NOT SORTED ***");
    }
    Close();
  }

 private:
  // ---- Extraction ---------------------------------------------------------

  // False when no word was listed (the module ends).
  bool Extract() {
    const std::string& original = state_.originalFile;
    screen_.SetColors(p_.brightWhite, p_.cyan);
    screen_.MoveCursor(std::nullopt, 1);
    screen_.WriteText(Blanks(80));
    screen_.MoveCursor(std::nullopt, CentredColumn(original.size(), 29), false);
    screen_.WriteLine("LISTING the WORDS found in <" + original + ">");
    screen_.WriteLine();
    screen_.WriteLine();
    int progressRow = screen_.CursorRow();
    // The progress rows need room below them. With the cursor on row 22, for example, the loop
    // ends 26 - 22 = 4 blank lines at row 24, and the texts then start at row 20.
    if (progressRow > 20) {
      for (int i = 0; i < 26 - progressRow; ++i) {
        screen_.MoveCursor(24, 1);
        screen_.WriteText(Blanks(80));
        screen_.WriteLine();
      }
      progressRow = 20;
    }
    screen_.SetColors(p_.bright + p_.red, p_.black);
    screen_.MoveCursor(progressRow, 10, false);
    screen_.WriteLine("             Program calculates the number of words           ");
    screen_.MoveCursor(std::nullopt, 10);
    screen_.WriteText("             ........... Please waite ! ...........           ");

    {
      // The block ends the reader and the writer before the word list is deleted below or opened
      // again by Sort.
      files::ByteReader source(original);
      files::TextWriter wordList(state_.wordListFile);
      ExtractionRows rows(screen_, progressRow);
      statistics_ = ExtractWords(source, wordList, options_, [&](const ListedWord* last) { rows.Show(last); });
      source.Close();
      wordList.Close();
    }
    if (statistics_.wordCount > 0) return true;

    screen_.SetColors(p_.bright + p_.brown, p_.black);
    screen_.WriteAt(progressRow, 1, Blanks(80));
    screen_.MoveCursor(progressRow, CentredColumn(original.size(), 14), false);
    screen_.WriteLine("In the file <" + original + ">");
    screen_.WriteText(Blanks(80));
    screen_.MoveCursor(std::nullopt, 27);
    screen_.WriteLine("NO SUCH WORDS HAVE BEEN FOUND");
    // A file without words is of no use to the later stages, so it goes at once, and the cleared
    // name keeps anything from taking it for a list.
    platform::DeleteFileIfPresent(state_.wordListFile);
    state_.wordListFile.clear();
    screen::PressAnyKey(screen_);
    return false;
  }

  // ---- Statistics ---------------------------------------------------------

  // The answer to PROCEED.
  bool ShowStatistics() {
    const std::string& original = state_.originalFile;
    UseColours(screen_, OrBrightWhiteOnBlack(p_, p_.green == p_.black, {p_.bright + p_.green, p_.black}));
    screen_.ClearViewport();
    screen_.MoveCursor(2, 1, false);
    screen_.WriteLine();
    screen_.MoveCursor(std::nullopt, std::nullopt, true);
    // A row is made of pieces with their own start columns. The line is ended once per row, after
    // its last piece, so the pieces stay side by side.
    for (const StatisticsRow& row : StatisticsRows(original, options_, statistics_)) {
      for (const PlacedText& piece : row) {
        screen_.MoveCursor(std::nullopt, piece.column);
        screen_.WriteText(piece.text);
      }
      screen_.WriteLine();
    }
    // The warning starts at 7001 words; a list of exactly 7000 does not get it.
    if (statistics_.wordCount > 7000) {
      screen_.SetColors(p_.bright + p_.red, p_.black);
      screen_.MoveCursor(std::nullopt, 1);
      screen_.WriteText("    WARNING: Handling large files might take a while ********* Take a rest !    ");
    }
    screen_.SetColors(p_.bright + p_.brown, p_.black);
    screen_.MoveCursor(24, 9, true);
    screen_.WriteText("PROCEED with LISTING (max. length of word = 30)");
    const bool proceed = screen::AskYesNo(screen_, screen::kDefaultYes) == screen::kAnswerYes;
    // Set for a refusal alone. Run still goes on to Close, where the user can keep or delete the
    // unsorted word list.
    if (!proceed) state_.moduleState = menus::kListingDeclined;
    return proceed;
  }

  // ---- Sort and count -------------------------------------------------------

  void Sort() {
    const std::string& wordList = state_.wordListFile;
    screen_.SetColors(p_.brightWhite, p_.cyan);
    screen_.ClearViewport();
    screen_.SetColors(p_.bright + p_.magenta, p_.black);
    screen_.WriteAt(1, 1, Blanks(80));
    screen_.WriteAt(2, 1, Blanks(80));
    // Inside the frame: its bottom line is row 3.
    screen_.WriteAt(2, 32, "CREATING LISTINGS");
    screen::DrawFrame(screen_, 1, 3, 40);
    screen_.SetColors(p_.brightWhite, p_.cyan);
    screen_.WriteAt(5, 16, "WORD LIST file <" + wordList + "> will be SORTED ...");
    screen_.Present();
    // The extraction has noted whether the lines came in order already, and that is passed on to
    // the sort. The callback keeps Esc noticed while the sort is working.
    SortWordList(wordList, statistics_.listedInOrder, [&] { screen_.Checkpoint(); });

    // The name is set here and not earlier because Close deletes the count file whenever it is
    // set; after a declined listing it must still be empty.
    state_.countFile = std::string(kCountFileName);
    screen::BlankRow(screen_, 5);
    screen_.MoveCursor(5, 18);
    screen_.WriteLine("<" + wordList + "> has been SORTED successfully !");
    screen_.WriteLine();
    LineAt(screen_, 9, "Words in the SORTED File <" + wordList + ">");
    LineAt(screen_, 9, "found in <" + state_.originalFile + ">");
    LineAt(screen_, 9, "are written to the TEMPORARY FILE <" + state_.countFile + "> :");
    screen_.WriteLine();
  }

  void Count() {
    screen_.MoveCursor(std::nullopt, 1);
    // The eleven blanks and "0 % " take 15 columns, so the row of blocks starts at column 16. The
    // cursor goes back there, and the same blocks are written over in another colour as the count
    // advances.
    screen_.WriteText("           0 % " + files::Repeat("█"_cp437, CountingBar::kBlocks) + " 100 %");
    screen_.MoveCursor(std::nullopt, 16);
    screen_.SetColors(p_.brown, p_.black);
    CountingBar bar(statistics_.wordCount);
    const std::int32_t distinctCount =
        CountWordList(state_.wordListFile, state_.countFile, options_.addLineNumbers, [&](std::int64_t linesRead) {
          if (bar.Advance(linesRead)) screen_.WriteText("█"_cp437);
          if (linesRead % kLinesPerCheck == 0) screen_.Checkpoint();
        });
    if (statistics_.wordCount > 120) {
      for (int i = 0; i < 3; ++i) screen_.WriteLine();
    }
    screen_.SetColors(p_.bright + p_.brown, p_.black);
    screen_.MoveCursor(std::nullopt, 2);
    screen_.WriteText(Blanks(78));
    LineAt(screen_, 6, DifferentWordsText(statistics_.wordCount, distinctCount));
    screen_.SetColors(p_.brightWhite, p_.cyan);
    screen_.WriteLine();
  }

  void OfferViewer() {
    if (screen::AskAt(screen_, 9, "Do you want to see the SORTED WORDS on SCREEN", screen::kDefaultYes) ==
        screen::kAnswerYes) {
      // The viewer gets the case rule, the selection and the minimum length used for the listing,
      // the length as the digit that was typed.
      SortedWordViewer(session_, options_.distinguishCase, options_.selection, options_.minimumDigit);
    }
  }

  // ---- Outputs ------------------------------------------------------------

  // A listing that would replace a file it comes from is refused.
  bool AcceptableListingName() const {
    // The new copy is written while the count file is open, so it must not be that file, nor the
    // word list, the original or a negative list in use. The negative list name is compared just
    // when the list is used, since it holds a default name otherwise.
    const std::string& copy = state_.newCopy;
    if (copy.empty()) return false;
    if (SameFile(copy, state_.countFile) || SameFile(copy, state_.wordListFile)) return false;
    if (SameFile(copy, state_.originalFile)) return false;
    return !(options_.useNegativeList && SameFile(copy, options_.negativeListName.text()));
  }

  // The NEW COPY for the listing, confirmed; false when file output is off.
  bool ChooseListingFile() {
    menus::NameNewCopy(session_);
    const int fileRow = screen_.CursorRow();
    bool confirmed = false;
    if (AcceptableListingName()) {
      // The confirming key is read for an acceptable name alone; a refused name leads to the
      // message and leaves confirmed false.
      confirmed = YesKey(screen_);
    } else {
      // Clearing the name keeps a refused file from being taken for the output later in the
      // session.
      state_.newCopy.clear();
      screen_.MoveCursor(fileRow, 4);
      screen_.WriteText("    FILE NAME not accepted by DOS !  *****  Continue with any key  ***** ");
      menus::WaitForKey(session_);
      screen_.ClearViewport();
    }
    screen::BlankRow(screen_, fileRow);
    screen_.MoveCursor(std::nullopt, std::nullopt, false);
    if (confirmed) {
      screen_.MoveCursor(std::nullopt, CentredColumn(state_.newCopy.size(), 41));
      screen_.WriteText(" SORTED LIST will be sent to <" + state_.newCopy + "> ");
    }
    return confirmed;
  }

  // Gives whether file output is on; leaves the printer answer in toPrinter_.
  bool AskOutputs() {
    const std::string& original = state_.originalFile;
    screen_.SetColors(p_.white, p_.blue);
    screen_.WriteAt(22, 1, Blanks(80));
    screen_.SetColors(p_.blue, p_.white);
    screen_.WriteAt(23, 1, Blanks(80));
    screen_.SetColors(p_.white, p_.blue);
    screen_.MoveCursor(22, CentredColumn(original.size(), 32), true);
    screen_.WriteText(" OUTPUT the WORD LIST of FILE <" + original + "> ");
    screen_.SetColors(p_.blue, p_.white);
    screen_.WriteAt(23, 1, "     SORTED with number of equal words found into a NEW FILE   (Yes/No) ? ");
    // The file name is asked for after a "Y" alone. A refused or unconfirmed name counts as no
    // file output, and the printer question follows in either case.
    const bool fileOutput = YesKey(screen_) && ChooseListingFile();

    screen_.SetColors(p_.white, p_.blue);
    screen_.WriteAt(22, 1, Blanks(80));
    screen_.MoveCursor(22, 5, true);
    screen_.WriteText("OUTPUT SORTED LIST with number of equal words to PRINTER  (Yes/No) ? ");
    // Kept in the object because the return value is taken by the file answer; Run and
    // WriteOutputs read it.
    toPrinter_ = YesKey(screen_);
    screen_.WriteAt(22, 1, Blanks(80));
    if (!toPrinter_) {
      screen_.MoveCursor(22, 21, false);
      screen_.WriteText("Sorted list will NOT be sent to printer !");
    } else {
      screen_.WriteAt(22, 8, "Sorted list with number of equal words will be sent to PRINTER !");
      UseColours(screen_, OrBrightWhiteOnBlack(p_, p_.red == 7, {p_.brightWhite, p_.red}));
      screen_.WriteAt(24, 1, Blanks(80));
      screen_.WriteAt(24, 32, "Switch Printer On !");
    }
    return fileOutput;
  }

  // Goes through the count records once and feeds the file, the printer or both from that single
  // pass. Run calls it when at least one of them was chosen.
  void WriteOutputs(bool fileOutput) {
    screen_.SetColors(p_.bright + p_.brown, p_.black);
    screen_.WriteAt(23, 1, Blanks(80));
    screen_.MoveCursor(23, 27, false);
    screen_.WriteText("... Computer is working ...");
    files::RecordFile counts(state_.countFile, kCountRecordSize);
    const std::int32_t recordCount = counts.RecordCount();
    std::optional<files::TextWriter> file;
    // The file and the print job are created when chosen and otherwise stay empty, so declining an
    // output neither creates a file nor starts a job.
    if (fileOutput) file.emplace(state_.newCopy);
    std::optional<screen::PrintJob> printJob;
    if (toPrinter_) printJob.emplace(session_.printer);
    screen_.WriteAt(23, 1, Blanks(80));

    ListingOutputs outputs;
    // A null pointer or an unset printLine marks an output that is off. The pointer leads into the
    // optional above, which must outlive the call to WriteListings.
    outputs.file = file ? &*file : nullptr;
    if (toPrinter_) outputs.printLine = [&](std::string_view line) { session_.printer.PrintLine(line); };
    outputs.progress = [&](std::int32_t number, const CountRecord& record) {
      // With a printer each record is shown. Without one, a list of 1300 records shows numbers
      // 512, 1024 and 1300; the comparison with recordCount brings in the last.
      if (!toPrinter_ && number % kRecordsPerProgressRow != 0 && number != recordCount) return;
      screen_.MoveCursor(23, 10, false);
      screen_.WriteText("Handling WORD # :" + NumberForm(number) + "      > " + record.word);
    };
    WriteListings(counts, state_.originalFile, options_, outputs);
    if (printJob) printJob->Finish();
    counts.Close();
    if (file) file->Close();
  }

  // Tells the outcome and waits for a key. The deletion it announces is done later, by Close.
  void AnnounceDeletion(bool fileOutput) {
    screen_.SetColors(p_.blue, p_.white);
    screen_.WriteAt(23, 1, Blanks(80));
    if (!fileOutput) {
      screen_.WriteAt(23, 24, " Output was NOT written to file ");
    } else {
      screen_.WriteAt(23, CentredColumn(state_.newCopy.size(), 31),
                      " Output was written to FILE <" + state_.newCopy + "> ");
    }
    screen_.SetColors(p_.white, p_.blue);
    screen_.WriteAt(24, 1, Blanks(80));
    screen_.MoveCursor(24, 1, false);
    screen_.WriteText("  The temporary file <" + state_.countFile + "> will be DELETED *** Continue with any key ! ");
    menus::ToneUp(session_);
    screen_.ReadOneKey();
  }

  // ---- Closing --------------------------------------------------------------

  void Close() {
    screen_.SetColors(p_.white, p_.blue);
    screen_.WriteAt(24, 1, Blanks(80));
    screen_.MoveCursor(24, 1, true);
    const bool numbered = options_.addLineNumbers;
    screen_.WriteText((numbered ? "  DELETE ASCII-FILE <" : "     DELETE ASCII-FILE <") + state_.wordListFile +
                      (numbered ? "> with WORDS FOUND + LINE NUMBERS (Yes/No) ? "
                                : "> with all the WORDS FOUND  (Yes/No) ? "));
    // The key is read before the name is tested, so the question is answered in any case. After a
    // "N" both the file and its name stay.
    if (YesKey(screen_) && !state_.wordListFile.empty()) {
      platform::DeleteFileIfPresent(state_.wordListFile);
      state_.wordListFile.clear();
    }
    // The count file is temporary and goes without a question. After a declined listing its name
    // is empty and this step is passed over.
    if (!state_.countFile.empty()) {
      platform::DeleteFileIfPresent(state_.countFile);
      state_.countFile.clear();
    }
  }

  menus::Session& session_;
  TextScreen& screen_;
  const menus::Palette& p_;
  menus::SessionState& state_;
  // Refers to the options held by WordLister, which must live as long as the run.
  const WordListOptions& options_;
  WordStatistics statistics_;
  bool toPrinter_ = false;
};

}  // namespace

// The word list name is chosen before the questions because their texts show it, and settled again
// once the original is known. Quitting the questions or choosing no original ends the module
// before anything is extracted.
void WordLister(menus::Session& session) {
  auto& state = session.state;
  const std::string chosen = FreeWordListName();
  state.wordListFile = chosen;
  // A count file left from an earlier run is removed, and its name cleared, so that the state does
  // not point to old counts.
  platform::DeleteFileIfPresent(kCountFileName);
  state.countFile.clear();

  const auto options = AskWordListOptions(session, chosen);
  if (!options) return;
  session.screen.SetColors(session.palette.brightWhite, session.palette.cyan);
  menus::SelectOriginalFile(session);
  if (state.originalFile.empty()) return;
  // The chosen name can be that of a file this run reads, for instance when all the usual names
  // were taken, so it is checked before the extraction opens it for writing.
  state.wordListFile = WordListFileFor(chosen, state.originalFile, *options);

  WordListRun run(session, *options);
  run.Run();
}

}  // namespace lineforge::words
