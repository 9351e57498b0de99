// lineforge limit: the consecutive-character limiter (text manipulations,
// key 5).

#include "cleaning/character_limiter.hpp"
#include "cli/command_run.hpp"

namespace lineforge::cli {

namespace {

// Turns the answers into RunLimitOptions before any file is opened by the job. With --max 3 --code
// 32 that gives maximumRun 3, allCharacters false, limitedCode 32 and markCode 0.
Job Prepare(const GivenOptions& given) {
  cleaning::RunLimitOptions options;
  // The declared range, 1 to 99, fits the 16-bit field.
  options.maximumRun = static_cast<std::int16_t>(given.Number("max"));
  // "ARE ALL CHARACTERS allowed only N times": yes without --code; a code
  // is the answer no and the code asked next.
  options.allCharacters = !given.Given("code");
  // A mark is tied to one chosen byte value, so --mark has a meaning only beside --code.
  given.OnlyWhen("mark", !options.allCharacters, "needs --code");
  // --code has no default, so its number is read only after Given has found it. The 0 lies outside
  // the declared 1 to 255 and cannot be taken for a code.
  options.limitedCode = options.allCharacters ? 0 : given.Number("code");
  // Here 0 is also a valid answer, meaning no mark, and the declared default when --code stands
  // alone.
  options.markCode = options.allCharacters ? 0 : given.Number("mark");
  options.oneBlank = given.Flag("one-blank");
  options.endOfFileToLineEnd = given.Flag("eof-to-line-end");
  // The options are captured by value because the job runs after Prepare has returned and its
  // local is gone.
  return [options](CommandRun& run) {
    cleaning::LimitRuns(run.ByteOriginal(), run.ByteCopy(), options, run.progress());
  };
}

}  // namespace

// The option names here and the strings read in Prepare must agree. The designated initializers
// have to keep the order in which the members are declared, which the language demands. One object
// is built on the first call and returned from then on.
const Command& LimitCommand() {
  static const Command command{
      .name = "limit",
      .summary = "cut runs of one character down to a maximum length, in any file",
      .description =
          "Copies any file byte by byte and cuts every run of one byte value down to --max N bytes: of every "
          "value, or with --code C of that one value only, where --mark M can mark each place that lost bytes. "
          "Runs are counted in the bytes as read, across line ends. The copy ends with one added code 26.",
      .dialogue = "second menu, key 1, \"MANIPULATE TEXT\", key 5; without --code the answer to \"ARE ALL "
                  "CHARACTERS allowed only N times in the file\" is Yes, with it No",
      .reads = Reads::kBytes,
      .gives = Gives::kCopy,
      .options =
          {
              // Nothing typed is 0, which the dialogue makes 1.
              {.name = "max",
               .kind = OptionKind::kNumber,
               .question = "What is the MAXIMAL NUMBER of consecutive characters allowed (1-99) ?",
               .help = "The longest run of one byte value that stays.",
               .defaultValue = "1",
               .lowest = 1,
               .highest = 99},
              {.name = "code",
               .kind = OptionKind::kNumber,
               .valueName = "C",
               .question = "ASCII-CODE (1-255) of CHARACTER consecutively allowed N times :",
               .help = "Only runs of the byte of this code are cut; left out, runs of every byte are.",
               .lowest = 1,
               .highest = 255},
              {.name = "mark",
               .kind = OptionKind::kNumber,
               .valueName = "M",
               .question = "MARK SITE of REMOVAL with CODE SIGN 1-255  [<0> for NO >MARK<] :",
               .help = "With --code: the byte of this code is written once where a run lost bytes; 0 for no mark.",
               .defaultValue = "0",
               .lowest = 0,
               .highest = 255},
              {.name = "one-blank",
               .kind = OptionKind::kFlag,
               .question = "SET maximal number of SPACES between words to ONE",
               .help = "A blank right after a blank goes, whatever --max is.",
               .defaultValue = "no"},
              {.name = "eof-to-line-end",
               .kind = OptionKind::kFlag,
               .question = "REPLACE END-OF-FILE SIGN <EOF> with <CR> + <LF>",
               .help = "Every code 26 of the ORIGINAL that stays becomes CR LF (the code 26 added at the end "
                       "stays).",
               .defaultValue = "no"},
          },
      .prepare = Prepare,
  };
  return command;
}

}  // namespace lineforge::cli
