// lineforge brackets: the bracket checker (text manipulations, key 6). No
// copy: a verdict, one line on standard output and exit 3 when a bracket
// does not pair.

#include <string>

#include "cleaning/bracket_checker.hpp"
#include "cli/command_run.hpp"

namespace lineforge::cli {

namespace {

using cleaning::BracketCheck;

// The list as the dialogue shows it: its last 80 brackets, and how many
// there were when it shows fewer.
std::string Listed(const cleaning::BracketList& list) {
  if (list.count <= static_cast<std::int64_t>(cleaning::kShownBrackets)) return ": " + list.last;
  return " (the last " + std::to_string(cleaning::kShownBrackets) + " of " + std::to_string(list.count) +
         "): " + list.last;
}

// "LINE n POSITION p: what", for a check that found a fault.
std::string Verdict(const BracketCheck& check) {
  std::string line = "LINE " + std::to_string(check.line) + " POSITION " + std::to_string(check.position) + ": ";
  const std::string bracket(1, static_cast<char>(check.bracket));
  if (check.outcome == BracketCheck::Outcome::kStillOpen) {
    return line + bracket + " is not closed; still open at the end of the file" + Listed(check.open);
  }
  if (check.lastOpen == 0) return line + bracket + " closes no open bracket";
  return line + bracket + " does not close " + std::string(1, static_cast<char>(check.lastOpen));
}

Job Prepare(const GivenOptions& given) {
  cleaning::UserMarks marks;
  if (given.Given("marks")) {
    const std::string& pair = given.Text("marks");
    marks = {true, static_cast<unsigned char>(pair[0]), static_cast<unsigned char>(pair[1])};
    // The dialogue asks again for a mark that is no printable character.
    if (marks.opening <= 32 || marks.closing <= 32) {
      throw UsageError{"--marks: both marks must be printable characters (codes above 32)"};
    }
  }
  return [marks](CommandRun& run) {
    const BracketCheck check = cleaning::CheckAndLocate(
        run.ByteOriginal(), [&run]() -> files::ByteReader& { return run.ByteOriginalAgain(); }, marks,
        run.progress());
    if (check.outcome == BracketCheck::Outcome::kAllRight) return;
    // A message to the user, not a line of the text: it ends as a line of
    // standard output does.
    run.TextCopy().Write(Verdict(check) + "\n");
    run.FoundFault();
  };
}

}  // namespace

const Command& BracketsCommand() {
  static const Command command{
      .name = "brackets",
      .summary = "check that the brackets of a text pair and nest",
      .description =
          "Reads the ORIGINAL and checks that its brackets ( ), [ ] and { }, and with --marks a pair of the user's, "
          "are closed in the order they were opened. When they are: exit 0, and nothing is written. Otherwise exit 3 "
          "and one line on standard output, LINE n POSITION p: what is wrong, for the first bracket that closes "
          "another than the one opened last, or, when brackets are still open at the end of the file, for the "
          "innermost of them, followed by the list of those still open, outermost first (the last 80 when there "
          "are more). Lines count from 1, and so do positions, in the line as read (a tab sign is one position). "
          "No file is written.",
      .dialogue = "second menu, key 1, \"MANIPULATE TEXT\", key 6; the accepted brackets the screen lists are not "
                  "written",
      .reads = Reads::kText,
      .gives = Gives::kVerdict,
      // The innermost bracket still open is looked for in a second reading.
      .readsOriginalTwice = true,
      .options =
          {
              {.name = "marks",
               .kind = OptionKind::kText,
               .valueName = "OC",
               .question = "Check for another type of matching brackets, e.g. < and > / Input the new additional "
                           "OPENING MARK : / Input the new additional CLOSING MARK :",
               .help = "A further pair: the opening mark O and the closing mark C, two printable characters (as "
                       "'<>'). The same character twice closes where it is the last bracket open and opens "
                       "otherwise; a standard bracket given here counts twice. Left out, only the three kinds of "
                       "brackets are checked.",
               .minLength = 2,
               .maxLength = 2},
          },
      .prepare = Prepare,
  };
  return command;
}

}  // namespace lineforge::cli
