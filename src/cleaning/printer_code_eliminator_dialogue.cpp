// The printer-code eliminator's screens and questions; the copy itself is in
// printer_code_eliminator.cpp.

#include <algorithm>
#include <string>

#include "cleaning/filter_dialogue.hpp"
#include "cleaning/printer_code_eliminator.hpp"
#include "files/number_forms.hpp"
#include "files/text.hpp"
#include "menus/file_dialogs.hpp"
#include "screen/prompts.hpp"

namespace lineforge::cleaning {

namespace {

using screen::AskAt;
using screen::LineAt;
using screen::TextScreen;

constexpr int kQuestionColumn = 4;

bool Yes(int answer) { return answer == screen::kAnswerYes; }

void DrawScreen(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.brightWhite, p.green);
  screen.ClearViewport();
  screen.SetColors(p.bright + p.brown, p.black);
  for (int row = 1; row <= 10; ++row) screen.WriteAt(row, 1, files::Blanks(80));
  screen.WriteAt(2, 21, "ELIMINATE or REPLACE ASCII PRINTER CODES");
  screen.WriteAt(4, 1, "   ******* ELIMINATE or REPLACE ASCII PRINTER CODES in ANY TEXT FILE ********");
  screen.WriteAt(5, 12, "Eliminate or replace all ASCII-CODES < 32 in any text file.");
  screen.WriteAt(6, 1, "   Special features to handle <CR> <LF> <TAB> <FF> <EOF> [CODE 13,10,9,12,26]");
  screen.WriteAt(7, 1, "     Multiple occurrence of <CR> and <LF> can be reduced to one single pair.");
  screen.WriteAt(8, 1, "   ***** Option to REPLACE <TAB> signs with a certain number of SPACES ******");
  screen.WriteAt(9, 1, "   ********  Option to transform WORDSTAR-Format into ASCII-Format  *********");
  // Drawn after the texts, since several of them start in column 1 with blanks that would wipe out
  // the frame's left side.
  screen::DrawFrame(screen, 1, 10, 80);
  screen.SetColors(p.brightWhite, p.green);
}

// The code for the other controls; leaves the cursor on the row after its message.
void AskReplacementCode(TextScreen& screen, PrinterCodeOptions& options) {
  for (int row = 12; row <= 14; ++row) screen::BlankRow(screen, row);
  screen.WriteAt(12, 4, "ELIMINATE ASCII-CODES < 32  (except ASCII-CODE 9, 10, 12, 13, 26)");
  screen.WriteAt(13, 1, "    or REPLACE these signs with any other ASCII-CODE SIGN :");
  screen.WriteAt(14, 1, "     - Input of <13> REPLACES these codes with <CR> plus <LF>");
  screen.WriteAt(15, 1, "     - Input of <0> ELIMINATES every ASCII-CODE < 32 (exc. 9,10,12,13,26)");
  screen.WriteAt(16, 1, "     - Input of <1000> does NOT change ASCII-CODE signs < 32 !");
  screen.WriteAt(17, 15, "INPUT REPLACEMENT CODE (1-255) or <0> or <1000> ..... :  ");
  std::int16_t code = screen::ReadNumber(screen);
  // All numbers above 255 become the one value 1000: an input of 300 is treated like <1000>.
  if (code > 255) code = kLeaveControls;
  options.replacementCode = code;
  // AnyChange looks at this flag and not at the code, so a flag left on would count as a change
  // and start a copy that alters no control code.
  if (code == kLeaveControls) options.replaceControls = false;

  screen::BlankRow(screen, 17);
  if (code == 0) {
    screen.WriteAt(17, 4, "Every ASCII-CODE < 32 (except 9,10,12,13,26) will be ELIMINATED");
  } else if (code == 13) {
    screen.WriteAt(17, 4, "Every ASCII-CODE < 32 (exc. 9,10,12,13,26) will be replaced with <CR>+<LF> ");
  } else if (code == kLeaveControls) {
    screen.WriteAt(17, 20, "NO CHANGES will be made !");
  } else {
    screen.WriteAt(17, 4, "All ASCII-CODES < 32 (exc. 9,10,12,13,26) will be replaced with CODE <" +
                              std::string(files::TrimBlanks(files::NumberText(code))) + ">");
  }
  screen.WriteLine();
}

void AskTabs(TextScreen& screen, PrinterCodeOptions& options) {
  options.treatTabs = Yes(AskAt(screen, kQuestionColumn, "ELIMINATE or REPLACE TAB [CODE 9] with SPACES", screen::kDefaultNo));
  if (!options.treatTabs) return;
  const std::int16_t blanks = screen::NumberAt(
      screen, kQuestionColumn, "How many SPACES to REPLACE one TAB-CODE 9 [>0< to eliminate] (1-80)  ?  ");
  // An input of 85 becomes 80; 0 stays and makes KindOf remove the tab. The type is named because
  // the literal 80 is an int and std::min needs both arguments alike.
  options.blanksPerTab = std::min<std::int16_t>(blanks, 80);
  if (options.blanksPerTab == 0) {
    LineAt(screen, 17, "<TAB> signs will be ELIMINATED!");
  } else {
    LineAt(screen, 17, "<TAB> will be replaced with" + files::NumberForm(options.blanksPerTab) + "SPACES !");
  }
}

// All the questions; nothing when no option was chosen (the module has
// then said so and ends).
std::optional<PrinterCodeOptions> AskOptions(menus::Session& session) {
  auto& screen = session.screen;
  PrinterCodeOptions options;
  screen.MoveCursor(12, 4);
  screen.WriteLine("ELIMINATE ALL ASCII-CODES < 32 except ASCII-CODES 9, 10, 12, 13, 26");
  options.replaceControls =
      Yes(AskAt(screen, 5, "or REPLACE these signs with an other ASCII-CODE SIGN", screen::kDefaultNo));
  // After a no the code stays 0, but KindOf tests replaceControls first, so these controls are
  // kept and not removed.
  if (options.replaceControls) AskReplacementCode(screen, options);

  AskTabs(screen, options);
  const auto ask = [&](std::string_view question) { return Yes(AskAt(screen, kQuestionColumn, question, screen::kDefaultNo)); };
  options.dropLineFeeds = ask("ELIMINATE preexisting ASCII-CODE 10 <LF> = LINE FEED");
  options.dropCarriageReturns = ask("ELIMINATE preexisting ASCII-CODE 13 <CR> = CARRIAGE RETURN");
  // With both codes dropped there is no pair left to reduce, so the question is skipped; neither
  // is written whichever way the flag stands. Code 13 is the exception, because it brings in new
  // line ends: three such controls right after text give one CR LF with the reduction and three
  // without.
  if (options.dropCarriageReturns && options.dropLineFeeds && options.replacementCode != 13) {
    options.reducePairs = true;
  } else {
    // With neither code dropped, CR LF CR LF CR LF goes down to one CR LF. A blank between them is
    // code 32 and starts the counts again, while a tab does not.
    options.reducePairs = ask("REDUCE multiple <CR> plus <LF> to ONE pair");
  }
  options.dropFormFeeds = ask("ELIMINATE ASCII-CODE 12 <FF> = FORM FEED");
  options.dropEndOfFile = ask("ELIMINATE ASCII-CODE 26 <EOF> = End-of-File");
  // KindOf looks at dropEndOfFile first, so a yes there would leave this option without effect.
  if (!options.dropEndOfFile) options.endOfFileToLineEnd = ask("REPLACE ASCII-CODE 26 <EOF> with <CR>+<LF> [CODE 13+10]");
  // The bit is cleared before the other rules apply, so a byte 141 turns into 13 and then falls
  // under the answers for carriage returns.
  options.wordStarToAscii = ask("CONVERT WORDSTAR-FORMAT to ASCII-FORMAT");

  // Even with every option off the copy would not equal the original, since EliminateCodes adds CR
  // LF at its end.
  if (!options.AnyChange()) {
    screen.MoveCursor(std::nullopt, 18, false);
    screen.WriteLine("NO CHANGES had been entered *** Procedure CANCELLED !");
    screen::PressAnyKey(screen);
    return std::nullopt;
  }
  return options;
}

void CopyFile(menus::Session& session, const PrinterCodeOptions& options, int row) {
  auto& screen = session.screen;
  const std::string& name = session.state.originalFile;
  CopyBytes(session, row, "Working on file <" + name + "> : Line # ",
            [&](files::ByteReader& original, files::ByteWriter& copy, const files::LineProgress& progress) {
              EliminateCodes(original, copy, options, progress);
            });

  // Must come after the copy step, which closes the file that is reopened here for appending. The
  // added 26 follows the final CR LF and passes no filter, so it stays even when the option to
  // drop code 26 was chosen.
  OfferEndSign(session, screen::kDefaultNo);
  ShowOnStatusRow(screen, row, "The COPY <" + session.state.newCopy + "> has been created!");
  screen.MoveCursor(22, 1, false);
  menus::ToneUp(session);
  screen::PressAnyKey(screen);
}

}  // namespace

void PrinterCodeEliminator(menus::Session& session) {
  // Each pass starts with fresh options, so nothing answered before a No carries over; a yes to
  // the copy, a Quit, no confirmation or no chosen option ends the loop.
  for (;;) {
    DrawScreen(session);
    const auto options = AskOptions(session);
    if (!options) return;
    const auto confirmation = menus::ChooseOriginalAndCopy(session);
    if (!confirmation) return;
    if (confirmation->answer == screen::kAnswerQuit) {
      menus::ToneDown(session);
      return;
    }
    if (confirmation->answer == screen::kAnswerNo) continue;  // every question again
    CopyFile(session, *options, confirmation->questionRow);
    return;
  }
}

}  // namespace lineforge::cleaning
