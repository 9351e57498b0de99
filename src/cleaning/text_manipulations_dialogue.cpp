// The dialogue of the text manipulations: the menu of nine, the option
// screen, the questions of modes 1 to 4, the files, and the frame around
// the copy.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "cleaning/bracket_checker.hpp"
#include "cleaning/character_limiter.hpp"
#include "cleaning/equal_length_replacer.hpp"
#include "cleaning/readable_text.hpp"
#include "cleaning/text_manipulations.hpp"
#include "files/number_forms.hpp"
#include "files/text.hpp"
#include "menus/file_dialogs.hpp"
#include "menus/run_copy.hpp"
#include "menus/session.hpp"
#include "platform/cp437.hpp"
#include "screen/prompts.hpp"

namespace lineforge::cleaning {

namespace {

using files::Blanks;
using screen::AskAt;
using screen::BlankRow;
using screen::LineAt;
using screen::TextScreen;

// ---- The modules of keys 5 to 8 ------------------------------------------------
//
// Each is started after the option screen; when it returns, the text
// manipulations return too.
using CharacterModule = void (*)(menus::Session&);
// The index is the key less '5', so the order here must follow the menu: '7' picks entry 2,
// ReadableTextExtractor. A module added or moved needs its menu line in DrawMenu and its title in
// kTitles moved with it.
constexpr std::array<CharacterModule, 4> kCharacterModules = {
    ConsecutiveCharacterLimiter,  // 5
    BracketChecker,               // 6
    ReadableTextExtractor,        // 7
    EqualLengthReplacer,          // 8
};

// ---- The menu ------------------------------------------------------------------

void DrawMenu(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.blue, p.white);
  screen.ClearViewport();
  screen.SetColors(p.bright + p.brown, p.black);
  // Only rows 1 to 22 get the black ground; the rows below keep the white one from the clearing,
  // and ReadChoice writes its prompt there, on row 24.
  for (int row = 1; row <= 22; ++row) screen.WriteAt(row, 1, Blanks(80));
  screen.WriteAt(3, 31, "TEXT MANIPULATIONS");
  screen::DrawFrame(screen, 2, 4, 32);
  screen.WriteAt(6, 1, "   HANDLE UPPERCASE and lowercase CHARACTERS");
  screen.WriteAt(7, 7, "- transform all <UPPERCASE> in <lowercase> .......................... 1");
  screen.WriteAt(8, 7, "- transform all <lowercase> in <UPPERCASE> .......................... 2");
  screen.WriteAt(9, 7, "- first character of word <UPPERCASE> - all others <lowercase> ...... 3");
  constexpr std::string_view kLaterChoices[] = {
      "   CORRECTIONS of PUNCTUATION MARKS and UPPER/lowercase after periods ..... 4",
      "   LIMIT number of CONSECUTIVE CHARACTERS and MARK site of removal ........ 5",
      "   CHECK SEQUENCE of BRACKETS in any ASCII TEXT FILE ...................... 6",
      "   REMOVE all CODE SIGNS except CHARACTERS (Make BINARY FILES READABLE) ... 7",
      "   REPLACE any ASCII-TEXT in ANY FILE with any ASCII-TEXT of same length .. 8",
      "   *****************  RETURN to MAIN MENU of <LINEFORGE>  ***************** 9",
  };
  // Every second row from 11 on: the six choices land on rows 11, 13, 15, 17, 19 and 21. A seventh
  // would fall on row 23, below the box that ends at row 22.
  int row = 11;
  for (const std::string_view choice : kLaterChoices) {
    screen.WriteAt(row, 1, choice);
    row += 2;
  }
  // The frame comes after the texts because these start in column 1 with blanks and would wipe its
  // left edge. The cross line on row 5 follows for the same reason: it runs over all 80 columns,
  // and its two ends are then overwritten with the pieces that join it to the frame.
  screen::DrawFrame(screen, 1, 22, 80);
  screen.WriteAt(5, 1, files::Repeat("═"_cp437, 80));
  screen.WriteAt(5, 1, "╠"_cp437);
  screen.WriteAt(5, 80, "╣"_cp437);
}

// "1" to "9". A refused key is shown behind the prompt when it is a
// character.
char ReadChoice(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.blue, p.white);
  for (;;) {
    screen.MoveCursor(24, 27, true);
    screen.WriteText("Choose module  ( 1 - 9 ) :  ");
    const std::uint8_t key = screen.ReadOneKey();
    // The later lookups lean on this range: kTitles is indexed by the key less '1' and
    // kCharacterModules by the key less '5', neither with a check of its own.
    if (key >= '1' && key <= '9') return static_cast<char>(key);
    if (key > 32) screen.WriteText(std::string(1, static_cast<char>(key)));
    menus::RefuseKey(session);
  }
}

