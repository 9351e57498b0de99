#pragma once
// Line modifications: what each of the six functions makes of one line, and
// the copy loop they all run in (the rule for writing lines, the mark lines).
//
// A line is never held whole. The ORIGINAL is read through the line
// splitter, and each edit takes a line in the pieces a buffer holds and
// writes what it keeps straight into the copy, holding back only what its
// cut, position or field needs to look back: a count of blanks, the last
// characters a cut at the end may take, or a stretch of the line whose fate
// is not known yet (files::HeldStretch: a stretch longer than a buffer costs
// no memory, it is read again from the file). Blanks that are added, kept or made
// from tabs are counts, not texts: a 200 MB line of tabs turned into 80
// blanks each costs no memory at all.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "files/byte_files.hpp"
#include "files/file_buffer.hpp"
#include "files/held_stretch.hpp"
#include "files/line_loop.hpp"
#include "files/text_files.hpp"

namespace lineforge::output {

enum class TrailingMode {
  kNone,
  kBlanks,
  kBlanksAndTabs,
};

// One record for all six functions. A fresh record is used for every choice
// from the menu, so no answer carries from one choice into the next.
struct LineManipulationOptions {
  bool cancelled = false;
  bool copyEmptyLines = true;

  // Function 1: blanks (and tabs) off both ends.
  bool replaceTabsBySpace = true;
  bool trimTabs = true;
  bool replace255 = false;
  bool removeControlCodes = true;

  // Function 2: an area of every line.
  std::int16_t copyFrom = 1;
  std::int16_t copyTo = 1;

  // Function 3: a part of every line deleted.
  std::int16_t deleteMode = 0;  // 1 start to mark, 2 mark to mark, 3 positions, 4 at the end
  std::int16_t deleteMark = 0;
  std::int16_t deleteFrom = 1;
  std::int16_t deleteTo = 1;
  std::int16_t deleteAtEnd = 0;

  // Function 4: a text inserted at a position.
  std::string insertText{};
  std::int16_t insertPosition = 1;  // 1 the start, 999 the end
  bool insertIntoEmptyLines = false;
  bool fillWithSpaces = false;
  bool skipShortLines = true;

  // Function 5: blanks, tabs, cuts, additions and mark lines.
  bool removeAllLeadingSpaces = false;
  std::int16_t maxLeadingSpaces = 0;
  TrailingMode trailingMode = TrailingMode::kNone;
  bool replaceTabs = false;
  std::int16_t spacesPerTab = 0;  // 0 removes tabs
  bool trimLeadingAfterTabs = false;
  bool trimTrailingAfterTabs = false;
  std::int16_t cutStart = 0;
  std::int16_t cutEnd = 0;
  std::int16_t addStart = 0;
  std::int16_t addEnd = 0;
  std::int16_t markLineInterval = 0;  // 0: no mark lines
  std::int16_t markLineCode = 0;
  char markLineCondition = 'A';  // A always, E empty, N not empty, Z starts with a digit

  // Function 6: end-of-field marks and tables.
  std::int16_t fieldMark = 0;
  bool excludeQuoted = false;
  std::int16_t marksPerLine = 0;
};

// `count` times `character`, in pieces of bounded size.
void WriteRun(files::TextWriter& copy, char character, std::uint64_t count);

// How the codes of a text are written: as they stand, or each as a number of
// blanks (none: the code is removed).
class BlankMap {
 public:
  BlankMap() { blanks_.fill(kAsItStands); }

  void WriteAsBlanks(unsigned char code, int count) { blanks_[code] = static_cast<std::int16_t>(count); }
  bool Changes(unsigned char code) const { return blanks_[code] != kAsItStands; }
  std::size_t BlanksFor(unsigned char code) const { return static_cast<std::size_t>(blanks_[code]); }

