// The streaming cores on generated files, in bytes per second. The files are
// made once, in a temporary directory that is the current directory while
// the benchmarks run.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cleaning/code_filter.hpp"
#include "cleaning/text_manipulations.hpp"
#include "menus/session.hpp"
#include "output/spaces_to_tabs.hpp"
#include "platform/printer_device.hpp"
#include "reformat/list_replace.hpp"
#include "reformat/typed_replace.hpp"
#include "reformat/unformat.hpp"
#include "screen/printer_channel.hpp"
#include "files/byte_files.hpp"
#include "files/text.hpp"
#include "files/text_files.hpp"
#include "support/scripted_terminal.hpp"
#include "support/temp_dir.hpp"
#include "text_generator.hpp"
#include "viewers/hex_dump_dialogue.hpp"
#include "words/line_sorter.hpp"

namespace {

using namespace lineforge;

// The size passed to both the text and the random-byte generator, 33,554,432 bytes. The text ends
// with a whole line and may run slightly past it, so rates are computed from the size on disk and
// not from this constant.
constexpr std::uint64_t kTextBytes = 32 << 20;
constexpr std::uint64_t kSortBytes = 8 << 20;
constexpr const char* kText = "TEXT.TXT";
constexpr const char* kBinary = "BINARY.BIN";
constexpr const char* kSortInput = "SORTIN.TXT";
// The output name the benchmarks share. Each iteration writes it anew, so no benchmark may rely on
// what an earlier one left there.
constexpr const char* kCopy = "COPY.ASC";

// Throws if the file is missing, so the inputs must be written before a benchmark runs.
std::uint64_t SizeOf(const char* name) { return std::filesystem::file_size(name); }

// The input is random bytes, so each of the three codes turns up about once in 256 bytes and
// nearly everything passes through unchanged.
void CodeFilter(benchmark::State& state) {
  cleaning::CodeFilterOptions options;
  // Must agree with the number of pairs filled in below.
  options.entryCount = 3;
  options.fromCodes = {'a', 'b', 'c'};
  options.toCodes = {'x', 'y', 'z'};
  for (auto _ : state) {
    files::ByteReader in(kBinary);
    files::ByteWriter out(kCopy);
    cleaning::FilterCodes(in, out, options, [](std::int32_t) {});
    // Closing belongs to the timed part, so the cost of finishing the output is measured with the
    // rest.
    out.Close();
  }
  // Counts input bytes, whatever the size of the output: 10 iterations over 32 MiB report
  // 335,544,320 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SizeOf(kBinary)));
}
BENCHMARK(CodeFilter)->Unit(benchmark::kMillisecond);

void SpacesToTabs(benchmark::State& state) {
  output::SpacesToTabsOptions options;
  options.blanksToTab = 8;
  options.maxRemainingBlanks = 999;
  for (auto _ : state) {
    files::ByteReader in(kText);
    files::TextWriter out(kCopy);
    output::ConvertSpacesToTabs(in, out, options, {});
    out.Close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SizeOf(kText)));
}
BENCHMARK(SpacesToTabs)->Unit(benchmark::kMillisecond);

// Modes 1 to 4, with the special characters.
void TextManipulations(benchmark::State& state) {
  cleaning::TextManipulationOptions options;
  options.manipulationMode = static_cast<int>(state.range(0));
  // True for one mode at most; the other modes run without capitalizing.
  options.capitalizeWords = options.manipulationMode == cleaning::kWordStartMode;
  options.handleSpecialCharacters = true;
  for (auto _ : state) {
    files::ByteReader in(kText);
    files::ByteWriter out(kCopy);
    cleaning::ManipulateText(in, out, options);
    out.Close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SizeOf(kText)));
}
// DenseRange includes both ends, so this registers four benchmarks, one for each mode.
BENCHMARK(TextManipulations)->ArgName("mode")->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// The sorter works in place, so every iteration needs a fresh unsorted copy; without it the second
// iteration would sort a file already in order. The argument 1 distinguishes case, 0 does not.
void LineSorter(benchmark::State& state) {
  const int distinguishCase = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Keeps the copying out of the measured time.
    state.PauseTiming();
    // The target exists from the iteration before, and copy_file would fail on it without
    // overwrite_existing.
    std::filesystem::copy_file(kSortInput, kCopy, std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
    // The qualifier is needed: the plain name would mean this benchmark function.
    words::LineSorter(kCopy, distinguishCase);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SizeOf(kSortInput)));
}
BENCHMARK(LineSorter)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void Unformat(benchmark::State& state) {
  for (auto _ : state) {
    files::ByteReader in(kText);
    files::TextWriter out(kCopy);
    reformat::UnformatText(in, out, reformat::UnformatOptions{});
    out.Close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SizeOf(kText)));
}
BENCHMARK(Unformat)->Unit(benchmark::kMillisecond);

