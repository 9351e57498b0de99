/*
 * Asks the user how words are to be found and listed, and picks work file names that do not
 * collide with the files being read. AskWordListOptions fills one WordListOptions question by
 * question; later questions depend on earlier answers, so their order is part of the logic.
 * Invalid keys are asked again, numbers are brought into range or replaced by a fallback, and
 * quitting at a code question gives no options at all. The naming functions stand apart from the
 * dialogue: one proposes a word list name before the questions, another checks it when the
 * original file and the negative list are known.
 */
#include "words/word_list_options.hpp"

#include <algorithm>
#include <array>

#include "files/number_forms.hpp"
#include "files/text.hpp"
#include "menus/file_dialogs.hpp"
#include "menus/session.hpp"
#include "platform/cp437.hpp"
#include "platform/errors.hpp"
#include "platform/host_files.hpp"
#include "screen/prompts.hpp"

namespace lineforge::words {

// ---- Work files ---------------------------------------------------------

namespace {

// Tried from left to right; the first is also the one used when all of them are taken.
constexpr std::array<std::string_view, 5> kWordListNames = {"WORDLIST.ASC", "WORDLIST.AS1", "WORDLIST.AS2",
                                                            "WORDLIST.AS3", "WORDLIST.AS4"};

// The name goes through a file search, so a pattern would count as existing if it matched at least
// one file.
bool FileExists(std::string_view name) { return !platform::FindFiles(name).empty(); }

// The same text, or the same existing file under another form.
bool SameFile(std::string_view a, std::string_view b) { return a == b || platform::SameExistingFile(a, b); }

// True for the files the run takes its input from, which the word list must not replace. A
// negative list that is named but not used does not count.
bool ReadByTheRun(std::string_view name, std::string_view originalFile, const WordListOptions& options) {
  return SameFile(name, originalFile) || (options.useNegativeList && SameFile(name, options.negativeListName.text()));
}

}  // namespace

// With WORDLIST.ASC and WORDLIST.AS1 present this gives WORDLIST.AS2. If all five exist, it gives
// WORDLIST.ASC although that file is there, so a caller cannot take the result as proof of a free
// name.
std::string FreeWordListName() {
  for (const std::string_view name : kWordListNames) {
    if (!FileExists(name)) return std::string(name);
  }
  return std::string(kWordListNames.front());
}

// Keeps the chosen name unless the run reads that file, and then turns to the spare name. If the
// spare is read too, for example as the negative list while the original has the chosen name,
// there is no name left and the error is thrown.
std::string WordListFileFor(std::string_view chosen, std::string_view originalFile, const WordListOptions& options) {
  if (!ReadByTheRun(chosen, originalFile, options)) return std::string(chosen);
  if (ReadByTheRun(kSpareWordListName, originalFile, options)) throw TrappedError{error::kFileAlreadyExists};
  return std::string(kSpareWordListName);
}

// Accepts a name that stands for exactly one file. Wildcards are refused even if they match a
// single file, because the name is later opened as it is written.
bool NegativeListExists(std::string_view name) {
  if (name.empty() || name.find_first_of("*?") != std::string_view::npos) return false;
  // The empty name was turned away above, so there is a last character. A name ending in a colon
  // or a slash gives a drive or a directory and no file.
  const char last = name.back();
  if (last == ':' || last == '\\' || last == '/') return false;
  return platform::FindFiles(name).size() == 1;
}

// ---- Answers ------------------------------------------------------------

std::string CorrectedSelection(std::string_view typed, bool specialCharacters) {
  std::string selection;
  // Blanks are no word characters: the outer ones go with the rest.
  for (const char c : typed) {
    // The limit counts the characters kept, not those typed: "ab cdefghij" loses its blank and
    // gives "abcdefgh". Nothing usable gives an empty string, which AskSelection takes as no
    // selection.
    if (selection.size() == 8) break;
    // The cast keeps codes from 128 up positive where char is signed, so the special characters
    // are looked up by their real code.
    if (IsWordCharacter(static_cast<unsigned char>(c), specialCharacters)) selection.push_back(c);
  }
  return selection;
}

// Out of range values are moved to the nearer limit without asking again: 5 becomes 10 and 2000
// becomes 999.
std::int32_t ClampedLinesPerPage(std::int32_t typed) { return std::clamp(typed, 10, 999); }

// ---- The questions ------------------------------------------------------

namespace {

using files::Blanks;
using screen::AskAt;
using screen::LineAt;
using screen::TextScreen;

// One keystroke in upper case (a to z), written at the cursor.
char KeyWithEcho(TextScreen& screen) {
  const char key = files::UpperAscii(static_cast<char>(screen.ReadOneKey()));
  screen.WriteText(std::string(1, key));
  return key;
}

// The texts run from row 5 down to row 10, and AskFileKind writes its prompt at the fixed row 11,
// so a line added here would run into that prompt.
void ShowOpeningScreen(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.brightWhite, p.cyan);
  screen.ClearViewport();
  screen.SetColors(std::nullopt, p.black);
  screen.WriteAt(1, 1, Blanks(80));
  screen.WriteAt(2, 1, Blanks(80));
  screen.SetColors(std::nullopt, p.magenta);
  screen::DrawFrame(screen, 1, 3, 60);
  screen.WriteAt(2, 12, Blanks(8) + "LIST some or all WORDS in any File and SORT" + Blanks(7));
  screen.SetColors(std::nullopt, p.cyan);
  screen.MoveCursor(5, 13, true);
  screen.WriteLine("Temporary files will be created in the active directory.");
  LineAt(screen, 13, "The words found will be SORTED and listed on the SCREEN.");
  LineAt(screen, 21, "Output can be sent to PRINTER or FILE.");
  screen.WriteLine();
  LineAt(screen, 13, "Are the words for listing in an ASCII-TEXT FILE ....... A");
  LineAt(screen, 13, "or are the words contained in a PROGRAM/BINARY FILE ... B");
}

// "A" or "B"; the questions go on on the next row.
char AskFileKind(menus::Session& session) {
  auto& screen = session.screen;
  for (;;) {
    // The prompt has a fixed place, so after a refused key it is written again over itself and the
    // screen does not move on.
    screen.WriteAt(11, 48, "Input <A> or <B> ... ");
    const char key = KeyWithEcho(screen);
    if (key == 'A' || key == 'B') {
      screen.WriteLine();
      return key;
    }
    menus::RefuseKey(session);
  }
}

// Asked for text files alone; for a binary file AskWordListOptions sets both answers itself.
void AskTextFileQuestions(menus::Session& session, WordListOptions& options) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.bright + p.brown, p.black);
  for (int row = 13; row <= 18; ++row) screen.WriteAt(row, 2, Blanks(78));
  screen.WriteAt(14, 5, "If in the original document some words are separated by HYPHENS, then");
  screen.WriteAt(15, 5, "these hyphens need first to be eliminated to achieve correct listings.");
  screen.WriteAt(16, 5, "This module is capable of removing HYPHENS at the END of LINES !");
  screen.MoveCursor(17, 13);
  options.reuniteHyphens = AskAt(screen, 13, "RE-UNITE PREVIOUSLY HYPHENED WORDS", screen::kDefaultNo) == screen::kAnswerYes;
  menus::ToneUp(session);
  menus::ToneUp(session);

  screen.SetColors(p.brightWhite, p.cyan);
  // The explanation stood on its own background from column 2 on; these rows are blanked over the
  // full width in the normal colours before the next question.
  for (int row = 13; row <= 18; ++row) screen.WriteAt(row, 1, Blanks(80));
  screen.MoveCursor(12, 3);
  options.removeEndOfFileSigns =
      AskAt(screen, 3, "REMOVE all END-OF-FILE CODE SIGNS [ASCCII-CODE 26 <EOF>]", screen::kDefaultNo) ==
      screen::kAnswerYes;
}

