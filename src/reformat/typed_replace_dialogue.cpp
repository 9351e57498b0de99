/*
 * Leads the user through one search and replace: the optional unformat step, the two file names,
 * the pairs, the options, and then the copy with its hits displayed. RunOnce holds that order, and
 * a No to the last question starts it again from the unformat step. File names travel in the
 * session's state, while pairs and options are local to a round. Many steps move the cursor by
 * column only, so each relies on the row where the one before left it.
 */
#include "reformat/typed_replace.hpp"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "files/number_forms.hpp"
#include "files/text.hpp"
#include "menus/file_dialogs.hpp"
#include "menus/run_copy.hpp"
#include "reformat/dialogue_lines.hpp"
#include "reformat/search_replace.hpp"
#include "screen/prompts.hpp"

// The typed method's dialogue: the files, up to 12 pairs, the search
// options, and the copy with every hit shown (and put to the user with
// verify).

namespace lineforge::reformat {

namespace {

using files::Blanks;
using screen::TextScreen;

// The line number and a hit's position share this row; the hit itself takes rows 20 to 24 below
// it.
constexpr int kProgressRow = 19;
// Text cut to this width from column 1 leaves column 80 free.
constexpr int kShownColumns = 79;
// Search and replacement texts up to this length stand beside their labels; longer ones get a row
// of their own.
constexpr std::size_t kShortString = 40;

// kEnd means that no copy is made, whether the user named no file or did not confirm.
enum class Flow { kGoOn, kEnd };

// --- the typed method: the files ----------------------------------------------------

Flow ChooseFiles(menus::Session& session, bool chooseOriginal, bool& cancelled) {
  // When the original is not to be chosen, the name already in the session's state is used as it
  // stands.
  auto& screen = session.screen;
  if (chooseOriginal) {
    menus::SelectOriginalFile(session);
    if (session.state.originalFile.empty()) {
      // Set for this ending alone, so that RunOnce shows the cancelled message here and not when
      // the copy is left unnamed or unconfirmed.
      cancelled = true;
      return Flow::kEnd;
    }
    screen.MoveCursor(std::nullopt, 10, false);
    screen.WriteLine("Next step is to choose a file name for the output file !");
    screen::PressAnyKey(screen);
  }
  menus::NameNewCopy(session);
  if (session.state.newCopy.empty()) return Flow::kEnd;
  // No and Quit are treated alike: only a Yes goes on to the pairs.
  if (screen::AskYesNo(screen, screen::kYesNoQuit) != screen::kAnswerYes) {
    menus::ToneDown(session);
    return Flow::kEnd;
  }
  return Flow::kGoOn;
}

// --- the typed method: strings and options ----------------------------------------

void DrawEntryScreen(menus::Session& session) {
  auto& screen = session.screen;
  const auto& state = session.state;
  const auto& p = session.palette;
  screen.SetColors(p.black, p.white);
  screen.ClearViewport();
  screen.SetColors(p.blue, p.white);
  screen.MoveCursor(2, 34);
  screen.WriteLine("SEARCH and REPLACE");
  screen::DrawFrame(screen, 1, 3, 78);
  screen.MoveCursor(5, 15, true);
  screen.WriteLine("Now, up to 12 different search strings can be entered;");
  LineAt(screen, 11, "these can be replaced with any text (all ASCII-CODES allowed).");
  LineAt(screen, 9, "If two search strings do overlap, unfortunately after replacement");
  LineAt(screen, 8, "of the first, the second will no longer be present for replacement !");
  screen.SetColors(p.black, p.white);
  if (!state.previousOriginal.empty()) {
    LineAt(screen, 13, "Name of the ORIGINAL File was  >" + state.previousOriginal + "<");
  }
  LineAt(screen, 13, "Name of the file to handle is  >" + state.originalFile + "<");
  LineAt(screen, 13, "Name of the COPY to be created >" + state.newCopy + "<");
  screen.WriteText(Blanks(80));
  screen.SetColors(p.bright + p.brown, p.black);
  LineAt(screen, 10, " <ENTER> without SEARCH TEXT will CANCEL INPUT of search strings ");
  screen.SetColors(p.black, p.white);
  screen.WriteLine();
}

// The cursor's row blanked in black on white, the cursor left on it.
void BlankCursorRow(menus::Session& session) {
  const auto& p = session.palette;
  session.screen.SetColors(p.black, p.white);
  // The callers go on with moves that name only a column, so they need the cursor to be still on
  // this row after the blanks.
  session.screen.MoveCursor(std::nullopt, 1);
  session.screen.WriteText(Blanks(80));
}

// Makes room under the first four pairs: ten rows scrolled away.
void ScrollPairsUp(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  // At least 12, so that the row set at the end is never above 2: from row 20 the entry goes on at
  // row 10, from row 8 at row 2.
  const int row = std::max(screen.CursorRow(), 12);
  screen.SetColors(p.black, p.white);
  // Writing goes on from the last column of the last row, so each eighty blanks run past the
  // screen's end and push it up by one row.
  screen.MoveCursor(24, 80);
  for (int i = 0; i < 10; ++i) screen.WriteText(Blanks(80));
  screen.MoveCursor(row - 10, 1);
}

// Gives the pairs in the order entered, which is also the order in which the replacer tries them
// at a position. Entry ends at the first empty search string or after the twelfth pair; an empty
// replacement is kept and deletes the text found.
std::vector<ReplacePair> EnterPairs(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  std::vector<ReplacePair> pairs;
  for (int i = 1; i <= static_cast<int>(kMaxReplacePairs); ++i) {
    BlankCursorRow(session);
    screen.SetColors(p.white, p.blue);
    screen.MoveCursor(std::nullopt, 4);
    // The extra blank gives 1 to 9 the same width as 10 to 12.
    screen.WriteText(files::NumberText(i) + ". " + (i < 10 ? " " : ""));
    screen.MoveCursor(std::nullopt, 10);
    screen.WriteText(" SEARCH string : ");
    screen.MoveCursor(std::nullopt, 28);
    std::string search = screen.InputLine("", true);
    if (search.empty()) break;
    screen.WriteLine();

    BlankCursorRow(session);
    // In a palette where white and red are the same colour, white on red could not be read, so
    // black is the background there.
    screen.SetColors(p.white, p.white == p.red ? p.black : p.red);
    screen.MoveCursor(std::nullopt, 10);
    screen.WriteText("  REPLACE with : ");
    screen.MoveCursor(std::nullopt, 28);
    std::string replacement = screen.InputLine("", false);
    pairs.push_back({std::move(search), std::move(replacement)});
    // Each pair takes two rows: four have used eight, and the eight still possible need sixteen
    // more.
    if (i == 4) ScrollPairsUp(session);
  }
  return pairs;
}

// Clamp(1200, 1, 999) gives 999 and Clamp(0, 1, 999) gives 1; lowest must not exceed highest.
int Clamp(int value, int lowest, int highest) { return std::min(std::max(value, lowest), highest); }

// Asked only without global search; otherwise the defaults 1 and 9999 stay in the options.
void AskPositionRange(TextScreen& screen, ReplaceOptions& options) {
  LineAt(screen, 9, "At what character position in every line to start search ?");
  options.firstPosition = Clamp(NumberAt(screen, 40, "Enter number between 1-999   : "), 1, 999);
  LineAt(screen, 9, "Up to what character position must first search character");
  options.lastPosition =
      Clamp(NumberAt(screen, 18, "in each line occur  (Enter number between 1-9999)  : "), 1, 9999);
  // Limits entered in the wrong order are exchanged: 50 and 10 become 10 to 50. Scan would
  // otherwise get an empty range and find nothing.
  if (options.lastPosition < options.firstPosition) std::swap(options.firstPosition, options.lastPosition);
  screen.WriteLine("    BEGINNING of SEARCH will be between" + files::NumberText(options.firstPosition) + ". and" +
                   files::NumberText(options.lastPosition) + ". line character.");
  screen.WriteLine("    Every ASCII CODE SIGN counts as 1 character. Therefore, if necessary");
  screen.WriteLine("    first replace <TAB> with SPACES and remove disturbing PRINTER CODES !");
  screen.WriteLine();
}

// The search options and the last question ("ALL RIGHT to proceed").
int AskOptions(menus::Session& session, ReplaceOptions& options, std::size_t pairCount) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.black, p.white);
  // With fewer than twelve pairs the entry ended on the row of the empty
  // search string, and the questions start below it; after the twelfth
  // replacement the cursor already stands on the next row.
  if (pairCount < kMaxReplacePairs) screen.WriteLine();
  const auto yes = [&](std::string_view question, int mode) {
    // Any answer other than Yes counts as No for the options; only the last question tells No from
    // Quit.
    return AskAt(screen, 9, question, mode) == screen::kAnswerYes;
  };
  options.globalSearch = yes("Do GLOBAL SEARCH in every text line", screen::kDefaultYes);
  if (!options.globalSearch) AskPositionRange(screen, options);
  options.nextLineAfterHit = yes("SEARCH NEXT LINE after FIRST HIT", screen::kDefaultNo);
  options.matchCase = yes("Distinguish between UPPER + LOWER CASE during search", screen::kDefaultNo);
  // The replacer itself does not act on this option: ShowHit reads it and accepts each hit without
  // asking when it is off.
  options.verify = yes("VERIFY before replacement, if search string is found", screen::kDefaultYes);
  return AskAt(screen, 9, "ALL RIGHT to proceed  [<Q> to Quit]", screen::kYesNoQuit);
}

