// lineforge lines: the line modifications (second menu, key 2): six ways of
// changing every line, chosen by --function N, each with its own options.

#include <unistd.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_run.hpp"
#include "output/field_tables.hpp"
#include "output/line_edits.hpp"

namespace lineforge::cli {

namespace {

using output::LineManipulationOptions;
using Mode = platform::FileHandle::Mode;

// Lies outside the declared range of --leading-spaces, 0 to 80, so the word "all" cannot be mixed
// up with a typed count.
constexpr int kAllLeadingSpaces = -1;

// The function whose questions an option answers.
struct Owner {
  // The name without the leading dashes, spelled as in LinesCommand.
  std::string_view option;
  int function;
};
// Answers walks this list to refuse options of another function. An option that is declared in
// LinesCommand but not entered here would be accepted with any function and ignored by those that
// do not read it. --function itself is left out because it applies to all six. The order of the
// entries does not matter.
constexpr std::array kOwners = {
    Owner{"replace-tabs-by-space", 1},     Owner{"trim-tabs", 1},
    Owner{"replace-255", 1},               Owner{"remove-control-codes", 1},
    Owner{"copy-from", 2},                 Owner{"copy-to", 2},
    Owner{"delete-mode", 3},               Owner{"delete-mark", 3},
    Owner{"delete-from", 3},               Owner{"delete-to", 3},
    Owner{"delete-at-end", 3},             Owner{"insert-text", 4},
    Owner{"insert-position", 4},           Owner{"insert-into-empty-lines", 4},
    Owner{"fill-with-spaces", 4},          Owner{"skip-short-lines", 4},
    Owner{"leading-spaces", 5},            Owner{"trailing-mode", 5},
    Owner{"spaces-per-tab", 5},            Owner{"trim-leading-after-tabs", 5},
    Owner{"trim-trailing-after-tabs", 5},  Owner{"cut-start", 5},
    Owner{"cut-end", 5},                   Owner{"add-start", 5},
    Owner{"add-end", 5},                   Owner{"copy-empty-lines", 5},
    Owner{"mark-line-interval", 5},        Owner{"mark-line-code", 5},
    Owner{"mark-line-condition", 5},       Owner{"add-line", 5},
    Owner{"end-signs", 5},                 Owner{"field-mark", 6},
    Owner{"exclude-quoted", 6},            Owner{"marks-per-line", 6},
    Owner{"table", 6},
};

// Carries the checked answers from Prepare into the job. Only the fields of the chosen function
// are filled; the others keep their initial values.
struct Lines {
  int function = 0;
  LineManipulationOptions options;
  output::CopyAdditions additions;  // function 5
  // Function 6: whether a table is made, and where (empty: beside NEWCOPY,
  // named as the dialogue names it).
  bool table = false;
  std::string tablePath;
};

// For values whose declared ranges end at 999 or below, which fit 16 bits; it checks nothing
// itself.
std::int16_t Short(int value) { return static_cast<std::int16_t>(value); }

// Reads the options of one function, and refuses those it does not ask.
class Answers {
 public:
  // Refuses foreign options before any answer is read. With --function 2 --cut-end 5 the entry for
  // cut-end names function 5, and the error says that --cut-end is asked only in --function 5.
  // Given is true for typed options only, so the defaults of other functions do not trip this.
  Answers(const GivenOptions& given, int function) : given_(given), function_(function) {
    for (const Owner& owner : kOwners) {
      if (owner.function != function && given.Given(owner.option)) {
        throw UsageError{"--" + std::string(owner.option) + " is asked only in --function " +
                         std::to_string(owner.function)};
      }
    }
  }

  // An option the dialogue asks only when `asked`, `where` saying when.
  void OnlyWhen(std::string_view name, bool asked, std::string_view where) const {
    // Puts the common start on the message, so callers pass just the condition, such as "with
    // --delete-mode 3".
    given_.OnlyWhen(name, asked, "is asked only " + std::string(where));
  }
  // A number the dialogue has no default for (nothing typed ends it).
  int Needed(std::string_view name) const {
    // Given must be tested before Number, since these options declare no default to fall back on.
    // They cannot be marked required in the table either, because that would demand them from the
    // other functions too.
    if (!given_.Given(name)) throw UsageError{"--function " + std::to_string(function_) + " needs --" + std::string(name)};
    return given_.Number(name);
  }