// ---- The option screen -----------------------------------------------------------

struct Title {
  std::string_view text;
  int column;
};

// Indexed by the key less '1', for keys 1 to 8; key 9 has left before a title is looked up. Each
// column is set by hand for its text: the first seven end in column 70 (the 26 characters of key 6
// start at 45), so a changed text needs a new column to stay in line.
constexpr std::array<Title, 8> kTitles = {{
    {" Transform all <UPPERCASE> in <lowercase>", 30},
    {" Transform all <lowercase> in <UPPERCASE>", 30},
    {"First Character of Word <UPPERCASE>", 36},
    {"CORRECTIONS of Punctuation Marks", 39},
    {"   LIMIT number of CONSECUTIVE CHARACTERS", 30},
    {"CHECK SEQUENCE of BRACKETS", 45},
    {"SHOW REDADABLE ASCII CHARACTERS ONLY", 35},
    {"PATCH-IT !", 51},
}};

// Takes '1' to '8' only. It paints over the whole menu, a black band on rows 1 to 9 for the title
// and white below, and leaves the cursor on row 11, where the questions or the chosen module take
// over.
void DrawOptionScreen(menus::Session& session, char key) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(std::nullopt, p.black);
  for (int row = 1; row <= 9; ++row) BlankRow(screen, row);
  screen.SetColors(std::nullopt, p.white);
  for (int row = 10; row <= 24; ++row) BlankRow(screen, row);
  screen.SetColors(p.bright + p.red, p.green);
  screen::DrawFrame(screen, 2, 8, 78);
  screen.SetColors(p.bright + p.red, p.black);
  screen.WriteAt(4, 30, "TEXT MANIPULATIONS");
  screen.WriteAt(6, 12, "Module " + std::string(1, key) + " : ");
  const Title& title = kTitles[static_cast<std::size_t>(key - '1')];
  screen.SetColors(p.bright + p.brown, p.black);
  screen.WriteAt(6, title.column, title.text);
  screen.SetColors(p.blue, p.white);
  screen.MoveCursor(11, 1);
}

// ---- The questions ---------------------------------------------------------------

bool Yes(TextScreen& screen, std::string_view question) {
  return AskAt(screen, 5, question, screen::kDefaultNo) == screen::kAnswerYes;
}

// Asked only after a yes to the special characters. Questions a mode does not ask leave their
// options false, as set in TextManipulationOptions; mode 4 reaches the default case and asks none.
void AskSpecialCharacterOptions(TextScreen& screen, TextManipulationOptions& options) {
  switch (options.manipulationMode) {
    case kWordStartMode:
      options.firstUmlautsToDigraphs = Yes(screen, "TRANSFORM First Characters <ö>,<Ä>,<Ü> to <Oe>,<Ae>,<Ue>"_cp437);
      options.accentsToPlain = Yes(screen, "TRANSFORM First Characters â,è,ô,ú,î,ÿ to A,E,O,U,I,Y"_cp437);
      options.umlautsToDigraphs = Yes(screen, "TRANSFORM <ö>,<ä>,<Ü> WITHIN WORDS to <oe>,<ae>,<ue>"_cp437);
      break;
    case kUpperCaseMode:
      options.umlautsToDigraphs = Yes(screen, "TRANSFORM <ö>,<ä>,<Ü> to <OE>,<AE>,<UE>"_cp437);
      options.accentsToPlain = Yes(screen, "TRANSFORM Special Characters â,è,ô,ú,î,ÿ to A,E,O,U,I,Y"_cp437);
      break;
    case kLowerCaseMode:
      options.umlautsToDigraphs = Yes(screen, "TRANSFORM <ö>,<ä>,<Ü> to <oe>,<ae>,<ue>"_cp437);
      break;
    default:
      break;
  }
}

