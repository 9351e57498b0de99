// lineforge words: the word list (main menu, key 2). NEWCOPY is the listing
// file; the statistics go to standard error.

#include <optional>
#include <string>

#include "cli/command_run.hpp"
#include "files/record_file.hpp"
#include "files/text.hpp"
#include "platform/cp437.hpp"
#include "words/line_sorter.hpp"
#include "words/word_counting.hpp"
#include "words/word_extraction.hpp"
#include "words/word_list_options.hpp"
#include "words/word_statistics.hpp"

namespace lineforge::cli {

namespace {

using Mode = platform::FileHandle::Mode;

// Makes the sorted word listing of a file in stages that hand their results on through files. Fill
// checks the given options and turns them into WordListOptions, and Prepare binds these into a
// job. The job extracts the words into a list file, sorts that file in place, counts it into a
// record file and writes the listing from the records. Each stage needs the file the one before
// has finished, so their order is fixed. WordsCommand describes the command and its options, and
// its names, letters and ranges are what Fill relies on.
words::WordListOptions Fill(const GivenOptions& given) {
  words::WordListOptions options;
  options.fileKind = given.Letter("kind");
  // 'A' is the table's letter for "text". The two hyphen and end sign options below hang on this,
  // and so does the lowest length allowed.
  const bool text = options.fileKind == 'A';
  // A program or binary file: no hyphens joined, code 26 only a separator.
  options.reuniteHyphens = given.FlagWhen("reunite-hyphens", text, false, "needs --kind text");
  // The fallback is true here but false for the hyphens: a binary file is to be read past each
  // code 26, while for text the table's default is no.
  options.removeEndOfFileSigns = given.FlagWhen("remove-end-signs", text, true, "needs --kind text");
  options.convertWordStar = given.Flag("wordstar");
  // WordStar conversion takes the top bit off every byte, so no code above 127 is left to be a
  // special letter: 225 becomes 97, a plain a. It needs convertWordStar from the line above.
  options.specialCharacters = given.FlagWhen("special-characters", !options.convertWordStar, false, "needs --no-wordstar");

  options.minimumLength = given.Number("minimum-length");
  // The table can hold one range for an option, 1 to 8, so the narrower one for binary files is
  // checked here, where the kind is known. A length of 2 passes for text and is refused for
  // binary; the default 3 passes for both.
  if (!text && options.minimumLength < 3) {
    throw UsageError{"--minimum-length: " + std::to_string(options.minimumLength) +
                     " is out of range for --kind binary; it takes 3 to 8"};
  }
  // The same length as a character, 3 becoming '3'. This works because the table ends at 8; a
  // highest value above 9 would run past the digits.
  options.minimumDigit = static_cast<char>('0' + options.minimumLength);

  // The option has no default value, so whether it was given is asked first and its text is
  // fetched only then.
  options.selectionActive = given.Given("select");
  if (options.selectionActive) {
    // The check below compares the text with its corrected form, so one character dropped is
    // enough to refuse it: ab1 would come back as ab. It takes specialCharacters into account,
    // which must be filled by now.
    const std::string& selection = given.Text("select");
    // The dialogue keeps the letters of what is typed; here the rest is refused.
    if (words::CorrectedSelection(selection, options.specialCharacters) != selection) {
      // The selection is held in code page 437, as the words are, and is turned into UTF-8 just
      // for the message.
      throw UsageError{"--select: '" + platform::Utf8FromCp437(selection) +
                       "' holds characters that no word holds (only a to z and A to Z, and with "
                       "--special-characters the codes 128 to 168 and 225)"};
    }
    options.selection = selection;
  }
  options.selectionAnywhere = given.FlagWhen("anywhere", options.selectionActive, false, "needs --select");
  // Kept as the number 1 or 0. It has to be known, and the selection stored, before the next step:
  // with the default 0, --select abc becomes ABC, to match words that are listed in upper case.
  options.distinguishCase = given.Flag("case") ? 1 : 0;
  // Without case, words are listed in upper case, and so is what they are selected by.
  if (options.distinguishCase == 0) options.selection = files::UpperAscii(options.selection);

  // From here each answer depends on one before it: page numbers need line numbers, fixed pages
  // need page numbers, and the last two options need one or the other kind of page. With
  // --no-line-numbers alone, addPageNumbers, fixedPageLength and codedPages all come out false,
  // endOfPageCode is 0, and numberEmptyLines is true by its fallback.
  options.addLineNumbers = given.Flag("line-numbers");
  options.numberEmptyLines = given.FlagWhen("number-empty-lines", options.addLineNumbers, true, "needs --line-numbers");
  options.addPageNumbers = given.FlagWhen("page-numbers", options.addLineNumbers, false, "needs --line-numbers");
  options.fixedPageLength = given.FlagWhen("fixed-pages", options.addPageNumbers, false, "needs --page-numbers");
  given.OnlyWhen("lines-per-page", options.fixedPageLength, "needs --page-numbers and --fixed-pages");
  // Filled even when no fixed pages are wanted, then with the table's default of 10;
  // fixedPageLength tells whether it counts.
  options.linesPerPage = given.Number("lines-per-page");
  // A false fixedPageLength has two meanings, no page numbers at all or pages ended by a code, so
  // addPageNumbers is tested as well.
  const bool codedPages = options.addPageNumbers && !options.fixedPageLength;
  given.OnlyWhen("end-of-page", codedPages, "needs --page-numbers and --no-fixed-pages");
  // The table accepts codes from 1, so 0 cannot be typed and stands for no end-of-page code. With
  // --page-numbers and --no-fixed-pages alone the value is 12.
  options.endOfPageCode = codedPages ? given.Number("end-of-page") : 0;

  // The word "none" gives 0, which lies outside the range 1 to 255 and so cannot be confused with
  // a marker code.
  options.exclusionMarker = given.Number("exclusion-marker");
  options.useNegativeList = given.Given("negative-list");
  if (options.useNegativeList) {
    // Only the name is stored here; the file is first opened when the job runs. Without the option
    // the name keeps its initial value, so useNegativeList has to be tested before it is used.
    options.negativeListName = platform::FileName::HostPath(given.Text("negative-list"));
  }
  return options;
}

Job Prepare(const GivenOptions& given) {
  // Filled outside the job, so a wrong option is reported while the command is being prepared,
  // before a file is opened.
  const words::WordListOptions options = Fill(given);
  // Empty means the list is not to be kept, which decides in the job between the user's file and a
  // work file.
  std::optional<std::string> keep;
  if (given.Given("keep-word-list")) keep = given.Text("keep-word-list");
  // Everything is captured by value, the statistics flag included, because the job runs after this
  // function has returned. The given options themselves are not captured, so a further option has
  // to be read out here.
  return [options, keep, statistics = given.Flag("statistics")](CommandRun& run) {
    std::optional<platform::FileName> kept;
    if (keep) kept = run.KeptFile(*keep, "keep-word-list");
    // This must come before the word list is opened: opening a file for writing empties it, and a
    // negative list that was also an output would be gone before its words could be compared.
    if (options.useNegativeList) {
      const std::string& list = options.negativeListName.text();
      if (run.WritesTo(list)) throw UsageError{"--negative-list is a file the run writes: " + list};
      // A list that cannot be read stops the run before any word is looked at.
      run.OpenText(options.negativeListName, list).Close();
    }

    // The words found, one a line: the word list, sorted in place.
    const platform::FileName wordList = kept ? *kept : run.WorkFile("WORDLIST");
    // Declared outside the block because the word count and the order flag are needed after the
    // writer is gone.
    words::WordStatistics found;
    {
      files::TextWriter out(platform::FileHandle::Open(wordList, Mode::kWrite));
      // Left empty when no progress is shown, so the extraction gets a callback with nothing in
      // it.
      words::ExtractionProgress shown;
      if (run.showsProgress()) {
        shown = [&run](const words::ListedWord* last) { run.Progress(last != nullptr ? last->lineNumber : 0); };
      }
      found = words::ExtractWords(run.ByteOriginal(), out, options, shown);
      // The sort gets the same file by its name, so the writer must have finished with it first.
      out.Close();
    }
    const std::string original = run.OriginalName();
    // Tested before the statistics and the later stages, so a file without a qualifying word gives
    // neither statistics nor a listing.
    if (found.wordCount == 0) {
      throw NoResult{"NO SUCH WORDS HAVE BEEN FOUND: " + platform::Utf8FromCp437(original)};
    }
    if (statistics) {
      // Sets the pieces of a row at their columns, counted from 1. AB at column 3 and C at column
      // 7 give two blanks, AB, two blanks, C. The resize also shortens: a piece that starts left
      // of the line's present end cuts off what stood there, so pieces have to come from left to
      // right, and a column must be at least 1.
      for (const words::StatisticsRow& row : words::StatisticsRows(original, options, found)) {
        std::string line;
        for (const words::PlacedText& piece : row) {
          line.resize(static_cast<std::size_t>(piece.column - 1), ' ');
          line += piece.text;
        }
        // In a line of blanks alone nothing is found, and npos + 1 wraps to 0, so the whole line
        // is erased and an empty one is reported.
        line.erase(line.find_last_not_of(' ') + 1);
        run.Report(line);
      }
    }

    // The flag tells of the list as the extraction wrote it; a step put in between that changes
    // the list would make it untrue.
    words::SortWordList(wordList, found.listedInOrder);
    const platform::FileName countFile = run.WorkFile("LINFORG");
    // Works on the sorted list and puts its results into a second work file. It is told whether
    // line numbers were asked for, by the same option the extraction had, so both agree on the
    // form of the lines.
    const std::int32_t distinct = words::CountWordList(wordList, countFile, options.addLineNumbers);
    // Opens the file just written by the count; the record size must be the one it was written
    // with.
    files::RecordFile counts(countFile, words::kCountRecordSize);
    // Only the file is set as a target, since the command offers neither screen nor printer. The
    // run keeps ownership of the copy; the listing gets a pointer to it.
    words::WriteListings(counts, original, options, {.file = &run.TextCopy()});
    counts.Close();
    // Stands apart from the other statistics because the number of different words is known only
    // after sorting and counting.
    if (statistics) run.Report(files::Blanks(5) + words::DifferentWordsText(found.wordCount, distinct));
  };
}

}  // namespace

const Command& WordsCommand() {
  // Built once, on the first call, and shared by all callers. Select, negative-list and
  // keep-word-list have no default value, which is why the code above asks whether they were
  // given. A range here holds for the option by itself; limits that depend on another option are
  // checked in Fill.
  static const Command command{
      .name = "words",
      .summary = "list the words of any file, sorted, with their numbers",
      .description =
          "Finds the words of the ORIGINAL, a text or any program or binary file, and writes the listing file "
          "NEWCOPY: every different word once, sorted by its codes, with its running number and how often it "
          "occurs (words of more than 30 characters are told apart by their first 30). The statistics of the "
          "words found go to standard error. A word is a run of the letters a to z and A to Z (and with "
          "--special-characters of the codes 128 to 168 and 225); without --case the words are listed in upper "
          "case. A file in which no word qualifies gives no listing (exit 1).",
      .dialogue = "main menu, key 2, \"FIND + SORT + LIST WORDS: LINE/PAGE NUMBERS+FREQUENCE\"; the listing is the "
                  "dialogue's NEW FILE, and the screen and the printer are not offered",
      .reads = Reads::kBytes,
      .gives = Gives::kCopy,
      .usesWorkFiles = true,
      .writesLines = true,
      .options =
          {
              {.name = "kind",
               .kind = OptionKind::kChoice,
               .question = "Are the words for listing in an ASCII-TEXT FILE ....... A / or are the words contained "
                           "in a PROGRAM/BINARY FILE ... B",
               .help = "What the ORIGINAL is.",
               .defaultValue = "text",
               .choices = {{"text", 'A', "a text file: hyphens at line ends and end signs as the options say"},
                           {"binary", 'B', "a program or binary file: no hyphens joined, code 26 only separates "
                                           "words, --minimum-length 3 to 8"}}},
              {.name = "reunite-hyphens",
               .kind = OptionKind::kFlag,
               .question = "RE-UNITE PREVIOUSLY HYPHENED WORDS",
               .help = "A word divided by a hyphen at the end of a line is joined again (--kind text only).",
               .defaultValue = "no"},
              {.name = "remove-end-signs",
               .kind = OptionKind::kFlag,
               .question = "REMOVE all END-OF-FILE CODE SIGNS [ASCCII-CODE 26 <EOF>]",
               .help = "A code 26 only separates words; otherwise the first one ends the file (--kind text only; "
                       "always so for --kind binary).",
               .defaultValue = "no"},
              {.name = "wordstar",
               .kind = OptionKind::kFlag,
               .question = "CONVERT WORDSTAR FORMAT to ASCII FORMAT",
               .help = "Every byte loses its top bit before it is looked at.",
               .defaultValue = "no"},
              {.name = "special-characters",
               .kind = OptionKind::kFlag,
               .question = "SPECIAL CHARACTERS [ASCII-CODES 128-165 (e.g.Ä,é,ü,â,ö)+ß] allowed (Y/N) ?",
               .help = "The codes 128 to 168 and 225 are letters too (not with --wordstar).",
               .defaultValue = "no"},
              {.name = "minimum-length",
               .kind = OptionKind::kNumber,
               .question = "MINIMAL NUMBER of CHARACTERS required in each word ............... (1-8) :",
               .help = "The shortest word listed; 3 to 8 for --kind binary. The default is the dialogue's answer "
                       "to a blank.",
               .defaultValue = "3",
               .lowest = 1,
               .highest = 8},
              {.name = "select",
               .kind = OptionKind::kText,
               .question = "Ask for CERTAIN CHARACTERS in the words to list / Enter SELECTION CRITERIA (1-8 "
                           "characters)   :",
               .help = "Only words that hold TEXT are listed (with --no-anywhere, only words that begin with it); "
                       "TEXT is letters only, and without --case a to z match A to Z.",
               .minLength = 1,
               .maxLength = 8},
              {.name = "anywhere",
               .kind = OptionKind::kFlag,
               .question = "Look for >TEXT< also within a word",
               .help = "With --select: the word may hold TEXT anywhere, not only at its start.",
               .defaultValue = "yes"},
              {.name = "case",
               .kind = OptionKind::kFlag,
               .question = "DISTINGUISH between UPPERCASE and lowercase",
               .help = "Words that differ in case are different words, and are listed as they are.",
               .defaultValue = "no"},
              {.name = "line-numbers",
               .kind = OptionKind::kFlag,
               .question = "ADD LINE/PAGE NUMBERS to file <WORDLIST.ASC> with words found",
               .help = "Each word in the word list carries the number of its line (and page); the listing is the "
                       "same either way, but for words of more than 30 characters.",
               .defaultValue = "yes"},
              {.name = "number-empty-lines",
               .kind = OptionKind::kFlag,
               .question = "LINE numbers also for EMPTY LINES",
               .help = "Empty lines are counted in the line numbers (with --line-numbers).",
               .defaultValue = "yes"},
              {.name = "page-numbers",
               .kind = OptionKind::kFlag,
               .question = "ADD PAGE NUMBERS to file <WORDLIST.ASC>",
               .help = "Page numbers are added (with --line-numbers).",
               .defaultValue = "no"},
              {.name = "fixed-pages",
               .kind = OptionKind::kFlag,
               .question = "Is the number of lines per page FIXED and constant",
               .help = "Pages are counted by --lines-per-page; with --no-fixed-pages they end at the code "
                       "--end-of-page (with --page-numbers).",
               .defaultValue = "yes"},
              {.name = "lines-per-page",
               .kind = OptionKind::kNumber,
               .question = "Input NUMBER of LINES per PAGE for CALCULATION      ( 10 - 999 ) :",
               .help = "The lines of a page, with --fixed-pages.",
               .defaultValue = "10",
               .lowest = 10,
               .highest = 999},
              {.name = "end-of-page",
               .kind = OptionKind::kNumber,
               .valueName = "CODE",
               .question = "Input ASCII-CODE for <END-of-PAGE> SIGN     (1-255) :",
               .help = "The code that ends a page, with --no-fixed-pages; the default is the form feed, which the "
                       "dialogue keeps when no valid code is typed.",
               .defaultValue = "12",
               .lowest = 1,
               .highest = 255},
              {.name = "exclusion-marker",
               .kind = OptionKind::kNumber,
               .valueName = "CODE",
               .question = "EXCLUDE text between two MARKERS / Enter ASCII-CODE for this >MARKER< (1-255) :",
               .help = "The text between two of these codes is left out (line numbers count on without its "
                       "lines); a code that comes only once leaves out the rest of the file.",
               .defaultValue = "none",
               .lowest = 1,
               .highest = 255,
               .word = "none",
               .wordValue = 0},
              {.name = "negative-list",
               .kind = OptionKind::kFile,
               .question = "Do you want to enter FILE NAME of NEGATIVE LIST / Do you want to EXCLUDE all words (1 "
                           "word per line) contained in this file from listing in word list",
               .help = "The words of FILE, one a line, are not listed (compared by their first 30 characters, in "
                       "upper case without --case). Left out, no word is excluded."},
              {.name = "keep-word-list",
               .kind = OptionKind::kFile,
               .question = "DELETE ASCII-FILE <WORDLIST.ASC> with all the WORDS FOUND  (Yes/No) ?",
               .help = "The sorted word list, every word found one a line (with its line and page numbers), is "
                       "kept as FILE; left out, it is removed with the other work files."},
              {.name = "statistics",
               .kind = OptionKind::kFlag,
               .help = "The statistics of the words found, and the number of different words, on standard error.",
               .defaultValue = "yes"},
          },
      .prepare = Prepare,
  };
  return command;
}

}  // namespace lineforge::cli
