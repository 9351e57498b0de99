#include "reformat/unformat.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "files/line_pieces.hpp"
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

// Decimal 20, the code the dialogue calls PARAGRAPH.
constexpr char kParagraphSign = 20;
constexpr char kTab = 9;

// Removes only the space character, not tabs. The result is a view into the caller's text, and
// text made of blanks alone gives an empty view.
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
  // The first character not copied yet. For "ab", a tab and "c", the tab at index 2 first sends
  // "ab" to `out` and moves this to 3; the "c" follows after the loop.
  std::size_t runStart = 0;
  for (std::size_t i = scan::FindControlCode(line, 0); i < line.size(); i = scan::FindControlCode(line, i + 1)) {
    const char c = line[i];
    out.append(line, runStart, i - runStart);
    runStart = i + 1;
    switch (c) {
      // Dropped whatever the options say: this is what joins the lines.
      case '\n':
      case '\r':
        break;
      case kParagraphSign:
        // R puts a line end in its place, E drops it, and any other value keeps it.
        if (options.paragraphSign == 'R') {
          out.append("\r\n");
        } else if (options.paragraphSign != 'E') {
          out.push_back(c);
        }
        break;
      case kTab:
        if (options.tabHandling == 'R') {
          // A negative count is taken as 0, because the cast to an unsigned size would turn it
          // into a huge one. With 0 the tab simply disappears.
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
  // The run after the last control code, or the whole line when it has none.
  out.append(line, runStart, std::string_view::npos);
}

// A limit of 0 or less removes nothing, and kAllLeadingBlanks or more removes every leading blank.
// In between it is a maximum: with 3, a text with five leading blanks keeps two.
void RemoveLeadingBlanks(std::string& text, int maxLeadingBlanks) {
  if (maxLeadingBlanks <= 0) return;
  std::size_t blanks = text.find_first_not_of(' ');
  if (blanks == std::string::npos) blanks = text.size();
  if (maxLeadingBlanks < kAllLeadingBlanks) blanks = std::min(blanks, static_cast<std::size_t>(maxLeadingBlanks));
  text.erase(0, blanks);
}

// Tells whether a blank is needed before the next line's text. After a hyphen the word goes on,
// and after a line end, a paragraph sign or a blank the words are already apart. The caller makes
// sure that there is a last character.
bool EndsAWord(char last) { return last != '-' && last != '\n' && last != kParagraphSign && last != '\r' && last != ' '; }

}  // namespace

// Fills `piece` with what one line adds to the running text. The line is trimmed before the
// character rules, so their positions 1 and 2 count from the trimmed start. The length test at the
// end sees the finished piece: an empty line becomes CR LF, and with addSpace a line "a" becomes
// "a " and gets CR LF too. A lone paragraph sign replaced by CR LF gets no second line end.
void UnformatLine(std::string_view line, const UnformatOptions& options, std::string& piece) {
  if (options.trimTrailing) line = TrimTrailingBlanks(line);
  if (options.trimLeadingFirst) line = TrimLeadingBlanks(line);

  piece.clear();
  piece.reserve(line.size() + 2);  // room at once: no doubling past a long line's size
  AppendCharacters(line, options, piece);
  // A second trim, as the character rules can bring new blanks to the end: "word" and a tab
  // replaced by four spaces is "word" again after this.
  if (options.trimTrailing) piece.resize(TrimTrailingBlanks(piece).size());
  // Comes after the character rules, so blanks made from leading tabs count towards the limit as
  // well.
  RemoveLeadingBlanks(piece, options.maxLeadingBlanks);
  // Must come before the hyphen is removed. "exam-" gets no blank here, then loses its hyphen and
  // joins with "ple" of the next line; in the other order it would become "exam ".
  if (options.addSpace && !piece.empty() && EndsAWord(piece.back())) piece.push_back(' ');
  // Takes off one hyphen only: "a--" becomes "a-".
  if (options.removeHyphens && !piece.empty() && piece.back() == '-') piece.pop_back();
  // A short piece is a paragraph break (or an empty line): it keeps its line end.
  if (piece.size() <= 2 && (piece.empty() || piece.back() != '\n')) piece.append("\r\n");
}

namespace {

constexpr std::uint64_t kNoLimit = ~std::uint64_t{0};

// One line's running text, made as the line comes in pieces: a line may be
// as long as the file. The rules that look at the text's ends see no more
// than a few characters of it: the blanks at its start are counted off as
// they come, those at its end are held as a count until a character shows
// that they do not end it, a final hyphen is held back until the next
// character, and the last two characters are known for the rules of the
// line's end.
class UnformatSink {
 public:
  UnformatSink(const UnformatOptions& options, files::TextWriter& out)
      : options_(options),
        out_(out),
        leadingBlanks_(options.maxLeadingBlanks >= kAllLeadingBlanks ? kNoLimit
                       : options.maxLeadingBlanks > 0
                           ? static_cast<std::uint64_t>(options.maxLeadingBlanks)
                           : 0),
        tabBlanks_(options.tabBlanks > 0 ? static_cast<std::uint64_t>(options.tabBlanks) : 0) {}

  void StartLine() {
    atLineStart_ = options_.trimLeadingFirst;
    position_ = 0;
    leadingLeft_ = leadingBlanks_;
    heldBlanks_ = 0;
    hyphenHeld_ = false;
    size_ = 0;
  }

  // The character rules, by position in the line (after the blanks at its
  // start when they go first). Runs of ordinary characters go on in one
  // piece.
  void Piece(std::string_view piece) {
    if (atLineStart_) {
      const auto first = piece.find_first_not_of(' ');
      if (first == std::string_view::npos) return;
      piece.remove_prefix(first);
      atLineStart_ = false;
    }
    std::size_t runStart = 0;
    for (std::size_t i = scan::FindControlCode(piece, 0); i < piece.size(); i = scan::FindControlCode(piece, i + 1)) {
      if (i > runStart) AddText(piece.substr(runStart, i - runStart));
      runStart = i + 1;
      const char& c = piece[i];
      switch (c) {
        case '\n':
        case '\r':
          break;
        case kParagraphSign:
          if (options_.paragraphSign == 'R') {
            AddText("\r\n");
          } else if (options_.paragraphSign != 'E') {
            AddText({&c, 1});
          }
          break;
        case kTab:
          if (options_.tabHandling == 'R') {
            AddBlanks(tabBlanks_);
          } else {
            AddText({&c, 1});
          }
          break;
        default:
          // Positions 1 and 2 keep their control codes (a form feed that
          // starts a page, for example).
          if (!options_.removeLowCodes || position_ + i < 2) AddText({&c, 1});
          break;
      }
    }
    if (runStart < piece.size()) AddText(piece.substr(runStart));
    position_ += piece.size();
  }

  // The rules of the text's end, then the line end of a short text (a
  // paragraph break, or an empty line). Blanks still held are the text's
  // trailing blanks: they go.
  void EndLine() {
    std::array<char, 3> tail{};
    std::size_t tailSize = 0;
    std::uint64_t size = size_;
    char last = last_;
    if (options_.addSpace && size > 0 && EndsAWord(last)) {
      tail[tailSize++] = ' ';
      last = ' ';
      ++size;
    }
    if (hyphenHeld_) {  // the text ends in it: it goes
      --size;
      last = beforeLast_;
    }
    if (size <= 2 && (size == 0 || last != '\n')) {
      tail[tailSize++] = '\r';
      tail[tailSize++] = '\n';
    }
    if (tailSize > 0) out_.Write(std::string_view(tail.data(), tailSize));
  }

 private:
  // Characters of the running text.
  void AddText(std::string_view text) {
    if (leadingLeft_ > 0) {
      const std::size_t blanks = static_cast<std::size_t>(
          std::min<std::uint64_t>(std::min(text.find_first_not_of(' '), text.size()), leadingLeft_));
      leadingLeft_ -= blanks;
      text.remove_prefix(blanks);
      if (text.empty()) return;
      leadingLeft_ = 0;
    }
    if (options_.trimTrailing) {
      const auto last = text.find_last_not_of(' ');
      if (last == std::string_view::npos) {
        heldBlanks_ += text.size();
        return;
      }
      const std::size_t trailing = text.size() - last - 1;
      text.remove_suffix(trailing);
      Write(text);
      heldBlanks_ = trailing;
      return;
    }
    Write(text);
  }

  void AddBlanks(std::uint64_t count) {
    if (count == 0) return;  // an eliminated tab: nothing, not even an end
    if (leadingLeft_ > 0) {
      const std::uint64_t removed = std::min(count, leadingLeft_);
      leadingLeft_ -= removed;
      count -= removed;
      if (count == 0) return;
      leadingLeft_ = 0;
    }
    if (options_.trimTrailing) {
      heldBlanks_ += count;
      return;
    }
    WriteHyphen();
    WriteBlanks(count);
  }

  // Text (not empty) after what is held: the held hyphen and blanks go
  // first. A final hyphen is held back while hyphens at the end go.
  void Write(std::string_view text) {
    WriteHyphen();
    if (heldBlanks_ > 0) {
      WriteBlanks(heldBlanks_);
      heldBlanks_ = 0;
    }
    const std::size_t n = text.size();
    beforeLast_ = n >= 2 ? text[n - 2] : last_;
    last_ = text[n - 1];
    size_ += n;
    if (options_.removeHyphens && last_ == '-') {
      hyphenHeld_ = true;
      text.remove_suffix(1);
    }
    out_.Write(text);
  }

  void WriteHyphen() {
    if (!hyphenHeld_) return;
    out_.Write("-");
    hyphenHeld_ = false;
  }

  void WriteBlanks(std::uint64_t count) {
    beforeLast_ = count >= 2 ? ' ' : last_;
    last_ = ' ';
    size_ += count;
    out_.WriteRepeated(' ', count);
  }

  const UnformatOptions& options_;
  files::TextWriter& out_;
  const std::uint64_t leadingBlanks_;  // the blanks a text's start loses at most
  const std::uint64_t tabBlanks_;
  bool atLineStart_ = false;       // the line's blanks are still to be trimmed off its start
  std::uint64_t position_ = 0;     // the line's characters before the piece
  std::uint64_t leadingLeft_ = 0;  // blanks the text's start still loses; only while the text is empty
  std::uint64_t heldBlanks_ = 0;   // blanks at the text's end, not yet written (trimmed at the line's end)
  bool hyphenHeld_ = false;        // the text's last character is a hyphen not yet written
  std::uint64_t size_ = 0;         // the text's characters but the held blanks, the hyphen counted
  char last_ = 0;                  // its last two characters, while it has them
  char beforeLast_ = 0;
};

}  // namespace

std::int32_t UnformatText(files::ByteReader& in, files::TextWriter& out, const UnformatOptions& options,
                          const files::LineProgress& progress, std::size_t chunkSize) {
  UnformatSink sink(options, out);
  const std::int32_t lines = files::ForEachLinePiece(in, chunkSize, progress, sink);
  out.Write("\r\n\x1a");
  return lines;
}

// --- the dialogue ----------------------------------------------------------------

namespace {

using files::Blanks;
using screen::TextScreen;

// Both titles are padded to 24 characters, the number DrawHeader gives to DrawTitleBlock; a new
// title has to keep that length.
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
  // Clears the mode that AskOptions compares with kUnformatForSearch, so that it does not outlast
  // a cancelled run.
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
  // Shows the choice as it was understood, not the key that was pressed.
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
  // Q passes through as a result although it is no setting; AskOwnSettings has to catch it.
  if (key != 'E' && key != 'R' && key != 'Q') key = 'U';
  screen.WriteLine(std::string(1, key));
  return key;
}

void AskLeadingBlanks(TextScreen& screen, UnformatOptions& options) {
  screen.WriteLine();
  // Yes sets both removals: the one before the character rules and the one after them, which also
  // takes blanks that came from tabs. The question about a maximum is then left out.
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
    // An entry of 1500 becomes 999. trimLeadingFirst stays false on this path, so the limit
    // applies once, after the character rules.
    options.maxLeadingBlanks = std::min(value, 999);
    LineAt(screen, 9,
           "A maximum of" + files::NumberForm(options.maxLeadingBlanks) + "spaces will be removed in front of lines.");
  }
  screen.WriteLine();
}