// The same through the whole dialogue on a scripted terminal: the screen's
// cost per line (the progress row rewritten for every line) is the
// difference to the benchmark above.
void UnformatDialogue(benchmark::State& state) {
  platform::PrinterDevice printerDevice("/dev/null");
  screen::PrinterChannel printer(printerDevice);
  for (auto _ : state) {
    // A terminal's script is used up by one run, so each iteration builds its own, and that cost
    // is timed too.
    testing::ScriptedTerminal terminal;
    // All keys are queued before the dialogue starts, in the order of its questions. A question
    // added, dropped or moved there needs the same change here. Adjacent literals join into one
    // string; the split only sets the keys apart.
    terminal.Type("V" "n").Type(kText).Type("\r" "COPY\r" "y" "y" "k");
    screen::TextScreen screen(terminal);
    menus::Session session{screen, printer};
    reformat::Unformat(session);
    // Keys left over mean that the dialogue ended early, so its time would not stand for a full
    // run.
    if (!terminal.ScriptEmpty()) state.SkipWithError("the dialogue did not run through");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SizeOf(kText)));
}
BENCHMARK(UnformatDialogue)->Unit(benchmark::kMillisecond);

// Changes its own copy character by character, so the caller's word stays usable as the search
// string and the replacement has the same length.
std::string Upper(std::string word) {
  for (char& c : word) c = files::UpperAscii(c);
  return word;
}

// Twelve frequent words, each replaced by its upper-case form.
void TypedReplace(benchmark::State& state) {
  std::vector<reformat::ReplacePair> pairs;
  for (const auto& word : bench::FrequentWords(12)) pairs.push_back({word, Upper(word)});
  reformat::ReplaceOptions options;
  options.matchCase = state.range(0) == 1;
  options.verify = false;
  // Built once outside the loop, so the rate covers replacing only and not the preparation of the
  // pairs.
  const reformat::TypedReplacer replacer(pairs, options);
  for (auto _ : state) {
    files::ByteReader in(kText);
    files::TextWriter out(kCopy);
    reformat::ReplaceTyped(in, out, replacer);
    out.Close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SizeOf(kText)));
}
BENCHMARK(TypedReplace)->ArgName("matchCase")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A list of the 100 (or the 4000) most frequent words.
void ListReplace(benchmark::State& state) {
  std::vector<reformat::ListEntry> entries;
  // The generator has 4000 words, so a larger argument would add no entries.
  for (const auto& word : bench::FrequentWords(static_cast<std::size_t>(state.range(0)))) entries.push_back({word, Upper(word)});
  const reformat::SearchList list(entries, true);
  for (auto _ : state) {
    files::ByteReader in(kText);
    files::TextWriter out(kCopy);
    reformat::ReplaceFromList(in, out, list);
    out.Close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SizeOf(kText)));
}
BENCHMARK(ListReplace)->ArgName("entries")->Arg(100)->Arg(4000)->Unit(benchmark::kMillisecond);

// One page of a 10 GB sparse file, drawn at page 10 000 000.
void HexDumpPage(benchmark::State& state) {
  testing::ScriptedTerminal terminal;
  screen::TextScreen screen(terminal);
  screen.SetViewport(1, 25);
  const auto palette = menus::Palette::Colour();
  files::ByteReader file("SPARSE.BIN");
  // Lives outside the loop so that each iteration draws the next page instead of the same one. The
  // remainder returns to page 0 after ten million iterations.
  std::uint64_t page = 10'000'000;
  for (auto _ : state) viewers::DrawDumpPage(screen, file, page++ % 20'000'000, palette);
  // Each iteration counts as one page of bytes; the size of the sparse file plays no part.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * viewers::kDumpPageBytes));
}
BENCHMARK(HexDumpPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Takes the library's own options out of argc and argv before anything else is done.
  benchmark::Initialize(&argc, argv);
  // Must come before the files are written, since their names are relative, and must live until
  // the benchmarks have run.
  lineforge::testing::TempDir dir;
  lineforge::bench::WriteEnglishText(kTextBytes, kText);
  lineforge::bench::WriteEnglishText(kSortBytes, kSortInput);
  lineforge::bench::WriteRandomBytes(kTextBytes, kBinary);
  // resize_file needs an existing file, so an empty one is created first.
  std::fclose(std::fopen("SPARSE.BIN", "wb"));
  // Extends the file to 10,737,418,240 bytes that read as zeros, without writing them. The shift
  // needs the 64-bit type, as the result does not fit in 32 bits.
  std::filesystem::resize_file("SPARSE.BIN", std::uint64_t{10} << 30);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