 private:
  static constexpr std::int16_t kAsItStands = -1;
  std::array<std::int16_t, 256> blanks_{};
};

// What an edit makes of the line being read: the characters it writes go
// straight into the copy, and it may hold a stretch of the line back.
class EditedLine {
 public:
  EditedLine(files::TextWriter& copy, files::HeldStretch& held) : copy_(copy), held_(held) {}

  void Start() { empty_ = true; }
  void Write(std::string_view text) {
    if (text.empty()) return;
    Note(text.front());
    copy_.Write(text);
  }
  void WriteRun(char character, std::uint64_t count) {
    if (count == 0) return;
    Note(character);
    output::WriteRun(copy_, character, count);
  }
  // A text through a map.
  void WriteMapped(std::string_view text, const BlankMap& map);

  files::HeldStretch& held() { return held_; }

  // What was written of this line.
  bool Empty() const { return empty_; }
  bool StartsWithDigit() const { return !empty_ && first_ >= '0' && first_ <= '9'; }

 private:
  void Note(char c) {
    if (empty_) first_ = c;
    empty_ = false;
  }

  files::TextWriter& copy_;
  files::HeldStretch& held_;
  bool empty_ = true;
  char first_ = 0;
};

// What one function makes of every line: the line comes in pieces, in
// order, between StartLine and EndLine (none for an empty line). A piece
// holds until the next piece or EndLine.
class LineEdit {
 public:
  virtual ~LineEdit() = default;
  virtual void StartLine(EditedLine& line) = 0;
  virtual void Piece(std::string_view piece, EditedLine& line) = 0;
  // The line has ended. False stops the copy before this line, of which
  // nothing was written then.
  virtual bool EndLine(EditedLine& line) = 0;
};

// The last `count` characters of a line held back, the older ones handed on:
// what a cut at the end needs to look back.
class LastCharacters {
 public:
  explicit LastCharacters(std::size_t count) : count_(count) {}

  void Clear() { held_.clear(); }
  void Text(std::string_view text, EditedLine& line);
  void Run(char character, std::uint64_t count, EditedLine& line);

 private:
  // Hands on all but the last `count_` characters held.
  void HandOnExcess(EditedLine& line);

  std::size_t count_;
  std::string held_;
};

// Blanks that may end a line, held as a count until a character that is
// no blank shows that they do not.
class TrailingBlanks {
 public:
  void Clear() { count_ = 0; }
  void Blanks(std::uint64_t count) { count_ += count; }
  // Hands on the blanks held and the text up to its last character that is
  // no blank (none when it is all blanks), and holds the blanks after it.
  template <typename OnBlanks, typename OnText>
  void Text(std::string_view text, OnBlanks&& onBlanks, OnText&& onText) {
    const auto last = text.find_last_not_of(' ');
    if (last == std::string_view::npos) return Blanks(text.size());
    onBlanks(std::exchange(count_, 0));
    onText(text.substr(0, last + 1));
    count_ = text.size() - last - 1;
  }

 private:
  std::uint64_t count_ = 0;
};

// Function 1: blanks off both ends of a line, and off the ends again after
// 255, tabs and other control codes were replaced or removed; with
// `trimTabs` (tabs not replaced) tabs off both ends as well.
class SpaceTrimEdit final : public LineEdit {
 public:
  explicit SpaceTrimEdit(const LineManipulationOptions& options);
  void StartLine(EditedLine& line) override;
  void Piece(std::string_view piece, EditedLine& line) override;
  bool EndLine(EditedLine& line) override;

 private:
  BlankMap map_;
  std::array<bool, 256> trimmed_{};  // codes that vanish at the ends
  bool atStart_ = true;
};

// Function 2: positions `copyFrom` to `copyTo` of every line.
class AreaCopyEdit final : public LineEdit {
 public:
  explicit AreaCopyEdit(const LineManipulationOptions& options);
  void StartLine(EditedLine& line) override;
  void Piece(std::string_view piece, EditedLine& line) override;
  bool EndLine(EditedLine& line) override;

