#include "reformat/unformat.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "menus/file_dialogs.hpp"
#include "menus/run_copy.hpp"
#include "platform/scan/scan.hpp"
#include "reformat/dialogue_lines.hpp"
#include "files/number_forms.hpp"
#include "screen/prompts.hpp"
#include "files/text.hpp"

namespace lineforge::reformat {

// --- the core ------------------------------------------------------------------

namespace {

constexpr char kParagraphSign = 20;
constexpr char kTab = 9;

std::string_view TrimTrailingBlanks(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view TrimLeadingBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// The character rules, by position in the (trimmed) line. Runs of ordinary
// characters are copied in one piece: lines can be very long.
void AppendCharacters(std::string_view line, const UnformatOptions& options, std::string& out) {
  std::size_t runStart = 0;
  for (std::size_t i = scan::FindControlCode(line, 0); i < line.size(); i = scan::FindControlCode(line, i + 1)) {
    const char c = line[i];
    out.append(line, runStart, i - runStart);
    runStart = i + 1;
    switch (c) {
      case '\n':
      case '\r':
        break;
      case kParagraphSign:
        if (options.paragraphSign == 'R') {
          out.append("\r\n");
        } else if (options.paragraphSign != 'E') {
          out.push_back(c);
        }
        break;
      case kTab:
        if (options.tabHandling == 'R') {
          out.append(static_cast<std::size_t>(options.tabBlanks > 0 ? options.tabBlanks : 0), ' ');
        } else {
          out.push_back(c);
        }
        break;
      default:
        // Positions 1 and 2 keep their control codes (a form feed that
        // starts a page, for example).
        if (!options.removeLowCodes || i < 2) out.push_back(c);
        break;
    }
  }
  out.append(line, runStart, std::string_view::npos);
}

void RemoveLeadingBlanks(std::string& text, int maxLeadingBlanks) {
  if (maxLeadingBlanks <= 0) return;
  std::size_t blanks = text.find_first_not_of(' ');
  if (blanks == std::string::npos) blanks = text.size();
  if (maxLeadingBlanks < kAllLeadingBlanks) blanks = std::min(blanks, static_cast<std::size_t>(maxLeadingBlanks));
  text.erase(0, blanks);
}

bool EndsAWord(char last) { return last != '-' && last != '\n' && last != kParagraphSign && last != '\r' && last != ' '; }

}  // namespace

void UnformatLine(std::string_view line, const UnformatOptions& options, std::string& piece) {
  if (options.trimTrailing) line = TrimTrailingBlanks(line);
  if (options.trimLeadingFirst) line = TrimLeadingBlanks(line);

  piece.clear();
  piece.reserve(line.size() + 2);  // room at once: no doubling past a long line's size
  AppendCharacters(line, options, piece);
  if (options.trimTrailing) piece.resize(TrimTrailingBlanks(piece).size());
  RemoveLeadingBlanks(piece, options.maxLeadingBlanks);
  if (options.addSpace && !piece.empty() && EndsAWord(piece.back())) piece.push_back(' ');
  if (options.removeHyphens && !piece.empty() && piece.back() == '-') piece.pop_back();
  // A short piece is a paragraph break (or an empty line): it keeps its line end.
  if (piece.size() <= 2 && (piece.empty() || piece.back() != '\n')) piece.append("\r\n");
}

std::int32_t UnformatText(files::TextReader& in, files::TextWriter& out, const UnformatOptions& options,
                          const files::LineProgress& progress) {
  std::string piece;
  const std::int32_t lines = files::ForEachLine(in, progress, [&](std::string_view line) {
    UnformatLine(line, options, piece);
    out.Write(piece);
  });
  out.Write("\r\n\x1a");
  return lines;
}

// --- the dialogue ----------------------------------------------------------------

namespace {

using files::Blanks;
using screen::TextScreen;

constexpr std::string_view kTitle = "  UNFORMAT ASCII-TEXT   ";
constexpr std::string_view kRepeatTitle = "  ASCII --> Fliesstext  ";

void DrawHeader(menus::Session& session, std::string_view title) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.black, p.white);
  screen.ClearViewport();
  screen.SetColors(p.bright + p.brown, p.black);
  DrawTitleBlock(screen, 29, title, 24);
}

void DrawIntroduction(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.blue, p.white);
  screen.MoveCursor(8, 10, true);
  screen.WriteLine("This module is able to completely remove all formatting");
  LineAt(screen, 14, "of ASCII-TEXT-FILES (including <CR> and <LF>) !");
}

