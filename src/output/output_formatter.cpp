#include "output/output_formatter.hpp"

#include <algorithm>
#include <functional>
#include <memory>

#include "files/line_pieces.hpp"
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
// left of a piece (at most a width) waits as a view, and so does a next
// piece that still fits beside it (a line behind its number); a row of the
// two goes out in its two parts. When a piece overflows what waits, the two
// are joined in `carry_` only until a row boundary passes the joint, and
// then the rows are parts of the new piece again. So a long line costs a
// copy of a width at each joint of its pieces, and nothing else.

void OutputLineFormatter::Wrapper::Start(int firstWidth, int width, RowSink& sink) {
  sink_ = &sink;
  rows_ = 0;
  stopped_ = false;
  head_ = tail_ = {};
  carry_.clear();
  carried_ = false;
  nextWidth_ = static_cast<std::size_t>(std::max(width, 1));
  width_ = nextWidth_;
  // A row of the carry is read with its slack.
  if (carry_.capacity() < nextWidth_ + 1 + files::kSlack) carry_.reserve(nextWidth_ + 1 + files::kSlack);
  if (firstWidth < 1) {
    Emit(Nothing(), Nothing());  // no room on the first row
  } else {
    width_ = static_cast<std::size_t>(firstWidth);
  }
}

bool OutputLineFormatter::Wrapper::Emit(SlackText first, SlackText rest) {
  ++rows_;
  width_ = nextWidth_;
  if (!sink_->Row(first, rest)) stopped_ = true;
  return !stopped_;
}

void OutputLineFormatter::Wrapper::Join() {
  if (carried_) return;
  carry_.assign(head_);
  carry_.append(tail_);
  head_ = tail_ = {};
  carried_ = true;
}

void OutputLineFormatter::Wrapper::Hold() {
  if (Pending() > 0) Join();
}

