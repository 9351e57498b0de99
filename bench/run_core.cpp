// lineforge_run: one core of the program from a file to a file, through the
// readers and writers the modules use, so that it can be timed as a whole
// process beside a standard tool. Names are host paths in the current
// directory (the program's own name mapping applies).
//
//   lineforge_run filter FROM:TO[,FROM:TO...] IN OUT    code filter (TO 0 removes)
//   lineforge_run tabs N M IN OUT                       spaces to tabs
//   lineforge_run lines IN OUT                          line modifications, function 5:
//                                                       blanks off both ends, tabs as 4
//                                                       blanks, a mark line every 10 lines
//   lineforge_run lines F IN OUT                        function F (1 to 6): 1 default
//                                                       answers; 2 positions 10 to 900; 3
//                                                       up to the first code 1 (none: the
//                                                       line stays); 4 "<>" at 500; 5 as
//                                                       above; 6 two marks "|" a line, and
//                                                       the table of OUT into OUT.TBL
//   lineforge_run sort 0|1 FILE [passes]                line sorter, in place; "passes"
//                                                       prints how many it took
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
//   lineforge_run replace-dialogue-unformat SEARCH REPLACEMENT IN STEP OUT
//                                                       the same with the dialogue's unformat
//                                                       step first (its copy STEP is searched)
//   lineforge_run list LIST IN OUT                      search and replace with a list file
//   lineforge_run words A|B IN OUT                      the word list: extraction, sort,
//                                                       count and listing file (case
//                                                       distinguished, no numbers; "B"
//                                                       a binary file, words of 3 or more)
//   lineforge_run manipulate MODE OPTIONS IN OUT         text manipulations, mode 1 to 4; OPTIONS
//                                                       are the letters of
//                                                       support/manipulation_options.hpp (s
//                                                       special characters, t trim, ...), or -
//   lineforge_run output IN OUT                         file output: line numbers, tabs as 8
//                                                       blanks, wrapped at 80, with title
//   lineforge_run output-count IN                       the output module's counting pass
//   lineforge_run limit MAX IN OUT                      consecutive-character limiter, all
//                                                       characters at most MAX times
//   lineforge_run eliminate IN OUT                      printer-code eliminator: every code
//                                                       below 32 but 9, 10 and 13 removed
//   lineforge_run extract IN OUT                        readable-text extractor, default values
//   lineforge_run patch IN OUT                          equal-length replacer, no part replaced
//   lineforge_run brackets IN                           bracket checker; says what it found
//   lineforge_run make-lists TEXT                       writes pairs12.txt/.sed,
//                                                       rarer12.txt/.sed and
//                                                       search100.lst/.sed for TEXT
// Search and replace compare exactly (case distinguished), without asking.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fstream>
#include <limits>

#include "cleaning/bracket_checker.hpp"
#include "cleaning/character_limiter.hpp"
#include "cleaning/code_filter.hpp"
#include "cleaning/text_manipulations.hpp"
#include "cleaning/equal_length_replacer.hpp"
#include "cleaning/printer_code_eliminator.hpp"
#include "cleaning/readable_text.hpp"
#include "menus/session.hpp"
#include "platform/printer_device.hpp"
#include "reformat/list_replace.hpp"
#include "reformat/typed_replace.hpp"
#include "reformat/unformat.hpp"
#include "screen/printer_channel.hpp"
#include "support/manipulation_options.hpp"
#include "support/scripted_terminal.hpp"
#include "text_generator.hpp"
#include "output/output_formatter.hpp"
#include "output/field_tables.hpp"
#include "output/line_edits.hpp"
#include "output/spaces_to_tabs.hpp"
#include "platform/errors.hpp"
#include "files/byte_files.hpp"
#include "files/record_file.hpp"
#include "platform/host_files.hpp"
#include "files/text.hpp"
#include "files/text_files.hpp"
#include "words/line_sorter.hpp"
#include "words/text_file_sorter.hpp"
#include "words/word_counting.hpp"
#include "words/word_extraction.hpp"
#include "words/word_list_options.hpp"