// Ends the module without a copy: the message on `row`, a key, and back.
void Cancel(menus::Session& session, int row) {
  auto& screen = session.screen;
  session.state.moduleState = 0;
  screen.MoveCursor(row, 1, false);
  screen.WriteText(Blanks(80));
  LineAt(screen, 27, "MODULE has been CANCELLED ...");
  screen.WriteLine();
  screen::PressAnyKey(screen);
}

// "V" or "P"; any key but "P" counts as "V".
bool WantsOwnSettings(TextScreen& screen) {
  LineAt(screen, 5, "Also, it is possible to remove leading spaces in front of all lines.");
  LineAt(screen, 4, "There are many options for more detailed settings available on request.");
  screen.WriteLine(Blanks(80));
  screen.WriteLine();
  LineAt(screen, 13, "Do you want to accept the default values ......... V");
  LineAt(screen, 13, "or choose your own settings of parameters ........ P");
  const bool own = KeyAt(screen, 22, "Your choice : ENTER <V> or <P> .......... ") == 'P';
  screen.WriteLine(own ? "P" : "V");
  return own;
}

// "E", "R", "Q" or "U" (any other key).
char AskParagraphSign(TextScreen& screen) {
  screen.WriteLine();
  LineAt(screen, 8, "How to handle ASCII-CODE <20> [PARAGRAPH] :");
  LineAt(screen, 8, "- ELIMINATE the code sign <20> completely ................. E");
  LineAt(screen, 8, "- REPLACE it with <CR> and <LF> [ASCII-CODE 13+10] ........ R");
  LineAt(screen, 8, "- or leave it UNCHANGED ................................... U");
  char key = KeyAt(screen, 8, "Your choice : INPUT <E>, <R> or <U>   [<Q> to QUIT] ....... ");
  if (key != 'E' && key != 'R' && key != 'Q') key = 'U';
  screen.WriteLine(std::string(1, key));
  return key;
}

void AskLeadingBlanks(TextScreen& screen, UnformatOptions& options) {
  screen.WriteLine();
  if (AskAt(screen, 6, "REMOVE all SPACES at the BEGINNING of a line", screen::kDefaultNo) == screen::kAnswerYes) {
    options.trimLeadingFirst = true;
    options.maxLeadingBlanks = kAllLeadingBlanks;
    return;
  }
  const int value = NumberAt(screen, 6, "MAXIMUM NUMBER of SPACES to be REMOVED at start of lines    (0-999) ? ");
  if (value <= 0) {
    options.maxLeadingBlanks = 0;
    LineAt(screen, 10, "NO SPACES will be removed at the beginning of lines.");
  } else {
    options.maxLeadingBlanks = std::min(value, 999);
    LineAt(screen, 9,
           "A maximum of" + files::NumberForm(options.maxLeadingBlanks) + "spaces will be removed in front of lines.");
  }
  screen.WriteLine();
}

void AskAddSpace(TextScreen& screen, UnformatOptions& options) {
  options.addSpace = false;
  if (options.maxLeadingBlanks != kAllLeadingBlanks || !options.trimTrailing) return;
  screen.WriteLine();
  LineAt(screen, 4, "You have chosen to remove all spaces at beginning AND end of lines.");
  LineAt(screen, 4, "Therefore, the last word on a line and the first word on the next");
  LineAt(screen, 4, "line will no longer be separated by a space sign.");
  LineAt(screen, 18, "ADD a SPACE sign for correction in all cases");
  options.addSpace = AskAt(screen, 35, "where no hyphen was present", screen::kDefaultYes) == screen::kAnswerYes;
}

void AskTabs(TextScreen& screen, UnformatOptions& options) {
  screen.WriteLine();
  LineAt(screen, 8, "Should TAB signs [ASCII-CODE 9] be left untouched ......... U");
  LineAt(screen, 8, "- or REPLACED by SPACES ................................... R");
  options.tabHandling = KeyAt(screen, 35, "Your choice ( enter <U> or <R> ) ") == 'R' ? 'R' : 'U';
  screen.WriteLine(std::string(1, options.tabHandling));
  if (options.tabHandling != 'R') return;
  const int value = NumberAt(screen, 6, "How many SPACE signs to replace each <TAB> sign .......... (0-80)   ? ");
  options.tabBlanks = std::min(value, 80);
  if (options.tabBlanks > 0) {
    LineAt(screen, 12, "<TAB> will be replaced by" + files::NumberForm(options.tabBlanks) + "SPACES !");
  } else {
    options.tabBlanks = 0;
    LineAt(screen, 12, "<TAB> will be ELIMINATED: Input has been <0> !");
  }
  if (options.maxLeadingBlanks > 0 && options.tabBlanks > 0) {
    LineAt(screen, 6, "TABS transformed into spaces may be removed, if SPACES are removed !");
  }
}

