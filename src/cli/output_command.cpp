// lineforge output: the output module into a new file (main menu, key 4,
// destination F).

#include <limits>

#include "cli/command_run.hpp"
#include "output/output_formatter.hpp"
#include "output/output_settings.hpp"

namespace lineforge::cli {

namespace {

constexpr int kToTheEnd = std::numeric_limits<std::int32_t>::max();

struct Output {
  output::OutputSettings settings;
  output::FileOutputOptions file;
  std::int32_t firstLine = 1;  // as given; brought into the lines counted once they are
  std::int32_t lastLine = kToTheEnd;
};

Output Fill(const GivenOptions& given) {
  Output out;
  auto& settings = out.settings;
  settings.numberLines = given.Flag("line-numbers");
  // Asked only with line numbers; off without them.
  settings.numberEmptyLines = given.FlagWhen("number-empty-lines", settings.numberLines, false, "needs --line-numbers");
  settings.codesInBrackets = given.Flag("codes-in-brackets");
  given.OnlyWhen("tab-spaces", !settings.codesInBrackets, "needs --no-codes-in-brackets");
  settings.tabSpaces = settings.codesInBrackets ? std::int16_t{0} : static_cast<std::int16_t>(given.Number("tab-spaces"));
  settings.lineLength = static_cast<std::int16_t>(given.Number("line-length"));
  settings.limitRange = given.Given("first-line") || given.Given("last-line");
  out.firstLine = given.Number("first-line");
  out.lastLine = given.Number("last-line");

  out.file.addTitle = given.Flag("title");
  given.OnlyWhen("marker", settings.numberLines, "needs --line-numbers");
  out.file.markerCode = static_cast<std::int16_t>(given.Number("marker"));
  return out;
}

Job Prepare(const GivenOptions& given) {
  return [out = Fill(given)](CommandRun& run) mutable {
    // The counting pass gives the number of lines the range is brought into.
    const output::OutputCount count = output::CountOutputLines(run.ByteOriginal(), out.settings, run.progress());
    output::SetRange(out.settings, count.countedLines, out.firstLine, out.lastLine);
    output::WriteFileOutput(run.ByteOriginalAgain(), run.TextCopy(), out.settings, out.file, run.OriginalName(),
                            run.progress());
  };
}

}  // namespace

const Command& OutputCommand() {
  static const Command command{
      .name = "output",
      .summary = "a text numbered, wrapped and its codes shown, into a new file",
      .description =
          "Copies the ORIGINAL as the output module writes it into a new file: each line with its tab signs "
          "expanded (or every code below 32 shown as [code]), with its number in front when asked, and broken "
          "at the last blank that keeps it within the line length (or cut there); with a title block naming the "
          "ORIGINAL, and after the last line two empty lines. Empty lines are counted and numbered only with "
          "--number-empty-lines; without line numbers they are not counted, and those before the first counted "
          "line are not written. No code 26 is added.",
      .dialogue = "main menu, key 4, \"OUTPUT formated ASCII-TEXT to SCREEN / PRINTER / FILE\", destination F (a "
                  "NEW FILE); the screen and the printer are not offered",
      .reads = Reads::kText,
      .gives = Gives::kCopy,
      .readsOriginalTwice = true,
      .options =
          {
              {.name = "line-numbers",
               .kind = OptionKind::kFlag,
               .question = "ADD LINE NUMBERS at the beginning of every new line",
               .help = "Each line begins with its number, a point and the --marker.",
               .defaultValue = "no"},
              {.name = "number-empty-lines",
               .kind = OptionKind::kFlag,
               .question = "Also add line numbers to EMPTY LINES",
               .help = "Empty lines are counted and numbered too (with --line-numbers).",
               .defaultValue = "yes"},
              {.name = "codes-in-brackets",
               .kind = OptionKind::kFlag,
               .question = "Print PRINTER CODES with ASCII-CODES in brackets []",
               .help = "Every code below 32 is written as [, its number and ], a tab sign as [9].",
               .defaultValue = "no"},
              {.name = "tab-spaces",
               .kind = OptionKind::kNumber,
               .question = "How many SPACES to replace each TAB-sign [ASCII-CODE 9]   ( 0 - 9 ) ?",
               .help = "The blanks that replace a tab sign (without --codes-in-brackets); the default is what any "
                       "key but a digit gives.",
               .defaultValue = "8",
               .lowest = 0,
               .highest = 9},
              {.name = "line-length",
               .kind = OptionKind::kNumber,
               .question = "Set LENGTH of LINE to STANDARD [NORM = 80] / Input MAXIMUM of LINE LENGTH "
                           "...................... (5-999)   :",
               .help = "The most characters in one line of the copy, the line number included.",
               .defaultValue = "80",
               .lowest = 5,
               .highest = 999},
              {.name = "first-line",
               .kind = OptionKind::kNumber,
               .question = "Do you want to LIMIT the NUMBER of LINES to be printed / starting line #",
               .help = "Only the counted lines from N on are written (this or --last-line limits the range, and "
                       "the title says so). A number beyond the lines counted stands for the last.",
               .defaultValue = "1",
               .lowest = 1,
               .highest = kToTheEnd},
              {.name = "last-line",
               .kind = OptionKind::kNumber,
               .question = "up to line number",
               .help = "Only the counted lines up to N are written; below --first-line the two change places.",
               .defaultValue = "end",
               .lowest = 1,
               .highest = kToTheEnd,
               .word = "end",
               .wordValue = kToTheEnd},
              {.name = "title",
               .kind = OptionKind::kFlag,
               .question = "Should a TITEL be added with the name of the original file",
               .help = "The copy begins with a title block that names the ORIGINAL (and the range and settings), "
                       "and ends with a double line.",
               .defaultValue = "yes"},
              {.name = "marker",
               .kind = OptionKind::kNumber,
               .valueName = "CODE",
               .question = "ENTER CODE for >MARK< between LINE NUMBER and TEXT (32-255) :",
               .help = "The character between a line's number and its text (with --line-numbers): a backslash "
                       "unless given, 32 for a blank.",
               .defaultValue = "92",
               .lowest = 32,
               .highest = 255},
          },
      .prepare = Prepare,
  };
  return command;
}

}  // namespace lineforge::cli
