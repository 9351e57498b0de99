#include "output/output_formatter.hpp"

#include <algorithm>

#include "files/number_forms.hpp"
#include "files/text.hpp"
#include "platform/cp437.hpp"

namespace lineforge::output {

namespace {

using files::SlackText;

constexpr char kTab = 9;
constexpr char kFormFeed = 12;
constexpr std::string_view kFormFeedGlyph = "▄"_cp437;

// An empty text that carries its slack.
constexpr char kNothing[files::kSlack] = {};
SlackText Nothing() { return SlackText::Promised({kNothing, 0}); }

// Part of a text: as far past its end is readable as past the whole text's.
SlackText Part(SlackText text, std::size_t from, std::size_t count) {
  return SlackText::Promised(text.text().substr(from, count));
}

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
// the text ends). Within one piece the rows are parts of the piece. What is
// left of a piece (at most a width) waits as a view; when the next piece
// comes, the two are joined in `carry_` only until a row boundary passes the
// joint, and then the rows are parts of the new piece again. So a long line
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
  // A row of the carry is read with its slack.
  if (carry_.capacity() < nextWidth_ + 1 + files::kSlack) carry_.reserve(nextWidth_ + 1 + files::kSlack);
  if (firstWidth < 1) {
    Emit(Nothing());  // no room on the first row
  } else {
    width_ = static_cast<std::size_t>(firstWidth);
  }
}

bool OutputLineFormatter::Wrapper::Emit(SlackText row) {
  ++rows_;
  width_ = nextWidth_;
  if (!sink_->Row(Nothing(), row)) stopped_ = true;
  return !stopped_;
}

bool OutputLineFormatter::Wrapper::Feed(SlackText piece) {
  if (stopped_) return false;
  if (piece.size() == 0) return true;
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
      if (!Emit(Carried(end))) return false;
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
    if (!Emit(Part(piece, at, end))) return false;
    at += end;
  }
  view_ = piece.text().substr(at);
  return true;
}

void OutputLineFormatter::Wrapper::Finish() {
  if (stopped_) return;
  // A row always leaves at least one character, so only an empty text ends
  // with nothing pending; it is one empty row.
  if (carried_) {
    Emit(Carried(carry_.size()));
  } else if (!view_.empty()) {
    Emit(SlackText::Promised(view_));  // the end of a piece
  } else if (rows_ == 0) {
    Emit(Nothing());
  }
}

// ---- The formatter ------------------------------------------------------------

