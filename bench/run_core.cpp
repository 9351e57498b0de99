// lineforge_run: one core of the program from a file to a file, through the
// readers and writers the modules use, so that it can be timed as a whole
// process beside a standard tool. Names are host paths in the current
// directory (the program's own name mapping applies).
//
//   lineforge_run filter FROM:TO[,FROM:TO...] IN OUT    code filter (TO 0 removes)
//   lineforge_run tabs N M IN OUT                       spaces to tabs
//   lineforge_run sort 0|1 FILE                         line sorter, in place
//   lineforge_run cleaned IN OUT                        the sort-lines copy step

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cleaning/code_filter.hpp"
#include "output/spaces_to_tabs.hpp"
#include "platform/errors.hpp"
#include "screen/byte_files.hpp"
#include "screen/text_files.hpp"
#include "words/line_sorter.hpp"
#include "words/text_file_sorter.hpp"

namespace {

using namespace lineforge;

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: lineforge_run filter FROM:TO[,...] IN OUT | tabs N M IN OUT | sort 0|1 FILE | "
               "cleaned IN OUT\n");
  std::exit(2);
}

int RunFilter(const std::vector<std::string_view>& args) {
  if (args.size() != 3) Usage();
  cleaning::CodeFilterOptions options;
  std::string_view pairs = args[0];
  while (!pairs.empty() && options.entryCount < cleaning::kMaxCodePairs) {
    const auto comma = pairs.find(',');
    const std::string pair(pairs.substr(0, comma));
    const auto colon = pair.find(':');
    if (colon == std::string::npos) Usage();
    const auto i = static_cast<std::size_t>(options.entryCount++);
    options.fromCodes[i] = static_cast<std::int16_t>(std::atoi(pair.substr(0, colon).c_str()));
    options.toCodes[i] = static_cast<std::int16_t>(std::atoi(pair.substr(colon + 1).c_str()));
    pairs = comma == std::string_view::npos ? std::string_view() : pairs.substr(comma + 1);
  }
  screen::ByteReader in(args[1]);
  screen::ByteWriter out(args[2]);
  std::int32_t lines = 0;
  cleaning::FilterCodes(in, out, options, [&](std::int32_t line) { lines = line; });
  out.Close();
  return 0;
}

int RunTabs(const std::vector<std::string_view>& args) {
  if (args.size() != 4) Usage();
  output::SpacesToTabsOptions options;
  options.blanksToTab = output::CorrectedBlanksToTab(static_cast<std::int16_t>(std::atoi(std::string(args[0]).c_str())));
  options.maxRemainingBlanks =
      output::CorrectedMaxRemainingBlanks(static_cast<std::int16_t>(std::atoi(std::string(args[1]).c_str())));
  screen::TextReader in(args[2]);
  screen::TextWriter out(args[3]);
  output::ConvertSpacesToTabs(in, out, options, {});
  out.Close();
  return 0;
}

int RunSort(const std::vector<std::string_view>& args) {
  if (args.size() != 2 || (args[0] != "0" && args[0] != "1")) Usage();
  const auto result = words::LineSorter(args[1], args[0] == "1" ? 1 : 0);
  std::fprintf(stderr, "%d passes\n", result.passes);
  return 0;
}

int RunCleaned(const std::vector<std::string_view>& args) {
  if (args.size() != 2) Usage();
  screen::TextReader in(args[0]);
  screen::TextWriter out(args[1]);
  words::CopyCleanedLines(in, out);
  out.Close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Usage();
  const std::string_view core = argv[1];
  const std::vector<std::string_view> args(argv + 2, argv + argc);
  try {
    if (core == "filter") return RunFilter(args);
    if (core == "tabs") return RunTabs(args);
    if (core == "sort") return RunSort(args);
    if (core == "cleaned") return RunCleaned(args);
  } catch (const TrappedError& e) {
    std::fprintf(stderr, "lineforge_run: error %d\n", e.number);
    return 1;
  }
  Usage();
}
