// The bracket checker's screens: the introduction, the user's pair, the file
// and the report. The check itself is in bracket_checker.cpp.

#include <optional>
#include <string>

#include "cleaning/bracket_checker.hpp"
#include "files/number_forms.hpp"
#include "files/text.hpp"
#include "menus/file_dialogs.hpp"
#include "menus/session.hpp"
#include "screen/prompts.hpp"

namespace lineforge::cleaning {

namespace {

using screen::BlankRow;
using screen::LineAt;
using screen::TextScreen;

// The lowest row on which the check's report may start; Check scrolls the screen when the question
// before it stood lower.
constexpr int kLowestCheckRow = 18;
constexpr int kScrolledRows = 6;
// Looking for Esc while a long file is read.
constexpr std::int64_t kLinesPerCheckpoint = 4096;

void DrawIntroduction(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.white, p.blue);
  screen.ClearViewport();
  screen.SetColors(p.white, p.black);
  // One pair for each of the seven rows: its opening bracket fills the left 40 columns, its
  // closing one the right 40. The frames and the title are written over this pattern, so it has to
  // be drawn first.
  const char kinds[][2] = {{'(', ')'}, {'[', ']'}, {'{', '}'}, {'(', ')'}, {'{', '}'}, {'[', ']'}, {'(', ')'}};
  for (int row = 1; row <= 7; ++row) {
    const auto& kind = kinds[row - 1];
    screen.WriteAt(row, 1, std::string(40, kind[0]) + std::string(40, kind[1]));
  }
  screen.SetColors(p.brightWhite, p.blue);
  screen::DrawFrame(screen, 1, 7, 80);
  screen.WriteAt(4, 32, "  CHECK BRACKETS  ");
  screen::DrawFrame(screen, 3, 5, 20);
  screen.SetColors(p.white, p.blue);
  screen.WriteAt(9, 19, "This module checks any ASCII-TEXT-FILE");
  screen.WriteAt(10, 24, "for missing matching brackets");
  screen.WriteAt(11, 17, "and wrong sequence of bracket types ([{}])");
  screen.WriteAt(13, 8, "It does not alter any files and therefore is not harmful !");
  // The cursor is left here for the question that BracketChecker asks next.
  screen.MoveCursor(15, 4);
}

// One key, shown as its glyph after the prompt; the row ends.
unsigned char ReadMark(TextScreen& screen, std::string_view prompt) {
  screen.MoveCursor(std::nullopt, 13);
  screen.WriteText(prompt);
  // Whatever code the key gives is returned, even a blank or a control code. AskUserMarks tests
  // the range once both marks have been read.
  const std::uint8_t mark = screen.ReadOneKey();
  screen.WriteGlyphs(std::string(1, static_cast<char>(mark)));
  screen.WriteLine();
  return mark;
}

// The user's pair, asked until confirmed; nothing when the user quits.
std::optional<UserMarks> AskUserMarks(TextScreen& screen) {
  // Taken once, before the loop, so that each new round clears and reuses the same rows: two
  // prompts, an empty row and the question, which makes first to first + 3.
  const int first = screen.CursorRow();
  for (;;) {
    for (int row = first; row <= first + 3; ++row) BlankRow(screen, row);
    screen.MoveCursor(first, 13);
    UserMarks marks{true, 0, 0};
    marks.opening = ReadMark(screen, "Input the new additional OPENING MARK : ");
    marks.closing = ReadMark(screen, "Input the new additional CLOSING MARK : ");
    // Code 32 is the blank, so blanks and control codes are refused. This also keeps out 0, which
    // the checker's stack gives as its top when nothing is open.
    if (marks.opening > 32 && marks.closing > 32) {
      screen.WriteLine();
      const int answer = screen::AskAt(screen, 13, "Are these two marks CORRECT  [<Q> to QUIT]", screen::kYesNoQuit);
      if (answer == screen::kAnswerQuit) return std::nullopt;
      // After "no" the loop starts again with empty marks; an answer that is neither quit nor no
      // confirms the pair.
      if (answer != screen::kAnswerNo) return marks;
    } else if (screen::AskAt(screen, 4, "Input must be a printable character! *** REDO [<Q> to Quit]",
                             screen::kYesNoQuit) == screen::kAnswerQuit) {
      // Quitting is the one way out of this branch. Any other answer leads back to the two
      // prompts.
      return std::nullopt;
    }
  }
}

menus::Colours ListColours(const menus::Palette& p) {
  return menus::OrBrightWhiteOnBlack(p, p.red == 7, {p.bright + p.red, p.black});
}

// A list of brackets below its heading: the note when it is cut to its last
// 80, then the list itself in its own colours.
void ShowList(menus::Session& session, const BracketList& list, int noteColumn, std::string_view note) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  // With exactly 80 brackets the list is still complete, so the note appears from 81 on.
  if (list.count > static_cast<std::int64_t>(kShownBrackets)) {
    screen.WriteText(files::Blanks(80));
    LineAt(screen, noteColumn, note);
  }
  menus::UseColours(screen, ListColours(p));
  screen.WriteGlyphs(list.last);
  screen.WriteLine();
  // Back to the colours of the screen, because the callers go on writing below the list.
  screen.SetColors(p.white, p.blue);
}