namespace {

using namespace lineforge;

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: lineforge_run filter FROM:TO[,...] IN OUT | tabs N M IN OUT | lines [1-6] IN OUT | sort 0|1 FILE [passes] | "
               "cleaned IN OUT | unformat IN OUT | unformat-dialogue IN OUT | replace PAIRS IN OUT | "
               "replace-dialogue SEARCH REPLACEMENT IN OUT | replace-dialogue-unformat SEARCH REPLACEMENT IN STEP OUT | "
               "list LIST IN OUT | manipulate MODE OPTIONS IN OUT | words A|B IN OUT | output IN OUT | "
               "output-count IN | limit MAX IN OUT | eliminate IN OUT | extract IN OUT | patch IN OUT | "
               "brackets IN | make-lists TEXT\n");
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

int RunLimit(const std::vector<std::string_view>& args) {
  if (args.size() != 3) Usage();
  cleaning::RunLimitOptions options;
  options.maximumRun = static_cast<std::int16_t>(std::atoi(std::string(args[0]).c_str()));
  options.allCharacters = true;
  files::ByteReader in(args[1]);
  files::ByteWriter out(args[2]);
  cleaning::LimitRuns(in, out, options);
  out.Close();
  return 0;
}

// The codes `tr -d '\000-\010\013\014\016-\037'` removes.
int RunEliminate(const std::vector<std::string_view>& args) {
  if (args.size() != 2) Usage();
  cleaning::PrinterCodeOptions options;
  options.replaceControls = true;
  options.replacementCode = 0;
  options.dropFormFeeds = true;
  options.dropEndOfFile = true;
  files::ByteReader in(args[0]);
  files::ByteWriter out(args[1]);
  cleaning::EliminateCodes(in, out, options);
  out.Close();
  return 0;
}

int RunExtract(const std::vector<std::string_view>& args) {
  if (args.size() != 2) Usage();
  files::ByteReader in(args[0]);
  files::ByteWriter out(args[1]);
  cleaning::ExtractReadableText(in, out, cleaning::ReadableTextOptions{});
  out.Close();
  return 0;
}

// Every part offered is kept; gives the number offered on standard error.
int RunPatch(const std::vector<std::string_view>& args) {
  if (args.size() != 2) Usage();
  std::size_t offered = 0;
  const cleaning::PartQuestion keep = [&](const cleaning::OfferedPart&, std::string&) {
    ++offered;
    return cleaning::PartAnswer::kKeep;
  };
  files::ByteReader in(args[0]);
  files::ByteWriter out(args[1]);
  cleaning::PatchStrings(in, out, keep);
  out.Close();
  std::fprintf(stderr, "lineforge_run: %zu parts offered\n", offered);
  return 0;
}

int RunBrackets(const std::vector<std::string_view>& args) {
  if (args.size() != 1) Usage();
  const cleaning::BracketCheck check = cleaning::CheckBracketsOfFile(args[0], cleaning::UserMarks{});
  const char* outcome = check.outcome == cleaning::BracketCheck::Outcome::kAllRight ? "all right"
                        : check.outcome == cleaning::BracketCheck::Outcome::kWrong  ? "wrong"
                                                                                    : "still open";
  std::printf("%s, %lld brackets accepted, line %lld, position %lld\n", outcome,
              static_cast<long long>(check.accepted.count), static_cast<long long>(check.line),
              static_cast<long long>(check.position));
  return 0;
}

int RunTabs(const std::vector<std::string_view>& args) {
  if (args.size() != 4) Usage();
  output::SpacesToTabsOptions options;
  options.blanksToTab = output::CorrectedBlanksToTab(static_cast<std::int16_t>(std::atoi(std::string(args[0]).c_str())));
  options.maxRemainingBlanks =
      output::CorrectedMaxRemainingBlanks(static_cast<std::int16_t>(std::atoi(std::string(args[1]).c_str())));
  files::ByteReader in(args[2]);
  files::TextWriter out(args[3]);
  output::ConvertSpacesToTabs(in, out, options, {});
  out.Close();
  return 0;
}

