/*
 * Asks for the name of the output file and leaves it in `session.state.newCopy`, where an empty
 * string means that no name was settled. ChooseOriginalAndCopy has the original selected first and
 * then runs NameNewCopy, which repeats a round of drawing, reading, correcting and asking until
 * the name is accepted, found invalid or given up. An accepted name leads to the confirmation
 * screen, whose question is answered only back in ChooseOriginalAndCopy.
 */
#include <algorithm>
#include <string>

#include "menus/file_dialogs.hpp"
#include "menus/validate_file_name.hpp"
#include "platform/cp437.hpp"
#include "platform/host_files.hpp"
#include "screen/prompts.hpp"
#include "files/text.hpp"

namespace lineforge::menus {

namespace {

using files::Blanks;

// Limits only what is shown again of the input; the whole typed name still goes to
// ValidateFileName. From column 42, 34 characters end in column 75 and the closing mark stands in
// 76, inside the frame.
constexpr std::size_t kShownInputLength = 34;

enum class Answer { kYes, kRepeat, kQuit };

// What the rounds of one NameNewCopy call pass on; an empty text means that its row is left out.
// `lastCopy` is the name the session held before the dialog, `lastInput` the typed name, possibly
// cut, and `lastCorrected` the validated name last answered with yes or repeat.
struct Attempts {
  int count = 0;
  std::string lastCopy;
  std::string lastInput;
  std::string lastCorrected;
};

// The last column inside the frame: a shown name and its closing mark end there.
constexpr int kInsideFrame = 79;

// Columns left for a name written from `column` when `closing` follows it.
std::size_t RoomBefore(int lastColumn, int column, std::string_view closing) {
  // With lastColumn 79, column 42 and ">" the room is 79 - 42 + 1 - 1 = 37. The result is
  // unsigned, so the closing text has to fit behind `column`, or the subtraction wraps round to a
  // huge number.
  return static_cast<std::size_t>(lastColumn - column + 1) - closing.size();
}

// "   <label><name>>   " on a row blanked in `background` from column 2.
void ShowNameRow(Session& session, int row, int background, int column, std::string_view label,
                 const std::string& name) {
  constexpr std::string_view kClosing = ">   ";
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(std::nullopt, background);
  // 78 blanks spare the frame in columns 1 and 80. The callers match `column` to the label so that
  // the names line up in column 42: 9 + 33 for the corrected name, 8 + 34 for the original.
  screen.WriteAt(row, 2, Blanks(78));
  screen.SetColors(p.white, p.blue);
  screen.WriteAt(row, column, label);
  screen.SetColors(p.blue, p.white);
  const int nameColumn = column + static_cast<int>(label.size());
  screen.WriteText(files::ShownName(files::UpperAscii(name), RoomBefore(kInsideFrame, nameColumn, kClosing)));
  screen.SetColors(p.white, p.blue);
  screen.WriteText(kClosing);
}

void ShowLastCorrected(Session& session, const Attempts& attempts) {
  if (attempts.lastCorrected.empty()) return;
  ShowNameRow(session, 20, session.palette.magenta, 9, "   Last CORRECTED file name was <", attempts.lastCorrected);
}

void DrawAttemptScreen(Session& session, const Attempts& attempts) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  const auto& state = session.state;
  screen.SetColors(p.brightWhite, p.cyan);
  screen::DrawFrame(screen, 1, 24, 80);
  UseColours(screen, OrBrightWhiteOnBlack(p, p.magenta == 7, {p.brightWhite, p.magenta}));
  screen.WriteAt(3, 20, " Choose a file NAME for the OUTPUT FILE ");
  screen.SetColors(p.brightWhite, p.cyan);
  screen.WriteAt(5, 1, files::Repeat("═"_cp437, 80));
  screen.WriteAt(5, 1, "╠"_cp437);
  screen.WriteAt(5, 80, "╣"_cp437);

  if (!state.originalFile.empty()) {
    ShowNameRow(session, 23, p.red, 8, "   File name of ORIGINAL FILE is <", state.originalFile);
  }
  if (attempts.count == 1 && !attempts.lastCopy.empty()) {
    ShowNameRow(session, 22, p.green, 11, "   File name of LAST COPY was <", attempts.lastCopy);
  }
  ShowLastCorrected(session, attempts);