// The options the user sets; nothing when the user quits there.
std::optional<UnformatOptions> AskOwnSettings(TextScreen& screen) {
  UnformatOptions options;
  options.trimLeadingFirst = false;
  options.trimTrailing = false;
  options.removeHyphens = false;
  options.addSpace = false;
  options.removeLowCodes = false;

  options.paragraphSign = AskParagraphSign(screen);
  if (options.paragraphSign == 'Q') return std::nullopt;
  AskLeadingBlanks(screen, options);
  options.trimTrailing =
      AskAt(screen, 6, "REMOVE all spaces (ASCII-CODE 32) at END of lines", screen::kDefaultNo) == screen::kAnswerYes;
  options.removeHyphens =
      AskAt(screen, 6, "REMOVE ALL HYPHENS [-] at END of lines", screen::kDefaultNo) == screen::kAnswerYes;
  AskAddSpace(screen, options);
  AskTabs(screen, options);
  screen.WriteLine();
  LineAt(screen, 6, "REMOVE not only ASCII-CODE 13 <CR> and ASCII-CODE 10 <LF>");
  LineAt(screen, 6, "but with exception of ASCII-CODE 9 + 20 also all other");
  options.removeLowCodes =
      AskAt(screen, 6, "ASCII-CODES < 32 starting at position 3", screen::kDefaultNo) == screen::kAnswerYes;
  return options;
}

// The option dialogue; nothing when the module has been cancelled.
std::optional<UnformatOptions> AskOptions(menus::Session& session) {
  auto& screen = session.screen;
  for (;;) {
    DrawHeader(session, kTitle);
    DrawIntroduction(session);
    if (session.state.moduleState == menus::kUnformatForSearch) return OptionsBeforeSearch();
    if (!WantsOwnSettings(screen)) return UnformatOptions{};
    const auto options = AskOwnSettings(screen);
    if (!options) {
      // No progress row exists yet: the message goes on the row after the question.
      Cancel(session, screen.CursorRow());
      return std::nullopt;
    }
    screen.WriteLine();
    const int answer = AskAt(screen, 17, "ALL RIGHT to proceed [<Q> to QUIT]", screen::kYesNoQuit);
    if (answer == screen::kAnswerQuit) {
      Cancel(session, screen.CursorRow());
      return std::nullopt;
    }
    if (answer == screen::kAnswerYes) return options;
  }
}

// The standard file choice, repeated on request. Gives the row of the
// confirmation question when processing may begin; nothing when the module
// has ended.
std::optional<int> ChooseFiles(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  for (;;) {
    const auto confirmation = menus::ChooseOriginalAndCopy(session);
    if (!confirmation) {
      session.state.moduleState = 0;
      return std::nullopt;
    }
    const int row = confirmation->questionRow;
    if (confirmation->answer == screen::kAnswerYes) return row;
    if (confirmation->answer == screen::kAnswerNo) {
      screen.WriteLine();
      screen.WriteLine();
      if (AskAt(screen, 8, "REPEAT INPUT of FILE NAMES", screen::kDefaultNo) == screen::kAnswerYes) {
        DrawHeader(session, kRepeatTitle);
        screen.SetColors(p.brightWhite, p.cyan);
        screen.MoveCursor(7, 1, true);
        continue;
      }
    }
    Cancel(session, row);
    return std::nullopt;
  }
}

void Process(menus::Session& session, const UnformatOptions& options, int row) {
  auto& screen = session.screen;
  const auto& state = session.state;
  menus::RunCopy<files::TextReader, files::TextWriter>(
      session,
      {.row = row,
       .announcement = "File <" + state.originalFile + "> will be handled ... ",
       .progressBefore = "Working on file <" + state.originalFile + "> : Line #"},
      [&](files::TextReader& original, files::TextWriter& copy, const files::LineProgress& progress) {
        UnformatText(original, copy, options, progress);
      });

  screen.MoveCursor(row, 1, false);
  screen.WriteText(Blanks(80));
  LineAt(screen, 9, "FILE <" + state.originalFile + "> has been" + " handled successfully");
  LineAt(screen, 9, "COPY <" + state.newCopy + "> has been created" + " and is available.");
  screen.WriteLine();
  screen::PressAnyKey(screen);
}

}  // namespace

void Unformat(menus::Session& session) {
  const auto options = AskOptions(session);
  if (!options) return;
  const auto row = ChooseFiles(session);
  if (!row) return;
  Process(session, *options, *row);
}

}  // namespace lineforge::reformat