int RunLines(std::vector<std::string_view> args) {
  char function = '5';
  if (args.size() == 3 && args[0].size() == 1 && args[0][0] >= '1' && args[0][0] <= '6') {
    function = args[0][0];
    args.erase(args.begin());
  }
  if (args.size() != 2) Usage();
  output::LineManipulationOptions options;
  std::unique_ptr<output::LineEdit> edit;
  output::FieldMarkEdit* fields = nullptr;
  switch (function) {
    case '1':
      edit = std::make_unique<output::SpaceTrimEdit>(options);
      break;
    case '2':
      options.copyFrom = 10;
      options.copyTo = 900;
      edit = std::make_unique<output::AreaCopyEdit>(options);
      break;
    case '3':
      options.deleteMode = 1;
      options.deleteMark = 1;
      edit = std::make_unique<output::PartDeleteEdit>(options);
      break;
    case '4':
      options.insertText = "<>";
      options.insertPosition = 500;
      edit = std::make_unique<output::TextInsertEdit>(options);
      break;
    case '5':
      options.removeAllLeadingSpaces = true;
      options.trailingMode = output::TrailingMode::kBlanks;
      options.replaceTabs = true;
      options.spacesPerTab = 4;
      options.markLineInterval = 10;
      options.markLineCode = '-';
      edit = std::make_unique<output::ComplexEdit>(options);
      break;
    default: {
      options.fieldMark = '|';
      options.marksPerLine = 2;
      auto fieldEdit = std::make_unique<output::FieldMarkEdit>(options);
      fields = fieldEdit.get();
      edit = std::move(fieldEdit);
      break;
    }
  }
  {
    files::ByteReader in(args[0]);
    files::TextWriter out(args[1]);
    output::EditLines(in, out, *edit, options, {});
    out.Close();
  }
  if (fields != nullptr) {
    files::ByteReader copy(args[1]);
    files::TextWriter table(std::string(args[1]) + ".TBL");
    output::WriteTable(copy, table, fields->layout(), {});
    table.Close();
  }
  return 0;
}

