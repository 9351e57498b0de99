// lineforge filter: the code filter (second menu, key 3), up to 12 codes
// replaced at once.

#include <cstddef>

#include "cleaning/code_filter.hpp"
#include "cli/command_run.hpp"

namespace lineforge::cli {

namespace {

// Turns the --map entries into the two parallel arrays of the core's table, where the same index
// in fromCodes and toCodes makes one entry.
Job Prepare(const GivenOptions& given) {
  cleaning::CodeFilterOptions options;
  // InOrder keeps the order of the command line, and that order decides: with 65:66 before 65:67,
  // the byte 65 becomes 66.
  for (const auto& [name, value] : given.InOrder({"map"})) {
    // The old count is the index and the new one the number of entries so far. GivenOptions::Add
    // refuses more than kMaxCodePairs, which keeps the index below that limit.
    const auto entry = static_cast<std::size_t>(options.entryCount++);
    // ParsePair has held both halves to 0 to 255, so the casts lose nothing.
    options.fromCodes[entry] = static_cast<std::int16_t>(value->number);
    options.toCodes[entry] = static_cast<std::int16_t>(value->second);
  }
  // The table is copied into the job, so it does not depend on `given` or on the pointers InOrder
  // returned.
  return [options](CommandRun& run) {
    cleaning::FilterCodes(run.ByteOriginal(), run.ByteCopy(), options, run.progress());
  };
}

}  // namespace

const Command& FilterCommand() {
  static const Command command{
      .name = "filter",
      .summary = "replace or remove up to 12 byte codes at once, in any file",
      .description =
          "Copies any file, text or binary, byte by byte and replaces each byte whose code is in the table of "
          "--map entries by the code given for it, or removes it. For each byte the entries are tried in the "
          "order given and the first that names its code counts, so a replacement is never replaced again. "
          "Nothing is added to the copy: it has as many bytes as the ORIGINAL, less the removed ones.",
      .dialogue = "second menu, key 3, \"REPLACE up to 12 different ASCII-CODES simultaneously\"",
      .reads = Reads::kBytes,
      .gives = Gives::kCopy,
      .options =
          {
              // The dialogue cancels without an entry: there is no default.
              {.name = "map",
               .kind = OptionKind::kPair,
               .valueName = "FROM:TO",
               .question = "CODE to be replaced (0-255) : / REPLACE with (0-255) :",
               .help = "An entry of the table: the byte of code FROM becomes the byte of code TO; TO 0 removes it.",
               .required = true,
               .lowest = 0,
               .highest = 255,
               .maxTimes = cleaning::kMaxCodePairs},
          },
      .prepare = Prepare,
  };
  return command;
}

}  // namespace lineforge::cli