constexpr std::string_view kCutNote = "(the list shows the last 80 brackets only !)";

// The bracket in its line: the line up to 80 characters with the bracket
// marked, a longer line by its last 80 characters.
void ShowLine(menus::Session& session, const BracketCheck& check) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.MoveCursor(std::nullopt, 1);
  screen.SetColors(p.white, p.black);
  // Up to this length lineStart is the whole line, so the position can serve as an index into it.
  // Position 5 gives at = 4: four characters before the bracket, the bracket, then the rest from
  // index 5.
  if (check.lineLength <= static_cast<std::int64_t>(kShownLine)) {
    const auto at = static_cast<std::size_t>(check.position - 1);
    const std::string_view line = check.lineStart;
    screen.WriteGlyphs(line.substr(0, at));
    screen.SetColors(p.bright + p.brown, p.black);
    screen.WriteGlyphs(line.substr(at, 1));
    screen.SetColors(p.blue, p.white);
    // For a bracket at the very end, at + 1 equals the length of the line. substr allows that and
    // gives an empty rest.
    screen.WriteGlyphs(line.substr(at + 1));
  } else {
    // Nothing is marked here, since the bracket may lie before these last 80 characters; the
    // position in the heading tells where it is.
    screen.WriteGlyphs(check.lineEnd);
  }
  screen.WriteLine();
}

// Serves both bad outcomes. For a wrong bracket the place is that bracket's, for brackets still
// open it is the innermost one's, so CheckBracketsOfFile must have filled it in by its second
// reading.
void ShowError(menus::Session& session, const BracketCheck& check) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  BlankRow(screen, screen.CursorRow());
  screen.MoveCursor(std::nullopt, 5, false);
  screen.WriteLine("An ERROR has been found in LINE" + files::NumberForm(check.line) + "at POSITION" +
                   files::NumberForm(check.position) + ":");
  ShowLine(session, check);
  screen.SetColors(p.white, p.blue);
  screen.WriteText(files::Blanks(80));
  // The wrong bracket itself is not counted, so a file whose first bracket is wrong gets the
  // message that none had been found.
  if (check.accepted.count > 0) {
    LineAt(screen, 13, "So far the following brackets were found to be all right :");
    ShowList(session, check.accepted, 20, kCutNote);
  } else {
    LineAt(screen, 20, "So far no brackets had been found !");
  }
  // The list of open brackets is filled for this outcome only; after a wrong bracket there is
  // nothing to show here.
  if (check.outcome == BracketCheck::Outcome::kStillOpen) {
    screen.WriteText(files::Blanks(80));
    LineAt(screen, 13, "These brackets are still OPEN at the end of the file :");
    ShowList(session, check.open, 20, kCutNote);
  }
}