void AskMinimumLength(menus::Session& session, WordListOptions& options) {
  auto& screen = session.screen;
  // Text files allow words from 1 character, binary files from 3. The question below names the
  // same range and must be changed together with this limit.
  const char lowest = options.fileKind == 'A' ? '1' : '3';
  const std::string question = std::string("MINIMAL NUMBER of CHARACTERS required in each word ...............") +
                               (options.fileKind == 'A' ? " (1-8) : " : " (3-8) : ");
  for (;;) {
    screen.MoveCursor(std::nullopt, 3);
    screen.WriteText(question);
    char key = static_cast<char>(screen.ReadOneKey());
    // A blank is the short way to 3, a value that is valid for both kinds of file.
    if (key == ' ') key = '3';
    screen.WriteText(std::string(1, key));
    if (key >= lowest && key <= '8') {
      // The digit is kept as a character and as a number: "5" is stored as typed and as '5' - '0'
      // = 5.
      options.minimumDigit = key;
      options.minimumLength = key - '0';
      screen.WriteLine();
      return;
    }
    menus::RefuseKey(session);
  }
}

// Must come after the question on special characters, because that answer decides which typed
// characters survive the correction.
void AskSelection(menus::Session& session, WordListOptions& options) {
  auto& screen = session.screen;
  screen.MoveCursor(std::nullopt, 11);
  screen.WriteText("Enter SELECTION CRITERIA (1-8 characters)   :  >");
  const std::string typed = screen.InputLine("", true);
  screen.WriteText("<");
  screen::BlankRow(screen, screen.CursorRow());
  options.selection = CorrectedSelection(typed, options.specialCharacters);
  if (options.selection.empty()) {
    // An empty selection switches the whole criterion off again. The function ends before the case
    // question, so distinguishCase keeps the value it came with.
    options.selectionActive = false;
    LineAt(screen, 10, "NO VALID SELECTION CRITERIA HAVE BEEN ENTERED [Selection dismissed]");
    return;
  }
  LineAt(screen, 11, "CORRECTED SELECTED CHARACTER STRING is <" + options.selection + ">");
  options.selectionAnywhere =
      AskAt(screen, 11, "Look for >" + options.selection + "< also within a word", screen::kDefaultYes) ==
      screen::kAnswerYes;
  options.distinguishCase = AskAt(screen, 3, "DISTINGUISH between UPPERCASE and lowercase", screen::kDefaultNo);
  // Without case distinction the selection is held in capitals, so "data" becomes "DATA"; the
  // messages below show it in that form.
  if (options.distinguishCase == 0) options.selection = files::UpperAscii(options.selection);
  LineAt(screen, 7,
         std::string("All the words") + (options.selectionAnywhere ? " containing" : " starting with") + " >" +
             options.selection + "< will be listed ....");
  LineAt(screen, 1,
         options.distinguishCase == 0 ? "                    WITHOUT matching uppercase/lowercase."
                                      : "                    MATCHING UPPERCASE/lowercase characters.");
}

