// The questions of functions 1 to 5 of the line modifications, and the two
// additions function 5 offers once the copy is written.

#include <algorithm>
#include <string>
#include <utility>

#include "files/number_forms.hpp"
#include "files/text.hpp"
#include "files/text_files.hpp"
#include "output/line_function_dialogues.hpp"
#include "screen/prompts.hpp"

namespace lineforge::output {

namespace {

using files::NumberForm;
using screen::AskAt;
using screen::kAnswerYes;
using screen::kDefaultNo;
using screen::kDefaultYes;
using screen::KeyAt;
using screen::LineAt;
using screen::NumberAt;
using screen::TextScreen;

// Anything AskAt returns other than kAnswerYes counts as a no. `mode` says which answer is the
// default, so a question whose answer deletes or adds more passes kDefaultNo where plain keeping
// is the normal case.
bool Yes(TextScreen& screen, int column, std::string_view question, int mode) {
  return AskAt(screen, column, question, mode) == kAnswerYes;
}

// Lowers a value that is too large and leaves the rest alone: 1200 against 999 gives 999, and 0
// stays 0. The 0 has to survive, because callers read it as "cancel" or "none".
std::int16_t AtMost(std::int16_t value, std::int16_t most) { return std::min(value, most); }

// A position from 1 to 999, or 0 for none (the function is cancelled).
std::int16_t AskPosition(TextScreen& screen, int column, std::string_view question) {
  // Too large an answer is not asked again but becomes 999, which for an inserted text means the
  // end of the line. What 0 means is left to the caller: functions 2 and 3 cancel on it, function
  // 4 does not.
  return AtMost(NumberAt(screen, column, question), 999);
}

// A number question whose prompt stands at `column` of a row that already
// holds its question.
std::int16_t NumberOnRow(TextScreen& screen, int textColumn, std::string_view text, int promptColumn,
                         std::string_view prompt) {
  // The question is written without a line end, so that the prompt can follow at `promptColumn` on
  // the same row and the prompts of several questions stand below each other.
  screen.MoveCursor(std::nullopt, textColumn);
  screen.WriteText(text);
  return NumberAt(screen, promptColumn, prompt);
}

// ---- 1: blanks and tabs at both ends -------------------------------------

class SpaceTrim final : public FunctionWithEdit<SpaceTrimEdit> {
 public:
  // There is no way to refuse here: `cancelled` is never set and the result is always true. The
  // answers take effect when Edit builds the SpaceTrimEdit from `options`, so they must all be
  // stored by then.
  bool Ask(menus::Session& session, LineManipulationOptions& options) override {
    auto& screen = session.screen;
    LineAt(screen, 11, "ALL SPACES at BEGINNING and END of LINES to be DELETED !");
    screen.WriteLine();
    options.replaceTabsBySpace = Yes(screen, 6, "First, REPLACE <TAB> with <SPACE>", kDefaultYes);
    // Asked only when tabs stay tabs. Tabs that are replaced become blanks and go with the blanks
    // at the ends, so `trimTabs` then simply keeps its default of true.
    if (!options.replaceTabsBySpace) {
      options.trimTabs = Yes(screen, 6, "REMOVE also ALL <TAB> SIGNS at the BEGINNING and END of line", kDefaultYes);
    }
    options.replace255 = Yes(screen, 6, "REPLACE ASCII-CODE SIGN <255> with <SPACE>", kDefaultNo);
    options.removeControlCodes = Yes(screen, 6, "REMOVE also all PRINTER CODE SIGNS within line", kDefaultYes);
    return true;
  }
};

// ---- 2: an area of every line ---------------------------------------------

class AreaCopy final : public FunctionWithEdit<AreaCopyEdit> {
 public:
  bool Ask(menus::Session& session, LineManipulationOptions& options) override {
    auto& screen = session.screen;
    screen.MoveCursor(9, 4);
    screen.WriteLine("COPY certain area of each line to new file .... [ENTER <0> to CANCEL]");
    screen.MoveCursor(11, 7);
    options.copyFrom = AskPosition(screen, 7, "- LINE POSITION to start copy process ......... (ENTER  1 - 999) : ");
    // Cancelling here skips the second question and leaves `copyTo` at its default, so the
    // positions mean nothing once `cancelled` is set.
    if (options.copyFrom == 0) return Cancel(options);
    screen.WriteLine();
    options.copyTo = AskPosition(screen, 7, "- LAST LINE POSITION to be include in copy .... (ENTER  1 - 999) : ");
    if (options.copyTo == 0) return Cancel(options);
    // The two positions may be given in either order: 20 and then 5 become 5 to 20. AreaCopyEdit
    // gets them in ascending order, and the count shown below cannot fall under 1.
    if (options.copyTo < options.copyFrom) std::swap(options.copyFrom, options.copyTo);
    screen.WriteLine();
    // Both ends belong to the area, hence the + 1: from 5 to 20 is 20 - 5 + 1 = 16 characters.
    LineAt(screen, 6,
           "Starting position" + NumberForm(options.copyFrom) + "in each line" +
               NumberForm(options.copyTo - options.copyFrom + 1) + "characters are included !");
    return true;
  }

