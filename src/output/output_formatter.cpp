#include "output/output_formatter.hpp"

#include <algorithm>

#include "files/number_forms.hpp"
#include "files/text.hpp"
#include "platform/cp437.hpp"

namespace lineforge::output {

namespace {

constexpr char kTab = 9;
constexpr char kFormFeed = 12;
constexpr std::string_view kFormFeedGlyph = "▄"_cp437;

// Where a row of `width` ends in a text of more than `width` characters:
// after the last blank in positions `width` down to 2, or at `width`.
std::size_t RowEnd(const char* text, std::size_t width) {
  const std::size_t blank = std::string_view(text + 1, width - 1).rfind(' ');
  return blank == std::string_view::npos ? width : blank + 2;
}

}  // namespace

// ---- Wrapping a text that arrives in pieces ---------------------------------
//
// A row is decided once the text holds more characters than the width (or
// the text ends). Within one piece the rows are views of the piece. What is
// left of a piece (at most a width) waits as a view; when the next piece
// comes, the two are joined in `carry_` only until a row boundary passes the
// joint, and then the rows are views of the new piece again. So a long line
// costs a copy of a width at each joint of its pieces, and nothing else.

void OutputLineFormatter::Wrapper::Start(int firstWidth, int width, RowSink& sink) {
  sink_ = &sink;
  rows_ = 0;
  stopped_ = false;
  view_ = {};
  carry_.clear();
  carried_ = false;
  nextWidth_ = static_cast<std::size_t>(std::max(width, 1));
  width_ = nextWidth_;
  if (firstWidth < 1) {
    Emit({});  // no room on the first row
  } else {
    width_ = static_cast<std::size_t>(firstWidth);
  }
}

bool OutputLineFormatter::Wrapper::Emit(std::string_view row) {
  ++rows_;
  width_ = nextWidth_;
  if (!sink_->Row(row)) stopped_ = true;
  return !stopped_;
}

bool OutputLineFormatter::Wrapper::Feed(std::string_view piece) {
  if (stopped_) return false;
  if (piece.empty()) return true;
  std::size_t at = 0;
  if (Pending() > 0) {
    if (!carried_) {
      carry_.assign(view_);
      carried_ = true;
    }
    std::size_t older = carry_.size();  // the characters from before this piece
    for (;;) {
      const std::size_t take = std::min(width_ + 1 - carry_.size(), piece.size() - at);
      carry_.append(piece.data() + at, take);
      at += take;
      if (carry_.size() <= width_) return true;  // the piece is used up
      const std::size_t end = RowEnd(carry_.data(), width_);
      if (!Emit({carry_.data(), end})) return false;
      if (end >= older) {
        // The row took the older characters: the rest is the piece's own.
        at -= carry_.size() - end;
        carry_.clear();
        carried_ = false;
        break;
      }
      carry_.erase(0, end);
      older -= end;
    }
  }
  while (piece.size() - at > width_) {
    const std::size_t end = RowEnd(piece.data() + at, width_);
    if (!Emit(piece.substr(at, end))) return false;
    at += end;
  }
  view_ = piece.substr(at);
  return true;
}

void OutputLineFormatter::Wrapper::Finish() {
  if (stopped_) return;
  const std::string_view rest = carried_ ? std::string_view(carry_) : view_;
  // A row always leaves at least one character, so only an empty text ends
  // with nothing pending; it is one empty row.
  if (!rest.empty() || rows_ == 0) Emit(rest);
}

// ---- The formatter ------------------------------------------------------------

OutputLineFormatter::OutputLineFormatter(const OutputSettings& settings, Medium medium)
    : settings_(settings),
      specials_(settings.codesInBrackets     ? Specials::kCodes
                : medium == Medium::kScreen ? Specials::kTabsAndFormFeeds
                                            : Specials::kTabs),
      tabBlanks_(files::Blanks(settings.tabSpaces)) {
  for (std::size_t code = 0; code < bracketed_.size(); ++code) {
    std::string& text = bracketed_[code];
    files::AppendNumberText(text, static_cast<std::int32_t>(code));
    text[0] = '[';  // over the number's leading blank
    text.push_back(']');
  }
}

std::size_t OutputLineFormatter::NextSpecial(std::string_view line, std::size_t from) const {
  switch (specials_) {
    case Specials::kTabs:
      return std::min(line.find(kTab, from), line.size());
    case Specials::kTabsAndFormFeeds:
      while (from < line.size() && line[from] != kTab && line[from] != kFormFeed) ++from;
      return from;
    case Specials::kCodes:
      while (from < line.size() && static_cast<unsigned char>(line[from]) >= 32) ++from;
      return from;
  }
  return line.size();
}

std::string_view OutputLineFormatter::Expansion(char code) const {
  if (specials_ == Specials::kCodes) return bracketed_[static_cast<unsigned char>(code)];
  return code == kTab ? std::string_view(tabBlanks_) : kFormFeedGlyph;
}

bool OutputLineFormatter::ExpandInto(std::string_view line) {
  std::size_t from = 0;
  for (std::size_t special = NextSpecial(line, 0); special < line.size(); special = NextSpecial(line, from)) {
    if (!wrapper_.Feed(line.substr(from, special - from)) || !wrapper_.Feed(Expansion(line[special]))) return false;
    from = special + 1;
  }
  return wrapper_.Feed(line.substr(from));
}

bool OutputLineFormatter::Numbered(std::string_view line) const {
  if (!settings_.numberLines) return false;
  if (settings_.numberEmptyLines) return true;
  // Only tabs, expanded to nothing, leave the text empty too.
  const bool expandsToNothing =
      line.empty() || (specials_ != Specials::kCodes && settings_.tabSpaces <= 0 &&
                       line.find_first_not_of(kTab) == std::string_view::npos);
  return !expandsToNothing;
}

void OutputLineFormatter::SetNumberText(std::int32_t number, std::string_view after) {
  numberText_.clear();
  files::AppendNumberText(numberText_, number);
  numberText_.erase(0, 1);  // the digits alone
  numberText_.append(after);
}

std::int64_t OutputLineFormatter::FormatOutputLine(std::string_view line, std::int32_t number, char separator,
                                                   int width, RowSink& sink) {
  wrapper_.Start(width, width, sink);
  if (Numbered(line)) {
    const char after[] = {'.', separator};
    SetNumberText(number, std::string_view(after, 2));
    wrapper_.Feed(numberText_);
  }
  ExpandInto(line);
  wrapper_.Finish();
  return wrapper_.rows();
}

namespace {

// The screen's rows: the number goes with the first.
class NumberOnFirstRow final : public RowSink {
 public:
  NumberOnFirstRow(ScreenRowSink& sink, std::string_view number) : sink_(sink), number_(number) {}
  bool Row(std::string_view text) override {
    const std::string_view number = number_;
    number_ = {};
    return sink_.Row(number, text);
  }