// --- the typed method: processing -------------------------------------------------

void RegularEnd(menus::Session& session) {
  // Both the finished copy and a cancelled run end here, so the user can read the message before
  // the screen is left.
  auto& screen = session.screen;
  screen.WriteLine();
  screen.MoveCursor(std::nullopt, std::nullopt, false);
  screen::PressAnyKey(screen);
}

void CancelEnding(menus::Session& session) {
  auto& screen = session.screen;
  // Row 23 may still hold text from the entry or the questions, so it is blanked before the
  // message is written there.
  screen.MoveCursor(23, 1);
  screen.WriteText(Blanks(80));
  LineAt(screen, 23, "SEARCH and REPLACE has been CANCELLED");
  menus::ToneDown(session);
  RegularEnd(session);
}

// A hit on rows 19 to 24; with verify, the user's answer (true replaces).
bool ShowHit(menus::Session& session, const TypedReplacer& replacer, const ReplaceHit& hit, int hitColumn) {
  // Serves as the replacer's decision for a hit. Row 20 names the search string, 21 takes a long
  // one, 22 shows the line from the hit on, 23 the replacement and the question, and 24 a long
  // replacement.
  auto& screen = session.screen;
  const auto& p = session.palette;
  const ReplacePair& pair = replacer.pairs()[hit.pair];
  // Without case this is the upper-case form; the text found, on row 22, is shown as it stands in
  // the line.
  const std::string& search = pair.searchText;
  const std::string& replacement = pair.replaceText;
  const bool verify = replacer.options().verify;

  screen.SetColors(p.black, p.white);
  screen.MoveCursor(kProgressRow, hitColumn);
  // Positions are counted in 64 bits but shown as a 32-bit number, so from 2147483647 on that
  // value is displayed.
  screen.WriteText(" ;  Position" + files::NumberForm(static_cast<std::int32_t>(
                                        std::min<std::uint64_t>(hit.position, std::numeric_limits<std::int32_t>::max()))));
  for (int row = 20; row <= 24; ++row) screen.WriteAt(row, 1, Blanks(80));

  // The text found, and as much of the line after it as fits.
  const std::string_view found = hit.found;
  const std::string_view after = hit.after;
  screen.SetColors(p.bright + p.green, p.black);
  screen.MoveCursor(22, 1);
  // A line under 80 characters fits from the hit to its end, so nothing is cut. Otherwise the row
  // is filled to 79 columns: a hit of 5 characters leaves 74 for what follows, which the
  // replacer's context of 80 always covers if the line is long enough.
  if (hit.LineShorterThan(80)) {
    screen.WriteText(found);
    screen.SetColors(p.white, p.black);
    screen.WriteText(after);
  } else {
    screen.WriteText(found.substr(0, kShownColumns));
    // For a hit longer than the row the unsigned subtraction below would wrap and let the whole
    // rest through.
    if (found.size() <= kShownColumns) {
      screen.SetColors(p.white, p.black);
      screen.WriteText(after.substr(0, kShownColumns - found.size()));
    }
  }

  screen.SetColors(p.white, p.blue);
  screen.WriteAt(20, 1, " SEARCH STRING ");
  if (search.size() <= kShortString) {
    screen.WriteText("<");
    screen.SetColors(p.bright + p.brown, p.black);
    screen.WriteText(search);
    screen.SetColors(p.white, p.blue);
    screen.WriteLine("> found in: ");
  } else {
    screen.WriteLine(" has been found ! ");
    screen.SetColors(p.bright + p.brown, p.black);
    screen.WriteAt(21, 1, std::string_view(search).substr(0, kShownColumns));
  }

  screen.SetColors(p.black, p.white);
  // Both labels are 26 characters wide, so the replacement begins at column 32 either way.
  screen.WriteAt(23, 6, verify ? "O.K. to replace it with : " : "  Will be replaced with : ");
  screen.SetColors(p.bright + p.red, p.black);
  if (replacement.size() <= kShortString) {
    screen.WriteText(replacement);
  } else {
    screen.WriteAt(24, 1, Blanks(80));
    screen.WriteAt(24, 1, std::string_view(replacement).substr(0, kShownColumns));
  }
  // Without verify the hit is only displayed, and true has it replaced.
  if (!verify) return true;

  screen.SetColors(p.black, p.white);
  screen.MoveCursor(23, 67, true);
  screen.WriteText("(Yes/No) ? ");
  // Only Y or y accepts; any other key leaves the text as it is, and the search goes on as the
  // options say.
  const bool yes = files::UpperAscii(static_cast<char>(screen.ReadOneKey())) == 'Y';
  screen.WriteText(yes ? "Y" : "N");
  return yes;
}