 private:
  // Returns true although the user refused: true with `cancelled` set is a refusal the frame
  // handles, while false would leave the module at once without a message.
  static bool Cancel(LineManipulationOptions& options) {
    options.cancelled = true;
    return true;
  }
};

// ---- 3: a part of every line deleted ---------------------------------------

class PartDelete final : public FunctionWithEdit<PartDeleteEdit> {
 public:
  // Works in two screens: first the choice of a mode, then, on the cleared rows, the questions of
  // that mode. Only the modes with a mark can return false; every other refusal goes through
  // `options.cancelled`.
  bool Ask(menus::Session& session, LineManipulationOptions& options) override {
    auto& screen = session.screen;
    const auto& p = session.palette;
    screen.MoveCursor(9, 1);
    LineAt(screen, 1, "      DELETE starting at BEGINNING of line up to a MARKER ........... 1");
    LineAt(screen, 1, "        (if NO marker is present, NOTHING will be deleted!)");
    LineAt(screen, 13, "[Use this function to delete LINE NUMBERS!]");
    screen.WriteLine();
    LineAt(screen, 1, "      DELETE in each line FROM FIRST to SECOND MARKER ............... 2");
    LineAt(screen, 1, "        (if NO marker is present, NOTHING will be deleted!)");
    LineAt(screen, 1, "        (if 2. MARKER is MISSING, the REST of the line is DELETED)");
    screen.WriteLine();
    LineAt(screen, 1, "      DELETE starting line POSITION (x) up to line POSITION (y) ..... 3");
    screen.WriteLine();
    LineAt(screen, 1, "      DELETE characters at END of line .............................. 4");
    screen.WriteLine();
    screen.WriteLine();
    const char key = KeyAt(screen, 25, "ENTER choice   [<0> to QUIT] ........ (1-4) : ");
    // A key that is no digit becomes 0 and so ends the function like <0> does. The digits 5 to 9
    // keep their value, are shown on the screen, and are refused just below.
    const int mode = key >= '0' && key <= '9' ? key - '0' : 0;
    screen.WriteLine(files::NumberText(mode));
    if (mode < 1 || mode > 4) {
      options.cancelled = true;
      return true;
    }
    // Stored before the mode's own questions, because AskMark reads it to choose its texts. It
    // therefore stays set when one of those questions is cancelled.
    options.deleteMode = static_cast<std::int16_t>(mode);

    // Wipes the menu of modes; otherwise the shorter texts that follow would stand among its
    // remains.
    for (int row = 8; row <= 24; ++row) screen::BlankRow(screen, row);
    screen.MoveCursor(9, 17);
    screen.WriteLine("DELETE a specified part of each line");
    screen.WriteLine();
    switch (mode) {
      case 1:
      case 2:
        return AskMark(screen, p, options);
      case 3:
        AskPositions(screen, p, options);
        return true;
      // Only mode 4 can arrive here, since everything outside 1 to 4 was refused above.
      default:
        AskEnd(screen, options);
        return true;
    }
  }