void AskAddSpace(TextScreen& screen, UnformatOptions& options) {
  options.addSpace = false;
  // Asked only when blanks go at both ends of the lines. It reads the answers about leading and
  // trailing blanks, so it must come after both questions.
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
  // tabBlanks needs no value here, since it is read only when tabs are replaced.
  if (options.tabHandling != 'R') return;
  const int value = NumberAt(screen, 6, "How many SPACE signs to replace each <TAB> sign .......... (0-80)   ? ");
  // More than 80 becomes 80; a negative number ends up as 0 below, which eliminates the tabs.
  options.tabBlanks = std::min(value, 80);
  if (options.tabBlanks > 0) {
    LineAt(screen, 12, "<TAB> will be replaced by" + files::NumberForm(options.tabBlanks) + "SPACES !");
  } else {
    options.tabBlanks = 0;
    LineAt(screen, 12, "<TAB> will be ELIMINATED: Input has been <0> !");
  }
  // Leading blanks are removed after tabs are replaced: a leading tab turned into 4 spaces keeps
  // only one of them when the maximum is 3.
  if (options.maxLeadingBlanks > 0 && options.tabBlanks > 0) {
    LineAt(screen, 6, "TABS transformed into spaces may be removed, if SPACES are removed !");
  }
}

// The options the user sets; nothing when the user quits there.
std::optional<UnformatOptions> AskOwnSettings(TextScreen& screen) {
  UnformatOptions options;
  // Whatever the defaults are, these switches start as off, so that each is on only after a Yes.
  options.trimLeadingFirst = false;
  options.trimTrailing = false;
  options.removeHyphens = false;
  options.addSpace = false;
  options.removeLowCodes = false;

  options.paragraphSign = AskParagraphSign(screen);
  // Leaves before any further question is put; the caller shows the cancel message.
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
    // Ends without the message of Cancel, so the module state has to be reset here as well.
    if (!confirmation) {
      session.state.moduleState = 0;
      return std::nullopt;
    }
    const int row = confirmation->questionRow;
    if (confirmation->answer == screen::kAnswerYes) return row;
    // No offers another choice of names. Quit, or a No to the repeat, falls through to Cancel
    // below.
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
  menus::RunCopy<files::ByteReader, files::TextWriter>(
      session,
      {.row = row,
       .announcement = "File <" + state.originalFile + "> will be handled ... ",
       .progressBefore = "Working on file <" + state.originalFile + "> : Line #"},
      [&](files::ByteReader& original, files::TextWriter& copy, const files::LineProgress& progress) {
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

// Both results are tested before they are dereferenced, so no copy is begun after a cancellation.
// When the copy has been made, the module state is not reset here, unlike on the cancelled paths.
void Unformat(menus::Session& session) {
  const auto options = AskOptions(session);
  if (!options) return;
  const auto row = ChooseFiles(session);
  if (!row) return;
  Process(session, *options, *row);
}

}  // namespace lineforge::reformat
