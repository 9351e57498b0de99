// lineforge case: the text manipulations, modes 1 to 4 (second menu, key
// 1): letters in lower case, in upper case, capitals at word starts, or the
// punctuation corrected.

#include <string>

#include "cleaning/text_manipulations.hpp"
#include "cli/command_run.hpp"

namespace lineforge::cli {

namespace {

using cleaning::kLowerCaseMode;
using cleaning::kPunctuationMode;
using cleaning::kUpperCaseMode;
using cleaning::kWordStartMode;

// A question the dialogue asks only in some modes: answered yes where it is
// not asked, it is refused (answered no, it is what the copy gets anyway).
bool Asked(const GivenOptions& given, std::string_view name, bool asked, std::string_view where) {
  // The conversion to std::string is needed because a string literal cannot be joined to a
  // string_view with +. For --multiple-dots the text reads "is asked only in mode 4".
  return given.FlagWhen(name, asked, false, "is asked only " + std::string(where));
}

// Turns the given options into the same struct the dialogue fills and returns the work as a job,
// so the refusals made here come before a file is asked for. The conditions handed to Asked follow
// the questions of the dialogue's AskOptions and must change together with them.
Job Prepare(const GivenOptions& given) {
  cleaning::TextManipulationOptions options;
  // The option table limits this to 1 to 4. The default case in ManipulateText takes every other
  // number as well, so without the limit a 7 would run as lower case.
  const int mode = given.Number("mode");
  options.manipulationMode = mode;
  options.capitalizeWords = mode == kWordStartMode;
  options.handleSpecialCharacters = given.Flag("special-characters");
  options.signsStartWords = Asked(given, "signs-start-words", mode == kWordStartMode, "in mode 3");
  const bool special = options.handleSpecialCharacters;
  // The accent tables count only with --special-characters, so the flag and the mode must both
  // fit. Mode 3 with --first-umlauts-to-digraphs alone is refused, not run with the umlauts left
  // as they are.
  options.firstUmlautsToDigraphs =
      Asked(given, "first-umlauts-to-digraphs", special && mode == kWordStartMode,
            "in mode 3 with --special-characters");
  // Mode 1 is left out because its letters keep their accents; plain capitals come up only in
  // modes 2 and 3.
  options.accentsToPlain = Asked(given, "accents-to-plain",
                                 special && (mode == kUpperCaseMode || mode == kWordStartMode),
                                 "in modes 2 and 3 with --special-characters");
  // With special characters on, modes 1 to 3 all have a two-letter form: ü ends as "ue" in mode 1
  // and "UE" in mode 2. Mode 4 only lowers some capitals inside words and has none.
  options.umlautsToDigraphs = Asked(given, "umlauts-to-digraphs", special && mode != kPunctuationMode,
                                    "in modes 1 to 3 with --special-characters");
  options.trimSpaces = given.Flag("trim-spaces");
  // The narrowing loses nothing as long as the option's limits hold: 0 to 80 fit in 16 bits. A
  // highest value above 32767 would need a wider field in the options.
  options.leadingSpaces = static_cast<std::int16_t>(given.Number("leading-spaces"));
  options.multipleDotsAllowed = Asked(given, "multiple-dots", mode == kPunctuationMode, "in mode 4");
  // Captured by value because the job runs after Prepare has returned and its local options are
  // gone.
  return [options](CommandRun& run) {
    // The line count it returns is not used here; the dialogue prints it as a total.
    cleaning::ManipulateText(run.ByteOriginal(), run.ByteCopy(), options, run.progress());
  };
}

}  // namespace

// The table is built on the first call and the same object is given out from then on, so callers
// may keep the reference. Each option's name must match the string Prepare looks it up by, and the
// lowest and highest values are limits Prepare relies on without checking again.
const Command& CaseCommand() {
  static const Command command{
      .name = "case",
      .summary = "lower or upper case, capitals at word starts, or punctuation corrected",
      .description =
          "Copies the ORIGINAL line by line through one of four modes: 1 every letter in lower case; 2 every letter "
          "in upper case; 3 the first letter of each word a capital and the others small; 4 the spacing around "
          "punctuation marks and brackets corrected, runs of blanks collapsed, capitals inside words lowered and "
          "the first letter after a period raised. A to Z and a to z change; the accented letters of codes 128 to "
          "165 only with --special-characters. Every line of the copy ends in CR LF, and the copy ends with one "
          "code 26; a code 26 in the ORIGINAL ends it.",
      .dialogue = "second menu, key 1, \"MANIPULATE TEXT\", keys 1 to 4",
      .reads = Reads::kText,
      .gives = Gives::kCopy,
      .options =
          {
              {.name = "mode",
               .kind = OptionKind::kNumber,
               .question = "Choose module  ( 1 - 9 ) :",
               .help = "1 lower case, 2 upper case, 3 capitals at word starts, 4 punctuation corrections.",
               .required = true,
               .lowest = kLowerCaseMode,
               .highest = kPunctuationMode},
              {.name = "special-characters",
               .kind = OptionKind::kFlag,
               .question = "Handle SPECIAL CHARACTERS [CODE 128-165 (e.g. Ä, é, ü)]",
               .help = "The accented letters change case too (mode 4: Ä, Ü, Ö, Æ, É and Ç are lowered inside words).",
               .defaultValue = "no"},
              {.name = "signs-start-words",
               .kind = OptionKind::kFlag,
               .question = "First Character following /*,=()[]\\$%&!?+;<>^_09# UPPERCASE",
               .help = "Mode 3: every sign of codes 32 to 64 and 91 to 96 starts a word, not only a blank, \"'\", "
                       "\".\", \"-\" and a tab.",
               .defaultValue = "no"},
              {.name = "first-umlauts-to-digraphs",
               .kind = OptionKind::kFlag,
               .question = "TRANSFORM First Characters <ö>,<Ä>,<Ü> to <Oe>,<Ae>,<Ue>",
               .help = "Mode 3 with --special-characters: Ä, Ü and Ö at a word start become Ae, Ue and Oe.",
               .defaultValue = "no"},
              {.name = "accents-to-plain",
               .kind = OptionKind::kFlag,
               .question = "TRANSFORM Special Characters â,è,ô,ú,î,ÿ to A,E,O,U,I,Y (mode 2); TRANSFORM First "
                           "Characters â,è,ô,ú,î,ÿ to A,E,O,U,I,Y (mode 3)",
               .help = "Modes 2 and 3 with --special-characters: accented vowels become plain capitals (in mode 3 "
                       "at word starts only).",
               .defaultValue = "no"},
              {.name = "umlauts-to-digraphs",
               .kind = OptionKind::kFlag,
               .question = "TRANSFORM <ö>,<ä>,<Ü> to <oe>,<ae>,<ue> (mode 1); TRANSFORM <ö>,<ä>,<Ü> to <OE>,<AE>,<UE> "
                           "(mode 2); TRANSFORM <ö>,<ä>,<Ü> WITHIN WORDS to <oe>,<ae>,<ue> (mode 3)",
               .help = "Modes 1 to 3 with --special-characters: umlauts become two letters (in mode 3 inside words).",
               .defaultValue = "no"},
              {.name = "trim-spaces",
               .kind = OptionKind::kFlag,
               .question = "REMOVE all SPACES at beginning and end of lines",
               .help = "Blanks (code 32 only) go from both ends of every line before it is changed.",
               .defaultValue = "no"},
              {.name = "leading-spaces",
               .kind = OptionKind::kNumber,
               .question = "Input desired NUMBER of SPACES [<0> for NONE] (0 - 80) :",
               .help = "Blanks put in front of every line of the copy (an empty line becomes that many blanks).",
               .defaultValue = "0",
               .lowest = 0,
               .highest = cleaning::kMostLeadingSpaces},
              {.name = "multiple-dots",
               .kind = OptionKind::kFlag,
               .question = "Should MULTIPLE DOTS be allowed",
               .help = "Mode 4: \"..\" and \"...\" stay, with a blank before them.",
               .defaultValue = "no"},
          },
      .prepare = Prepare,
  };
  return command;
}

}  // namespace lineforge::cli
