/*
 * Shows the records of the count file on the screen and pages through them. ViewerWindow does only
 * the arithmetic of the record numbers in view and names a banner and a tone for each move; Viewer
 * does the reading, drawing and sounding. A run asks for a choice on the summary screen, then
 * cancels, reports an empty list or enters the listing loop. That loop draws the page, waits for a
 * key and lets Press move the window. DrawPage must come before the next key, since its Correct()
 * call brings the numbers back into range for the next move.
 */
#include "words/word_viewer.hpp"

#include <algorithm>
#include <string>

#include "files/number_forms.hpp"
#include "files/record_file.hpp"
#include "files/text.hpp"
#include "menus/session.hpp"
#include "platform/cp437.hpp"
#include "screen/prompts.hpp"
#include "words/word_counting.hpp"

namespace lineforge::words {

// ---- The window ---------------------------------------------------------

namespace {

// Scan codes as they arrive in the second byte of an extended key.
constexpr std::uint8_t kPageDown = 81;
constexpr std::uint8_t kPageUp = 73;
constexpr std::uint8_t kHome = 71;
constexpr std::uint8_t kEnd = 79;
constexpr std::uint8_t kUp = 72;
constexpr std::uint8_t kDown = 80;

// Each key has its own banner.
constexpr std::string_view kEndAfterPageDown =
    " ********************************* End of List ******************************** ";
constexpr std::string_view kStartAfterPageUp =
    " *******************************  Start of List  ****************************** ";
constexpr std::string_view kStartAfterHome =
    " ******************************** Start of List ******************************* ";
constexpr std::string_view kEndAfterEnd =
    " ********************************  End of List  ******************************* ";
constexpr std::string_view kStartAfterUp =
    " ********************************  Start of List  ***************************** ";
constexpr std::string_view kEndAfterDown =
    " ********************************* End of List ******************************** ";

}  // namespace

// Works on numbers that Correct() has already put in range. With 40 records PgDn goes from 1-18 to
// 18-35, and the next one, which would reach 52, stops at 23-40.
ViewerWindow::Move ViewerWindow::Press(std::uint8_t scanCode) {
  switch (scanCode) {
    case kPageDown:
      firstShown += kPageStep;
      lastShown += kPageStep;
      if (lastShown >= recordCount) {
        lastShown = recordCount;
        // The last page is kept full: recordCount - 17 to recordCount are eighteen rows. With
        // fewer than eighteen records this falls below 1, and Correct() raises it before anything
        // is read.
        firstShown = recordCount - kPageStep;
        return {kEndAfterPageDown, Tone::kUp};
      }
      return {};
    case kPageUp: {
      firstShown -= kPageStep;
      lastShown -= kPageStep;
      Move move;
      // Reaching record 1 exactly counts as the start too, so PgUp from 18-35 gives 1-18 together
      // with the banner.
      if (firstShown <= 1) {
        firstShown = 1;
        lastShown = kRows;
        move = {kStartAfterPageUp, Tone::kUp};
      }
      // Needed for a list shorter than the window, where the lines above have just set `lastShown`
      // to 18. With 10 records this gives -7 to 10, which Correct() turns into 1 to 10.
      if (lastShown > recordCount) {
        lastShown = recordCount;
        firstShown = recordCount - kPageStep;
      }
      return move;
    }
    case kHome:
      firstShown = 1;
      lastShown = std::min(kRows, recordCount);
      return {kStartAfterHome, Tone::kDown};
    case kEnd:
      firstShown = recordCount - kPageStep;
      lastShown = recordCount;
      return {kEndAfterEnd, Tone::kDown};
    case kUp:
      if (firstShown > 1) {
        --firstShown;
        --lastShown;
      }
      // Tested after the step, so the banner appears as soon as record 1 comes into view and again
      // on each further Up. The line keys give no tone.
      return firstShown == 1 ? Move{kStartAfterUp} : Move{};
    case kDown:
      // Both ends move together or not at all, which keeps the number of rows in view unchanged.
      if (lastShown + 1 <= recordCount) {
        ++firstShown;
        ++lastShown;
      }
      return lastShown == recordCount ? Move{kEndAfterDown} : Move{};
    default:
      return {{}, Tone::kRefused};
  }
}

// ---- The viewer ---------------------------------------------------------

namespace {

using files::Blanks;
using screen::TextScreen;

class Viewer {
 public:
  // Members are initialised in the order of their declaration, so `counts_` must stay declared
  // before `window_`, which asks it for the number of records. The window starts at 1 to 18 even
  // for a shorter list; the first DrawPage corrects that.
  Viewer(menus::Session& session, int distinguishCase, std::string_view selection, char minimumDigit)
      : session_(session),
        screen_(session.screen),
        p_(session.palette),
        distinguishCase_(distinguishCase),
        selection_(selection),
        minimumDigit_(minimumDigit),
        counts_(session.state.countFile, kCountRecordSize),
        window_{counts_.RecordCount()} {}