 private:
  ScreenRowSink& sink_;
  std::string_view number_;
};

}  // namespace

std::int64_t OutputLineFormatter::ScreenRows(std::string_view line, std::int32_t number, int lineLength,
                                             ScreenRowSink& sink) {
  int firstWidth = lineLength;
  numberText_.clear();
  if (Numbered(line)) {
    SetNumberText(number, ". ");
    firstWidth -= static_cast<int>(numberText_.size());
  }
  NumberOnFirstRow rows(sink, numberText_);
  wrapper_.Start(firstWidth, lineLength, rows);
  ExpandInto(line);
  wrapper_.Finish();
  return wrapper_.rows();
}

// ---- The passes ---------------------------------------------------------------

namespace {

class CountingSink final : public RowSink {
 public:
  bool Row(std::string_view) override { return true; }
};

}  // namespace

OutputCount CountOutputLines(files::TextReader& in, const OutputSettings& settings,
                             const files::LineProgress& progress) {
  OutputLineFormatter formatter(settings);
  CountingSink rows;
  LineCounter counter(settings);
  OutputCount count;
  std::int32_t reported = -1;
  while (!in.AtEnd()) {
    const files::SlackText line = in.ReadLineView();
    const std::int32_t number = counter.Next(line);
    if (progress && number != reported) {
      progress(number);
      reported = number;
    }
    count.formattedRows += formatter.FormatOutputLine(line, number, ' ', settings.lineLength, rows);
  }
  count.countedLines = counter.counted();
  return count;
}

std::int64_t SendRows(files::TextReader& in, const OutputSettings& settings, char separator, RowSink& sink) {
  OutputLineFormatter formatter(settings);
  std::int64_t rows = 0;
  ForEachLineInRange(in, settings, [&](std::string_view line, std::int32_t number) {
    rows += formatter.FormatOutputLine(line, number, separator, settings.lineLength, sink);
    return true;
  });
  return rows;
}

namespace {

constexpr int kWidth = 80;

std::string DoubleLine() { return files::Repeat("═"_cp437, kWidth); }
std::string SingleLine() { return files::Repeat("─"_cp437, kWidth); }

std::string RangeText(std::string_view before, const OutputSettings& settings) {
  return std::string(before) + files::NumberForm(settings.firstLine) + "-" + files::NumberForm(settings.lastLine);
}

class FileRows final : public RowSink {
 public:
  explicit FileRows(files::TextWriter& out) : out_(out) {}
  bool Row(std::string_view text) override {
    out_.WriteLine(text);
    return true;
  }

