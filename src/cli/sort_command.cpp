// lineforge sort: the sort-lines module (utilities menu).

#include "cli/command_run.hpp"
#include "words/line_sorter.hpp"
#include "words/text_file_sorter.hpp"

namespace lineforge::cli {

namespace {

using Mode = platform::FileHandle::Mode;

// Sorting is on by default, so the plain way through this job is the one with the temporary file;
// --no-sort needs a single pass.
Job Prepare(const GivenOptions& given) {
  const bool sorted = given.Flag("sort");
  // --case has a meaning only while sorting, so `sorted` is handed over as its condition, with
  // false as the value to fall back on. The result becomes the 1 or 0 that the sorter is given.
  const int distinguishCase = given.FlagWhen("case", sorted, false, "needs --sort") ? 1 : 0;
  return [sorted, distinguishCase](CommandRun& run) {
    if (!sorted) {
      // Unsorted, the cleaned lines go directly to the copy in the order they are read.
      words::CopyCleanedLines(run.TextOriginal(), run.TextCopy(), run.progress());
      return;
    }
    // The sorter sorts a file in place, by its name: the cleaned copy is
    // made and sorted in a file of its own, then copied out (to standard
    // output, or through --utf8 and --lf, as well as to a file).
    const platform::FileName cleaned = run.TemporaryFile();
    {
      files::TextWriter out(platform::FileHandle::Open(cleaned, Mode::kWrite));
      words::CopyCleanedLines(run.TextOriginal(), out, run.progress());
      // Closed before the sorter is given the name, since it opens the file for itself and must
      // find all the cleaned lines in it.
      out.Close();
    }
    // Nothing is kept from this statement: its result is the file itself, now in order under the
    // same name. The reader below must therefore be opened after it, not before.
    words::LineSorter(cleaned, distinguishCase);
    files::TextReader in(platform::FileHandle::Open(cleaned, Mode::kRead));
    // The copy is first asked for here in this branch, when the sorting is over. The loop writes
    // each line before it reads the next, and an empty file leaves the copy without lines.
    files::TextWriter& copy = run.TextCopy();
    while (!in.AtEnd()) copy.WriteLine(in.ReadLineView());
    in.Close();
  };
}

}  // namespace

// Built once, at the first call, and shared by later ones. Prepare looks the options up by the
// names given here, so a renamed option must change in both places.
const Command& SortCommand() {
  static const Command command{
      .name = "sort",
      .summary = "sort the lines of a text, cleaned of blanks and codes in front",
      .description =
          "Copies the ORIGINAL without the blanks and control codes in front of each line's text and the blanks "
          "at its end; lines without text are dropped. Then the copy is sorted line by line by the codes of its "
          "characters (from 128 up after every letter), a to z as A to Z unless --case is given; lines that "
          "compare equal are all kept. The sort needs room for one more copy of the text in the current directory "
          "and in TMPDIR.",
      .dialogue = "utilities menu, key 2, \"SORT any ASCII-FILE (e.g. any list) LINE by LINE\"",
      .reads = Reads::kText,
      .gives = Gives::kCopy,
      .usesWorkFiles = true,
      .options =
          {
              {.name = "sort",
               .kind = OptionKind::kFlag,
               .question = "PROCEED with SORTING the newly created COPY",
               .help = "The cleaned copy is sorted; --no-sort leaves it in the order of the ORIGINAL.",
               .defaultValue = "yes"},
              {.name = "case",
               .kind = OptionKind::kFlag,
               .question = "DISTINGUISH between UPPER and Lower Characters on SORTING",
               .help = "Lines compare by their codes as they are, so Banana comes before apple; otherwise a to z "
                       "compare as A to Z (no other code is folded).",
               .defaultValue = "no"},
          },
      .prepare = Prepare,
  };
  return command;
}

}  // namespace lineforge::cli