void Process(menus::Session& session, const TypedReplacer& replacer) {
  auto& screen = session.screen;
  const auto& state = session.state;
  const auto& p = session.palette;
  for (int i = 0; i < 6; ++i) screen.WriteLine();
  // Blanking starts at row 20 at the latest, so the rows used for hits are clear: from row 22 it
  // covers 20 to 24, from row 12 it covers 12 to 24.
  const int firstBlank = std::min(screen.CursorRow(), 20);
  for (int row = firstBlank; row <= 24; ++row) screen.WriteAt(row, 1, Blanks(80));

  // Shared by the two callbacks below: progress stores the column where the line number ended, and
  // a hit's position is written from there. It is 1 until progress is first called.
  int hitColumn = 1;
  menus::RunCopy<files::ByteReader, files::TextWriter>(
      session,
      {.row = kProgressRow,
       .column = 2,
       .progressBefore = "Handle File <" + state.originalFile + "> : Line #",
       .blanking = screen::ProgressRow::Blanking::kWholeRow},
      [&](files::ByteReader& original, files::TextWriter& copy, const files::LineProgress& progress) {
        // A decision is passed even when verify is off, so each hit is displayed; this also means
        // that lines are never searched in joined runs here.
        ReplaceTyped(
            original, copy, replacer,
            [&](std::int32_t line) {
              progress(line);
              hitColumn = screen.CursorColumn();
            },
            [&](const ReplaceHit& hit) { return ShowHit(session, replacer, hit, hitColumn); });
      });

  screen.SetColors(p.black, p.white);
  for (int row = kProgressRow; row <= 24; ++row) screen.WriteAt(row, 1, Blanks(80));
  // Written a second time to bring the cursor back from row 24, since the move that follows sets
  // only the column.
  screen.WriteAt(kProgressRow, 1, Blanks(80));
  screen.MoveCursor(std::nullopt, 9, false);
  screen.WriteLine("The copy <" + state.newCopy + "> has been created !");
  RegularEnd(session);
}