// Uses two rows, the cursor's and the one below, then blanks both and puts a one-line summary on
// the first, so the next question follows right under it.
void AskLeadingSpaces(TextScreen& screen, TextManipulationOptions& options) {
  const int row = screen.CursorRow();
  screen.WriteAt(row, 5, "ADD SPACES in front of every line ?                                         ");
  screen.WriteAt(row + 1, 8, "Input desired NUMBER of SPACES [<0> for NONE] (0 - 80) : ");
  const std::int16_t value = screen::ReadNumber(screen);
  // Too large a number is cut, not asked again: 200 becomes 80. A negative one passes here; the
  // message below treats it as none, and LineFrame clamps it to 0 when copying.
  options.leadingSpaces = value > kMostLeadingSpaces ? static_cast<std::int16_t>(kMostLeadingSpaces) : value;
  BlankRow(screen, row);
  BlankRow(screen, row + 1);
  screen.MoveCursor(row, 5);
  screen.WriteLine(options.leadingSpaces > 0
                       ? "At beginning of lines" + files::NumberForm(options.leadingSpaces) + "SPACES will be added !"
                       : std::string("NO SPACES will be added !"));
}

void AskMultipleDots(TextScreen& screen, TextManipulationOptions& options) {
  screen.WriteLine();
  screen.WriteLine("  In the OUTPUT FILE the following inconsistencies will be corrected:");
  screen.WriteLine("  a) SPACES before <.,;:!?)]> or after <([>   e.g.:   < ... Text . Continue >");
  screen.WriteLine("  b) MISSING SPACES following <.,;:?!)]>      e.g.:   < ... Text.Continue   >");
  screen.WriteLine("  c) No UPPERCASE following  < . >            e.g.:   < ... Text. continue  >");
  screen.WriteLine("  d) UPPERCASE within words                   e.g.:   < ... TeXT. Continue  >");
  screen.WriteLine("  e) Multiple SPACES between words            e.g.:   < ... Text.  Continue >");
  screen.WriteLine("  f) Multiple PUNCTUATION marks               e.g.:   < ... Text,.;continue >");
  screen.WriteLine();
  options.multipleDotsAllowed =
      AskAt(screen, 12, "Should MULTIPLE DOTS be allowed", screen::kDefaultNo) == screen::kAnswerYes;
}

// The questions of the mode in their order; gives the answer to the last,
// "ALL RIGHT to proceed" (yes, no or quit).
int AskOptions(TextScreen& screen, TextManipulationOptions& options) {
  // Comes first because the answer decides whether the questions about umlauts and accents are
  // asked at all.
  options.handleSpecialCharacters = Yes(screen, "Handle SPECIAL CHARACTERS [CODE 128-165 (e.g. Ä, é, ü)]"_cp437);
  if (options.manipulationMode == kWordStartMode) {
    options.signsStartWords = Yes(screen, "First Character following /*,=()[]\\$%&!?+;<>^_09# UPPERCASE");
  }
  if (options.handleSpecialCharacters) AskSpecialCharacterOptions(screen, options);
  options.trimSpaces = Yes(screen, "REMOVE all SPACES at beginning and end of lines");
  AskLeadingSpaces(screen, options);
  if (options.manipulationMode == kPunctuationMode) AskMultipleDots(screen, options);
  screen.WriteLine();
  // The files are chosen only after this answer, so a no can simply drop the options and go back
  // to the menu.
  return AskAt(screen, 5, "ALL RIGHT to proceed    [<Q> to QUIT]", screen::kYesNoQuit);
}

// ---- Endings ------------------------------------------------------------------------

void ShowCancelled(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  menus::ToneDown(session);
  screen.SetColors(p.bright + p.brown, p.black);
  // The line break comes before the row is read, so the message goes under the last text on the
  // screen and not over it.
  screen.WriteLine();
  const int row = screen.CursorRow();
  BlankRow(screen, row);
  screen.MoveCursor(row, 24, false);
  screen.WriteText("*** Program Module CANCELLED ***");
}