// The code typed for the end of a page or for the exclusion marker, 1 to
// 255, asked again on request; `fallback` when the user keeps no valid
// code; nothing when the user quits.
std::optional<int> AskCode(menus::Session& session, const auto& askOnce, int fallback, std::string_view invalid,
                           std::string_view askAgain) {
  auto& screen = session.screen;
  for (;;) {
    // Typing 300 shows the invalid text and asks whether to try again: quit gives nothing, no
    // gives the fallback, and another answer runs the loop once more. The fallback is not checked
    // against 1 to 255, which lets a caller pass 0 for none.
    const int code = askOnce();
    if (code >= 1 && code <= 255) return code;
    LineAt(screen, 3, invalid);
    const int answer = AskAt(screen, 8, askAgain, screen::kYesNoQuit);
    if (answer == screen::kAnswerQuit) return std::nullopt;
    if (answer == screen::kAnswerNo) return fallback;
  }
}

// False when the user quits.
bool AskNumbering(menus::Session& session, WordListOptions& options, std::string_view wordListFile) {
  auto& screen = session.screen;
  const std::string file(wordListFile);
  // Each further question makes sense just after the answer before it, so the function leaves
  // early with true when nothing more has to be asked. False is kept for the user who quits at the
  // page code.
  options.addLineNumbers = AskAt(screen, 3, "ADD LINE/PAGE NUMBERS to file <" + file + "> with words found",
                                 screen::kDefaultYes) == screen::kAnswerYes;
  // Set before the early return so that the option has a definite value even when no numbers are
  // wanted.
  options.numberEmptyLines = true;
  if (!options.addLineNumbers) return true;
  options.numberEmptyLines =
      AskAt(screen, 3, "LINE numbers also for EMPTY LINES", screen::kDefaultYes) == screen::kAnswerYes;
  options.addPageNumbers =
      AskAt(screen, 3, "ADD PAGE NUMBERS to file <" + file + ">", screen::kDefaultNo) == screen::kAnswerYes;
  if (!options.addPageNumbers) return true;
  options.fixedPageLength = AskAt(screen, 3, "Is the number of lines per page FIXED and constant",
                                  screen::kDefaultYes) == screen::kAnswerYes;
  if (options.fixedPageLength) {
    screen.MoveCursor(std::nullopt, 1);
    screen.WriteText("  Input NUMBER of LINES per PAGE for CALCULATION      ( 10 - 999 ) : ");
    // With a fixed length the pages are calculated and no page code is asked for; the typed number
    // is brought into 10 to 999.
    options.linesPerPage = ClampedLinesPerPage(files::TypedLongValue(screen::ReadDigits(screen)));
    return true;
  }
  const auto code = AskCode(
      session,
      [&] {
        screen.MoveCursor(std::nullopt, 3);
        return screen::ReadNumber(screen, "Input ASCII-CODE for <END-of-PAGE> SIGN     (1-255) : ");
      },
      12, "No valid CODE for <END-of-PAGE> sign has been entered !", "Re-ENTER ASCII-CODE   [<Q> to QUIT]");
  // Quitting is told apart from giving up on a valid code: the first leaves the module's
  // questions, the second goes on with 12.
  if (!code) return false;
  options.endOfPageCode = *code;
  LineAt(screen, 8, "For <END-of-PAGE> CODE >" + files::NumberForm(options.endOfPageCode) + "< will be used !");
  return true;
}

