#pragma once
// Line modifications: what each of the six functions makes of one line, and
// the copy loop they all run in (the rule for writing lines, the mark lines).
//
// A line is never copied to be edited. An edit looks at the line as read,
// notes which pieces of it stay and how many blanks or marks go around them,
// and the loop writes those parts straight into the copy. Blanks that are
// added, kept or made from tabs are counts, not texts: a 200 MB line of tabs
// turned into 80 blanks each costs no memory beyond the reader's line.

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/line_loop.hpp"
#include "files/slack_text.hpp"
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

// What a line became: a few parts in a row, each a text (a piece of the line
// read, or of the options) or a run of one character.
//
// An edit never adds an empty part, and a text written through a BlankMap
// never ends in codes that the map removes, so the line is empty exactly when
// it has no parts.
class LineParts {
 public:
  static constexpr std::size_t kMaxParts = 6;

  void Clear() { count_ = 0; }
  void AddText(std::string_view text, const BlankMap* map = nullptr) {
    if (text.empty()) return;
    assert(count_ < kMaxParts);
    parts_[count_++] = {text, 0, 0, map};
  }
  void AddRun(char character, std::uint64_t count) {
    if (count == 0) return;
    assert(count_ < kMaxParts);
    parts_[count_++] = {{}, character, count, nullptr};
  }

  bool Empty() const { return count_ == 0; }
  // The first character is "0" to "9" (a code written as blanks is none).
  bool StartsWithDigit() const;
  // The parts, without a line end.
  void WriteTo(files::TextWriter& copy) const;

 private:
  struct Part {
    std::string_view text;
    char character;
    std::uint64_t count;  // a run: `count` times `character`; a text: 0
    const BlankMap* map;
  };
  std::array<Part, kMaxParts> parts_{};
  std::size_t count_ = 0;
};

// `count` times `character`, in pieces of bounded size.
void WriteRun(files::TextWriter& copy, char character, std::uint64_t count);

// What one function makes of every line.
class LineEdit {
 public:
  virtual ~LineEdit() = default;
  // Fills `result` (cleared first) with what `line` becomes. `line` holds
  // until the next line is read. False stops the copy before this line.
  virtual bool Edit(files::SlackText line, LineParts& result) = 0;
};

// Function 1: blanks off both ends of a line, and off the ends again after
// 255, tabs and other control codes were replaced or removed; with
// `trimTabs` (tabs not replaced) tabs off both ends as well.
class SpaceTrimEdit final : public LineEdit {
 public:
  explicit SpaceTrimEdit(const LineManipulationOptions& options);
  bool Edit(files::SlackText line, LineParts& result) override;

 private:
  BlankMap map_;
  std::array<bool, 256> trimmed_{};  // codes that vanish at the ends
};

// Function 2: positions `copyFrom` to `copyTo` of every line.
class AreaCopyEdit final : public LineEdit {
 public:
  explicit AreaCopyEdit(const LineManipulationOptions& options) : from_(options.copyFrom), to_(options.copyTo) {}
  bool Edit(files::SlackText line, LineParts& result) override;

 private:
  std::size_t from_;
  std::size_t to_;
};

// Function 3: up to a mark, from mark to mark, positions x to y, or the
// last characters, by `deleteMode`.
class PartDeleteEdit final : public LineEdit {
 public:
  explicit PartDeleteEdit(const LineManipulationOptions& options) : options_(options) {}
  bool Edit(files::SlackText line, LineParts& result) override;

 private:
  LineManipulationOptions options_;
};

// Function 4: `insertText` at `insertPosition`.
class TextInsertEdit final : public LineEdit {
 public:
  explicit TextInsertEdit(const LineManipulationOptions& options) : options_(options) {}
  bool Edit(files::SlackText line, LineParts& result) override;

 private:
  LineManipulationOptions options_;
};

// Function 5: leading and trailing blanks, tabs widened or removed, cuts at
// both ends, blanks added at both ends, in that order.
class ComplexEdit final : public LineEdit {
 public:
  explicit ComplexEdit(const LineManipulationOptions& options);
  bool Edit(files::SlackText line, LineParts& result) override;

 private:
  LineManipulationOptions options_;
  BlankMap map_;
  std::size_t tabWidth_;  // the width of a tab for the cuts (1 when tabs stay)
};

// The copy: every line of `original` through `edit`, written with CR LF
// unless it became empty and `copyEmptyLines` is off; after every
// `markLineInterval` written lines a mark line (the single character of
// `markLineCode`) when `markLineCondition` holds for the last line handled.
struct EditedCopy {
  std::int32_t lines = 0;  // lines read
  bool stopped = false;    // the edit stopped the copy at line `lines`, which was not written
};
EditedCopy EditLines(files::TextReader& original, files::TextWriter& copy, LineEdit& edit,
                     const LineManipulationOptions& options, const files::LineProgress& progress);

}  // namespace lineforge::output