// The bell and a key, after a copy and after a cancellation alike.
void Ending(menus::Session& session) {
  auto& screen = session.screen;
  screen.Beep();
  screen.SetColors(session.palette.blue, session.palette.white);
  screen.MoveCursor(24, 1, false);
  screen::PressAnyKey(screen);
}

// ---- The copy -----------------------------------------------------------------------

constexpr int kLowestProgressRow = 20;

// Reads both file names from the session state, so it may run only after ChooseOriginalAndCopy and
// a yes. Rows 22 and 23 hold the two names, first as announcements and after the copy as results;
// the progress row holds the running line number, later the total.
void MakeCopy(menus::Session& session, const TextManipulationOptions& options, int progressRow) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  const std::string& original = session.state.originalFile;
  const std::string& copy = session.state.newCopy;
  if (progressRow > kLowestProgressRow) {
    // Room below the progress row for the two rows of file names.
    screen.MoveCursor(24, 1);
    // Writes one line end for each row from the progress row to 24: from row 22 that is three.
    // With a row of 20 or less none are written and the row is kept.
    for (int row = progressRow; row <= 24; ++row) screen.WriteLine();
    progressRow = kLowestProgressRow;
  }
  screen.MoveCursor(22, 9, false);
  screen.WriteText("File <" + original + "> will be handled ...");
  const std::int32_t lines = menus::RunCopy<files::ByteReader, files::ByteWriter>(
      session, {.row = progressRow, .progressBefore = "Working on line #"},
      [&](files::ByteReader& in, files::ByteWriter& out, const files::LineProgress& progress) {
        screen.WriteAt(23, 9, "File <" + copy + "> will be created ...");
        return ManipulateText(in, out, options, progress);
      });

  BlankRow(screen, progressRow);
  screen.WriteAt(progressRow, 9, "A total of" + files::NumberForm(lines) + "lines have been handled !");
  screen.SetColors(p.white, p.blue);
  BlankRow(screen, 22);
  screen.WriteAt(22, 9, "The ORIGINAL File <" + original + "> is unchanged.");
  menus::UseColours(screen, menus::OrBrightWhiteOnBlack(p, p.red == 7, {p.bright + p.red, p.black}));
  BlankRow(screen, 23);
  screen.WriteAt(23, 9, "The new COPY <" + copy + "> has been created !");
  screen.SetColors(p.black, p.white);
}

// kAgain brings the menu back, kDone leaves the text manipulations.
enum class Outcome { kAgain, kDone };

// Modes 1 to 4 after the option screen.
Outcome RunMode(menus::Session& session, int mode) {
  // Made anew on each call, so answers given before a no do not carry over into the next round.
  TextManipulationOptions options;
  options.manipulationMode = mode;
  options.capitalizeWords = mode == kWordStartMode;
  const int answer = AskOptions(session.screen, options);
  if (answer == screen::kAnswerNo) return Outcome::kAgain;
  if (answer == screen::kAnswerQuit) {
    ShowCancelled(session);
    Ending(session);
    return Outcome::kDone;
  }
  const auto confirmation = menus::ChooseOriginalAndCopy(session);
  if (!confirmation) return Outcome::kDone;
  // The row of the last question is cleared because MakeCopy takes it as its progress row.
  BlankRow(session.screen, confirmation->questionRow);
  if (confirmation->answer == screen::kAnswerYes) {
    MakeCopy(session, options, confirmation->questionRow);
  } else {
    ShowCancelled(session);
  }
  Ending(session);
  return Outcome::kDone;
}

}  // namespace

// Draws the menu and runs one choice; only a no to the last question of modes 1 to 4 brings
// another round. A finished or cancelled copy, a module of keys 5 to 8 and key 9 all return to the
// caller.
void TextManipulations(menus::Session& session) {
  for (;;) {
    DrawMenu(session);
    const char key = ReadChoice(session);
    // Has to come before the option screen: '9' would index entry 8 of kTitles, which ends at 7.
    if (key == '9') return;
    DrawOptionScreen(session, key);
    if (key >= '5') {
      kCharacterModules[static_cast<std::size_t>(key - '5')](session);
      return;
    }
    // The digit becomes the mode number itself: '3' less '0' is 3, kWordStartMode.
    if (RunMode(session, key - '0') == Outcome::kDone) return;
  }
}

}  // namespace lineforge::cleaning
