// lineforge extract: the readable-text extractor (text manipulations, key
// 7), the words of any file, a binary one above all.

#include <string>

#include "cleaning/end_sign.hpp"
#include "cleaning/readable_text.hpp"
#include "cli/command_run.hpp"

namespace lineforge::cli {

namespace {

// Everything is read and checked here, while the job is being built, so a refusal by FlagWhen
// comes before the job touches a file. The result is a closure over finished values; nothing is
// looked up by name once the copy has begun.
Job Prepare(const GivenOptions& given) {
  // No option given is the answer Yes to "ACCEPT DEFAULT values"; the
  // options left out are those defaults.
  cleaning::ReadableTextOptions options;
  options.acceptSigns = given.Flag("accept-signs");
  options.acceptSpecial = given.Flag("accept-special");
  // The core takes the minimum as a digit character, not as a number: 3 becomes '3'. This works
  // only because the entry below limits min-length to 2 to 9. A highest value of 10 would give ':'
  // instead of a digit.
  options.minimumWordLength = static_cast<char>('0' + given.Number("min-length"));
  options.oneBlankBetweenWords = given.Flag("one-blank");
  options.retainLineEnds = given.Flag("retain-line-ends");
  options.dropEndOfFile = given.Flag("drop-eof");
  // Reads options.dropEndOfFile, so that line must come first. Dropping is the default, so
  // --eof-to-line-end alone is refused with "needs --no-drop-eof", since no code 26 would be left
  // to replace. When codes 26 are dropped and the option isn't asked for, the result is false.
  options.endOfFileToLineEnd =
      given.FlagWhen("eof-to-line-end", !options.dropEndOfFile, false, "needs --no-drop-eof");
  // The two exclude each other because clearing the high bit would destroy the codes that
  // --accept-special keeps: 132 would become 4 before it could count as a letter. Needs
  // options.acceptSpecial to be set already.
  options.wordStarToAscii =
      given.FlagWhen("wordstar-to-ascii", !options.acceptSpecial, false, "cannot go with --accept-special");
  // Both values are captured by copy, because the job runs after this function has returned and
  // its locals are gone.
  return [options, endSign = given.Flag("end-sign")](CommandRun& run) {
    cleaning::ExtractReadableText(run.ByteOriginal(), run.ByteCopy(), options, run.progress());
    // Must follow the extraction: both write to the same copy, and the end sign has to be its last
    // byte. It does not pass through the extractor, so --drop-eof, which concerns the codes 26 of
    // the ORIGINAL, does not remove it.
    cleaning::EndCopy(run.ByteCopy(), endSign);
  };
}

}  // namespace

// Gives the module's table entry, from which the parsing takes its options. Reading bytes rules
// out --utf8, while writesLines still brings in --lf, so beside its own options the module gets
// --lf and --quiet from FrameOptions.
const Command& ExtractCommand() {
  // Static, so there is one entry at one address for the whole run. The table of commands keeps a
  // pointer to it, and GivenOptions recognises an option by the address of its entry in this list.
  // Each defaultValue goes through the same ParseValue as a user's text, so it must be valid for
  // its kind and range.
  static const Command command{
      .name = "extract",
      .summary = "the readable words of any file, a binary one above all",
      .description =
          "Copies only the runs of word characters (\"words\") that reach a minimum length, each after a blank. "
          "Word characters are always A to Z, a to z, 0 to 9, \"-\", \"(\" and \")\", and the options add signs, "
          "accented letters and line ends; a blank or any other byte ends a word. A CR LF follows a last word "
          "that is written. With no option given it is the dialogue's default values.",
      .dialogue = "second menu, key 1, \"MANIPULATE TEXT\", key 7; with no option given it is the answer Yes to "
                  "\"ACCEPT DEFAULT values to make BINARY FILES READABLE\"",
      .reads = Reads::kBytes,
      .gives = Gives::kCopy,
      .writesLines = true,
      .options =
          {
              {.name = "accept-signs",
               .kind = OptionKind::kFlag,
               .question = "ACCEPT also the following signs: !?#@[]_^+*$%&/'`,.:;=<>{}\"",
               .help = "The signs of codes 33 to 47, 58 to 64, 91 to 96, 123 and 125 are word characters.",
               .defaultValue = "no"},
              {.name = "accept-special",
               .kind = OptionKind::kFlag,
               .question = "ACCEPT SPECIAL CHARACTERS [CODE 128-168 (e.g. Ä, é, ü)] + ß",
               .help = "Codes 128 to 168 and 225 (ß) are word characters.",
               .defaultValue = "no"},
              {.name = "min-length",
               .kind = OptionKind::kNumber,
               .question = "Minimal LENGTH of WORDS (3 or more characters advised ) ..... (2 - 9)  ?",
               .help = "A word is written only when it has at least N characters.",
               .defaultValue = "3",
               .lowest = 2,
               .highest = 9},
              {.name = "one-blank",
               .kind = OptionKind::kFlag,
               .question = "SEPARATE all words with ONE SPACE only",
               .help = "Every word is written after exactly one blank; otherwise the blanks between two words stay "
                       "as they were (words parted only by removed bytes still get one).",
               .defaultValue = "yes"},
              {.name = "retain-line-ends",
               .kind = OptionKind::kFlag,
               .question = "RETAIN LINE FORMATTING [CODE 13 + 10] <CR> + <LF>",
               .help = "Codes 13 and 10 stay, as word characters: they count towards --min-length.",
               .defaultValue = "no"},
              {.name = "drop-eof",
               .kind = OptionKind::kFlag,
               .question = "ELIMINATE all ASCII-CODE 26 [<EOF> = End-of-File]",
               .help = "Every code 26 goes; otherwise it is a word character, or with --eof-to-line-end becomes CR LF.",
               .defaultValue = "yes"},
              {.name = "eof-to-line-end",
               .kind = OptionKind::kFlag,
               .question = "REPLACE ASCII-CODE 26 <EOF> with <CR>+<LF> [CODE 13+10]",
               .help = "With --no-drop-eof: every code 26 becomes CR LF, as part of a word.",
               .defaultValue = "no"},
              {.name = "wordstar-to-ascii",
               .kind = OptionKind::kFlag,
               .question = "CONVERT WORDSTAR-FORMAT to ASCII-FORMAT",
               .help = "Without --accept-special: the high bit of every byte is cleared first.",
               .defaultValue = "no"},
              {.name = "end-sign",
               .kind = OptionKind::kFlag,
               .question = "CLOSE the file with an ASCII-CODE [26] <End-of-File>",
               .help = "One code 26 at the end of the copy.",
               .defaultValue = "yes"},
          },
      .prepare = Prepare,
  };
  return command;
}

}  // namespace lineforge::cli