 private:
  // False for a mark outside 1 to 255: the module ends at once.
  static bool AskMark(TextScreen& screen, const menus::Palette& p, LineManipulationOptions& options) {
    if (options.deleteMode == 1) LineAt(screen, 1, "    To REMOVE line numbers, enter ASCII CODE of relevant MARKER !");
    LineAt(screen, 1, "    If no marker is found, the line remains UNCHANGED !");
    screen.WriteLine();
    screen.WriteLine();
    const std::int16_t mark = NumberAt(screen, 1, "    ENTER ASCII CODE of >MARK<   [<0> to QUIT]   (1-255) : ");
    // Typing 0 to quit takes this way too, and `deleteMark` is then left at 0. The upper limit
    // matters because PartDeleteEdit keeps the mark in a single char, and a code above 255 would
    // not fit.
    if (mark < 1 || mark > 255) return false;
    options.deleteMark = mark;
    screen.WriteLine();
    // The warning colour is not set back here, so it stays in force for what is written next.
    screen.SetColors(p.bright + p.red);
    const std::string_view range = options.deleteMode == 1 ? "START of LINE to >MARK<" : ">MARK< to >MARK<";
    // The range is turned into a std::string first, as a string_view cannot be joined to a string
    // with + in the usual standards.
    screen.WriteLine("      DELETE from " + std::string(range) + " [ASCII-CODE >" + NumberForm(mark) + "<]");
    return true;
  }

  // Reports a refusal only through `options.cancelled`, which is why the caller returns true
  // whatever happens here. A cancel at the second question leaves `deleteFrom` already filled in.
  static void AskPositions(TextScreen& screen, const menus::Palette& p, LineManipulationOptions& options) {
    options.deleteFrom = AskPosition(screen, 8, "Enter START POSITION to CUT in each line .............. (1-999) : ");
    if (options.deleteFrom == 0) {
      options.cancelled = true;
      return;
    }
    screen.WriteLine();
    options.deleteTo = AskPosition(screen, 8, "Enter ENDING POSITION to CUT out in each line ......... (1-999) : ");
    if (options.deleteTo == 0) {
      options.cancelled = true;
      return;
    }
    // Reversed answers are put in order, so 30 and then 10 delete positions 10 to 30, which the
    // message counts as 30 - 10 + 1 = 21 characters.
    if (options.deleteTo < options.deleteFrom) std::swap(options.deleteFrom, options.deleteTo);
    screen.WriteLine();
    screen.SetColors(p.bright + p.red);
    LineAt(screen, 8,
           "Starting POSITION" + NumberForm(options.deleteFrom) + ":  " +
               NumberForm(options.deleteTo - options.deleteFrom + 1) + "characters are DELETED !");
  }

  static void AskEnd(TextScreen& screen, LineManipulationOptions& options) {
    options.deleteAtEnd = AtMost(NumberAt(screen, 8, "HOW MANY CHARACTERS to CUT at END of line   (0-999) :  "), 999);
    // Cutting nothing would only make a plain copy, so 0 is taken as a refusal.
    if (options.deleteAtEnd == 0) {
      options.cancelled = true;
      return;
    }
    const std::string count = NumberForm(options.deleteAtEnd);
    LineAt(screen, 12, count + "characters will be removed.");
    LineAt(screen, 12, "If line is shorter than" + count + "signs, line will be EMPTY!");
  }
};

// ---- 4: a text inserted at a position ---------------------------------------

class TextInsert final : public FunctionWithEdit<TextInsertEdit> {
 public:
  bool Ask(menus::Session& session, LineManipulationOptions& options) override {
    auto& screen = session.screen;
    const auto& p = session.palette;
    LineAt(screen, 13, "INSERT TEXT or MARKER at a certain POSITION in each LINE");
    screen.WriteLine();
    LineAt(screen, 5, "Character STRING or MARKER to be INSERTED   (80 characters maximum) !");
    LineAt(screen, 21, "[ENTER empty STRING to CANCEL process]");
    screen.MoveCursor(std::nullopt, 10);
    screen.WriteText("ENTER STRING  >");
    // Dark on light makes the blanks of the entered text visible, which count as part of it. The
    // normal colours return before the closing "<".
    screen.SetColors(p.black, p.white);
    std::string text = screen.InputLine("", true);
    screen.SetColors(p.brightWhite, p.black);
    screen.WriteLine("<");
    screen.WriteLine();
    // Only a text of no characters cancels. One made of blanks alone is a valid insertion.
    if (text.empty()) {
      options.cancelled = true;
      return true;
    }
    // The test comes first because resize would otherwise lengthen a short text with zero
    // characters. The limit also lets ShowText put the longest text on one row.
    if (text.size() > 80) text.resize(80);
    options.insertText = text;
    ShowText(screen, p, text);

    LineAt(screen, 16, "Where to INSERT Marker/Text  ?");
    LineAt(screen, 16, "[Position 1 for START/Position 999 for END of line]");
    // Unlike the other position questions, 0 does not cancel here but is raised to 1, the start of
    // the line. The type is named because the literal 1 is an int and std::max needs both
    // arguments alike.
    options.insertPosition = std::max<std::int16_t>(AskPosition(screen, 16, "ENTER POSITION  (1 - 999) : "), 1);
    // At the start or the end no line can be too short, so only empty lines need a decision. For
    // positions 2 to 998 `insertIntoEmptyLines` keeps its default of false.
    if (options.insertPosition == 1 || options.insertPosition == 999) {
      options.insertIntoEmptyLines = Yes(screen, 5, "Also insert MARK/TEXT, if line is EMPTY", kDefaultNo);
      return true;
    }
    const std::string position = NumberForm(options.insertPosition);
    options.fillWithSpaces = Yes(screen, 1, "    If line is shorter than" + position + "use <SPACE> to fill", kDefaultNo);
    // When filling was chosen this is not asked and `skipShortLines` keeps its default, so both
    // flags are then true together.
    if (!options.fillWithSpaces) {
      options.skipShortLines = Yes(screen, 1, "    Do NOT insert string, if line is shorter than" + position, kDefaultYes);
    }
    return true;
  }