void ShowSuccess(menus::Session& session, const BracketCheck& check, int row) {
  auto& screen = session.screen;
  const std::string& name = session.state.originalFile;
  BlankRow(screen, row);
  // 38 is the length of the text around the name: 6 characters before it and 32 after. A change of
  // wording has to change this number as well. The row is the one where Check announced the file,
  // so that message is replaced.
  screen.MoveCursor(row, files::CentredColumn(name.size(), 38), false);
  screen.WriteLine("File <" + name + "> has been handled successfully.");
  screen.WriteLine();
  screen.WriteText(files::Blanks(80));
  if (check.accepted.count > 0) {
    LineAt(screen, 15, "The following brackets were found to be ALL RIGHT :");
    ShowList(session, check.accepted, 21, "(the list shows the last 80 brackets only !");
  } else {
    LineAt(screen, 15, "No brackets were found in the file in question !");
  }
}

void Check(menus::Session& session, const UserMarks& marks, int row) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  const std::string& name = session.state.originalFile;
  BlankRow(screen, row);
  // From row 20, for example, the screen is moved up by kScrolledRows lines and the report starts
  // on row 18.
  if (row > kLowestCheckRow) {
    // Room for the report: the screen moves up.
    row = kLowestCheckRow;
    // The line ends must be written from the bottom of the viewport: higher up they would move the
    // cursor instead of the screen.
    screen.MoveCursor(screen.ViewportBottom(), 80);
    for (int i = 0; i < kScrolledRows; ++i) screen.WriteLine();
    BlankRow(screen, row);
  }
  // 32 is again the length of the fixed text, 10 characters before the name and 22 after it.
  screen.MoveCursor(row, files::CentredColumn(name.size(), 32));
  screen.WriteLine("The file <" + name + "> will be handled ... ");

  const BracketCheck check = CheckBracketsOfFile(name, marks, [&](std::int64_t line) {
    if (line % kLinesPerCheckpoint == 0) screen.Checkpoint();
  });
  screen.SetColors(p.white, p.blue);
  // ShowSuccess goes back to the row of the announcement, while ShowError carries on from the
  // cursor below it.
  if (check.outcome == BracketCheck::Outcome::kAllRight) {
    ShowSuccess(session, check, row);
  } else {
    ShowError(session, check);
  }
  screen.WriteLine();
  screen::PressAnyKey(screen);
}

}  // namespace

void BracketChecker(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  DrawIntroduction(session);
  // Not in use by default, so without a further pair the checker handles the three standard kinds
  // alone.
  UserMarks marks;
  if (screen::AskAt(screen, 4, "Check for another type of matching brackets, e.g. < and >", screen::kDefaultNo) ==
      screen::kAnswerYes) {
    const auto confirmed = AskUserMarks(screen);
    // Quitting at the marks ends the whole module, before a file has been asked for.
    if (!confirmed) return;
    marks = *confirmed;
  }

  menus::SelectOriginalFile(session);
  // An empty name means that there is no file to check.
  if (session.state.originalFile.empty()) return;
  LineAt(screen, 5, "The chosen file will now be checked for errors in the use of brackets.");
  screen.WriteLine();
  screen.MoveCursor(std::nullopt, 22, true);
  screen.WriteText(" Continue with Procedure ");
  // Noted before the question is answered, since Check later clears this row and announces the
  // file on it.
  const int row = screen.CursorRow();
  const int answer = screen::AskYesNo(screen, screen::kDefaultYes);
  // Set before the answer is looked at, so that the colours are restored on both ways out.
  screen.SetColors(p.white, p.blue);
  if (answer != screen::kAnswerYes) return;
  Check(session, marks, row);
}

}  // namespace lineforge::cleaning
