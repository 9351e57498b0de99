/*
 * Leads the user through a replacement from a list file on a text screen and then runs the copy.
 * The answers gather in one ListReplaceOptions owned by ListSearchAndReplace: first the list's
 * name, then the marker and the case rule. The name has to be settled before ConfirmListFile looks
 * for the file, and the options have to be complete before Process, which reads the list with
 * them. A refusal on the way ends the dialogue before Process has opened the list.
 */
#include "reformat/list_replace.hpp"

#include "files/number_forms.hpp"
#include "files/text.hpp"
#include "menus/file_dialogs.hpp"
#include "menus/run_copy.hpp"
#include "platform/host_files.hpp"
#include "reformat/dialogue_lines.hpp"
#include "screen/prompts.hpp"

// The list method's dialogue: the list file, its options, the files and the
// copy.

namespace lineforge::reformat {

namespace {

using files::Blanks;
using screen::TextScreen;

// Used only when the user asks to enter a name and then leaves the field empty; declining the
// question keeps the name ListReplaceOptions starts with.
constexpr std::string_view kDefaultList = "SEARCH.LST";

// Only reports the end: nothing in session.state changes, and the caller has to return by itself
// afterwards.
void CancelProcedure(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.white, p.black);
  screen.WriteLine();
  screen.MoveCursor(23, 2, false);
  screen.WriteText(Blanks(78));
  LineAt(screen, 31, "Procedure cancelled");
  screen::PressAnyKey(screen);
}

void AskListFile(TextScreen& screen, ListReplaceOptions& options) {
  screen.MoveCursor(7, 7);
  screen.WriteLine("The string at start of line in SEARCH FILE will serve as SEARCH STRING.");
  if (AskAt(screen, 8, "Do you want to enter FILE NAME of the search file", screen::kDefaultNo) != screen::kAnswerYes) {
    return;
  }
  screen.MoveCursor(std::nullopt, 8);
  const std::string typed = screen.InputField("ENTER PATH\\FILE NAME of SEARCH LIST >", false, true);
  screen.WriteLine("<");
  // The typed name is folded to upper case, so words.txt is looked for, shown and opened as
  // WORDS.TXT.
  options.listFile = typed.empty() ? std::string(kDefaultList) : files::UpperAscii(typed);
}

// The directory search for the list and the user's consent to its format;
// false when the procedure has been cancelled.
bool ConfirmListFile(menus::Session& session, const ListReplaceOptions& options) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.WriteLine();
  screen.SetColors(p.bright + p.brown, p.black);
  screen.WriteText(Blanks(80));
  // Only the presence of a match counts here; the list is first opened in Process, after the other
  // files have been chosen.
  if (platform::FindFiles(options.listFile).empty()) {
    LineAt(screen, 30, "SEARCH FILE NOT FOUND !");
    screen.WriteLine();
    CancelProcedure(session);
    return false;
  }
  LineAt(screen, 11, "FILE <" + options.listFile + ">  found !");
  screen.WriteText(Blanks(80));
  LineAt(screen, 5, "Use string up to position 40 as search string. If equal to text string,");
  screen.WriteText(Blanks(80));
  // Only an explicit no cancels. The other questions of this dialogue test for yes instead, so
  // there any other answer counts as no.
  if (AskAt(screen, 5, "use string starting position 41 for replacement", screen::kDefaultYes) == screen::kAnswerNo) {
    CancelProcedure(session);
    return false;
  }
  return true;
}

void ExplainList(TextScreen& screen) {
  screen.WriteLine();
  LineAt(screen, 5, "If multiple search strings are in accordance, then, only");
  LineAt(screen, 9, "the first one found will be used for the procedure (PRIORITY).");
  LineAt(screen, 5, "REPLACED TEXT will no longer be checked.");
  LineAt(screen, 5, "Lines starting with >REM < in SEARCH LIST are discarded.");
  LineAt(screen, 5, "If NO REPLACEMENT STRING is available starting at position 41,");
  LineAt(screen, 9, "then, the text found will be DELETED.");
  LineAt(screen, 5, "If SEARCH STRINGS must include SPACES at the END of the string, then,");
  LineAt(screen, 9, "the END of the search strings must be identified with a MARKER !");
}