 private:
  // Centred between "<" and ">" when both fit on the row, else alone.
  static void ShowText(TextScreen& screen, const menus::Palette& p, std::string_view text) {
    LineAt(screen, 1, "     The STRING or MARKER is :");
    const int length = static_cast<int>(text.size());
    // "<" stands at `column` and ">" at column + length + 1, which must not pass 80. With 76
    // characters the column is 41 - 38 = 3 and ">" lands exactly on 80; with 77 it would land on
    // 81, so texts of 77 to 80 characters are shown alone from column 1.
    const int column = 41 - length / 2;
    if (column + length + 1 <= 80) {
      screen.MoveCursor(std::nullopt, column);
      screen.WriteText("<");
      screen.SetColors(p.black, p.white);
      screen.WriteText(text);
      screen.SetColors(p.brightWhite, p.black);
      screen.WriteLine(">");
    } else {
      screen.MoveCursor(std::nullopt, 1);
      screen.SetColors(p.black, p.white);
      screen.WriteText(text);
      screen.SetColors(p.brightWhite, p.black);
      screen.WriteLine();
    }
    screen.WriteLine();
  }
};

// ---- 5: complex line manipulations ----------------------------------------------

class Complex final : public FunctionWithEdit<ComplexEdit> {
 public:
  bool Ask(menus::Session& session, LineManipulationOptions& options) override {
    auto& screen = session.screen;
    LineAt(screen, 13, "This module REMOVES or ADDS a certain number of SPACES");
    LineAt(screen, 11, "at the BEGINNING or END of each line in an ASCII text file.");
    LineAt(screen, 20, "<TABS> can be transformed into <SPACES>.");
    LineAt(screen, 14, "The BEGINNING and/or END of each line can be CUT off.");
    LineAt(screen, 13, "At certain INTERVALS, lines with a MARKER can be ADDED.");
    screen.WriteLine();
    // The order of these calls counts: AskTabs decides by the answers given here which of its own
    // questions make sense.
    AskLeadingAndTrailing(screen, options);
    AskTabs(screen, options);
    AskCutsAndAdditions(screen, options);
    options.copyEmptyLines = Yes(screen, 5, "Also copy EMPTY LINES to new file copy", kDefaultYes);
    AskMarkLines(screen, options);
    return true;
  }