OutputLineFormatter::OutputLineFormatter(const OutputSettings& settings, Medium medium)
    : settings_(settings),
      specials_(settings.codesInBrackets    ? Specials::kCodes
                : medium == Medium::kScreen ? Specials::kTabsAndFormFeeds
                                            : Specials::kTabs) {
  // Where each expansion begins in `expansions_`, then the views once the
  // text is complete.
  expansions_ = files::Blanks(settings.tabSpaces);
  const std::size_t tabEnd = expansions_.size();
  std::array<std::size_t, 33> bracketEnds{};
  bracketEnds[0] = tabEnd;
  for (std::size_t code = 0; code < bracketed_.size(); ++code) {
    const std::size_t begin = expansions_.size();
    files::AppendNumberText(expansions_, static_cast<std::int32_t>(code));
    expansions_[begin] = '[';  // over the number's leading blank
    expansions_.push_back(']');
    bracketEnds[code + 1] = expansions_.size();
  }
  expansions_.append(kFormFeedGlyph);
  expansions_.append(files::kSlack, '\0');
  const std::string_view all = expansions_;
  tabBlanks_ = all.substr(0, tabEnd);
  for (std::size_t code = 0; code < bracketed_.size(); ++code) {
    bracketed_[code] = all.substr(bracketEnds[code], bracketEnds[code + 1] - bracketEnds[code]);
  }
  formFeedGlyph_ = all.substr(bracketEnds[32], kFormFeedGlyph.size());
  numberText_.reserve(32 + files::kSlack);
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

SlackText OutputLineFormatter::Expansion(char code) const {
  if (specials_ == Specials::kCodes) return SlackText::Promised(bracketed_[static_cast<unsigned char>(code)]);
  return SlackText::Promised(code == kTab ? tabBlanks_ : formFeedGlyph_);
}

bool OutputLineFormatter::ExpandInto(SlackText line, std::size_t firstSpecial) {
  std::size_t from = 0;
  for (std::size_t special = firstSpecial; special < line.size(); special = NextSpecial(line, from)) {
    if (!wrapper_.Feed(Part(line, from, special - from)) || !wrapper_.Feed(Expansion(line.text()[special])))
      return false;
    from = special + 1;
  }
  return wrapper_.Feed(Part(line, from, line.size() - from));
}

bool OutputLineFormatter::Numbered(std::string_view line) const {
  if (!settings_.numberLines) return false;
  if (settings_.numberEmptyLines) return true;
  // Only tabs, expanded to nothing, leave the text empty too.
  const bool expandsToNothing = line.empty() || (specials_ != Specials::kCodes && settings_.tabSpaces <= 0 &&
                                                 line.find_first_not_of(kTab) == std::string_view::npos);
  return !expandsToNothing;
}

SlackText OutputLineFormatter::SetNumberText(std::int32_t number, std::string_view after) {
  // Lines mostly come one after the other: the text of the number before
  // is counted up in place.
  bool sameAfter = numberText_.size() == digitsEnd_ + after.size();
  for (std::size_t i = 0; sameAfter && i < after.size(); ++i) sameAfter = numberText_[digitsEnd_ + i] == after[i];
  const bool counted =
      sameAfter && numberShown_ >= 0 && (number == numberShown_ || (number == numberShown_ + 1 && CountUpNumberText()));
  if (!counted) {
    numberText_.clear();
    files::AppendNumberText(numberText_, number);
    digitsEnd_ = numberText_.size();
    numberText_.append(after);
  }
  numberShown_ = number;
  // Without the number's leading blank; the reserved room is the slack.
  return SlackText::Promised(std::string_view(numberText_).substr(1));
}

bool OutputLineFormatter::CountUpNumberText() {
  for (std::size_t i = digitsEnd_; i-- > 1;) {
    if (numberText_[i] != '9') {
      ++numberText_[i];
      return true;
    }
    numberText_[i] = '0';
  }
  return false;  // one digit more: written anew
}

std::int64_t OutputLineFormatter::FormatOutputLine(SlackText line, std::int32_t number, char separator, int width,
                                                   RowSink& sink) {
  SlackText prefix = Nothing();
  if (Numbered(line)) {
    const char after[] = {'.', separator};
    prefix = SetNumberText(number, std::string_view(after, 2));
  }
  const std::size_t firstSpecial = NextSpecial(line, 0);
  if (firstSpecial == line.size() && prefix.size() + line.size() <= static_cast<std::size_t>(std::max(width, 1))) {
    // Most lines: one row, nothing to expand.
    sink.Row(prefix, line);
    return 1;
  }
  wrapper_.Start(width, width, sink);
  wrapper_.Feed(prefix);
  ExpandInto(line, firstSpecial);
  wrapper_.Finish();
  return wrapper_.rows();
}

namespace {

// The screen's rows: the number goes with the first.
class NumberOnFirstRow final : public RowSink {
 public:
  NumberOnFirstRow(RowSink& sink, SlackText number) : sink_(sink), number_(number) {}
  bool Row(SlackText, SlackText text) override {
    const SlackText number = number_;
    number_ = Nothing();
    return sink_.Row(number, text);
  }

 private:
  RowSink& sink_;
  SlackText number_;
};

}  // namespace

std::int64_t OutputLineFormatter::ScreenRows(SlackText line, std::int32_t number, int lineLength, RowSink& sink) {
  SlackText label = Nothing();
  if (Numbered(line)) label = SetNumberText(number, ". ");
  NumberOnFirstRow rows(sink, label);
  wrapper_.Start(lineLength - static_cast<int>(label.size()), lineLength, rows);
  ExpandInto(line, NextSpecial(line, 0));
  wrapper_.Finish();
  return wrapper_.rows();
}

// ---- The passes ---------------------------------------------------------------

namespace {

class CountingSink final : public RowSink {
 public:
  bool Row(SlackText, SlackText) override { return true; }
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

std::int64_t SendRows(files::TextReader& in, const OutputSettings& settings, char separator, RowSink& sink,
                      const files::LineProgress& progress) {
  OutputLineFormatter formatter(settings);
  std::int64_t rows = 0;
  ForEachLineInRange(in, settings, progress, [&](SlackText line, std::int32_t number) {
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
  bool Row(SlackText number, SlackText text) override {
    if (number.size() != 0) out_.Write(number);
    out_.WriteLine(text);
    return true;
  }

 private:
  files::TextWriter& out_;
};

}  // namespace

std::vector<std::string> FileTitle(const OutputSettings& settings, std::string_view originalName) {
  const std::string indent = files::Blanks(17);
  std::vector<std::string> lines = {
      DoubleLine(), indent + "ORIGINAL FILE NAME was : <" + std::string(originalName) + ">", SingleLine()};
  if (settings.limitRange) lines.push_back(RangeText(indent + "with line # ", settings) + " of the original file");
  if (settings.codesInBrackets) lines.push_back(indent + "[Printer codes are put in brackets]");
  if (settings.numberLines) lines.push_back(indent + "LINE NUMBERS are added to every line !");
  if (settings.numberLines && !settings.numberEmptyLines)
    lines.push_back(files::Blanks(30) + "(if lines are NOT empty)");
  lines.push_back(DoubleLine());
  return lines;
}

void WriteFileOutput(files::TextReader& in, files::TextWriter& out, const OutputSettings& settings,
                     const FileOutputOptions& options, std::string_view originalName,
                     const files::LineProgress& progress) {
  if (options.addTitle) {
    for (const std::string& line : FileTitle(settings, originalName)) out.WriteLine(line);
  }
  FileRows rows(out);
  SendRows(in, settings, static_cast<char>(options.markerCode), rows, progress);
  out.WriteLine("\r\n");
  if (options.addTitle) out.WriteLine(DoubleLine());
}

std::vector<std::string> PrinterHeader(const OutputSettings& settings, std::string_view originalName) {
  std::vector<std::string> lines = {DoubleLine(), files::Blanks(27) + "FILE <" + std::string(originalName) + ">",
                                    SingleLine(), RangeText(files::Blanks(25) + "Line # ", settings)};
  if (settings.codesInBrackets)
    lines.push_back(files::Blanks(13) + "[ASCII PRINTER CODES will be printed in brackets ! ]");
  if (settings.numberLines)
    lines.push_back(files::Blanks(11) + "At the beginning of a new line, LINE NUMBERS will be printed.");
  if (settings.numberLines && !settings.numberEmptyLines)
    lines.push_back(files::Blanks(36) + "(if lines are NOT empty)");
  lines.push_back(SingleLine());
  return lines;
}

std::vector<std::string> PrinterFooter() { return {DoubleLine(), "\r\n"}; }

}  // namespace lineforge::output