// kDone also covers quitting and cancelling; kAgain comes only from a No to the last question.
enum class Run { kDone, kAgain };

Run RunOnce(menus::Session& session) {
  const UnformatStep unformatStep = UnformatBeforeSearch(session);
  if (unformatStep == UnformatStep::kQuit) return Run::kDone;
  const bool chooseOriginal = unformatStep == UnformatStep::kChooseOriginal;
  bool cancelled = false;
  if (ChooseFiles(session, chooseOriginal, cancelled) == Flow::kEnd) {
    if (cancelled) {
      session.screen.WriteLine();
      CancelEnding(session);
    }
    return Run::kDone;
  }

  DrawEntryScreen(session);
  std::vector<ReplacePair> pairs = EnterPairs(session);
  ReplaceOptions options;
  // Without a single pair there is nothing to search for, so the options are not asked and the run
  // ends as if the user had quit.
  const int answer = pairs.empty() ? screen::kAnswerQuit : AskOptions(session, options, pairs.size());
  // The pairs and options of this round are dropped, and the files are asked for again too.
  if (answer == screen::kAnswerNo) return Run::kAgain;
  session.screen.WriteLine();
  if (answer == screen::kAnswerQuit) {
    CancelEnding(session);
    return Run::kDone;
  }
  // The pairs are moved into a temporary replacer that lives until Process returns; they must not
  // be used after this.
  Process(session, TypedReplacer(std::move(pairs), options));
  return Run::kDone;
}

}  // namespace

// The work is done in the loop's condition, so its body stays empty.
void TypedSearchAndReplace(menus::Session& session) {
  while (RunOnce(session) == Run::kAgain) {
  }
}

}  // namespace lineforge::reformat