 private:
  std::uint64_t from_;
  std::uint64_t to_;
  std::uint64_t position_ = 0;  // characters of the line before the piece
};

// Function 3: up to a mark, from mark to mark, positions x to y, or the
// last characters, by `deleteMode`.
class PartDeleteEdit final : public LineEdit {
 public:
  explicit PartDeleteEdit(const LineManipulationOptions& options);
  void StartLine(EditedLine& line) override;
  void Piece(std::string_view piece, EditedLine& line) override;
  bool EndLine(EditedLine& line) override;

 private:
  LineManipulationOptions options_;
  char mark_;
  int marksSeen_ = 0;
  std::uint64_t position_ = 0;
  LastCharacters last_;
};

// Function 4: `insertText` at `insertPosition`.
class TextInsertEdit final : public LineEdit {
 public:
  explicit TextInsertEdit(const LineManipulationOptions& options) : options_(options) {}
  void StartLine(EditedLine& line) override;
  void Piece(std::string_view piece, EditedLine& line) override;
  bool EndLine(EditedLine& line) override;

 private:
  LineManipulationOptions options_;
  std::uint64_t length_ = 0;  // characters of the line so far
  bool inserted_ = false;
};

// Function 5: leading and trailing blanks, tabs widened or removed, cuts at
// both ends, blanks added at both ends, in that order. Each step passes on
// to the next what it keeps, as texts and runs of blanks; those at the end
// of a line hold back what may turn out to be its end.
class ComplexEdit final : public LineEdit {
 public:
  explicit ComplexEdit(const LineManipulationOptions& options);
  void StartLine(EditedLine& line) override;
  void Piece(std::string_view piece, EditedLine& line) override;
  bool EndLine(EditedLine& line) override;

 private:
  // The steps, by the order in which they act.
  void Trailing(std::string_view text, EditedLine& line);
  void MostLeading(std::string_view text, EditedLine& line);
  void MostLeadingBlanks(std::uint64_t count, EditedLine& line);
  void Widen(std::string_view text, EditedLine& line);
  void Widened(std::string_view text, EditedLine& line);
  void WidenedBlanks(std::uint64_t count, EditedLine& line);
  void CutStart(std::string_view text, EditedLine& line);
  void CutStartBlanks(std::uint64_t count, EditedLine& line);

  LineManipulationOptions options_;
  // Per line: where each step stands.
  bool leading_ = true;                // all leading blanks are still to go
  TrailingBlanks trailingBlanks_;      // blanks that may trail the line
  std::uint64_t mostLeadingLeft_ = 0;  // blanks the most leading blanks may still take
  bool leadingAfterTabs_ = true;       // the blanks at the start after widening are still to go
  TrailingBlanks trailingAfterTabs_;   // blanks and widened tabs that may trail the line
  std::uint64_t cutStartLeft_ = 0;
  LastCharacters cutEnd_;
};

// The copy: every line of `original` through `edit`, written with CR LF
// unless it became empty and `copyEmptyLines` is off; after every
// `markLineInterval` written lines a mark line (the single character of
// `markLineCode`) when `markLineCondition` holds for the last line handled.
// The ORIGINAL, read from its start, is split `chunkSize` bytes at a time;
// a stretch held longer than that is read again.
struct EditedCopy {
  std::int32_t lines = 0;  // lines read
  bool stopped = false;    // the edit stopped the copy at line `lines`, which was not written
};
EditedCopy EditLines(files::ByteReader& original, files::TextWriter& copy, LineEdit& edit,
                     const LineManipulationOptions& options, const files::LineProgress& progress,
                     std::size_t chunkSize = files::kDefaultBufferSize);

// What function 5 adds at the end of the copy once it is written, each on
// request: one more line (an empty one too), then 1 to 9 end-of-file signs
// (code 26) with no line end after them.
struct CopyAdditions {
  std::optional<std::string> lastLine{};
  int endSigns = 0;
};
void AddToCopy(files::TextWriter& copy, const CopyAdditions& additions);

}  // namespace lineforge::output