int RunSort(const std::vector<std::string_view>& args) {
  if (args.size() < 2 || args.size() > 3 || (args[0] != "0" && args[0] != "1")) Usage();
  if (args.size() == 3 && args[2] != "passes") Usage();
  const words::LineSorterResult result = words::LineSorter(args[1], args[0] == "1" ? 1 : 0);
  if (args.size() == 3) std::printf("%d\n", result.passes);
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
  files::ByteReader in(args[0]);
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
  files::ByteReader in(args[1]);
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

// The same with the unformat step first: Yes to unformat, the key after the
// notice, the unformat module's file choice (IN to STEP) and its key, the
// key that goes on to the search, then the copy and the pair as above.
int RunReplaceDialogueUnformat(const std::vector<std::string_view>& args) {
  if (args.size() != 5) Usage();
  testing::ScriptedTerminal terminal;
  terminal.Type("y" "k" "n").Type(args[2]).Type("\r").Type(args[3]).Type("\r" "y" "y" "k");
  terminal.Type("c").Type(args[4]).Type("\r" "y" "y");
  terminal.Type(args[0]).Type("\r").Type(args[1]).Type("\r" "\r" "y" "n" "n" "n" "y" "k");
  return RunScripted(terminal, reformat::TypedSearchAndReplace);
}

int RunList(const std::vector<std::string_view>& args) {
  if (args.size() != 3) Usage();
  reformat::ListReplaceOptions options;
  options.matchCase = true;
  files::TextReader listFile(args[0]);
  const auto list = reformat::SearchList::Read(listFile, options);
  files::ByteReader in(args[1]);
  files::TextWriter out(args[2]);
  reformat::ReplaceFromList(in, out, list);
  out.Close();
  return 0;
}

// The word list module's work from the ORIGINAL file to the listing file,
// its work files in the current directory and deleted at the end.
int RunWords(const std::vector<std::string_view>& args) {
  if (args.size() != 3 || (args[0] != "A" && args[0] != "B")) Usage();
  words::WordListOptions options;
  options.fileKind = args[0][0];
  options.distinguishCase = 1;
  if (options.fileKind == 'B') {
    options.removeEndOfFileSigns = true;
    options.minimumLength = 3;
    options.minimumDigit = '3';
  }
  const std::string wordList = words::FreeWordListName();
  const std::string countFile(words::kCountFileName);
  words::WordStatistics statistics;
  {
    files::ByteReader in(args[1]);
    files::TextWriter out(wordList);
    statistics = words::ExtractWords(in, out, options);
    out.Close();
  }
  words::SortWordList(wordList, statistics.listedInOrder);
  words::CountWordList(wordList, countFile, options.addLineNumbers);
  {
    files::RecordFile counts(countFile, words::kCountRecordSize);
    files::TextWriter listing(args[2]);
    words::WriteListings(counts, args[1], options, {.file = &listing});
    listing.Close();
  }
  platform::DeleteFileIfPresent(wordList);
  platform::DeleteFileIfPresent(countFile);
  return 0;
}

int RunManipulate(const std::vector<std::string_view>& args) {
  if (args.size() != 4 || args[0].size() != 1 || args[0][0] < '1' || args[0][0] > '4') Usage();
  const auto options = testing::ManipulationOptions(args[0][0] - '0', args[1]);
  files::ByteReader in(args[2]);
  files::ByteWriter out(args[3]);
  cleaning::ManipulateText(in, out, options);
  out.Close();
  return 0;
}

// The output module's settings for the comparison: line numbers (empty
// lines too), tabs as eight blanks, rows of at most 80 characters.
output::OutputSettings NumberedAt80() {
  output::OutputSettings settings;
  settings.numberLines = true;
  settings.numberEmptyLines = true;
  settings.tabSpaces = 8;
  settings.lineLength = 80;
  return settings;
}

// The output pass alone; the whole file is the range (the counting pass
// that finds its last line is timed apart).
int RunOutput(const std::vector<std::string_view>& args) {
  if (args.size() != 2) Usage();
  output::OutputSettings settings = NumberedAt80();
  output::SetRange(settings, std::numeric_limits<std::int32_t>::max());
  files::ByteReader in(args[0]);
  files::TextWriter out(args[1]);
  output::WriteFileOutput(in, out, settings, output::FileOutputOptions{}, args[0]);
  out.Close();
  return 0;
}

int RunOutputCount(const std::vector<std::string_view>& args) {
  if (args.size() != 1) Usage();
  files::ByteReader in(args[0]);
  const auto count = output::CountOutputLines(in, NumberedAt80());
  return count.countedLines >= 0 && count.formattedRows >= count.countedLines ? 0 : 1;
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
    if (core == "lines") return RunLines(args);
    if (core == "limit") return RunLimit(args);
    if (core == "eliminate") return RunEliminate(args);
    if (core == "extract") return RunExtract(args);
    if (core == "patch") return RunPatch(args);
    if (core == "brackets") return RunBrackets(args);
    if (core == "sort") return RunSort(args);
    if (core == "cleaned") return RunCleaned(args);
    if (core == "unformat") return RunUnformat(args);
    if (core == "unformat-dialogue") return RunUnformatDialogue(args);
    if (core == "replace") return RunReplace(args);
    if (core == "replace-dialogue") return RunReplaceDialogue(args);
    if (core == "replace-dialogue-unformat") return RunReplaceDialogueUnformat(args);
    if (core == "list") return RunList(args);
    if (core == "words") return RunWords(args);
    if (core == "manipulate") return RunManipulate(args);
    if (core == "output") return RunOutput(args);
    if (core == "output-count") return RunOutputCount(args);
    if (core == "make-lists") return MakeLists(args);
  } catch (const TrappedError& e) {
    std::fprintf(stderr, "lineforge_run: error %d\n", e.number);
    return 1;
  }
  Usage();
}