 private:
  files::TextWriter& out_;
};

}  // namespace

std::vector<std::string> FileTitle(const OutputSettings& settings, std::string_view originalName) {
  const std::string indent = files::Blanks(17);
  std::vector<std::string> lines = {DoubleLine(), indent + "ORIGINAL FILE NAME was : <" + std::string(originalName) + ">",
                                    SingleLine()};
  if (settings.limitRange) lines.push_back(RangeText(indent + "with line # ", settings) + " of the original file");
  if (settings.codesInBrackets) lines.push_back(indent + "[Printer codes are put in brackets]");
  if (settings.numberLines) lines.push_back(indent + "LINE NUMBERS are added to every line !");
  if (settings.numberLines && !settings.numberEmptyLines) lines.push_back(files::Blanks(30) + "(if lines are NOT empty)");
  lines.push_back(DoubleLine());
  return lines;
}

void WriteFileOutput(files::TextReader& in, files::TextWriter& out, const OutputSettings& settings,
                     const FileOutputOptions& options, std::string_view originalName) {
  if (options.addTitle) {
    for (const std::string& line : FileTitle(settings, originalName)) out.WriteLine(line);
  }
  FileRows rows(out);
  SendRows(in, settings, static_cast<char>(options.markerCode), rows);
  out.WriteLine("\r\n");
  if (options.addTitle) out.WriteLine(DoubleLine());
}

std::vector<std::string> PrinterHeader(const OutputSettings& settings, std::string_view originalName) {
  std::vector<std::string> lines = {DoubleLine(), files::Blanks(27) + "FILE <" + std::string(originalName) + ">",
                                    SingleLine(), RangeText(files::Blanks(25) + "Line # ", settings)};
  if (settings.codesInBrackets) lines.push_back(files::Blanks(13) + "[ASCII PRINTER CODES will be printed in brackets ! ]");
  if (settings.numberLines) lines.push_back(files::Blanks(11) + "At the beginning of a new line, LINE NUMBERS will be printed.");
  if (settings.numberLines && !settings.numberEmptyLines) lines.push_back(files::Blanks(36) + "(if lines are NOT empty)");
  lines.push_back(SingleLine());
  return lines;
}

std::vector<std::string> PrinterFooter() { return {DoubleLine(), "\r\n"}; }

}  // namespace lineforge::output
