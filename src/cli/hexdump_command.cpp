// lineforge hexdump: the hex dump (utilities menu, key 3; second menu), its
// rows as text on standard output.

#include "cli/command_run.hpp"
#include "viewers/hex_dump.hpp"

namespace lineforge::cli {

namespace {

// The module has no options of its own, so the given ones go unread. The job takes the ORIGINAL as
// bytes but writes through the text copy, as the rows are lines of text.
Job Prepare(const GivenOptions&) {
  return [](CommandRun& run) { viewers::WriteDumpRows(run.ByteOriginal(), run.TextCopy(), run.progress()); };
}

}  // namespace

// Built on the first call and kept until the program ends, so references and pointers to it stay
// valid. It sets writesLines because it writes text lines although it reads bytes, the case for
// which the manual page promises --lf.
const Command& HexdumpCommand() {
  static const Command command{
      .name = "hexdump",
      .summary = "the rows of the hex dump of any file, as text",
      .description =
          "Writes the rows of the hex dump of the ORIGINAL, any file, as the screen shows them page by page, one "
          "line each: 16 bytes a row, each as two hexadecimal digits from column 8 and as its character from "
          "column 57 (code 177 for the codes 0 to 31; the characters are code page 437). The last row ends with "
          "the character of the last byte. The colours that mark control codes, codes above 128 and the end sign "
          "on the screen are not written; nor are offsets, which the screen does not show either.",
      .dialogue = "utilities menu, key 3, \"HEX-DUMP of any file to SCREEN with marks for special codes\", or the "
                  "second menu; every page, from the first",
      .reads = Reads::kBytes,
      .gives = Gives::kStandardOutput,
      .writesLines = true,
      .prepare = Prepare,
  };
  return command;
}

}  // namespace lineforge::cli
