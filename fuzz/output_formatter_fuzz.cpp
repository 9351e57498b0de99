// The output module's formatter against its whole-line form, with settings,
// widths, separators, line numbers and a range from the fuzzer's first
// bytes, on the lines of any file:
// - each line formatted whole and, through the same formatter, in pieces
//   that are let go once it was told to hold what it needs, on paper and on
//   the screen;
// - the passes over the file at any chunk size: the counting pass, the rows
//   of the lines in range (a sink that may want no more after some row),
//   the screen's rows and the new file's bytes.
// Rows, row counts and the line numbers heard are those of the whole-line
// form on the plain model of the line rules.

#include <memory>

#include "files/line_builder.hpp"
#include "files/text.hpp"
#include "fuzz_support.hpp"
#include "output/output_formatter.hpp"
#include "platform/cp437.hpp"
#include "support/copy_through.hpp"
#include "support/output_models.hpp"

using namespace lineforge;
using fuzzing::Check;
using output::OutputLineFormatter;
using Rows = std::vector<std::string>;

namespace {

// Each row as its two parts joined; on the screen "number|text". Wants no
// more after `stopAfter` rows (0: never).
class Collected final : public output::RowSink {
 public:
  explicit Collected(bool screen, std::size_t stopAfter = 0) : screen_(screen), stopAfter_(stopAfter) {}
  bool Row(files::SlackText first, files::SlackText rest) override {
    rows.push_back(std::string(first.text()) + (screen_ ? "|" : "") + std::string(rest.text()));
    return stopAfter_ == 0 || rows.size() < stopAfter_;
  }
  Rows rows;

 private:
  bool screen_;
  std::size_t stopAfter_;
};

// A line in pieces of the sizes the fuzzer gives, each in memory of its own
// that is freed once the formatter was told to hold what it still needs, or
// once the line ended. Gives the line's row count.
std::int64_t FeedInPieces(OutputLineFormatter& formatter, std::string_view line, FuzzedDataProvider& data) {
  std::vector<std::unique_ptr<char[]>> unheld;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t count = std::min(data.ConsumeIntegralInRange<std::size_t>(1, 12), line.size() - at);
    auto piece = std::make_unique<char[]>(count + files::kSlack);
    std::copy_n(line.data() + at, count, piece.get());
    formatter.AddPiece(files::SlackText::Promised({piece.get(), count}));
    unheld.push_back(std::move(piece));
    at += count;
    if (data.ConsumeBool()) {
      formatter.Hold();
      unheld.clear();
    }
  }
  return formatter.EndLine();
}

void CheckWholeAndInPieces(const output::OutputSettings& settings, const std::vector<std::string>& lines,
                           std::int32_t number, char separator, int width, FuzzedDataProvider& data) {
  OutputLineFormatter paper(settings);
  OutputLineFormatter screen(settings, OutputLineFormatter::Medium::kScreen);
  for (const std::string& line : lines) {
    const Rows expected = testing::FormattedByDescription(line, number, settings, separator, width);
    const Rows expectedOnScreen = testing::ScreenRowsByDescription(line, number, settings, width);
    const files::PaddedText padded(line);
    Collected rows(false);
    Check(paper.FormatOutputLine(padded.View(), number, separator, width, rows) ==
              static_cast<std::int64_t>(rows.rows.size()),
          "a line's row count differs from its rows");
    Check(rows.rows == expected, "a whole line's rows differ from the model");
    Collected onScreen(true);
    screen.ScreenRows(padded.View(), number, width, onScreen);
    Check(onScreen.rows == expectedOnScreen, "a whole line's screen rows differ from the model");

    Collected inPieces(false);
    paper.BeginLine(number, line.empty(), separator, width, inPieces);
    Check(FeedInPieces(paper, line, data) == static_cast<std::int64_t>(inPieces.rows.size()),
          "a line's row count in pieces differs from its rows");
    Check(inPieces.rows == expected, "a line's rows in pieces differ from the model");
    Collected onScreenInPieces(true);
    screen.BeginScreenLine(number, line.empty(), width, onScreenInPieces);
    FeedInPieces(screen, line, data);
    Check(onScreenInPieces.rows == expectedOnScreen, "a line's screen rows in pieces differ from the model");
    // The next line mostly carries the next number, so its text is counted up.
    if (data.ConsumeBool() && number < INT32_MAX) ++number;
  }
}

// The counted-line number of each line of the file.
std::vector<std::int32_t> CountedNumbers(const std::vector<std::string>& lines, const output::OutputSettings& s) {
  std::vector<std::int32_t> numbers;
  std::int32_t counted = 0;
  for (const std::string& line : lines) {
    if (!line.empty() || s.numberEmptyLines) ++counted;
    numbers.push_back(counted);
  }
  return numbers;
}

// What a pass over the lines in range gives: the rows (no more than
// `stopAfter`, unless 0) and the numbers heard, up to the line past the
// range or the one whose row was the last wanted.
struct PassModel {
  Rows rows;
  std::vector<std::int32_t> heard;
};

