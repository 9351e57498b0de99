// lineforge replace: search and replace with typed pairs (main menu, key 1,
// method 2). Verifying each hit is the dialogue's business: every hit is
// replaced.

#include <memory>
#include <utility>
#include <vector>

#include "cli/command_run.hpp"
#include "platform/cp437.hpp"
#include "reformat/typed_replace.hpp"
#include "reformat/unformat.hpp"

namespace lineforge::cli {

namespace {

using Mode = platform::FileHandle::Mode;

// Ends the preparation with a usage error that quotes the offending value. The values are held in
// code page 437, so the text is turned back to UTF-8 for the message.
[[noreturn]] void Unpaired(std::string_view option, const std::string& text, std::string_view what) {
  throw UsageError{std::string(option) + " '" + platform::Utf8FromCp437(text) + "' " + std::string(what)};
}

// --search and --replace in turns, a --replace for every --search.
std::vector<reformat::ReplacePair> Pairs(const GivenOptions& given) {
  std::vector<reformat::ReplacePair> pairs;
  // True while no --search waits for its --replace. Starting with true lets the first --search in
  // and makes a leading --replace fail below, before pairs.back() could be called on an empty
  // vector.
  bool replaced = true;
  // The two options are walked together because only their order tells which belongs to which.
  // --search A --replace B --search C --replace D gives {A, B} and {C, D}; --search A --search C
  // stops at the second --search and names A.
  for (const auto& [name, value] : given.InOrder({"search", "replace"})) {
    if (name == "search") {
      if (!replaced) Unpaired("--search", pairs.back().searchText, "has no --replace");
      // The replacement stays empty until its --replace arrives; an empty one given there is valid
      // too and deletes the hit.
      pairs.push_back({value->text, {}});
      replaced = false;
    } else {
      if (replaced) Unpaired("--replace", value->text, "follows no --search");
      pairs.back().replaceText = value->text;
      replaced = true;
    }
  }
  // The loop notices an open --search only when another one follows, so the last one has to be
  // looked at here.
  if (!replaced) Unpaired("--search", pairs.back().searchText, "has no --replace");
  return pairs;
}

// Reads and checks the options at once and returns the work as a closure. Nothing of the ORIGINAL
// is touched before that closure is called with a run.
Job Prepare(const GivenOptions& given) {
  reformat::ReplaceOptions options;
  // Either position alone is enough to end the global search. Given is asked rather than the
  // numbers compared, so typing a default value such as 1 counts as well.
  options.globalSearch = !given.Given("first-position") && !given.Given("last-position");
  options.firstPosition = given.Number("first-position");
  options.lastPosition = given.Number("last-position");
  // Positions 20 and 5 become 5 and 20, so the first is never above the last when the replacer is
  // built.
  if (options.lastPosition < options.firstPosition) std::swap(options.firstPosition, options.lastPosition);
  options.nextLineAfterHit = given.Flag("next-line");
  options.matchCase = given.Flag("case");
  options.verify = false;
  // Pairs runs here, so an unpaired option stops the command before there is a job. The closure
  // shares ownership of the replacer, which therefore outlives this function, and const keeps the
  // job from changing it.
  auto replacer = std::make_shared<const reformat::TypedReplacer>(Pairs(given), options);
  return [replacer, unformatFirst = given.Flag("unformat")](CommandRun& run) {
    // Without --unformat one pass goes from the ORIGINAL straight to the copy, with no temporary
    // file.
    if (!unformatFirst) {
      reformat::ReplaceTyped(run.ByteOriginal(), run.TextCopy(), *replacer, run.progress());
      return;
    }
    // The unformatted text is the file searched, as the dialogue's
    // unformatted copy is.
    const platform::FileName unformatted = run.TemporaryFile();
    {
      // First of two passes: the unformatted text goes into the temporary file, not into the copy.
      // The writer is closed and gone at the end of this block, before the same file is opened for
      // reading, so the search starts on a finished text.
      files::TextWriter out(platform::FileHandle::Open(unformatted, Mode::kWrite));
      reformat::UnformatText(run.ByteOriginal(), out, reformat::OptionsBeforeSearch(), run.progress());
      out.Close();
    }
    // The second pass searches the temporary file with the same replacer as the direct way; only
    // the source of the bytes differs.
    files::ByteReader in(platform::FileHandle::Open(unformatted, Mode::kRead));
    reformat::ReplaceTyped(in, run.TextCopy(), *replacer, run.progress());
  };
}

}  // namespace

// The table is built at the first call and the same object is returned from then on, so the
// reference stays good. The option names in it must match the strings Prepare asks for, and
// maxTimes holds the number of pairs to kMaxReplacePairs, which Pairs itself does not check.
const Command& ReplaceCommand() {
  static const Command command{
      .name = "replace",
      .summary = "search and replace up to 12 typed pairs of strings",
      .description =
          "Copies the ORIGINAL line by line and replaces every hit of the search strings. Hits are found position "
          "by position from the left; at each position the pairs are tried in the order given, and replaced text "
          "is never searched again. Without --case a to z compare as A to Z. Every hit is replaced (the "
          "dialogue's verifying is not offered). A character of code 168 in the ORIGINAL does not reach the copy.",
      .dialogue = "main menu, key 1, \"SEARCH and REPLACE\", method 2, entering strings",
      .reads = Reads::kText,
      .gives = Gives::kCopy,
      .options =
          {
              {.name = "search",
               .kind = OptionKind::kText,
               .question = "SEARCH string :",
               .help = "A search string; each is followed by its --replace.",
               .required = true,
               .maxTimes = static_cast<int>(reformat::kMaxReplacePairs),
               .minLength = 1},
              {.name = "replace",
               .kind = OptionKind::kText,
               .question = "REPLACE with :",
               .help = "The replacement of the --search before it; empty deletes the text found.",
               .maxTimes = static_cast<int>(reformat::kMaxReplacePairs)},
              {.name = "unformat",
               .kind = OptionKind::kFlag,
               .question = "UNFORMAT the ASCII Text File before starting the search",
               .help = "The ORIGINAL is unformatted first, with unformat's default values, so that a phrase broken "
                       "over two lines is found; the unformatted text is what is searched.",
               .defaultValue = "no"},
              {.name = "first-position",
               .kind = OptionKind::kNumber,
               .question = "At what character position in every line to start search ?",
               .help = "The first position in a line at which a hit may begin. With this or --last-position the "
                       "search is not global (\"Do GLOBAL SEARCH in every text line\" answered No).",
               .defaultValue = "1",
               .lowest = 1,
               .highest = 999},
              {.name = "last-position",
               .kind = OptionKind::kNumber,
               .question = "Up to what character position must first search character in each line occur",
               .help = "The last position in a line at which a hit may begin; below --first-position the two "
                       "change places.",
               .defaultValue = "9999",
               .lowest = 1,
               .highest = 9999},
              {.name = "next-line",
               .kind = OptionKind::kFlag,
               .question = "SEARCH NEXT LINE after FIRST HIT",
               .help = "After the first hit of a line the rest of the line is copied unsearched.",
               .defaultValue = "no"},
              {.name = "case",
               .kind = OptionKind::kFlag,
               .question = "Distinguish between UPPER + LOWER CASE during search",
               .help = "Search strings compare exactly; otherwise a to z compare as A to Z.",
               .defaultValue = "no"},
          },
      .prepare = Prepare,
  };
  return command;
}

}  // namespace lineforge::cli
