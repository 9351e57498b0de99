// lineforge replace-list: search and replace with a list file (main menu,
// key 1, method 1).

#include <memory>

#include "cli/command_run.hpp"
#include "reformat/list_replace.hpp"

namespace lineforge::cli {

namespace {

// Only settles the settings and the name of the list. The list is opened when the job runs, so
// trouble with its contents shows up then and not here.
Job Prepare(const GivenOptions& given) {
  reformat::ListReplaceOptions options;
  // 0 stands for no marker: the word "none" gives it, and the lowest number that can be typed is
  // 1.
  options.endMarkerCode = given.Number("marker");
  options.matchCase = given.Flag("case");
  // Left out, the list is the dialogue's: SEARCH.LST in the current
  // directory, found as the dialogue finds it (in any case of a to z).
  const bool named = given.Given("list");
  // A name from the command line is taken as a path of the host, while the default keeps the form
  // it has in the options. `named` has to choose the same way here and for `shown` below, or the
  // name passed along would not be that of the file opened.
  const platform::FileName list = named ? platform::FileName::HostPath(given.Text("list")) : options.listFile;
  return [options, list, shown = named ? given.Text("list") : options.listFile](CommandRun& run) {
    files::TextReader listFile = run.OpenText(list, shown);
    // The options are used here and not passed to ReplaceFromList, so whatever marker and case are
    // to change must be settled in the entries by the time they are read.
    const reformat::SearchList entries = reformat::SearchList::Read(listFile, options);
    // The entries are complete, so the list is closed before the copying begins.
    listFile.Close();
    reformat::ReplaceFromList(run.ByteOriginal(), run.TextCopy(), entries, run.progress());
  };
}

}  // namespace

// One table for the whole program, built at the first call. A changed default for --list must be
// changed in ListReplaceOptions too: Prepare takes the name from there, not from the text in this
// table.
const Command& ReplaceListCommand() {
  static const Command command{
      .name = "replace-list",
      .summary = "search and replace from a list file",
      .description =
          "Copies the ORIGINAL line by line and replaces what the search list names. Each line of the list holds a "
          "search string in columns 1 to 40 (blanks at its end dropped) and its replacement from column 41 on; a "
          "line of 40 characters or fewer deletes what it finds, and lines beginning with \"REM \" are comments. At "
          "each position of a line the first entry that matches wins, and replaced text is never searched again.",
      .dialogue = "main menu, key 1, \"SEARCH and REPLACE\", method 1, a search file",
      .reads = Reads::kText,
      .gives = Gives::kCopy,
      .options =
          {
              {.name = "list",
               .kind = OptionKind::kFile,
               .question = "Do you want to enter FILE NAME of the search file / ENTER PATH\\FILE NAME of SEARCH LIST >",
               .help = "The search list. Left out, SEARCH.LST in the current directory, its name in any case of a "
                       "to z.",
               .defaultValue = "SEARCH.LST"},
              {.name = "marker",
               .kind = OptionKind::kNumber,
               .valueName = "CODE",
               .question = "If needed, ENTER ASCII-CODE of >MARKER<  :",
               .help = "The code of the character that ends the search strings, so that they may end in blanks: "
                       "with it, one last marker of a search string of two or more characters is dropped.",
               .defaultValue = "none",
               .lowest = 1,
               .highest = 255,
               .word = "none",
               .wordValue = 0},
              {.name = "case",
               .kind = OptionKind::kFlag,
               .question = "Distinguish UPPER and LOWER CASE CHARACTERS",
               .help = "Search strings compare exactly; otherwise a to z compare as A to Z.",
               .defaultValue = "no"},
          },
      .prepare = Prepare,
  };
  return command;
}

}  // namespace lineforge::cli