  // For options with a declared default, which are read directly and need no Needed.
  const GivenOptions& given() const { return given_; }

 private:
  // A reference, so an Answers must not outlive the options; Fill keeps it as a local.
  const GivenOptions& given_;
  int function_;
};

// All four answers have defaults, so function 1 runs without further options.
void FillSpaceTrim(const Answers& a, LineManipulationOptions& o) {
  const GivenOptions& given = a.given();
  o.replaceTabsBySpace = given.Flag("replace-tabs-by-space");
  // Once tabs have become blanks there are none left to trim, and the question does not arise.
  a.OnlyWhen("trim-tabs", !o.replaceTabsBySpace, "with --no-replace-tabs-by-space");
  // Read in both cases: with tabs replaced, the field holds the declared default, yes.
  o.trimTabs = given.Flag("trim-tabs");
  o.replace255 = given.Flag("replace-255");
  o.removeControlCodes = given.Flag("remove-control-codes");
}

// Both ends are needed, and both positions belong to the area. --copy-from 20 --copy-to 5 ends up
// as 5 to 20.
void FillAreaCopy(const Answers& a, LineManipulationOptions& o) {
  o.copyFrom = Short(a.Needed("copy-from"));
  o.copyTo = Short(a.Needed("copy-to"));
  // The dialogue takes the two the other way round as well.
  if (o.copyTo < o.copyFrom) std::swap(o.copyFrom, o.copyTo);
}

// The mode decides which of the other four options are allowed and which are needed. Fields of the
// modes not chosen keep their initial values.
void FillPartDelete(const Answers& a, LineManipulationOptions& o) {
  o.deleteMode = Short(a.Needed("delete-mode"));
  // Modes 1 and 2 both look for a mark in the line; 3 and 4 count characters.
  const bool byMarks = o.deleteMode == 1 || o.deleteMode == 2;
  // These four checks come before the Needed calls, so a misplaced option is reported ahead of a
  // missing one. --delete-mode 4 --delete-from 3 complains of --delete-from, not of the absent
  // --delete-at-end.
  a.OnlyWhen("delete-mark", byMarks, "with --delete-mode 1 or 2");
  a.OnlyWhen("delete-from", o.deleteMode == 3, "with --delete-mode 3");
  a.OnlyWhen("delete-to", o.deleteMode == 3, "with --delete-mode 3");
  a.OnlyWhen("delete-at-end", o.deleteMode == 4, "with --delete-mode 4");
  if (byMarks) o.deleteMark = Short(a.Needed("delete-mark"));
  if (o.deleteMode == 3) {
    o.deleteFrom = Short(a.Needed("delete-from"));
    o.deleteTo = Short(a.Needed("delete-to"));
    // As with the area copy, the ends may come in either order: 30 and 10 are stored as 10 and 30.
    if (o.deleteTo < o.deleteFrom) std::swap(o.deleteFrom, o.deleteTo);
  }
  // The declared range starts at 1, so 0, the dialogue's way to cancel, is not an accepted answer.
  if (o.deleteMode == 4) o.deleteAtEnd = Short(a.Needed("delete-at-end"));
}

// The position splits the options in two groups: 1 and 999 allow --insert-into-empty-lines, 2 to
// 998 the two about lines shorter than the position.
void FillTextInsert(const Answers& a, LineManipulationOptions& o) {
  const GivenOptions& given = a.given();
  // Tested here and not by Needed, which returns a number.
  if (!given.Given("insert-text")) throw UsageError{"--function 4 needs --insert-text"};
  o.insertText = given.Text("insert-text");
  o.insertPosition = Short(given.Number("insert-position"));
  // 1 means in front of the line and 999 behind it, whatever its length, so no line can be too
  // short for them.
  const bool atAnEnd = o.insertPosition == 1 || o.insertPosition == 999;
  a.OnlyWhen("insert-into-empty-lines", atAnEnd, "with --insert-position 1 or 999");
  a.OnlyWhen("fill-with-spaces", !atAnEnd, "with --insert-position 2 to 998");
  // The condition is repeated in the value, so the field is false whenever the question does not
  // arise. With position 10 this one is false and the next follows its flag.
  o.insertIntoEmptyLines = atAnEnd && given.Flag("insert-into-empty-lines");
  o.fillWithSpaces = !atAnEnd && given.Flag("fill-with-spaces");
  // Must follow the assignment of fillWithSpaces: a line that is filled up to the position is no
  // longer short, so there is nothing left to skip.
  a.OnlyWhen("skip-short-lines", !atAnEnd && !o.fillWithSpaces, "with --insert-position 2 to 998 and no --fill-with-spaces");
  // Not masked like the two above; it holds the declared default, yes, where the question was not
  // asked.
  o.skipShortLines = given.Flag("skip-short-lines");
}

// Later questions depend on earlier answers, so the order of the steps counts: the two trims after
// tabs need the leading, trailing and tab settings, and the mark line options need the interval.
void FillComplex(const Answers& a, LineManipulationOptions& o, output::CopyAdditions& additions) {
  const GivenOptions& given = a.given();
  // The word "all" arrives as kAllLeadingSpaces. It is split into a flag and a count: "all" gives
  // true and 0, "4" gives false and 4, and the default gives false and 0.
  const int leading = given.Number("leading-spaces");
  o.removeAllLeadingSpaces = leading == kAllLeadingSpaces;
  o.maxLeadingSpaces = o.removeAllLeadingSpaces ? std::int16_t{0} : Short(leading);
  // The letters are those in the choices of --trailing-mode. "none" is N and falls to the default,
  // as would a new choice that gets no case here.
  switch (given.Letter("trailing-mode")) {
    case 'B': o.trailingMode = output::TrailingMode::kBlanks; break;
    case 'T': o.trailingMode = output::TrailingMode::kBlanksAndTabs; break;
    default: o.trailingMode = output::TrailingMode::kNone; break;
  }
  // Whether the option was given is the answer to the first question. The number alone cannot
  // tell, because 0 is an answer too and means that tabs are removed.
  o.replaceTabs = given.Given("spaces-per-tab");
  o.spacesPerTab = o.replaceTabs ? Short(given.Number("spaces-per-tab")) : std::int16_t{0};
  // False when tabs stay and when they are removed, as neither produces blanks that a second trim
  // could take away.
  const bool widened = o.spacesPerTab > 0;
  // Trimming the widened blanks continues a trim of all leading blanks; with a limit such as
  // --leading-spaces 4 the question is not asked.
  a.OnlyWhen("trim-leading-after-tabs", widened && o.removeAllLeadingSpaces,
             "with --spaces-per-tab above 0 and --leading-spaces all");
  // The mode blanks-and-tabs does not open this question, only plain blanks does.
  a.OnlyWhen("trim-trailing-after-tabs", widened && o.trailingMode == output::TrailingMode::kBlanks,
             "with --spaces-per-tab above 0 and --trailing-mode blanks");
  o.trimLeadingAfterTabs = given.Flag("trim-leading-after-tabs");
  o.trimTrailingAfterTabs = given.Flag("trim-trailing-after-tabs");
  // The four counts default to 0, which leaves that end of the line alone.
  o.cutStart = Short(given.Number("cut-start"));
  o.cutEnd = Short(given.Number("cut-end"));
  o.addStart = Short(given.Number("add-start"));
  o.addEnd = Short(given.Number("add-end"));
  o.copyEmptyLines = given.Flag("copy-empty-lines");
  o.markLineInterval = Short(given.Number("mark-line-interval"));
  // An interval of 0, the default, means no mark lines and closes the two questions below.
  const bool marked = o.markLineInterval > 0;
  a.OnlyWhen("mark-line-code", marked, "with --mark-line-interval above 0");
  a.OnlyWhen("mark-line-condition", marked, "with --mark-line-interval above 0");
  if (marked) {
    // Without a code the dialogue writes no mark lines.
    if (!given.Given("mark-line-code")) throw UsageError{"--mark-line-interval needs --mark-line-code"};
    o.markLineCode = Short(given.Number("mark-line-code"));
    // The letter of the choice is passed on as it is: A, E, N or Z. The letters in the table are
    // therefore part of the interface to the line edit.
    o.markLineCondition = given.Letter("mark-line-condition");
  }
  // Set only when the option is given, so that an empty TEXT, which adds an empty line, stays
  // distinct from no added line.
  if (given.Given("add-line")) additions.lastLine = given.Text("add-line");
  additions.endSigns = given.Number("end-signs");
}

// Settles the mark, the quoting and where the table goes. Without --table a table is made if the
// copy reads back, under a name chosen later; with a path it goes there; with an empty path there
// is none.
void FillFieldTable(const Answers& a, Lines& lines) {
  const GivenOptions& given = a.given();
  LineManipulationOptions& o = lines.options;
  o.fieldMark = Short(a.Needed("field-mark"));
  // Code 34 is the quotation mark itself. As a field mark it cannot also enclose text in which
  // marks are to be ignored.
  a.OnlyWhen("exclude-quoted", o.fieldMark != '"', "when --field-mark is not 34");
  o.excludeQuoted = o.fieldMark != '"' && given.Flag("exclude-quoted");
  o.marksPerLine = Short(a.Needed("marks-per-line"));
  // False for marks that would be taken for a line end or the end of the file when the copy is
  // read again: codes 10, 13 and 26.
  const bool readsBack = output::MarkReadsBack(o.fieldMark);
  if (!given.Given("table")) {
    // The table nobody asked for by name is dropped quietly when it cannot be made. One asked for
    // by name is an error further down.
    lines.table = readsBack;
    return;
  }
  lines.tablePath = given.Text("table");
  // An empty path is what turns the table off, the case of --no-table.
  lines.table = !lines.tablePath.empty();
  // The test for a wanted table comes first, so code 13 together with --no-table is accepted.
  if (lines.table && !readsBack) {
    throw UsageError{"--table: a copy whose marks are code " + std::to_string(o.fieldMark) +
                     " does not read back as its lines"};
  }
}

// Reads the function number first, since both the check for foreign options and the switch depend
// on it.
Lines Fill(const GivenOptions& given) {
  Lines lines;
  lines.function = given.Number("function");
  // Constructed before the switch on purpose: its constructor throws for options of other
  // functions before one of the Fill functions reports its own missing ones.
  const Answers answers(given, lines.function);
  switch (lines.function) {
    case 1: FillSpaceTrim(answers, lines.options); break;
    case 2: FillAreaCopy(answers, lines.options); break;
    case 3: FillPartDelete(answers, lines.options); break;
    case 4: FillTextInsert(answers, lines.options); break;
    case 5: FillComplex(answers, lines.options, lines.additions); break;
    // Stands for function 6; the declared range of --function is 1 to 6.
    default: FillFieldTable(answers, lines); break;
  }
  return lines;
}

// The numbers must pair with those in Fill, or an edit would get options that were never filled.
// The default is again function 6, and the cast in Prepare relies on its being a FieldMarkEdit.
std::unique_ptr<output::LineEdit> EditFor(int function, const LineManipulationOptions& options) {
  switch (function) {
    case 1: return std::make_unique<output::SpaceTrimEdit>(options);
    case 2: return std::make_unique<output::AreaCopyEdit>(options);
    case 3: return std::make_unique<output::PartDeleteEdit>(options);
    case 4: return std::make_unique<output::TextInsertEdit>(options);
    case 5: return std::make_unique<output::ComplexEdit>(options);
    default: return std::make_unique<output::FieldMarkEdit>(options);
  }
}

[[noreturn]] void TooManyMarks(const output::EditedCopy& copied, const LineManipulationOptions& options) {
  throw NoResult{"line " + std::to_string(copied.lines) + " has more than " +
                 std::to_string(options.marksPerLine + output::kExtraMarks) +
                 " marks (--marks-per-line and 28 more): the copy is cancelled there"};
}

// The table's file when none is named: beside NEWCOPY, as the dialogue
// names it (NEWCOPY itself counts as a file that exists).
std::string TableBeside(const std::string& copy) {
  // TableName tries names and asks this test whether one is taken. NEWCOPY must be counted by
  // comparison, because it is written under a temporary name and may not exist yet. For a NEWCOPY
  // named OUT.TBL that name counts as taken, and the table becomes OUT.TAB.
  return output::TableName(copy, [&copy](const std::string& name) {
    return name == copy || ::access(name.c_str(), F_OK) == 0;
  });
}

// Function 6 with its table: the copy is made in a temporary file as the
// dialogue writes it, read again for the table, and then copied out.
void CopyWithTable(CommandRun& run, const Lines& lines, output::FieldMarkEdit& edit, const std::string& tablePath) {
  const platform::FileName table = run.KeptFile(tablePath, "table");
  const platform::FileName written = run.TemporaryFile();
  {
    // Writes to the temporary file directly and not through run.TextCopy(), which gets the bytes
    // only in the loop at the end.
    files::TextWriter copy(platform::FileHandle::Open(written, Mode::kWrite));
    const output::EditedCopy copied = output::EditLines(run.ByteOriginal(), copy, edit, lines.options, run.progress());
    // Closed before the file is opened again, so that MakeTable and the reader below find all of
    // it written.
    copy.Close();
    // Thrown before the table is made and before a byte goes to run.TextCopy(), so a cancelled
    // copy yields neither.
    if (copied.stopped) TooManyMarks(copied, lines.options);
  }
  // Has to come after EditLines: the layout is complete only when the whole ORIGINAL has gone
  // through the edit. The run's filter is passed along because the table does not go through
  // run.TextCopy().
  output::MakeTable(written, table, edit.layout(), {}, run.TextFilter());
  files::ByteReader in(platform::FileHandle::Open(written, Mode::kRead));
  // The copy is moved in blocks, so its size does not matter for memory. The last block is usually
  // shorter, hence only the `got` bytes are written; a read of 0 ends the loop.
  std::vector<char> buffer(files::kDefaultBufferSize);
  while (const std::size_t got = in.Read(buffer.data(), buffer.size())) run.TextCopy().Write({buffer.data(), got});
  in.Close();
}

Job Prepare(const GivenOptions& given) {
  // Fill runs in the capture, when Prepare is called and not when the job starts. Wrong options
  // are thus refused before the ORIGINAL is read or a copy begun. The job owns its Lines and does
  // not depend on `given`.
  return [lines = Fill(given)](CommandRun& run) {
    // Made anew for each run, as an edit may gather state from the lines it sees. The options it
    // is given live in the job and outlast it.
    const std::unique_ptr<output::LineEdit> edit = EditFor(lines.function, lines.options);
    // True only for function 6, as FillFieldTable alone sets it. That is what makes the cast to
    // FieldMarkEdit below valid.
    if (lines.table) {
      // No table for a copy on standard output unless it is named.
      const std::string path = lines.tablePath.empty() && !run.CopyPath().empty() ? TableBeside(run.CopyPath())
                                                                                  : lines.tablePath;
      // The path is still empty when the copy goes to standard output and no table was named; the
      // plain copying below then does the work. The early return skips AddToCopy, whose additions
      // belong to function 5.
      if (!path.empty()) return CopyWithTable(run, lines, static_cast<output::FieldMarkEdit&>(*edit), path);
    }
    const output::EditedCopy copied = output::EditLines(run.ByteOriginal(), run.TextCopy(), *edit, lines.options,
                                                        run.progress());
    // Checked before the additions, so that no last line or end signs follow a copy that was cut
    // short.
    if (copied.stopped) TooManyMarks(copied, lines.options);
    // Called for the other functions too, whose additions were left as constructed. It has to be
    // last: end signs belong at the very end of the copy, behind the added line.
    output::AddToCopy(run.TextCopy(), lines.additions);
  };
}

}  // namespace

// Declares what Fill reads, and the two must be kept in step. Names are repeated as strings in
// kOwners and the Fill functions, choice letters in FillComplex, and the ranges keep values within
// the 16-bit fields. Only --function is marked required; options needed by a single function say
// so in their help and are enforced by Needed or a Given test. An option without a default must be
// tested with Given before it is read.
const Command& LinesCommand() {
  static const Command command{
      .name = "lines",
      .summary = "change every line: trims, cuts, inserts, mark lines, field tables",
      .description =
          "Copies the ORIGINAL and changes every line by one of six functions (--function N): 1 blanks, and tab "
          "signs, off both ends; 2 an area of every line (positions --copy-from to --copy-to); 3 a part of every "
          "line deleted (--delete-mode); 4 a text inserted at a position; 5 leading and trailing blanks, tab signs "
          "widened or removed, cuts and blanks added at both ends, mark lines after every so many lines, and a "
          "last line and end signs added; 6 end-of-field marks: every line gets the marks it lacks at its end, "
          "and a table is written whose columns are padded to the widest field and closed by |. Each option "
          "belongs to one function and is refused with another. Every line of the copy ends in CR LF; no code 26 "
          "is added unless --end-signs asks for it.",
      .dialogue = "second menu, key 2, \"LINE MODIFICATIONS: TEXT/SPACES/MARKERS + CREATE TABLES\", keys 1 to 6",
      .reads = Reads::kText,
      .gives = Gives::kCopy,
      // A long stretch of a line that is held back is read again from the ORIGINAL.
      .readsOriginalTwice = true,
      .options =
          {
              {.name = "function",
               .kind = OptionKind::kNumber,
               .question = "ENTER number (1 - 7) ........",
               .help = "1 blanks and tabs off both ends; 2 an area of every line; 3 a part of every line deleted; "
                       "4 a text inserted; 5 blanks, tabs, cuts, additions and mark lines; 6 end-of-field marks "
                       "and a table.",
               .required = true,
               .lowest = 1,
               .highest = 6},
              // ---- 1
              {.name = "replace-tabs-by-space",
               .kind = OptionKind::kFlag,
               .question = "First, REPLACE <TAB> with <SPACE>",
               .help = "Function 1: each tab sign becomes one blank (and goes with the blanks at the ends).",
               .defaultValue = "yes"},
              {.name = "trim-tabs",
               .kind = OptionKind::kFlag,
               .question = "REMOVE also ALL <TAB> SIGNS at the BEGINNING and END of line",
               .help = "Function 1, with --no-replace-tabs-by-space: tab signs go from both ends with the blanks.",
               .defaultValue = "yes"},
              {.name = "replace-255",
               .kind = OptionKind::kFlag,
               .question = "REPLACE ASCII-CODE SIGN <255> with <SPACE>",
               .help = "Function 1: code 255 becomes a blank.",
               .defaultValue = "no"},
              {.name = "remove-control-codes",
               .kind = OptionKind::kFlag,
               .question = "REMOVE also all PRINTER CODE SIGNS within line",
               .help = "Function 1: the other codes below 32 are removed (tab signs too, when they stay tabs).",
               .defaultValue = "yes"},
              // ---- 2
              {.name = "copy-from",
               .kind = OptionKind::kNumber,
               .question = "- LINE POSITION to start copy process ......... (ENTER  1 - 999) :",
               .help = "Function 2: the first position copied; required.",
               .lowest = 1,
               .highest = 999},
              {.name = "copy-to",
               .kind = OptionKind::kNumber,
               .question = "- LAST LINE POSITION to be include in copy .... (ENTER  1 - 999) :",
               .help = "Function 2: the last position copied; required. Below --copy-from the two change places.",
               .lowest = 1,
               .highest = 999},
              // ---- 3
              {.name = "delete-mode",
               .kind = OptionKind::kNumber,
               .question = "ENTER choice   [<0> to QUIT] ........ (1-4) :",
               .help = "Function 3, required: 1 from the start of the line up to the first --delete-mark (line "
                       "numbers); 2 from the first mark to the second, or to the end without a second; 3 positions "
                       "--delete-from to --delete-to; 4 the last --delete-at-end characters. A line without the "
                       "mark stays as it is.",
               .lowest = 1,
               .highest = 4},
              {.name = "delete-mark",
               .kind = OptionKind::kNumber,
               .valueName = "CODE",
               .question = "ENTER ASCII CODE of >MARK<   [<0> to QUIT]   (1-255) :",
               .help = "Function 3, modes 1 and 2: the code of the mark; required there.",
               .lowest = 1,
               .highest = 255},
              {.name = "delete-from",
               .kind = OptionKind::kNumber,
               .question = "Enter START POSITION to CUT in each line .............. (1-999) :",
               .help = "Function 3, mode 3: the first position deleted; required there.",
               .lowest = 1,
               .highest = 999},
              {.name = "delete-to",
               .kind = OptionKind::kNumber,
               .question = "Enter ENDING POSITION to CUT out in each line ......... (1-999) :",
               .help = "Function 3, mode 3: the last position deleted; required there. Below --delete-from the "
                       "two change places.",
               .lowest = 1,
               .highest = 999},
              {.name = "delete-at-end",
               .kind = OptionKind::kNumber,
               .question = "HOW MANY CHARACTERS to CUT at END of line   (0-999) :",
               .help = "Function 3, mode 4: the characters cut at the end; a line no longer becomes empty. "
                       "Required there (the dialogue's 0 cancels).",
               .lowest = 1,
               .highest = 999},
              // ---- 4
              {.name = "insert-text",
               .kind = OptionKind::kText,
               .question = "Character STRING or MARKER to be INSERTED   (80 characters maximum) ! / ENTER STRING  >",
               .help = "Function 4: the text inserted; required.",
               .minLength = 1,
               .maxLength = 80},
              {.name = "insert-position",
               .kind = OptionKind::kNumber,
               .question = "Where to INSERT Marker/Text  ? ... ENTER POSITION  (1 - 999) :",
               .help = "Function 4: where the text begins; 1 in front of the line, 999 behind it however long it "
                       "is.",
               .defaultValue = "1",
               .lowest = 1,
               .highest = 999},
              {.name = "insert-into-empty-lines",
               .kind = OptionKind::kFlag,
               .question = "Also insert MARK/TEXT, if line is EMPTY",
               .help = "Function 4, --insert-position 1 or 999: an empty line becomes the text.",
               .defaultValue = "no"},
              {.name = "fill-with-spaces",
               .kind = OptionKind::kFlag,
               .question = "If line is shorter than P use <SPACE> to fill",
               .help = "Function 4, --insert-position 2 to 998: a shorter line is filled with blanks up to the "
                       "position.",
               .defaultValue = "no"},
              {.name = "skip-short-lines",
               .kind = OptionKind::kFlag,
               .question = "Do NOT insert string, if line is shorter than P",
               .help = "Function 4, --insert-position 2 to 998 without --fill-with-spaces: a shorter line stays as "
                       "it is; with --no-skip-short-lines the text follows its end.",
               .defaultValue = "yes"},
              // ---- 5
              {.name = "leading-spaces",
               .kind = OptionKind::kNumber,
               .question = "REMOVE ALL SPACES at the BEGINNING of each line / Maximal number of spaces to be removed "
                           "at BEGINNING of line .....  ? (1-80)",
               .help = "Function 5: how many blanks go from the start of each line: all of them, or at most N, 0 "
                       "for none.",
               .defaultValue = "0",
               .lowest = 0,
               .highest = 80,
               .word = "all",
               .wordValue = kAllLeadingSpaces},
              {.name = "trailing-mode",
               .kind = OptionKind::kChoice,
               .question = "REMOVE ALL SPACES at END of each line / REMOVE also all <TAB> signs at END of line",
               .help = "Function 5: what goes from the end of each line.",
               .defaultValue = "none",
               .choices = {{"none", 'N', "nothing"},
                           {"blanks", 'B', "the blanks"},
                           {"blanks-and-tabs", 'T', "blanks and tab signs (a line of them only becomes empty)"}}},
              {.name = "spaces-per-tab",
               .kind = OptionKind::kNumber,
               .question = "REPLACE <TAB> [CODE 9] with <SPACES> [CODE 32] / How many spaces to replace one tab "
                           "[<0> to eliminate]  (1-80)  :",
               .help = "Function 5: each tab sign becomes N blanks, 0 removes it; left out, tab signs stay.",
               .lowest = 0,
               .highest = 80},
              {.name = "trim-leading-after-tabs",
               .kind = OptionKind::kFlag,
               .question = "REMOVE transformed spaces at BEGINNING of each line",
               .help = "Function 5, --spaces-per-tab above 0 and --leading-spaces all: the blanks at the start are "
                       "removed again after the tab signs are widened.",
               .defaultValue = "no"},
              {.name = "trim-trailing-after-tabs",
               .kind = OptionKind::kFlag,
               .question = "REMOVE transformed spaces at END of each line",
               .help = "Function 5, --spaces-per-tab above 0 and --trailing-mode blanks: the blanks at the end are "
                       "removed again after the tab signs are widened.",
               .defaultValue = "no"},
              {.name = "cut-start",
               .kind = OptionKind::kNumber,
               .question = "CUT away characters at START of line [0 = NONE]            (0-80)  :",
               .help = "Function 5: the characters cut at the start of each line (after the blanks and tabs).",
               .defaultValue = "0",
               .lowest = 0,
               .highest = 80},
              {.name = "cut-end",
               .kind = OptionKind::kNumber,
               .question = "CUT off characters at END of line    [0 = NONE]            (0-80)  :",
               .help = "Function 5: the characters cut at the end of each line; a line no longer becomes empty.",
               .defaultValue = "0",
               .lowest = 0,
               .highest = 80},
              {.name = "add-start",
               .kind = OptionKind::kNumber,
               .question = "How many SPACES to ADD at BEGINNING of each line ? (0-80)  :",
               .help = "Function 5: blanks put in front of each line, an empty one too.",
               .defaultValue = "0",
               .lowest = 0,
               .highest = 80},
              {.name = "add-end",
               .kind = OptionKind::kNumber,
               .question = "How many SPACES to ADD at END of each line ? (0-80)  :",
               .help = "Function 5: blanks put behind each line, an empty one too.",
               .defaultValue = "0",
               .lowest = 0,
               .highest = 80},
              {.name = "copy-empty-lines",
               .kind = OptionKind::kFlag,
               .question = "Also copy EMPTY LINES to new file copy",
               .help = "Function 5: lines that are empty after the changes are written; they count for the mark "
                       "lines only when written.",
               .defaultValue = "yes"},
              {.name = "mark-line-interval",
               .kind = OptionKind::kNumber,
               .question = "PRINT ADDITIONAL lines with a MARKER after a certain number of lines again and again / "
                           "Every how many lines to ADD a LINE with a MARK (1-99) :",
               .help = "Function 5: after every N lines written, a line of the single character --mark-line-code "
                       "when --mark-line-condition holds for the last of them; 0 for none.",
               .defaultValue = "0",
               .lowest = 0,
               .highest = 99},
              {.name = "mark-line-code",
               .kind = OptionKind::kNumber,
               .valueName = "CODE",
               .question = "ENTER ASCII-CODE [1-255] of >MARK< to ADD after every N lines :",
               .help = "Function 5, with --mark-line-interval above 0: the code of the mark line's character; "
                       "required there.",
               .lowest = 1,
               .highest = 255},
              {.name = "mark-line-condition",
               .kind = OptionKind::kChoice,
               .question = "ALWAYS (A) / Only,if previous line is EMPTY (E) / NOT empty (N) / Only,if previous line "
                           "does start with a number (Z) :",
               .help = "Function 5, with --mark-line-interval above 0: when the mark line is written.",
               .defaultValue = "always",
               .choices = {{"always", 'A', "after every N lines"},
                           {"empty", 'E', "when the Nth line is empty"},
                           {"not-empty", 'N', "when the Nth line is not empty"},
                           {"digit", 'Z', "when the Nth line begins with a digit"}}},
              {.name = "add-line",
               .kind = OptionKind::kText,
               .question = "ADD a line of TEXT to end of file / ENTER Text to be ADDED to File :",
               .help = "Function 5: one more line at the end of the copy (an empty TEXT gives an empty line); left "
                       "out, none."},
              {.name = "end-signs",
               .kind = OptionKind::kNumber,
               .question = "ADD END-of-FILE SIGN [CODE 26] to end of file / How many (0 - 9) :",
               .help = "Function 5: so many codes 26 at the very end of the copy, with no line end after them.",
               .defaultValue = "0",
               .lowest = 0,
               .highest = 9},
              // ---- 6
              {.name = "field-mark",
               .kind = OptionKind::kNumber,
               .valueName = "CODE",
               .question = "ENTER CODE of MARKER [<0> to QUIT]  (1-255) :",
               .help = "Function 6: the code of the mark that ends a field (9 for the tab sign); required.",
               .lowest = 1,
               .highest = 255},
              {.name = "exclude-quoted",
               .kind = OptionKind::kFlag,
               .question = "EXCLUDE MARKS between QUOTATION signs",
               .help = "Function 6, --field-mark other than 34: marks between quotation marks (code 34) are text.",
               .defaultValue = "no"},
              {.name = "marks-per-line",
               .kind = OptionKind::kNumber,
               .question = "NUMBER of END-of-FIELD MARKS per line (1-999) :",
               .help = "Function 6: the marks every line must carry; those it lacks are added at its end. A line "
                       "with more than 28 marks beyond them stops the run (exit 1, no copy); required.",
               .lowest = 1,
               .highest = 999},
              {.name = "table",
               .kind = OptionKind::kFile,
               .question = "CREATE TABLES using <NEWCOPY>",
               .help = "Function 6: the table, one line for each line of the copy, every field padded with blanks "
                       "to its column's width and closed by |. Left out, it is made beside NEWCOPY as the dialogue "
                       "names it: NEWCOPY's name up to its last point and TBL, or TAB when a file of the TBL name "
                       "exists (none when the copy goes to standard output); --no-table makes none. Never the "
                       "ORIGINAL or NEWCOPY. None is possible with the marks 10, 13 and 26, which do not read back "
                       "from the copy.",
               .negatable = true},
          },
      .prepare = Prepare,
  };
  // The same object on each call, so its address can be kept in a list of commands.
  return command;
}

}  // namespace lineforge::cli
