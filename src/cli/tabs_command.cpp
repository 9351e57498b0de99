// lineforge tabs: spaces to tabs (utilities menu).

#include "cli/command_run.hpp"
#include "output/spaces_to_tabs.hpp"

namespace lineforge::cli {

namespace {

// Gathers the three settings into one options value, which the job holds as its own copy, so it
// does not depend on `given` once this function has returned.
Job Prepare(const GivenOptions& given) {
  output::SpacesToTabsOptions options;
  // The table below limits both numbers to 999, so narrowing them to 16 bits loses nothing.
  // Raising a limit above 32767 would break that.
  options.blanksToTab = static_cast<std::int16_t>(given.Number("blanks"));
  // With --blanks 4 and --keep 1 a run of 10 blanks becomes two tab signs and one blank: two
  // groups of four, and of the two left over one stays. A run of 3 makes no group and is cut to
  // one blank.
  options.maxRemainingBlanks = static_cast<std::int16_t>(given.Number("keep"));
  options.closeWithEndSign = given.Flag("end-sign");
  return [options](CommandRun& run) {
    output::ConvertSpacesToTabs(run.ByteOriginal(), run.TextCopy(), options, run.progress());
    // Comes after the conversion because the end sign belongs behind the last line. It gets the
    // same options, which say whether a sign is wanted.
    output::EndCopy(run.TextCopy(), options);
  };
}

}  // namespace

// The table is made at the first call and lives as long as the program. --blanks has no default
// and is required, so Prepare can read its number without asking whether it was given.
const Command& TabsCommand() {
  static const Command command{
      .name = "tabs",
      .summary = "turn runs of blanks into tab signs",
      .description =
          "Copies the ORIGINAL and turns runs of blanks into tab signs: every complete group of --blanks N blanks "
          "becomes one tab sign, and of the blanks left over at most --keep M stay. Only blanks are counted, not "
          "tab-stop columns; tab signs already in the text are copied and end a run.",
      .dialogue = "utilities menu, \"TRANSFORM multiple <SPACES> into <TABS>\"",
      .reads = Reads::kText,
      .gives = Gives::kCopy,
      .options =
          {
              // The dialogue ends at once when nothing is typed here: there
              // is no answer to take by default.
              {.name = "blanks",
               .kind = OptionKind::kNumber,
               .question = "How many consecutive SPACES to transform into one TAB sign ?",
               .help = "The blanks that make one tab sign.",
               .required = true,
               .lowest = 2,
               .highest = 999},
              {.name = "keep",
               .kind = OptionKind::kNumber,
               .valueName = "M",
               .question = "How many consecutive SPACES are allowed to remain after transformation ?",
               .help = "The most blanks that stay together in the copy; shorter runs than N are cut to M too.",
               .defaultValue = "1",
               .lowest = 1,
               .highest = 999},
              {.name = "end-sign",
               .kind = OptionKind::kFlag,
               .question = "Close the new file with <END-of-FILE> SIGN [ASCII-CODE 26]",
               .help = "One code 26 after the last line of the copy.",
               .defaultValue = "yes"},
          },
      .prepare = Prepare,
  };
  return command;
}

}  // namespace lineforge::cli