  // The choice is looked at before the record count, so a user who cancels never gets the message
  // on an empty list. List() can therefore count on at least one record. The closing tone and the
  // closing of the count file follow on all three ways.
  void Run() {
    const char choice = AskChoice();
    if (choice == '0') {
      Cancelled();
    } else if (window_.recordCount == 0) {
      NothingFound();
    } else {
      List();
    }
    menus::ToneUp(session_);
    counts_.Close();
  }

 private:
  // Where the palette maps red to white, the colours that use red become
  // bright white on black.
  void SetRedColours(int foreground, int background) {
    UseColours(screen_, OrBrightWhiteOnBlack(p_, p_.red == 7, {foreground, background}));
  }

  void DrawSummary() {
    const std::string count = files::NumberText(window_.recordCount);
    screen_.MoveCursor(3, std::max(40 - (static_cast<int>(count.size()) + 47) / 2, 2));
    screen_.WriteLine("Total number of words in file <" + session_.state.countFile + "> is" + count);
    std::string lengths = "Selected minimal length of words ";
    if (!selection_.empty()) lengths += "containing <" + std::string(selection_) + "> ";
    lengths += "is ";
    lengths += minimumDigit_;
    // Centred on column 40 but never left of column 2. Without a selection the text has 37
    // characters and starts at 40 - 18 = 22.
    screen_.WriteAt(4, std::max(40 - static_cast<int>(lengths.size()) / 2, 2), lengths);
    screen_.WriteAt(13, 10, " CANCEL OUTPUT to SCREEN" + Blanks(31) + ": 0 ");
    screen_.WriteAt(11, 10, " PROCEED with LISTING the SORTED WORDS" + Blanks(17) + ": 1 ");
    if (distinguishCase_ == 0) {
      screen_.WriteAt(5, 24, " UPPERCASE/lowercase are NOT matched");
    } else {
      screen_.WriteAt(5, 26, " UPPERCASE/Lowercase are MATCHED");
    }
    screen_.WriteAt(22, 7, "The words are numbered *** Number of EQUAL WORDS are given in BRACKETS");
    screen::DrawFrame(screen_, 1, 24, 80);
    for (const int row : {7, 20}) {
      // The line runs over the sides of the frame drawn just before, and the two joints then
      // replace its ends; another order would leave plain sides or lose the joints.
      screen_.WriteAt(row, 1, files::Repeat("═"_cp437, 80));
      screen_.WriteAt(row, 1, "╠"_cp437);
      screen_.WriteAt(row, 80, "╣"_cp437);
    }
  }

  // Gives '0' or '1' and nothing else: any other key is echoed, refused and asked for again on a
  // freshly drawn summary.
  char AskChoice() {
    SetRedColours(p_.bright + p_.red, p_.black);
    screen_.ClearViewport();
    for (;;) {
      DrawSummary();
      screen_.WriteAt(16, 30, Blanks(25));
      screen_.MoveCursor(16, 30, true);
      screen_.WriteText(" Enter number  :  ");
      const char key = static_cast<char>(screen_.ReadOneKey());
      screen_.WriteLine(std::string(1, key));
      if (key == '1' || key == '0') {
        screen_.MoveCursor(16, 30, false);
        screen_.WriteText("    Your choice is " + files::NumberForm(key - '0') + "   ");
        return key;
      }
      menus::RefuseKey(session_);
    }
  }

  // Rows 19 to 24 give way to a frame over the upper part of the screen.
  void CloseSummary() {
    for (int row = 19; row <= 24; ++row) screen_.WriteAt(row, 1, Blanks(80));
    screen::DrawFrame(screen_, 1, 19, 80);
    screen_.MoveCursor(20, 1, false);
  }

  void Cancelled() {
    screen_.MoveCursor(22, 2, false);
    screen_.WriteText("  **************************** Program CANCELLED ! ************************* ");
    menus::ToneDown(session_);
    CloseSummary();
  }

  void NothingFound() {
    SetRedColours(p_.bright + p_.red, p_.black);
    screen_.MoveCursor(22, 2, false);
    screen_.WriteText(" ************** Program did not find words in the file mentioned ************ ");
    screen_.MoveCursor(23, 2);
    // The wait must come before CloseSummary, which blanks rows 19 to 24 and with them the
    // message.
    screen::PressAnyKey(screen_);
    CloseSummary();
  }