void AskMarkerAndCase(TextScreen& screen, ListReplaceOptions& options) {
  const int code = NumberAt(screen, 14, "If needed, ENTER ASCII-CODE of >MARKER<  : ");
  // 0 stands for no marker, and a number outside 1 to 255 becomes 0 as well: 124 stays 124, while
  // 300 gives 0 and leads to the message that trailing spaces are dismissed.
  options.endMarkerCode = code < 1 || code > 255 ? 0 : code;
  screen.MoveCursor(std::nullopt, 11);
  if (options.endMarkerCode != 0) {
    screen.WriteText("The search string ends before the MARKER with CODE >" + files::NumberForm(options.endMarkerCode) +
                     "<");
  } else {
    screen.WriteText("SPACES at the end of search strings are dismissed.");
  }
  screen.WriteLine();
  options.matchCase =
      AskAt(screen, 5, "Distinguish UPPER and LOWER CASE CHARACTERS", screen::kDefaultNo) == screen::kAnswerYes;
}

// `row` is the row of the confirmation question, reused for the notice, the progress and the final
// message. It is blanked before the first and the last of these so that no remains of a longer
// text stay behind.
void Process(menus::Session& session, const ListReplaceOptions& options, int row) {
  auto& screen = session.screen;
  const auto& state = session.state;
  screen.MoveCursor(row, 1);
  screen.WriteText(Blanks(80));
  screen.MoveCursor(std::nullopt, 9);
  screen.WriteText("File <" + state.originalFile + "> will be handled ... ");

  // The list is read before the copy is created: a list that cannot be read
  // leaves an existing file of the copy's name alone.
  files::TextReader listFile(options.listFile);
  const SearchList list = SearchList::Read(listFile, options);
  listFile.Close();
  // The lambda refers to `list` and does not copy it, so the list has to stay alive until RunCopy
  // returns.
  menus::RunCopy<files::ByteReader, files::TextWriter>(
      session,
      {.row = row, .progressBefore = "File <" + state.originalFile + ">    :    LINE #", .progressAfter = "  "},
      [&](files::ByteReader& original, files::TextWriter& copy, const files::LineProgress& progress) {
        ReplaceFromList(original, copy, list, progress);
      });

  screen.MoveCursor(row, 1);
  screen.WriteText(Blanks(80));
  screen.MoveCursor(std::nullopt, 9, false);
  screen.WriteLine("FILE <" + state.originalFile + "> has been handled successfully.");
  LineAt(screen, 9, "COPY <" + state.newCopy + ">  is ready for you !");
  screen.MoveCursor(24, 1);
  screen::PressAnyKey(screen);
}

}  // namespace

void ListSearchAndReplace(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.black, p.white);
  screen.ClearViewport();
  screen.SetColors(p.bright + p.brown, p.black);
  // The 30 blanks cover columns 26 to 55; the 18 characters of the title start at column 32, which
  // leaves six blanks on either side.
  screen.WriteAt(4, 26, Blanks(30));
  screen.MoveCursor(std::nullopt, 32);
  screen.WriteLine("SEARCH and REPLACE");
  screen::DrawFrame(screen, 3, 5, 28);

  screen.SetColors(p.black, p.white);
  ListReplaceOptions options;
  AskListFile(screen, options);
  if (!ConfirmListFile(session, options)) return;
  // ConfirmListFile has switched to bright brown on black, so the normal colours are set again
  // before the explanation.
  screen.SetColors(p.black, p.white);
  ExplainList(screen);
  AskMarkerAndCase(screen, options);

  const auto confirmation = menus::ChooseOriginalAndCopy(session);
  // A missing confirmation and an answer other than yes both end the procedure here, with the list
  // still unread.
  if (!confirmation || confirmation->answer != screen::kAnswerYes) return;
  Process(session, options, confirmation->questionRow);
}

}  // namespace lineforge::reformat
