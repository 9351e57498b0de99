// lineforge_run: one core of the program from a file to a file, through the
// readers and writers the modules use, so that it can be timed as a whole
// process beside a standard tool. Names are host paths in the current
// directory (the program's own name mapping applies).
//
//   lineforge_run filter FROM:TO[,FROM:TO...] IN OUT    code filter (TO 0 removes)
//   lineforge_run tabs N M IN OUT                       spaces to tabs
//   lineforge_run sort 0|1 FILE                         line sorter, in place
//   lineforge_run cleaned IN OUT                        the sort-lines copy step
//   lineforge_run unformat IN OUT                       unformat, default values
//   lineforge_run unformat-dialogue IN OUT              the same through the whole
//                                                       dialogue on a scripted terminal
//   lineforge_run replace PAIRS IN OUT                  typed search and replace; PAIRS
//                                                       holds "search<TAB>replacement" lines
//   lineforge_run replace-dialogue SEARCH REPLACEMENT IN OUT
//                                                       one typed pair through the whole
//                                                       dialogue on a scripted terminal,
//                                                       without verify
//   lineforge_run list LIST IN OUT                      search and replace with a list file
//   lineforge_run make-lists TEXT                       writes pairs12.txt/.sed,
//                                                       rarer12.txt/.sed and
//                                                       search100.lst/.sed for TEXT
// Search and replace compare exactly (case distinguished), without asking.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fstream>

#include "cleaning/code_filter.hpp"
#include "menus/session.hpp"
#include "platform/printer_device.hpp"
#include "reformat/list_replace.hpp"
#include "reformat/typed_replace.hpp"
#include "reformat/unformat.hpp"
#include "screen/printer_channel.hpp"
#include "support/scripted_terminal.hpp"
#include "text_generator.hpp"
#include "output/spaces_to_tabs.hpp"
#include "platform/errors.hpp"
#include "files/byte_files.hpp"
#include "files/text.hpp"
#include "files/text_files.hpp"
#include "words/line_sorter.hpp"
#include "words/text_file_sorter.hpp"

namespace {

using namespace lineforge;

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: lineforge_run filter FROM:TO[,...] IN OUT | tabs N M IN OUT | sort 0|1 FILE | "
               "cleaned IN OUT | unformat IN OUT | unformat-dialogue IN OUT | replace PAIRS IN OUT | "
               "replace-dialogue SEARCH REPLACEMENT IN OUT | "
               "list LIST IN OUT | make-lists TEXT\n");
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
  files::ByteReader in(args[1]);
  files::ByteWriter out(args[2]);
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
  files::TextReader in(args[2]);
  files::TextWriter out(args[3]);
  output::ConvertSpacesToTabs(in, out, options, {});
  out.Close();
  return 0;
}

int RunSort(const std::vector<std::string_view>& args) {
  if (args.size() != 2 || (args[0] != "0" && args[0] != "1")) Usage();
  words::LineSorter(args[1], args[0] == "1" ? 1 : 0);
  return 0;
}

int RunCleaned(const std::vector<std::string_view>& args) {
  if (args.size() != 2) Usage();
  files::TextReader in(args[0]);
  files::TextWriter out(args[1]);
  words::CopyCleanedLines(in, out);
  out.Close();
  return 0;
}

int RunUnformat(const std::vector<std::string_view>& args) {
  if (args.size() != 2) Usage();
  files::TextReader in(args[0]);
  files::TextWriter out(args[1]);
  reformat::UnformatText(in, out, reformat::UnformatOptions{});
  out.Close();
  return 0;
}

// A module's dialogue on a scripted terminal whose keys are typed already;
// an error unless it ran through them to a copy.
int RunScripted(testing::ScriptedTerminal& terminal, void (*dialogue)(menus::Session&)) {
  screen::TextScreen screen(terminal);
  platform::PrinterDevice printerDevice("/dev/null");
  screen::PrinterChannel printer(printerDevice);
  menus::Session session{screen, printer};
  dialogue(session);
  if (!terminal.ScriptEmpty() || session.state.newCopy.empty()) {
    std::fprintf(stderr, "lineforge_run: the dialogue did not run through\n");
    return 1;
  }
  return 0;
}