  screen.SetColors(p.brightWhite, p.cyan);
  // From the second round on, this row still holds the corrected name of the round before.
  screen.WriteAt(18, 2, Blanks(78));
  screen.WriteAt(8, 2, "         Please enter a valid DOS FILE NAME for the new COPY                  ");
  screen.WriteAt(9, 2, "         e.g. <TEST.DAT>, <B:RESULT.TMP>, <C:\\DIR\\UTIL\\FILE.001>, etc.   ");
  screen.WriteAt(11, 2, "             Choose a NEW FILE NAME          ");
  screen.WriteAt(12, 2, "                      in order not to replace an existing file ! ");
  screen.SetColors(p.bright + p.brown, p.black);
  screen.WriteAt(15, 8, "   **** <ENTER> without file name will CANCEL procedure  ****   ");
}

// A typed line, and the name shown after it, that ran on past column 78 of
// row 17 covered the frame and the rows below: they get their blanks and
// frame back, row 20 its name too. `reach` counts the columns from column 1
// of row 17 to the last one written.
void RepairRowsBelowLongName(Session& session, const Attempts& attempts, std::size_t reach) {
  // Column 79 is blank and column 80 is the frame, so text that ends by column 78 needs no repair.
  if (reach < 79) return;
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.WriteAt(17, 79, " " + std::string("║"_cp437));
  // Counted in rows of 80 columns: a reach of 80 ends on row 17 and skips the loop, 81 touches row
  // 18, 250 gets to row 20.
  const int lastRow = 17 + static_cast<int>((reach - 1) / 80);
  for (int row = 18; row <= lastRow; ++row) {
    screen.WriteAt(row, 1, Blanks(80));
    screen.WriteAt(row, 1, "║"_cp437);
    screen.WriteAt(row, 80, "║"_cp437);
    if (row == 20) {
      ShowLastCorrected(session, attempts);
      // ShowLastCorrected changes the colours, and the rows after it need these again.
      screen.SetColors(p.brightWhite, p.cyan);
    }
  }
}

std::string ReadCopyName(Session& session, Attempts& attempts) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.brightWhite, p.cyan);
  screen.WriteAt(17, 2, Blanks(78));
  screen.WriteAt(17, 2, "            FILE NAME for the NEW COPY >");
  screen.MoveCursor(17, 42);
  const std::string line = screen.InputLine("", false);
  const std::string typed = std::string(files::TrimBlanks(files::UpperAscii(line)));
  screen.WriteAt(17, 42, Blanks(37));
  screen.WriteAt(17, 41, ">" + typed + "<");
  // The line as typed can be longer than the trimmed name, so the farther end counts. A line of 40
  // characters with 10 leading blanks reaches 41 + 40 = 81, though the name and its mark end at 42
  // + 30 = 72.
  RepairRowsBelowLongName(session, attempts, std::max(41 + line.size(), 42 + typed.size()));

  attempts.lastInput = typed;
  // Only the text for later display is cut; the return value keeps the full name. The prompt is
  // written again without its ">", which the line after it puts in column 41.
  if (typed.size() > kShownInputLength) {
    attempts.lastInput = typed.substr(0, kShownInputLength);
    for (int row = 17; row <= 19; ++row) {
      screen.WriteAt(row, 1, Blanks(80));
      screen.WriteAt(row, 1, "║"_cp437);
      screen.WriteAt(row, 80, "║"_cp437);
    }
    screen.WriteAt(17, 2, "            FILE NAME for the NEW COPY     ");
    screen.WriteAt(17, 41, ">" + attempts.lastInput + "<");
  }
  return typed;
}

// Runs with newCopy already empty, and NameNewCopy returns right after it: an invalid name ends
// the dialog instead of starting another round.
void RefuseInvalidName(Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.bright + p.brown, p.black);
  screen.MoveCursor(18, 14, false);
  screen.WriteText(" Sorry, NO VALID DOS FILE NAME has been entered !");
  screen.SetColors(p.brightWhite, p.cyan);
  screen.WriteAt(15, 2, Blanks(78));
  screen.SetColors(p.bright + p.brown, p.red);
  screen.WriteAt(15, 16, "  ******       Press any key !      ******  ");
  ToneDown(session);
  ToneDown(session);
  screen.ReadOneKey();
}

// The copy would overwrite the original: the same text, or the same file
// reached by another path, another case or a link.
bool NamesTheOriginal(const SessionState& state) {
  return state.newCopy == state.originalFile || platform::SameExistingFile(state.newCopy, state.originalFile);
}

Answer AskToAccept(Session& session, Attempts& attempts) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  auto& state = session.state;
  screen.SetColors(p.bright + p.brown, p.black);
  screen.MoveCursor(15, 10, true);
  if (NamesTheOriginal(state)) {
    screen.SetColors(p.red + p.blink + p.bright, p.black);
    screen.MoveCursor(std::nullopt, std::nullopt, false);
    screen.WriteText("   File name of ORIGINAL file and new COPY must be DIFFERENT  ");
    // Emptied so that the refused name is not kept as the choice. lastCorrected is not touched on
    // this path and still shows an earlier round's name.
    state.newCopy.clear();
    ToneDown(session);
    WaitForKey(session);
    return Answer::kRepeat;
  }
  screen.WriteText(" Do you ACCEPT FILE NAME ?  <Y>es ** <R>epeat input ** <Q>uit ");
  const char key = files::UpperAscii(static_cast<char>(screen.ReadOneKey()));
  if (key == 'Q') return Answer::kQuit;
  // N counts as repeat although the question does not offer it. A key other than Q, R and N,
  // <ENTER> included, accepts the name.
  const Answer answer = key == 'R' || key == 'N' ? Answer::kRepeat : Answer::kYes;
  screen.WriteText(answer == Answer::kRepeat ? "R" : "Y");
  attempts.lastCorrected = state.newCopy;
  return answer;
}