bool OutputLineFormatter::Wrapper::Feed(SlackText piece) {
  if (stopped_) return false;
  if (piece.size() == 0) return true;
  std::size_t at = 0;
  if (Pending() > 0) {
    if (!carried_ && tail_.empty() && head_.size() + piece.size() <= width_) {
      tail_ = piece;  // the two wait side by side
      return true;
    }
    Join();
    std::size_t older = carry_.size();  // the characters from before this piece
    for (;;) {
      const std::size_t take = std::min(width_ + 1 - carry_.size(), piece.size() - at);
      carry_.append(piece.data() + at, take);
      at += take;
      if (carry_.size() <= width_) return true;  // the piece is used up
      const std::size_t end = RowEnd(carry_.data(), width_);
      if (!Emit(Nothing(), Carried(end))) return false;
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
    if (!Emit(Nothing(), Part(piece, at, end))) return false;
    at += end;
  }
  head_ = piece.text().substr(at);
  return true;
}

void OutputLineFormatter::Wrapper::Finish() {
  if (stopped_) return;
  // A row always leaves at least one character, so only an empty text ends
  // with nothing pending; it is one empty row. A waiting view is the end of
  // a piece and carries its slack.
  if (carried_) {
    Emit(Nothing(), Carried(carry_.size()));
  } else if (!tail_.empty()) {
    Emit(SlackText::Promised(head_), SlackText::Promised(tail_));
  } else if (!head_.empty()) {
    Emit(Nothing(), SlackText::Promised(head_));
  } else if (rows_ == 0) {
    Emit(Nothing(), Nothing());
  }
  head_ = tail_ = {};  // nothing of the line is looked at again
  carry_.clear();
  carried_ = false;
}

// ---- The screen's rows --------------------------------------------------------

void OutputLineFormatter::NumberOnFirstRow::Start(RowSink& sink, SlackText number) {
  sink_ = &sink;
  number_ = number;
}

bool OutputLineFormatter::NumberOnFirstRow::Row(SlackText first, SlackText rest) {
  const SlackText number = SlackText::Promised(number_);
  number_ = {};
  if (first.size() == 0) return sink_->Row(number.size() != 0 ? number : Nothing(), rest);
  // The screen shows the text of a row in one piece.
  joined_.reserve(first.size() + rest.size() + files::kSlack);
  joined_.assign(first);
  joined_.append(rest);
  return sink_->Row(number.size() != 0 ? number : Nothing(), SlackText::Promised(joined_));
}

// ---- The formatter ------------------------------------------------------------

OutputLineFormatter::OutputLineFormatter(const OutputSettings& settings, Medium medium)
    : settings_(settings),
      medium_(medium),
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

std::size_t OutputLineFormatter::NextSpecial(std::string_view text, std::size_t from) const {
  switch (specials_) {
    case Specials::kTabs:
      return std::min(text.find(kTab, from), text.size());
    case Specials::kTabsAndFormFeeds:
      while (from < text.size() && text[from] != kTab && text[from] != kFormFeed) ++from;
      return from;
    case Specials::kCodes:
      while (from < text.size() && static_cast<unsigned char>(text[from]) >= 32) ++from;
      return from;
  }
  return text.size();
}

SlackText OutputLineFormatter::Expansion(char code) const {
  if (specials_ == Specials::kCodes) return SlackText::Promised(bracketed_[static_cast<unsigned char>(code)]);
  return SlackText::Promised(code == kTab ? tabBlanks_ : formFeedGlyph_);
}

bool OutputLineFormatter::ExpandInto(SlackText piece) {
  std::size_t from = 0;
  for (std::size_t special = NextSpecial(piece, 0); special < piece.size(); special = NextSpecial(piece, from)) {
    if (!wrapper_.Feed(Part(piece, from, special - from)) || !wrapper_.Feed(Expansion(piece.text()[special]))) {
      return false;
    }
    from = special + 1;
  }
  return wrapper_.Feed(Part(piece, from, piece.size() - from));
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

OutputLineFormatter::Numbering OutputLineFormatter::NumberingOf(bool empty) const {
  if (!settings_.numberLines) return Numbering::kNever;
  if (settings_.numberEmptyLines) return Numbering::kNow;
  if (empty) return Numbering::kNever;
  // Every character expands to something, except a tab of width 0.
  if (specials_ == Specials::kCodes || settings_.tabSpaces > 0) return Numbering::kNow;
  return Numbering::kAtFirstText;
}

void OutputLineFormatter::StartRows(bool numbered) {
  waitingForText_ = false;
  if (medium_ == Medium::kScreen) {
    const SlackText label = numbered ? SetNumberText(number_, ". ") : Nothing();
    screenRows_.Start(*sink_, label);
    wrapper_.Start(width_ - static_cast<int>(label.size()), width_, screenRows_);
    return;
  }
  wrapper_.Start(width_, width_, *sink_);
  if (numbered) {
    const char after[] = {'.', separator_};
    wrapper_.Feed(SetNumberText(number_, std::string_view(after, 2)));
  }
}

void OutputLineFormatter::BeginLine(std::int32_t number, bool empty, char separator, int width, RowSink& sink) {
  number_ = number;
  separator_ = separator;
  width_ = width;
  sink_ = &sink;
  const Numbering numbering = NumberingOf(empty);
  waitingForText_ = numbering == Numbering::kAtFirstText;
  if (!waitingForText_) StartRows(numbering == Numbering::kNow);
}

void OutputLineFormatter::BeginScreenLine(std::int32_t number, bool empty, int lineLength, RowSink& sink) {
  BeginLine(number, empty, ' ', lineLength, sink);
}

bool OutputLineFormatter::AddPiece(SlackText piece) {
  if (waitingForText_) {
    // The tabs before the first other character expand to nothing.
    const std::size_t text = piece.text().find_first_not_of(kTab);
    if (text == std::string_view::npos) return true;
    StartRows(true);
    piece = Part(piece, text, piece.size() - text);
  }
  return ExpandInto(piece);
}

std::int64_t OutputLineFormatter::EndLine() {
  if (waitingForText_) StartRows(false);
  wrapper_.Finish();
  return wrapper_.rows();
}

std::int64_t OutputLineFormatter::FormatOutputLine(SlackText line, std::int32_t number, char separator, int width,
                                                   RowSink& sink) {
  BeginLine(number, line.size() == 0, separator, width, sink);
  AddPiece(line);
  return EndLine();
}

std::int64_t OutputLineFormatter::ScreenRows(SlackText line, std::int32_t number, int lineLength, RowSink& sink) {
  BeginScreenLine(number, line.size() == 0, lineLength, sink);
  AddPiece(line);
  return EndLine();
}

// ---- The passes ---------------------------------------------------------------

namespace {

class CountingSink final : public RowSink {
 public:
  bool Row(SlackText, SlackText) override { return true; }
};

// The lines of one pass, from the line splitter: each line that counts is
// numbered and, when it lies in the range, begun, given its pieces and
// ended. `begin(number, empty)` begins a line in the formatter.
template <typename Begin>
class PassLines {
 public:
  PassLines(const OutputSettings& settings, bool wholeFile, OutputLineFormatter& formatter, Begin begin,
            const files::LineProgress& progress, std::string_view chunk)
      : settings_(settings),
        wholeFile_(wholeFile),
        counter_(settings),
        formatter_(formatter),
        begin_(begin),
        progress_(progress),
        chunk_(chunk) {}

  void StartLine() { hasText_ = false; }
  void Piece(std::string_view text) {
    if (done_) return;
    if (!hasText_) {
      hasText_ = true;
      Open(false);
    }
    if (open_ && !Add(text)) {
      rows_ += formatter_.EndLine();  // the rows the sink took before it had enough
      done_ = true;
    }
  }
  void EndLine() {
    if (done_) return;
    if (!hasText_) Open(true);
    if (!open_) return;
    rows_ += formatter_.EndLine();
    if (formatter_.stopped()) done_ = true;
  }

  bool done() const { return done_; }
  std::int64_t rows() const { return rows_; }
  std::int32_t counted() const { return counter_.counted(); }

 private:
  void Open(bool empty) {
    number_ = counter_.Next(empty);
    if (progress_) progress_(number_);
    if (!wholeFile_ && number_ > settings_.lastLine) {
      done_ = true;  // no line after it lies in the range
      open_ = false;
      return;
    }
    open_ = wholeFile_ || InRange(settings_, number_);
    if (open_) begin_(number_, empty);
  }

  // A piece of the buffer carries the buffer's slack; any other piece (the
  // splitter's own CR) is copied, and nothing is left pointing at the copy.
  bool Add(std::string_view text) {
    const std::less_equal<const char*> notAfter;
    if (notAfter(chunk_.data(), text.data()) && notAfter(text.data() + text.size(), chunk_.data() + chunk_.size())) {
      return formatter_.AddPiece(SlackText::Promised(text));
    }
    formatter_.Hold();
    foreign_.reserve(text.size() + files::kSlack);
    foreign_.assign(text);
    const bool more = formatter_.AddPiece(SlackText::Promised(foreign_));
    formatter_.Hold();
    return more;
  }

  const OutputSettings& settings_;
  bool wholeFile_;
  LineCounter counter_;
  OutputLineFormatter& formatter_;
  Begin begin_;
  const files::LineProgress& progress_;
  std::string_view chunk_;
  std::string foreign_;
  std::int32_t number_ = 0;
  std::int64_t rows_ = 0;
  bool hasText_ = false;
  bool open_ = false;
  bool done_ = false;
};

// Reads the file a chunk at a time through the line splitter into `lines`.
template <typename Lines>
void SplitFile(files::ByteReader& in, std::size_t chunkSize, char* chunk, Lines& lines,
               OutputLineFormatter& formatter) {
  const files::LineProgress noProgress;  // lines are heard by number, not as the splitter counts them
  files::LineSplitter splitter(noProgress);
  while (!lines.done()) {
    const std::size_t got = in.Read(chunk, chunkSize);
    if (got == 0) break;
    const bool more = splitter.Split(std::string_view(chunk, got), lines);
    formatter.Hold();  // the chunk is read again
    if (!more) break;
  }
  if (!lines.done()) splitter.Finish(lines);
}

// One pass over the file; gives what it counted.
template <typename Begin>
OutputCount RunPass(files::ByteReader& in, const OutputSettings& settings, bool wholeFile,
                    OutputLineFormatter& formatter, Begin begin, const files::LineProgress& progress,
                    std::size_t chunkSize) {
  chunkSize = std::max<std::size_t>(chunkSize, 1);
  const std::unique_ptr<char[]> chunk(new char[chunkSize + files::kSlack]());
  PassLines<Begin> lines(settings, wholeFile, formatter, begin, progress, std::string_view(chunk.get(), chunkSize));
  SplitFile(in, chunkSize, chunk.get(), lines, formatter);
  return {lines.counted(), lines.rows()};
}

}  // namespace

OutputCount CountOutputLines(files::ByteReader& in, const OutputSettings& settings,
                             const files::LineProgress& progress, std::size_t chunkSize) {
  OutputLineFormatter formatter(settings);
  CountingSink rows;
  // The number is shown when it changes.
  std::int32_t reported = -1;
  const files::LineProgress changes = [&](std::int32_t number) {
    if (progress && number != reported) progress(number);
    reported = number;
  };
  const auto begin = [&](std::int32_t number, bool empty) {
    formatter.BeginLine(number, empty, ' ', settings.lineLength, rows);
  };
  return RunPass(in, settings, true, formatter, begin, changes, chunkSize);
}

std::int64_t SendRows(files::ByteReader& in, const OutputSettings& settings, char separator, RowSink& sink,
                      const files::LineProgress& progress, std::size_t chunkSize) {
  OutputLineFormatter formatter(settings);
  const auto begin = [&](std::int32_t number, bool empty) {
    formatter.BeginLine(number, empty, separator, settings.lineLength, sink);
  };
  return RunPass(in, settings, false, formatter, begin, progress, chunkSize).formattedRows;
}

std::int64_t ShowRows(files::ByteReader& in, const OutputSettings& settings, int lineLength, RowSink& sink,
                      const files::LineProgress& progress, std::size_t chunkSize) {
  OutputLineFormatter formatter(settings, OutputLineFormatter::Medium::kScreen);
  const auto begin = [&](std::int32_t number, bool empty) {
    formatter.BeginScreenLine(number, empty, lineLength, sink);
  };
  return RunPass(in, settings, false, formatter, begin, progress, chunkSize).formattedRows;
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
  bool Row(SlackText first, SlackText rest) override {
    if (first.size() != 0) out_.Write(first);
    out_.WriteLine(rest);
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

void WriteFileOutput(files::ByteReader& in, files::TextWriter& out, const OutputSettings& settings,
                     const FileOutputOptions& options, std::string_view originalName,
                     const files::LineProgress& progress, std::size_t chunkSize) {
  if (options.addTitle) {
    for (const std::string& line : FileTitle(settings, originalName)) out.WriteLine(line);
  }
  FileRows rows(out);
  SendRows(in, settings, static_cast<char>(options.markerCode), rows, progress, chunkSize);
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