// The unformat module as a user runs it, with its default values, on a
// scripted terminal: the screen's cost per line (the progress row) included.
int RunUnformatDialogue(const std::vector<std::string_view>& args) {
  if (args.size() != 2) Usage();
  testing::ScriptedTerminal terminal;
  terminal.Type("V" "n").Type(args[0]).Type("\r").Type(args[1]).Type("\r" "y" "y" "k");
  return RunScripted(terminal, reformat::Unformat);
}

int RunReplace(const std::vector<std::string_view>& args) {
  if (args.size() != 3) Usage();
  std::vector<reformat::ReplacePair> pairs;
  files::TextReader pairFile(args[0]);
  while (!pairFile.AtEnd()) {
    const std::string line = pairFile.ReadLine();
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    pairs.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  reformat::ReplaceOptions options;
  options.matchCase = true;
  options.verify = false;
  const reformat::TypedReplacer replacer(pairs, options);
  files::TextReader in(args[1]);
  files::TextWriter out(args[2]);
  reformat::ReplaceTyped(in, out, replacer);
  out.Close();
  return 0;
}

// The typed method as a user runs it: no unformat step, one pair, global
// search, case not distinguished, no verify.
int RunReplaceDialogue(const std::vector<std::string_view>& args) {
  if (args.size() != 4) Usage();
  testing::ScriptedTerminal terminal;
  terminal.Type("n" "n").Type(args[2]).Type("\r" "k").Type(args[3]).Type("\r" "y" "y");
  terminal.Type(args[0]).Type("\r").Type(args[1]).Type("\r" "\r" "y" "n" "n" "n" "y" "k");
  return RunScripted(terminal, reformat::TypedSearchAndReplace);
}

int RunList(const std::vector<std::string_view>& args) {
  if (args.size() != 3) Usage();
  reformat::ListReplaceOptions options;
  options.matchCase = true;
  files::TextReader listFile(args[0]);
  const auto list = reformat::SearchList::Read(listFile, options);
  files::TextReader in(args[1]);
  files::TextWriter out(args[2]);
  reformat::ReplaceFromList(in, out, list);
  out.Close();
  return 0;
}

// The search strings for the comparisons: frequent words of the generated
// text, each replaced by its upper-case form, for us and for sed.
int MakeLists(const std::vector<std::string_view>& args) {
  if (args.size() != 1) Usage();
  const auto words = bench::FrequentWords(100);
  const auto upper = [](std::string word) {
    for (char& c : word) c = files::UpperAscii(c);
    return word;
  };
  // The twelve most frequent words, and for comparison twelve of those
  // ranked 89 to 100, which are found far less often.
  const auto writePairs = [&](const std::string& name, std::size_t firstRank) {
    std::ofstream pairs(name + ".txt", std::ios::binary);
    std::ofstream pairsSed(name + ".sed", std::ios::binary);
    for (std::size_t i = firstRank - 1; i < firstRank - 1 + 12; ++i) {
      pairs << words[i] << '\t' << upper(words[i]) << "\r\n";
      pairsSed << "s/" << words[i] << '/' << upper(words[i]) << "/g\n";
    }
  };
  writePairs("pairs12", 1);
  writePairs("rarer12", 89);
  std::ofstream list("search100.lst", std::ios::binary);
  std::ofstream listSed("search100.sed", std::ios::binary);
  for (const std::string& word : words) {
    list << files::PadRight(word, reformat::kSearchColumns) << upper(word) << "\r\n";
    listSed << "s/" << word << '/' << upper(word) << "/g\n";
  }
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
    if (core == "unformat") return RunUnformat(args);
    if (core == "unformat-dialogue") return RunUnformatDialogue(args);
    if (core == "replace") return RunReplace(args);
    if (core == "replace-dialogue") return RunReplaceDialogue(args);
    if (core == "list") return RunList(args);
    if (core == "make-lists") return MakeLists(args);
  } catch (const TrappedError& e) {
    std::fprintf(stderr, "lineforge_run: error %d\n", e.number);
    return 1;
  }
  Usage();
}