template <typename RowsOf>
PassModel ModelPass(const std::vector<std::string>& lines, const std::vector<std::int32_t>& numbers,
                    const output::OutputSettings& s, std::size_t stopAfter, RowsOf rowsOf) {
  PassModel model;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::int32_t number = numbers[i];
    model.heard.push_back(number);
    if (number > s.lastLine) break;
    if (number < 1 || number < s.firstLine) continue;
    for (const std::string& row : rowsOf(lines[i], number)) model.rows.push_back(row);
    if (stopAfter != 0 && model.rows.size() >= stopAfter) {
      model.rows.resize(stopAfter);
      break;
    }
  }
  return model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  output::OutputSettings settings;
  settings.numberLines = data.ConsumeBool();
  settings.numberEmptyLines = settings.numberLines && data.ConsumeBool();
  settings.codesInBrackets = data.ConsumeBool();
  settings.tabSpaces = settings.codesInBrackets ? 0 : output::TabSpacesForKey(data.ConsumeIntegral<char>());
  settings.lineLength = data.ConsumeBool() ? output::CorrectedLineLength(data.ConsumeIntegral<std::int16_t>())
                                           : data.ConsumeIntegralInRange<std::int16_t>(1, 30);
  settings.limitRange = data.ConsumeBool();
  const auto typedFirst = data.ConsumeIntegralInRange<std::int32_t>(-2, 40);
  const auto typedLast = data.ConsumeIntegralInRange<std::int32_t>(-2, 40);
  const auto marker = static_cast<char>(output::CorrectedMarkerCode(data.ConsumeIntegral<std::uint8_t>()));
  const output::FileOutputOptions fileOptions{.addTitle = data.ConsumeBool(),
                                              .markerCode = data.ConsumeIntegralInRange<std::int16_t>(32, 255)};
  const auto stopAfter = data.ConsumeIntegralInRange<std::size_t>(0, 20);
  const auto firstNumber = data.ConsumeIntegral<std::int32_t>() & INT32_MAX;
  const std::size_t chunkSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::string file = data.ConsumeRandomLengthString(600);
  const std::vector<std::string> lines = fuzzing::ModelLines(file);
  const int width = settings.lineLength;

  CheckWholeAndInPieces(settings, lines, firstNumber, marker, width, data);

  const std::vector<std::int32_t> numbers = CountedNumbers(lines, settings);
  const std::int32_t counted = numbers.empty() ? 0 : numbers.back();
  dir.Write("IN.TXT", file);

  // The counting pass: every line, whatever the range; a number heard when it changes.
  {
    std::int64_t rows = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      rows +=
          static_cast<std::int64_t>(testing::FormattedByDescription(lines[i], numbers[i], settings, ' ', width).size());
    }
    std::vector<std::int32_t> expectedHeard;
    for (const std::int32_t number : numbers) {
      if (expectedHeard.empty() || expectedHeard.back() != number) expectedHeard.push_back(number);
    }
    std::vector<std::int32_t> heard;
    files::ByteReader in("IN.TXT", chunkSize);
    const output::OutputCount count = output::CountOutputLines(
        in, settings, [&](std::int32_t line) { heard.push_back(line); }, chunkSize);
    in.Close();
    Check(count.countedLines == counted, "the counting pass counts other lines");
    Check(count.formattedRows == rows, "the counting pass counts other rows");
    Check(heard == expectedHeard, "the counting pass shows other line numbers");
  }

  output::SetRange(settings, counted, typedFirst, typedLast);
  const auto paperRows = [&](char separator) {
    return [&settings, separator, width](const std::string& line, std::int32_t number) {
      return testing::FormattedByDescription(line, number, settings, separator, width);
    };
  };

  // The rows of the lines in range, to a sink that may have enough.
  {
    const PassModel model = ModelPass(lines, numbers, settings, stopAfter, paperRows(marker));
    Collected rows(false, stopAfter);
    std::vector<std::int32_t> heard;
    files::ByteReader in("IN.TXT", chunkSize);
    const std::int64_t made = output::SendRows(
        in, settings, marker, rows, [&](std::int32_t line) { heard.push_back(line); }, chunkSize);
    in.Close();
    Check(rows.rows == model.rows, "the rows in range differ from the model");
    Check(made == static_cast<std::int64_t>(rows.rows.size()), "the pass gives another row count than it sent");
    Check(heard == model.heard, "the pass hears other line numbers");
  }

  // The screen's rows.
  {
    const PassModel model =
        ModelPass(lines, numbers, settings, stopAfter, [&](const std::string& line, std::int32_t number) {
          return testing::ScreenRowsByDescription(line, number, settings, width);
        });
    Collected rows(true, stopAfter);
    files::ByteReader in("IN.TXT", chunkSize);
    const std::int64_t made = output::ShowRows(in, settings, width, rows, {}, chunkSize);
    in.Close();
    Check(rows.rows == model.rows, "the screen rows in range differ from the model");
    Check(made == static_cast<std::int64_t>(rows.rows.size()), "the screen pass gives another row count than it sent");
  }

  // The new file: its title, the rows with the marker, the closing lines.
  {
    std::string expected;
    if (fileOptions.addTitle) {
      for (const std::string& line : output::FileTitle(settings, "IN.TXT")) expected += line + "\r\n";
    }
    const auto marked = static_cast<char>(fileOptions.markerCode);
    for (const std::string& row : ModelPass(lines, numbers, settings, 0, paperRows(marked)).rows)
      expected += row + "\r\n";
    expected += "\r\n\r\n";
    if (fileOptions.addTitle) expected += files::Repeat("═"_cp437, 80) + "\r\n";
    const std::string copy = testing::CopyThrough<files::ByteReader>(
        dir, file, chunkSize, [&](files::ByteReader& in, files::TextWriter& out) {
          output::WriteFileOutput(in, out, settings, fileOptions, "IN.TXT", {}, chunkSize);
        });
    Check(copy == expected, "the new file differs from the model");
  }
  return 0;
}
