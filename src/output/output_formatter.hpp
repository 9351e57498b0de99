#pragma once
// The line formatter every output shares, and the passes over the ORIGINAL
// file built on it: the counting pass, the rows of the lines in range, the
// file output with its title block and closing lines, and the printer's
// header and footer.
//
// A line may be of any length, and expanded it is longer still (a tab may
// become nine blanks, a code "[27]"). The expanded text is never built whole:
// wrapping needs at most one row's width of look-ahead, so the formatter
// hands each row to a sink as soon as it is known. Beyond the line as the
// reader gives it, memory is one row.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/line_loop.hpp"
#include "files/slack_text.hpp"
#include "files/text_files.hpp"
#include "output/output_settings.hpp"

namespace lineforge::output {

// Where the rows of a line go, one by one. A row is `number` followed by
// `text`: `number` is the line's number with what follows it, given apart
// on the first row of a numbered line where that saves joining the two (and
// always on the screen, which shows it in colours of its own); otherwise it
// is empty and `text` is the whole row. Both carry their slack, so a writer
// copies them as whole blocks.
class RowSink {
 public:
  // False when no more rows of this line are wanted.
  virtual bool Row(files::SlackText number, files::SlackText text) = 0;

 protected:
  ~RowSink() = default;
};

class OutputLineFormatter {
 public:
  // The screen alone shows a form feed (code 12) as the character 220.
  enum class Medium { kPaper, kScreen };

  explicit OutputLineFormatter(const OutputSettings& settings, Medium medium = Medium::kPaper);
  // Its pieces point into its own storage.
  OutputLineFormatter(const OutputLineFormatter&) = delete;
  OutputLineFormatter& operator=(const OutputLineFormatter&) = delete;

  // One line as rows of at most `width` characters: the line expanded (codes
  // in brackets, tabs as blanks), prefixed when numbered by its number, a
  // point and `separator`, and wrapped at the last blank in positions
  // `width` down to 2 (the blank ends its row), or cut hard at `width`. An
  // empty text is one empty row. Gives the number of rows made.
  std::int64_t FormatOutputLine(files::SlackText line, std::int32_t number, char separator, int width, RowSink& sink);

  // The same line on the screen, at most `lineLength` characters a row: the
  // number stands apart and leaves the first row `lineLength` minus its
  // width for text. A first row with no room left holds the number alone;
  // the text follows on the next rows.
  std::int64_t ScreenRows(files::SlackText line, std::int32_t number, int lineLength, RowSink& sink);

  // Whether the line carries its number: numbering is on and the expanded
  // text is not empty, or empty lines are numbered too.
  bool Numbered(std::string_view line) const;

 private:
  // Feeds the expanded pieces of a line to the wrapper, from the first
  // character to expand on; false once the sink wants no more.
  bool ExpandInto(files::SlackText line, std::size_t firstSpecial);
  std::size_t NextSpecial(std::string_view line, std::size_t from) const;
  files::SlackText Expansion(char code) const;
  // The number's digits and `after`, in numberText_.
  files::SlackText SetNumberText(std::int32_t number, std::string_view after);
  // Adds one to the digits of numberText_; false when that needs one more.
  bool CountUpNumberText();

  // The rows of one text that arrives in pieces; see the .cpp.
  class Wrapper {
   public:
    // A first row of `firstWidth` (below 1: an empty first row), then `width`.
    void Start(int firstWidth, int width, RowSink& sink);
    bool Feed(files::SlackText piece);
    void Finish();
    std::int64_t rows() const { return rows_; }

   private:
    bool Emit(files::SlackText row);
    std::size_t Pending() const { return carried_ ? carry_.size() : view_.size(); }
    files::SlackText Carried(std::size_t count) const { return files::SlackText::Promised({carry_.data(), count}); }

    RowSink* sink_ = nullptr;
    std::size_t width_ = 1;
    std::size_t nextWidth_ = 1;
    std::int64_t rows_ = 0;
    bool stopped_ = false;
    // What is not yet in a row (never more than the width): the end of a
    // piece, which holds until the line is done, or a copy when pieces join
    // (with room for its slack).
    std::string_view view_;
    std::string carry_;
    bool carried_ = false;
  };

  enum class Specials { kTabs, kTabsAndFormFeeds, kCodes };

  OutputSettings settings_;
  Specials specials_;
  // What tabs, codes and form feeds become, in one text followed by its slack.
  std::string expansions_;
  std::string_view tabBlanks_;
  std::array<std::string_view, 32> bracketed_;
  std::string_view formFeedGlyph_;
  std::string numberText_;  // a blank, the digits and what follows them, with room for its slack
  std::size_t digitsEnd_ = 0;
  std::int32_t numberShown_ = -1;
  Wrapper wrapper_;
};

// Every line of the file with its counted-line number, for the lines in the
// range; `handle(line, number)` gives false to stop. `progress` hears the
// number of every line read. The pass ends after the last line in the range.
template <typename Handle>
void ForEachLineInRange(files::TextReader& in, const OutputSettings& settings, const files::LineProgress& progress,
                        Handle&& handle) {
  LineCounter counter(settings);
  while (!in.AtEnd()) {
    const files::SlackText line = in.ReadLineView();
    const std::int32_t number = counter.Next(line);
    if (progress) progress(number);
    if (number > settings.lastLine) return;
    if (InRange(settings, number) && !handle(line, number)) return;
  }
}

// What the counting pass found.
struct OutputCount {
  std::int32_t countedLines = 0;
  std::int64_t formattedRows = 0;  // wide: a display count never overflows
};

// The counting pass: every line numbered and formatted with a blank
// separator and the width `lineLength`, whatever the range. `progress` hears
// the counted-line number of each line, when it changed.
OutputCount CountOutputLines(files::TextReader& in, const OutputSettings& settings,
                             const files::LineProgress& progress = {});

// Every row of every line in the range, with `separator` and the width
// `lineLength`; `progress` hears the counted-line number of each line read.
// Gives the number of rows.
std::int64_t SendRows(files::TextReader& in, const OutputSettings& settings, char separator, RowSink& sink,
                      const files::LineProgress& progress = {});

// The file output's own settings.
struct FileOutputOptions {
  bool addTitle = true;
  std::int16_t markerCode = kDefaultMarkerCode;  // between a line's number and its text
};

// The title block of the new file: its lines, without line ends.
std::vector<std::string> FileTitle(const OutputSettings& settings, std::string_view originalName);

// The file output: the title block when asked for, every row of the lines in
// range (the marker after a line's number), CR LF CR LF after the last row's
// own line end, and with a title a closing double line. No end sign.
void WriteFileOutput(files::TextReader& in, files::TextWriter& out, const OutputSettings& settings,
                     const FileOutputOptions& options, std::string_view originalName,
                     const files::LineProgress& progress = {});

// What the printer receives before the rows and after them, one printed line
// each.
std::vector<std::string> PrinterHeader(const OutputSettings& settings, std::string_view originalName);
std::vector<std::string> PrinterFooter();

}  // namespace lineforge::output