  // A last line of text, and end-of-file signs, after the copy. Each is
  // appended to the closed copy as soon as it is answered.
  void AfterHandled(menus::Session& session) override {
    auto& screen = session.screen;
    const auto& p = session.palette;
    // Each call opens the copy anew for appending and closes it again, so the first addition is
    // complete in the file before the second is offered. The line must come first, since nothing
    // ends the line after the end-of-file signs.
    const auto append = [&session](const CopyAdditions& additions) {
      files::TextWriter copy(session.state.newCopy, files::TextWriter::Mode::kAppend);
      AddToCopy(copy, additions);
      copy.Close();
    };
    screen.WriteLine();
    if (Yes(screen, 9, "ADD a line of TEXT to end of file", kDefaultNo)) {
      LineAt(screen, 9, "ENTER Text to be ADDED to File :");
      screen.MoveCursor(std::nullopt, 9);
      screen.WriteText(">");
      // The colours in force are not known here, so they are remembered and put back after the
      // input.
      const int foreground = screen.Foreground();
      const int background = screen.Background();
      screen.SetColors(std::nullopt, p.black);
      const std::string text = screen.InputLine("", true);
      screen.SetColors(foreground, background);
      screen.WriteLine("<");
      // An empty answer still adds an empty line, because `lastLine` then holds a value, if an
      // empty one. `endSigns` stays 0.
      append({.lastLine = text});
    }
    screen.WriteLine();
    if (Yes(screen, 9, "ADD END-of-FILE SIGN [CODE 26] to end of file", kDefaultNo)) {
      screen.MoveCursor(std::nullopt, 30);
      screen.WriteText("How many (0 - 9) : ");
      const char key = static_cast<char>(screen.ReadOneKey());
      // '0' and every other key add nothing and are not shown. For '3' the difference key - '0'
      // gives 3 signs, and `lastLine` stays without a value, so no further line is written.
      if (key >= '1' && key <= '9') {
        screen.WriteText(std::string(1, key));
        append({.endSigns = key - '0'});
      }
      screen.WriteLine();
    }
  }

 private:
  static void AskLeadingAndTrailing(TextScreen& screen, LineManipulationOptions& options) {
    options.removeAllLeadingSpaces = Yes(screen, 5, "REMOVE ALL SPACES at the BEGINNING of each line", kDefaultNo);
    // `maxLeadingSpaces` is filled only when not all leading blanks go; otherwise it stays 0
    // beside `removeAllLeadingSpaces`.
    if (!options.removeAllLeadingSpaces) {
      LineAt(screen, 5, "Maximal number of spaces to be removed at BEGINNING of line .....  ? ");
      options.maxLeadingSpaces = AtMost(NumberAt(screen, 23, "[ENTER <0> for NO REMOVING of spaces]    (1-80)  : "), 80);
      LineAt(screen, 9,
             "A maximum of" + NumberForm(options.maxLeadingSpaces) + "SPACES will be removed at START of line.");
    }
    // A no leaves `trailingMode` at kNone. Tabs at the end can be removed only together with the
    // blanks there.
    if (Yes(screen, 5, "REMOVE ALL SPACES at END of each line", kDefaultNo)) {
      options.trailingMode = Yes(screen, 5, "REMOVE also all <TAB> signs at END of line", kDefaultNo)
                                 ? TrailingMode::kBlanksAndTabs
                                 : TrailingMode::kBlanks;
    }
  }

  static void AskTabs(TextScreen& screen, LineManipulationOptions& options) {
    options.replaceTabs = Yes(screen, 5, "REPLACE <TAB> [CODE 9] with <SPACES> [CODE 32]", kDefaultNo);
    if (!options.replaceTabs) {
      LineAt(screen, 9, "<TAB> will NOT be replaced by SPACES !");
      return;
    }
    options.spacesPerTab =
        AtMost(NumberAt(screen, 9, "How many spaces to replace one tab [<0> to eliminate]  (1-80)  : "), 80);
    // `replaceTabs` stays true with a width of 0, and this pair means that tabs are dropped. No
    // blanks come out of them, so the questions about transformed blanks are left out.
    if (options.spacesPerTab == 0) {
      LineAt(screen, 9, "<TAB> will be deleted.");
      return;
    }
    LineAt(screen, 9, "<TAB> will be replace with" + NumberForm(options.spacesPerTab) + "<SPACES> [Norm = 8].");
    // Blanks made from tabs come into being after the leading blanks were taken off, so a line of
    // a tab and text would start with blanks again. The question arises only for a user who wanted
    // all leading blanks gone.
    if (options.removeAllLeadingSpaces) {
      options.trimLeadingAfterTabs = Yes(screen, 5, "REMOVE transformed spaces at BEGINNING of each line", kDefaultNo);
    }
    // With kBlanksAndTabs the tabs at the end are gone before any is widened, and with kNone the
    // end is to stay as it is, so only kBlanks leaves something to ask.
    if (options.trailingMode == TrailingMode::kBlanks) {
      options.trimTrailingAfterTabs = Yes(screen, 5, "REMOVE transformed spaces at END of each line", kDefaultNo);
    }
  }