// False when the user quits.
bool AskExclusion(menus::Session& session, WordListOptions& options) {
  auto& screen = session.screen;
  // A "no" is a complete answer and gives true, so the questions go on.
  if (AskAt(screen, 3, "EXCLUDE text between two MARKERS", screen::kDefaultNo) != screen::kAnswerYes) return true;
  const auto marker = AskCode(
      session,
      [&] {
        screen.MoveCursor(std::nullopt, 3);
        screen.WriteText("Enter ASCII-CODE for this >MARKER<");
        screen.MoveCursor(std::nullopt, 47);
        return screen::ReadNumber(screen, "(1-255) : ");
      },
      0, "No valid code has been entered for EXCLUSION MARKER !", "Re-do ENTER CODE for MARKER     [<Q> to QUIT]");
  if (!marker) return false;
  options.exclusionMarker = *marker;
  // 0 comes from the fallback alone, since typed codes start at 1, and it stands for no marker.
  if (options.exclusionMarker == 0) {
    LineAt(screen, 10, "NO VALID CODE for MARKER has been defined !");
  } else {
    LineAt(screen, 8, "All words between two ASCII-CODE-SIGNS >" + files::NumberForm(options.exclusionMarker) + "<");
    LineAt(screen, 18, "will NOT be included in WORD LIST !");
  }
  return true;
}

// 80 blanks over the row the next text goes to; the cursor stays on it.
void BlankNextRow(TextScreen& screen) {
  // A cursor already in column 1 stays on its row, so no empty line is left between two texts. The
  // row is noted before the blanks are written, because filling all 80 columns can carry the
  // cursor on to the next one.
  if (screen.CursorColumn() != 1) screen.WriteLine();
  const int row = screen.CursorRow();
  screen.WriteText(Blanks(80));
  screen.MoveCursor(row, 1);
}