  void DrawRecord(int row, std::int32_t number) {
    const CountRecord record = DecodeCountRecord(counts_.Read(number));
    screen_.WriteAt(row, 39, " " + record.word);
    // The blanks at the end wipe the digits of a longer number shown here before. They reach into
    // the columns of the occurrences, so those have to be written afterwards.
    screen_.WriteAt(row, 11, "    Nr." + files::NumberForm(number) + "       ");
    // The number ends in column 24 up to 999999; the occurrences make way
    // for a longer one.
    const int shift = std::max(static_cast<int>(files::NumberText(number).size()) - 7, 0);
    // Blanked first, or a count with fewer digits would leave the tail of the previous one
    // standing.
    screen_.WriteAt(row, 25 + shift, Blanks(10));
    screen_.WriteAt(row, 25 + shift, "(" + files::NumberForm(record.occurrences) + ")");
  }

  void DrawPage() {
    window_.Correct();
    screen_.SetColors(p_.bright + p_.green, p_.black);
    // Eighteen records fill rows 3 to 20, just inside the frame that List draws from row 2 to row
    // 21.
    int row = 3;
    for (std::int32_t number = window_.firstShown; number <= window_.lastShown; ++number) DrawRecord(row++, number);
    screen_.SetColors(p_.black, p_.white);
    screen_.WriteAt(22, 1, " **** PGUP *** PGDOWN *** HOME *** END *** UP/DOWN *** Press SPACE to QUIT **** ");
  }

  // Polls without a pause until a key arrives; the result is never empty.
  std::string NextKey() {
    for (;;) {
      std::string key = screen_.PollKey();
      if (!key.empty()) return key;
    }
  }

  void ShowMove(std::uint8_t scanCode) {
    SetRedColours(screen_.Foreground(), p_.red);
    // The old banner goes first, so that a move without a banner leaves row 23 empty.
    screen_.WriteAt(23, 1, Blanks(80));
    SetRedColours(p_.red, p_.white);
    const ViewerWindow::Move move = window_.Press(scanCode);
    if (!move.banner.empty()) screen_.WriteAt(23, 1, move.banner);
    if (move.tone == ViewerWindow::Tone::kUp) menus::ToneUp(session_);
    if (move.tone == ViewerWindow::Tone::kDown) menus::ToneDown(session_);
    if (move.tone == ViewerWindow::Tone::kRefused) menus::RefuseKey(session_);
  }

  void List() {
    SetRedColours(p_.bright + p_.brown, p_.red);
    screen_.ClearViewport();
    const std::string& original = session_.state.originalFile;
    screen_.WriteAt(1, files::CentredColumn(original.size(), 23), "Sorted Words of FILE <" + original + ">");
    screen::DrawFrame(screen_, 2, 21, 64);
    screen_.SetColors(p_.white, p_.black);
    for (bool quit = false; !quit;) {
      DrawPage();
      const std::string key = NextKey();
      // Two bytes are an extended key, and the second is its scan code. Of the ordinary keys only
      // the space bar does something; the others just lead to the same page being drawn again.
      if (key.size() == 2) {
        ShowMove(static_cast<std::uint8_t>(key[1]));
      } else if (key == " ") {
        menus::ToneDown(session_);
        quit = true;
      }
    }
    screen_.SetColors(p_.blue, p_.white);
    screen_.WriteAt(22, 1, Blanks(80));
    screen_.SetColors(p_.white, p_.blue);
    screen_.WriteAt(23, 1, Blanks(80));
    screen_.SetColors(p_.blue, p_.white);
    screen_.WriteAt(22, 30, " Listing terminated ! ");
    SetRedColours(p_.white, p_.red);
    screen_.WriteAt(24, 1, Blanks(80));
    screen_.SetColors(p_.white, p_.blue);
    screen_.MoveCursor(23, 1, false);
    screen::PressAnyKey(screen_);
  }

  menus::Session& session_;
  TextScreen& screen_;
  const menus::Palette& p_;
  int distinguishCase_;
  // Only a view: the caller's text must outlive the viewer, which it does because the viewer lives
  // no longer than the call of SortedWordViewer.
  std::string_view selection_;
  char minimumDigit_;
  files::RecordFile counts_;
  ViewerWindow window_;
};

}  // namespace

void SortedWordViewer(menus::Session& session, int distinguishCase, std::string_view selection, char minimumDigit) {
  Viewer viewer(session, distinguishCase, selection, minimumDigit);
  viewer.Run();
}

}  // namespace lineforge::words
