// lineforge codes: the printer-code eliminator (second menu, key 4), the
// control codes below 32 removed or replaced.

#include <string>

#include "cleaning/end_sign.hpp"
#include "cleaning/printer_code_eliminator.hpp"
#include "cli/command_run.hpp"

namespace lineforge::cli {

namespace {

// Reads the options in the dialogue's order and gives back the job that runs the eliminator.
// RunCommand calls this before it makes the CommandRun, so a contradiction thrown here ends the
// command with exit 2 before the ORIGINAL is opened or a copy is begun.
Job Prepare(const GivenOptions& given) {
  cleaning::PrinterCodeOptions options;
  options.replaceControls = given.Flag("replace-controls");
  // A code typed without --replace-controls is refused rather than ignored. Left out, the option
  // passes here, and its default is read below if the flag is set.
  given.OnlyWhen("replacement-code", options.replaceControls, "needs --replace-controls");
  // Without the flag, replacementCode keeps the value the options struct starts with. The
  // comparison with 13 further down reads it in that case too.
  if (options.replaceControls) {
    // The option table admits 0 to 255 and the word 1000, so the narrowing to 16 bits loses
    // nothing.
    options.replacementCode = static_cast<std::int16_t>(given.Number("replacement-code"));
    // 1000 is the answer that leaves them.
    if (options.replacementCode == cleaning::kLeaveControls) options.replaceControls = false;
  }
  // The tab count follows the same pattern as the replacement code: --tab-blanks alone is refused,
  // and without --treat-tabs the count is set to 0. With the flag and no count the default \"0\"
  // applies, which removes the tabs.
  options.treatTabs = given.Flag("treat-tabs");
  given.OnlyWhen("tab-blanks", options.treatTabs, "needs --treat-tabs");
  options.blanksPerTab = options.treatTabs ? static_cast<std::int16_t>(given.Number("tab-blanks")) : 0;
  options.dropLineFeeds = given.Flag("drop-line-feeds");
  options.dropCarriageReturns = given.Flag("drop-carriage-returns");
  // With both line ends dropped the pairs are reduced without a question,
  // unless the other codes become line ends.
  const bool reducedByItself =
      options.dropCarriageReturns && options.dropLineFeeds && options.replacementCode != 13;
  // Given() tells a typed --no-reduce-pairs from the default \"no\": the default gives way
  // silently, the typed one is a contradiction. For example --drop-line-feeds
  // --drop-carriage-returns --no-reduce-pairs is refused, but with --replace-controls
  // --replacement-code 13 added it passes and reducePairs stays false.
  if (reducedByItself && given.Given("reduce-pairs") && !given.Flag("reduce-pairs")) {
    throw UsageError{"--no-reduce-pairs: with --drop-line-feeds and --drop-carriage-returns the pairs are reduced"};
  }
  // Past the check above the two sources cannot disagree: the flag counts when the reduction is
  // not implied.
  options.reducePairs = reducedByItself || given.Flag("reduce-pairs");
  options.dropFormFeeds = given.Flag("drop-form-feeds");
  options.dropEndOfFile = given.Flag("drop-eof");
  // With --drop-eof no code 26 is left to turn into a line end, so the value is then false. A
  // typed --eof-to-line-end is refused there, while --no-eof-to-line-end agrees with that value
  // and passes.
  options.endOfFileToLineEnd =
      given.FlagWhen("eof-to-line-end", !options.dropEndOfFile, false, "cannot go with --drop-eof");
  options.wordStarToAscii = given.Flag("wordstar-to-ascii");
  // The dialogue cancels when no option changes anything.
  if (!options.AnyChange()) throw UsageError{"no option changes anything: the copy would be the ORIGINAL and CR LF"};
  // The options are captured by value because the job runs after this function has returned. The
  // end sign travels beside them and not inside, so AnyChange() does not count it: --end-sign
  // alone is still refused.
  return [options, endSign = given.Flag("end-sign")](CommandRun& run) {
    // ByteOriginal() hands out the ORIGINAL once and throws if asked again. ByteCopy() may be
    // asked repeatedly and returns the same writer, so EndCopy adds its bytes after those the
    // elimination wrote.
    cleaning::EliminateCodes(run.ByteOriginal(), run.ByteCopy(), options, run.progress());
    cleaning::EndCopy(run.ByteCopy(), endSign);
  };
}

}  // namespace

// The entry is a function-local static, built at the first call and alive to the end of the
// program. GivenOptions keeps pointers to the command and its options, so the entry must not
// become a temporary.
const Command& CodesCommand() {
  // The option names here and the strings in Prepare must be changed together: a name looked up
  // there but absent here is a std::logic_error when the command runs, not a compile error.
  // Default values are written as they would be typed, so a number stands as \"0\" and a flag as
  // \"no\".
  static const Command command{
      .name = "codes",
      .summary = "remove or replace the control codes below 32, in any file",
      .description =
          "Copies any file byte by byte while it removes or replaces the control codes below 32: the printer "
          "codes in general (every code below 32 but 9, 10, 12, 13 and 26), and tab, line feed, carriage return, "
          "form feed and the end-of-file sign each by its own option. Runs of line ends can go down to one pair, "
          "and a word-processor file whose bytes carry a set high bit can become plain text. A run of line ends "
          "is every byte up to the next of code 32 or more. The copy ends with an added CR LF. At least one "
          "option must change something.",
      .dialogue = "second menu, key 4, \"REPLACE or ELIMINATE all ASCII-CODES lower than 32\"",
      .reads = Reads::kBytes,
      .gives = Gives::kCopy,
      .options =
          {
              {.name = "replace-controls",
               .kind = OptionKind::kFlag,
               .question = "ELIMINATE ALL ASCII-CODES < 32 except ASCII-CODES 9, 10, 12, 13, 26 or REPLACE these "
                           "signs with an other ASCII-CODE SIGN",
               .help = "The codes below 32 other than 9, 10, 12, 13 and 26 are removed or replaced, by "
                       "--replacement-code.",
               .defaultValue = "no"},
              {.name = "replacement-code",
               .kind = OptionKind::kNumber,
               .valueName = "CODE",
               .question = "INPUT REPLACEMENT CODE (1-255) or <0> or <1000> ..... :",
               .help = "With --replace-controls: 0 removes those codes, 13 makes each a CR LF (one for a run, with "
                       "--reduce-pairs), 1 to 255 that code; 1000 leaves them unchanged.",
               .defaultValue = "0",
               .lowest = 0,
               .highest = 255,
               .word = "1000",
               .wordValue = cleaning::kLeaveControls},
              {.name = "treat-tabs",
               .kind = OptionKind::kFlag,
               .question = "ELIMINATE or REPLACE TAB [CODE 9] with SPACES",
               .help = "Each tab sign becomes --tab-blanks blanks.",
               .defaultValue = "no"},
              {.name = "tab-blanks",
               .kind = OptionKind::kNumber,
               .question = "How many SPACES to REPLACE one TAB-CODE 9 [>0< to eliminate] (1-80)  ?",
               .help = "With --treat-tabs: the blanks for one tab sign; 0 removes it.",
               .defaultValue = "0",
               .lowest = 0,
               .highest = 80},
              {.name = "drop-line-feeds",
               .kind = OptionKind::kFlag,
               .question = "ELIMINATE preexisting ASCII-CODE 10 <LF> = LINE FEED",
               .help = "Every code 10 goes.",
               .defaultValue = "no"},
              {.name = "drop-carriage-returns",
               .kind = OptionKind::kFlag,
               .question = "ELIMINATE preexisting ASCII-CODE 13 <CR> = CARRIAGE RETURN",
               .help = "Every code 13 goes.",
               .defaultValue = "no"},
              {.name = "reduce-pairs",
               .kind = OptionKind::kFlag,
               .question = "REDUCE multiple <CR> plus <LF> to ONE pair",
               .help = "Of a run of line ends only the first CR and the first LF stay. Set by itself with "
                       "--drop-line-feeds and --drop-carriage-returns, unless --replacement-code is 13.",
               .defaultValue = "no"},
              {.name = "drop-form-feeds",
               .kind = OptionKind::kFlag,
               .question = "ELIMINATE ASCII-CODE 12 <FF> = FORM FEED",
               .help = "Every code 12 goes.",
               .defaultValue = "no"},
              {.name = "drop-eof",
               .kind = OptionKind::kFlag,
               .question = "ELIMINATE ASCII-CODE 26 <EOF> = End-of-File",
               .help = "Every code 26 goes.",
               .defaultValue = "no"},
              {.name = "eof-to-line-end",
               .kind = OptionKind::kFlag,
               .question = "REPLACE ASCII-CODE 26 <EOF> with <CR>+<LF> [CODE 13+10]",
               .help = "Every code 26 becomes CR LF; asked only without --drop-eof.",
               .defaultValue = "no"},
              {.name = "wordstar-to-ascii",
               .kind = OptionKind::kFlag,
               .question = "CONVERT WORDSTAR-FORMAT to ASCII-FORMAT",
               .help = "The high bit of every byte is cleared before anything else, so a byte of 141 is a carriage "
                       "return and 225 an \"a\".",
               .defaultValue = "no"},
              {.name = "end-sign",
               .kind = OptionKind::kFlag,
               .question = "CLOSE the file with an ASCII-CODE [26] <End-of-File>",
               .help = "One code 26 after the CR LF that ends the copy.",
               .defaultValue = "no"},
          },
      .prepare = Prepare,
  };
  return command;
}

}  // namespace lineforge::cli
