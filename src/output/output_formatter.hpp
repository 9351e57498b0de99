#pragma once
// The line formatter every output shares, and the passes over the ORIGINAL
// file built on it: the counting pass, the rows of the lines in range, the
// file output with its title block and closing lines, and the printer's
// header and footer.
//
// A line may be of any length, and expanded it is longer still (a tab may
// become nine blanks, a code "[27]"). The expanded text is never built whole:
// wrapping needs at most one row's width of look-ahead, so the formatter
// hands each row to a sink as soon as it is known. The passes hand the
// formatter each line in the pieces the file is read in: memory is the
// buffer and one row, whatever the length of a line.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/byte_files.hpp"
#include "files/file_buffer.hpp"
#include "files/line_loop.hpp"
#include "files/slack_text.hpp"
#include "files/text_files.hpp"
#include "output/output_settings.hpp"

namespace lineforge::output {

// Where the rows of a line go, one by one. A row is `first` followed by
// `rest`: it comes in two parts where that spares joining them (a line's
// number and its text), otherwise `first` is empty. On the screen (see
// ScreenRows) `first` is the line's number, a point and a blank, on the
// first row of a numbered line, and empty on every other row. Both parts
// carry their slack, so a writer copies them as whole blocks.
class RowSink {
 public:
  // False when no more rows are wanted.
  virtual bool Row(files::SlackText first, files::SlackText rest) = 0;

 protected:
  ~RowSink() = default;
};

// Turns lines into rows. A line comes whole (FormatOutputLine, ScreenRows)
// or in the pieces a file is read in: Begin...Line, AddPiece for each piece,
// EndLine. The pieces of a line stay readable until EndLine, or until Hold
// copies what still waits for its row.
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

  // The same in pieces. `empty`: the line has no character at all.
  void BeginLine(std::int32_t number, bool empty, char separator, int width, RowSink& sink);
  void BeginScreenLine(std::int32_t number, bool empty, int lineLength, RowSink& sink);
  // False once the sink wants no more rows.
  bool AddPiece(files::SlackText piece);
  // Gives the number of rows the line made.
  std::int64_t EndLine();
  // Whether the sink wanted no more rows of the line.
  bool stopped() const { return wrapper_.stopped(); }
  // The pieces given so far are about to go: what waits for its row is copied.
  void Hold() { wrapper_.Hold(); }

 private:
  // Whether a line carries its number: at once, never, or once a character
  // other than a tab comes (tabs that expand to nothing leave the text empty).
  enum class Numbering { kNow, kNever, kAtFirstText };
  Numbering NumberingOf(bool empty) const;
  void StartRows(bool numbered);
  // Feeds the expanded pieces of a piece of the line to the wrapper; false
  // once the sink wants no more.
  bool ExpandInto(files::SlackText piece);
  std::size_t NextSpecial(std::string_view text, std::size_t from) const;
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
    void Hold();
    void Finish();
    std::int64_t rows() const { return rows_; }
    bool stopped() const { return stopped_; }

   private:
    bool Emit(files::SlackText first, files::SlackText rest);
    std::size_t Pending() const { return carried_ ? carry_.size() : head_.size() + tail_.size(); }
    files::SlackText Carried(std::size_t count) const { return files::SlackText::Promised({carry_.data(), count}); }
    void Join();

    RowSink* sink_ = nullptr;
    std::size_t width_ = 1;
    std::size_t nextWidth_ = 1;
    std::int64_t rows_ = 0;
    bool stopped_ = false;
    // What is not yet in a row (never more than the width): up to two views
    // of pieces, or a copy once pieces join or are about to go (with room
    // for its slack).
    std::string_view head_;
    std::string_view tail_;
    std::string carry_;
    bool carried_ = false;
  };

  // The screen's rows: its number goes with the first.
  class NumberOnFirstRow final : public RowSink {
   public:
    void Start(RowSink& sink, files::SlackText number);
    bool Row(files::SlackText first, files::SlackText rest) override;

   private:
    RowSink* sink_ = nullptr;
    std::string_view number_;
    std::string joined_;  // with room for its slack
  };

  enum class Specials { kTabs, kTabsAndFormFeeds, kCodes };

  OutputSettings settings_;
  Medium medium_;
  Specials specials_;
  // What tabs, codes and form feeds become, in one text followed by its slack.
  std::string expansions_;
  std::string_view tabBlanks_;
  std::array<std::string_view, 32> bracketed_;
  std::string_view formFeedGlyph_;
  std::string numberText_;  // a blank, the digits and what follows them, with room for its slack
  std::size_t digitsEnd_ = 0;
  std::int32_t numberShown_ = -1;
  // The line begun: its number and layout, and whether its rows have begun.
  std::int32_t number_ = 0;
  char separator_ = ' ';
  int width_ = 1;
  RowSink* sink_ = nullptr;
  bool waitingForText_ = false;
  Wrapper wrapper_;
  NumberOnFirstRow screenRows_;
};

// The passes read the ORIGINAL a buffer (`chunkSize` bytes) at a time and
// split it into lines by the line rules, so a line of any length costs no
// more memory than a short one. `progress` hears the counted-line number of
// every line read.

// What the counting pass found.
struct OutputCount {
  std::int32_t countedLines = 0;
  std::int64_t formattedRows = 0;  // wide: a display count never overflows
};

// The counting pass: every line numbered and formatted with a blank
// separator and the width `lineLength`, whatever the range.
OutputCount CountOutputLines(files::ByteReader& in, const OutputSettings& settings,
                             const files::LineProgress& progress = {},
                             std::size_t chunkSize = files::kDefaultBufferSize);

// Every row of every line in the range, with `separator` and the width
// `lineLength`. The pass ends after the last line in the range, or when the
// sink wants no more rows. Gives the number of rows.
std::int64_t SendRows(files::ByteReader& in, const OutputSettings& settings, char separator, RowSink& sink,
                      const files::LineProgress& progress = {}, std::size_t chunkSize = files::kDefaultBufferSize);

// The same for the screen (ScreenRows), lines at most `lineLength` long.
std::int64_t ShowRows(files::ByteReader& in, const OutputSettings& settings, int lineLength, RowSink& sink,
                      const files::LineProgress& progress = {}, std::size_t chunkSize = files::kDefaultBufferSize);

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
void WriteFileOutput(files::ByteReader& in, files::TextWriter& out, const OutputSettings& settings,
                     const FileOutputOptions& options, std::string_view originalName,
                     const files::LineProgress& progress = {}, std::size_t chunkSize = files::kDefaultBufferSize);

// What the printer receives before the rows and after them, one printed line
// each.
std::vector<std::string> PrinterHeader(const OutputSettings& settings, std::string_view originalName);
std::vector<std::string> PrinterFooter();

}  // namespace lineforge::output