  static void AskCutsAndAdditions(TextScreen& screen, LineManipulationOptions& options) {
    constexpr std::string_view kRange = "(0-80)  : ";
    options.cutStart = AtMost(NumberOnRow(screen, 5, "CUT away characters at START of line [0 = NONE]", 64, kRange), 80);
    options.cutEnd = AtMost(NumberOnRow(screen, 5, "CUT off characters at END of line    [0 = NONE]", 64, kRange), 80);

    // Cuts and additions may be combined, and the cut acts first: with 3 characters cut and 5
    // blanks added at the start, a line loses its own first 3 characters and then gets the 5
    // blanks.
    LineAt(screen, 5, "How many SPACES to ADD at BEGINNING of each line ?");
    options.addStart = AtMost(NumberOnRow(screen, 8, "[ENTER >0< for NO additional spaces]", 64, kRange), 80);
    LineAt(screen, 10, NumberForm(options.addStart) + "spaces will be added at START of each line.");
    LineAt(screen, 5, "How many SPACES to ADD at END of each line ?");
    options.addEnd = AtMost(NumberOnRow(screen, 8, "[ENTER >0< for NONE to add]", 64, kRange), 80);
    LineAt(screen, 10, NumberForm(options.addEnd) + "spaces will be added to END of each line.");
  }

  static void AskMarkLines(TextScreen& screen, LineManipulationOptions& options) {
    LineAt(screen, 5, "PRINT ADDITIONAL lines with a MARKER");
    // Leaves `markLineInterval` at 0, which means no mark lines.
    if (!Yes(screen, 7, "after a certain number of lines again and again", kDefaultNo)) return;
    // Kept in a local variable until the code is known to be usable, so that `options` never holds
    // an interval without a valid mark code.
    std::int16_t interval = AtMost(NumberAt(screen, 7, "Every how many lines to ADD a LINE with a MARK (1-99) : "), 99);
    if (interval > 0) {
      const std::int16_t code = NumberAt(
          screen, 7, "ENTER ASCII-CODE [1-255] of >MARK< to ADD after every" + NumberForm(interval) + "lines : ");
      if (code >= 1 && code <= 255) {
        options.markLineCode = code;
      } else {
        // A code out of range calls the mark lines off instead of being asked again: an interval
        // of 10 with code 300 ends in the same message as an interval of 0.
        interval = 0;
      }
    }
    options.markLineInterval = interval;
    if (interval == 0) {
      LineAt(screen, 7, "NO ADDITIONAL LINES with >MARK< will be printed!");
      return;
    }
    LineAt(screen, 7,
           "After every" + NumberForm(interval) + "lines, a line with CODE" + NumberForm(options.markLineCode) +
               "will be printed");
    LineAt(screen, 7, "ALWAYS (A) / Only,if previous line is EMPTY (E) / NOT empty (N)");
    char condition = KeyAt(screen, 18, "Only,if previous line does start with a number (Z) : ");
    // Every key but E, N and Z counts as A, so the field holds one of four letters. The letter
    // chosen is shown, not the key that was pressed.
    if (condition != 'E' && condition != 'N' && condition != 'Z') condition = 'A';
    screen.WriteLine(std::string(1, condition));
    options.markLineCondition = condition;
  }
};

}  // namespace

// The classes are local to this file, so these functions are the only way to them. Each call makes
// a fresh object, which owns the edit that Edit returns by reference: it must outlive the copy,
// and a further call of Edit replaces the edit.
std::unique_ptr<LineFunction> SpaceTrimFunction() { return std::make_unique<SpaceTrim>(); }
std::unique_ptr<LineFunction> AreaCopyFunction() { return std::make_unique<AreaCopy>(); }
std::unique_ptr<LineFunction> PartDeleteFunction() { return std::make_unique<PartDelete>(); }
std::unique_ptr<LineFunction> TextInsertFunction() { return std::make_unique<TextInsert>(); }
// The only one of these five that offers something after the copy; the others inherit the empty
// AfterHandled.
std::unique_ptr<LineFunction> ComplexFunction() { return std::make_unique<Complex>(); }

}  // namespace lineforge::output
