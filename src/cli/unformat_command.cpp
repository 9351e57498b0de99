// lineforge unformat: the unformat module (main menu, key 3).

#include "cli/command_run.hpp"
#include "reformat/unformat.hpp"

namespace lineforge::cli {

namespace {

// Turns the options of the unformat command into one call of reformat::UnformatText.
// UnformatCommand hands out the command's description, whose prepare field is Prepare; Prepare
// runs Fill over the given options and returns a job that carries the filled options with it. Fill
// therefore does its checks while the job is being made, and the original and the copy are touched
// when the job runs. The option names and choice letters used in Fill are those of the table in
// UnformatCommand, so a change to one has to be made in the other.
reformat::UnformatOptions Fill(const GivenOptions& given) {
  reformat::UnformatOptions options;
  options.paragraphSign = given.Letter("paragraph-sign");
  // Either a count from 0 to 999 or the value the table gives for the word "all". The default
  // "all" yields kAllLeadingBlanks and so sets trimLeadingFirst below; --leading-blanks 5 yields 5
  // and leaves it false.
  options.maxLeadingBlanks = given.Number("leading-blanks");
  // "All" is the dialogue's Yes; a number its No and the number.
  options.trimLeadingFirst = options.maxLeadingBlanks == reformat::kAllLeadingBlanks;
  options.trimTrailing = given.Flag("trim-trailing");
  options.removeHyphens = given.Flag("remove-hyphens");
  // Asked only when blanks go at both ends; otherwise it is off.
  const bool asked = options.trimLeadingFirst && options.trimTrailing;
  // The condition is built from two fields filled above, so this has to follow them. With
  // --leading-blanks 4 the result is false, although the table's default for add-space is yes.
  options.addSpace = given.FlagWhen("add-space", asked, false, "needs --leading-blanks all and --trim-trailing");
  options.tabHandling = given.Letter("tabs");
  // 'R' is the table's letter for the choice "replace"; this test has to change with it, or
  // --tab-blanks would be judged by the wrong choice.
  given.OnlyWhen("tab-blanks", options.tabHandling == 'R', "needs --tabs replace");
  // Filled with --tabs unchanged too, where it takes the table's default of 1, so the number alone
  // does not tell whether tabs are replaced; tabHandling does.
  options.tabBlanks = given.Number("tab-blanks");
  options.removeLowCodes = given.Flag("remove-low-codes");
  return options;
}

Job Prepare(const GivenOptions& given) {
  // The capture calls Fill at once, while the given options are at hand. The job keeps its own
  // copy of the result and holds no reference to them, so it can run later.
  return [options = Fill(given)](CommandRun& run) {
    reformat::UnformatText(run.ByteOriginal(), run.TextCopy(), options, run.progress());
  };
}

}  // namespace

const Command& UnformatCommand() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference. The fields and the members of each option are named initialisers, which C++ wants
  // in the order of their declaration. Default values are written as the user would type them,
  // such as "all" or "1".
  static const Command command{
      .name = "unformat",
      .summary = "join the lines of a text into running text",
      .description =
          "Joins the lines of the ORIGINAL into running text, so that a paragraph becomes one line. A line whose "
          "text is two characters or fewer (an empty line between paragraphs) keeps its line end. Blanks at the "
          "ends of lines, hyphens at line ends, tab signs, the paragraph sign (code 20) and other control codes are "
          "handled by the options. The copy ends in CR LF and code 26.",
      .dialogue = "main menu, key 3, \"UNFORMAT ASCII-TEXT\"; with no option given it is the answer V, the default "
                  "values",
      .reads = Reads::kText,
      .gives = Gives::kCopy,
      .options =
          {
              {.name = "paragraph-sign",
               .kind = OptionKind::kChoice,
               .question = "How to handle ASCII-CODE <20> [PARAGRAPH] :",
               .help = "What becomes of the paragraph sign, code 20.",
               .defaultValue = "eliminate",
               .choices = {{"eliminate", 'E', "it is removed"},
                           {"replace", 'R', "it becomes a line end, CR LF"},
                           {"unchanged", 'U', "it stays"}}},
              {.name = "leading-blanks",
               .kind = OptionKind::kNumber,
               .question = "REMOVE all SPACES at the BEGINNING of a line / MAXIMUM NUMBER of SPACES to be REMOVED at "
                           "start of lines    (0-999) ?",
               .help = "How many blanks go from the start of each line: all of them (before anything else is done), "
                       "or at most N from the start of its running text, 0 for none.",
               .defaultValue = "all",
               .lowest = 0,
               .highest = 999,
               .word = "all",
               .wordValue = reformat::kAllLeadingBlanks},
              {.name = "trim-trailing",
               .kind = OptionKind::kFlag,
               .question = "REMOVE all spaces (ASCII-CODE 32) at END of lines",
               .help = "Blanks at the end of each line go.",
               .defaultValue = "yes"},
              {.name = "remove-hyphens",
               .kind = OptionKind::kFlag,
               .question = "REMOVE ALL HYPHENS [-] at END of lines",
               .help = "One hyphen at the end of each line goes, so a divided word is joined again.",
               .defaultValue = "yes"},
              {.name = "add-space",
               .kind = OptionKind::kFlag,
               .question = "ADD a SPACE sign for correction in all cases where no hyphen was present",
               .help = "A blank is added at the end of each line that ends in a word, so the last word of a line and "
                       "the first of the next stay apart. Asked only with --leading-blanks all and --trim-trailing; "
                       "otherwise no blank is added.",
               .defaultValue = "yes"},
              {.name = "tabs",
               .kind = OptionKind::kChoice,
               .question = "Should TAB signs [ASCII-CODE 9] be left untouched ......... U / - or REPLACED by SPACES "
                           "................................... R",
               .help = "What becomes of tab signs.",
               .defaultValue = "replace",
               .choices = {{"replace", 'R', "each becomes --tab-blanks blanks"}, {"unchanged", 'U', "they stay"}}},
              {.name = "tab-blanks",
               .kind = OptionKind::kNumber,
               .question = "How many SPACE signs to replace each <TAB> sign .......... (0-80)   ?",
               .help = "The blanks that replace one tab sign with --tabs replace; 0 removes it.",
               .defaultValue = "1",
               .lowest = 0,
               .highest = 80},
              {.name = "remove-low-codes",
               .kind = OptionKind::kFlag,
               .question = "REMOVE not only ASCII-CODE 13 <CR> and ASCII-CODE 10 <LF> but with exception of "
                           "ASCII-CODE 9 + 20 also all other ASCII-CODES < 32 starting at position 3",
               .help = "The control codes other than tab and paragraph sign go from the third character of a line on "
                       "(codes 10 and 13 inside a line always go).",
               .defaultValue = "yes"},
          },
      .prepare = Prepare,
  };
  return command;
}

}  // namespace lineforge::cli