void ShowConfirmation(Session& session, const Attempts& attempts) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  const auto& state = session.state;
  screen.SetColors(p.brightWhite, p.cyan);
  screen.ClearViewport();
  screen.SetColors(p.red, p.cyan);
  screen::DrawFrame(screen, 1, 5, 70);
  screen.SetColors(p.bright + p.brown, p.black);
  screen.MoveCursor(3, 29);
  screen.WriteLine(" CHECKING File OPERATIONS ");
  screen.SetColors(p.brightWhite, p.cyan);
  screen.MoveCursor(7, 9, true);
  // Sets only the column and lets WriteLine go down a row, so names left out leave no gap. The
  // labels are all 27 characters long, which starts the names in column 36 and gives them 80 - 36
  // + 1 - 1 = 44 columns.
  const auto line = [&](std::string_view label, const std::string& name) {
    constexpr int kLabelColumn = 9;
    const int nameColumn = kLabelColumn + static_cast<int>(label.size());
    screen.MoveCursor(std::nullopt, kLabelColumn);
    screen.WriteLine(std::string(label) + files::ShownName(name, RoomBefore(80, nameColumn, "<")) + "<");
  };
  line("Name of ORIGINAL file is  >", state.originalFile);
  if (!state.wordListFile.empty()) line("Name of WORD LIST file is >", state.wordListFile);
  if (!attempts.lastCopy.empty()) line("Name of LAST COPY was ... >", attempts.lastCopy);
  if (!attempts.lastInput.empty()) line("LAST INPUT for file name  >", attempts.lastInput);
  line("File name for NEW COPY is >", state.newCopy);
  screen.WriteLine();
  screen.SetColors(p.bright + p.red, p.black);
  screen.MoveCursor(std::nullopt, 15);
  screen.WriteText("  ALL RIGHT to proceed ?  ");
  screen.SetColors(p.brightWhite, p.cyan);
  screen.MoveCursor(std::nullopt, 45);
  screen.WriteText("[<Q> to QUIT]");
  ToneUp(session);
}

}  // namespace

void NameNewCopy(Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  auto& state = session.state;
  Attempts attempts;

  screen.SetColors(std::nullopt, p.black);
  screen.ClearViewport();
  screen.SetColors(p.brightWhite, p.cyan);
  for (int row = 1; row <= 24; ++row) screen.WriteAt(row, 1, Blanks(80));

  Answer answer = Answer::kRepeat;
  while (answer == Answer::kRepeat) {
    ++attempts.count;
    // Has to come before newCopy is overwritten below. Later rounds skip it, because newCopy no
    // longer holds the name from before the dialog.
    if (attempts.count == 1 && !state.newCopy.empty()) attempts.lastCopy = state.newCopy;
    DrawAttemptScreen(session, attempts);
    const std::string typed = ReadCopyName(session, attempts);
    state.newCopy = ValidateFileName(typed);
    screen.WriteAt(18, 2, Blanks(78));
    if (state.newCopy.empty()) {
      RefuseInvalidName(session);
      return;
    }
    screen.WriteAt(18, 2, "           CORRECTED FILE NAME of COPY <");
    screen.SetColors(p.brightWhite, p.black);
    screen.WriteAt(18, 42, files::ShownName(state.newCopy, RoomBefore(kInsideFrame, 42, ">")));
    screen.SetColors(p.brightWhite, p.cyan);
    screen.WriteText(">");
    screen.WriteAt(15, 2, Blanks(78));
    if (!attempts.lastInput.empty()) {
      ShowNameRow(session, 21, p.brown, 11, "   Last entered file name was <", attempts.lastInput);
    }
    answer = AskToAccept(session, attempts);
    screen.SetColors(p.brightWhite, p.cyan);
  }

  screen.SetColors(p.cyan, p.cyan);
  screen::DrawFrame(screen, 1, 24, 80);
  screen.SetColors(p.brightWhite, p.cyan);

  if (answer == Answer::kQuit) {
    screen.SetColors(p.brightWhite, p.black);
    screen.MoveCursor(15, 2, false);
    screen.WriteText(" **** Procedure has been cancelled by user ****** Continue with any key ****  ");
    ToneDown(session);
    WaitForKey(session);
    screen.SetColors(p.brightWhite, p.cyan);
    // AskToAccept leaves the name in place on Q; emptying it here is what tells
    // ChooseOriginalAndCopy to stop.
    state.newCopy.clear();
    return;
  }
  ShowConfirmation(session, attempts);
}

std::optional<CopyConfirmation> ChooseOriginalAndCopy(Session& session) {
  SelectOriginalFile(session);
  if (session.state.originalFile.empty()) return std::nullopt;
  NameNewCopy(session);
  if (session.state.newCopy.empty()) return std::nullopt;
  // ShowConfirmation left the cursor on its question row; the row is noted before the answer is
  // read.
  const int row = session.screen.CursorRow();
  // A returned value means that both names are set, not that the user agreed: the caller still has
  // to look at the answer inside.
  return CopyConfirmation{screen::AskYesNo(session.screen, screen::kYesNoQuit), row};
}

}  // namespace lineforge::menus