void AskNegativeList(menus::Session& session, WordListOptions& options) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  // The default name is set first and stays when the user types no name, so the search below has a
  // name to look for in either case.
  options.negativeListName = std::string(kDefaultNegativeList);
  LineAt(screen, 3, "OPTION to IGNORE all words contained in a NEGATIVE LIST:");
  if (AskAt(screen, 8, "Do you want to enter FILE NAME of NEGATIVE LIST", screen::kDefaultNo) == screen::kAnswerYes) {
    screen.MoveCursor(std::nullopt, 8);
    screen.WriteText("ENTER PATH\\FILE-NAME of NEGATIVE LIST >");
    const std::string typed = screen.InputField("", false, true);
    screen.WriteText("<");
    const std::string name = files::UpperAscii(typed);
    options.negativeListName = name.empty() ? std::string(kDefaultNegativeList) : name;
  }

  screen.SetColors(p.bright + p.brown, p.black);
  BlankNextRow(screen);
  // A list that cannot be found ends the matter without a question. Setting useNegativeList to
  // false also keeps WordListFileFor from guarding against a file that is not read.
  if (!NegativeListExists(options.negativeListName.text())) {
    LineAt(screen, 9, "No exclusion file (NEGATIVE LIST) found - NO EXCLUSUION of words!");
    options.useNegativeList = false;
    return;
  }
  LineAt(screen, 9, "FILE <" + options.negativeListName.text() + ">  found !");
  BlankNextRow(screen);
  LineAt(screen, 9, "Do you want to EXCLUDE all words (1 word per line)");
  BlankNextRow(screen);
  options.useNegativeList = AskAt(screen, 11, "contained in this file from listing in word list", screen::kDefaultNo) ==
                            screen::kAnswerYes;
}

}  // namespace

// The file kind comes first because the minimum length depends on it, and the special characters
// come before the selection that is checked by them. The word list name is used for the question
// texts alone.
std::optional<WordListOptions> AskWordListOptions(menus::Session& session, std::string_view wordListFile) {
  auto& screen = session.screen;
  WordListOptions options;
  ShowOpeningScreen(session);
  options.fileKind = AskFileKind(session);
  if (options.fileKind == 'B') {
    // A binary file has no lines to join by hyphens, and a code 26 inside it need not be its end,
    // so both answers are fixed.
    options.reuniteHyphens = false;
    options.removeEndOfFileSigns = true;
  } else {
    AskTextFileQuestions(session, options);
  }
  options.convertWordStar =
      AskAt(screen, 3, "CONVERT WORDSTAR FORMAT to ASCII FORMAT", screen::kDefaultNo) == screen::kAnswerYes;
  // With the WordStar conversion on, the question is left out and specialCharacters keeps its
  // initial value.
  if (!options.convertWordStar) {
    screen.MoveCursor(std::nullopt, 3);
    screen.WriteText("SPECIAL CHARACTERS [ASCII-CODES 128-165 (e.g.Ä,é,ü,â,ö)+ß] allowed (Y/N) ? "_cp437);
    options.specialCharacters = files::UpperAscii(static_cast<char>(screen.ReadOneKey())) == 'Y';
    screen.WriteLine(options.specialCharacters ? "Y" : "N");
  }
  AskMinimumLength(session, options);
  options.selectionActive =
      AskAt(screen, 3, "Ask for CERTAIN CHARACTERS in the words to list", screen::kDefaultNo) == screen::kAnswerYes;
  if (options.selectionActive) {
    AskSelection(session, options);
  } else {
    // AskSelection asks about case itself, as part of the selection, so here the question is put
    // when no selection was wanted.
    options.distinguishCase = AskAt(screen, 3, "DISTINGUISH between UPPERCASE and lowercase", screen::kDefaultNo);
  }
  // Quitting here or in the next step drops all answers given so far; the caller gets nothing and
  // does not start a run.
  if (!AskNumbering(session, options, wordListFile)) return std::nullopt;
  if (!AskExclusion(session, options)) return std::nullopt;
  AskNegativeList(session, options);
  return options;
}

}  // namespace lineforge::words
