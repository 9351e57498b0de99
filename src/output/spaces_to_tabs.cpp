#include "output/spaces_to_tabs.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include "files/line_pieces.hpp"
#include "menus/file_dialogs.hpp"
#include "menus/run_copy.hpp"
#include "platform/cp437.hpp"
#include "platform/scan/scan.hpp"
#include "screen/prompts.hpp"
#include "files/text.hpp"

namespace lineforge::output {

// ---- The conversion ---------------------------------------------------------

namespace {

constexpr char kBlank = ' ';
constexpr char kTab = '\t';
constexpr std::string_view kEndSign = "\x1A";

// A single blank always stays (no group of n >= 2 fits in it, and m >= 1
// keeps it), so only runs of two or more change a line; the bytes in
// between are copied in one piece.

}  // namespace

// Zero and negative input both become 0, which AskOptions takes as quitting. A 1 is raised to 2
// because a single blank never becomes a tab.
std::int16_t CorrectedBlanksToTab(std::int16_t typed) {
  if (typed <= 0) return 0;
  if (typed == 1) return 2;
  return std::min<std::int16_t>(typed, 999);
}

// At least one blank has to stay, otherwise words parted by a short run would be joined. Typed 0
// therefore gives 1 here and does not quit.
std::int16_t CorrectedMaxRemainingBlanks(std::int16_t typed) {
  if (typed >= 1000) return 999;
  return std::max<std::int16_t>(typed, 1);
}

// The result views either `line` itself, when nothing changes, or `scratch`. It must be used
// before the next call with the same scratch, and before the line's own storage goes. The tab
// count comes from the length of a run alone, not from its column, so text behind it may shift.
std::string_view ConvertLine(std::string_view line, const SpacesToTabsOptions& options, std::string& scratch) {
  std::size_t run = scan::FindPair(line, 0, kBlank);
  // The search gives the line's length when no two blanks stand together, so such lines cost no
  // copy.
  if (run == line.size()) return line;

  // Out of range values would divide by zero or drop single blanks; the
  // dialogue never passes them.
  const std::size_t groupSize = static_cast<std::size_t>(std::max<int>(options.blanksToTab, 2));
  const std::size_t keptBlanks = static_cast<std::size_t>(std::max<int>(options.maxRemainingBlanks, 1));
  // A run never grows (k / n + min(k % n, m) <= k), so the line's length is
  // room enough. The scratch only ever grows: no filling per line.
  if (scratch.size() < line.size()) scratch.resize(line.size());
  // Taken after the resize, which may move the storage.
  char* const begin = scratch.data();
  char* out = begin;
  const auto put = [&out](const char* from, std::size_t count) {
    std::memcpy(out, from, count);
    out += count;
  };
  const auto repeat = [&out](char c, std::size_t count) {
    std::memset(out, c, count);
    out += count;
  };
  // Everything before `copied` has been dealt with; the text from there to the next run goes over
  // unchanged.
  std::size_t copied = 0;
  while (run < line.size()) {
    put(line.data() + copied, run - copied);
    const std::size_t runEnd = scan::EndOfRun(line, run, kBlank);
    const std::size_t length = runEnd - run;
    // The cap also shortens runs too small for a tab. With groups of 4 and 2 blanks kept, a run of
    // 3 becomes 2 blanks, while a run of 11 becomes 2 tabs and, of the 3 left over, 2 blanks.
    if (length < groupSize) {
      repeat(kBlank, std::min(length, keptBlanks));
    } else {
      repeat(kTab, length / groupSize);
      repeat(kBlank, std::min(length % groupSize, keptBlanks));
    }
    copied = runEnd;
    run = scan::FindPair(line, runEnd, kBlank);
  }
  // The text behind the last run; nothing is copied when the line ends in that run.
  put(line.data() + copied, line.size() - copied);
  return {begin, static_cast<std::size_t>(out - begin)};
}

namespace {

// The conversion of lines that come in pieces: a line, and a run of blanks
// in it, may be as long as the file. A run's blanks are counted, not held,
// until the run ends; text between runs is written as it comes.
class TabsSink {
 public:
  TabsSink(const SpacesToTabsOptions& options, files::TextWriter& copy)
      : copy_(copy),
        groupSize_(static_cast<std::uint64_t>(std::max<int>(options.blanksToTab, 2))),
        keptBlanks_(static_cast<std::uint64_t>(std::max<int>(options.maxRemainingBlanks, 1))) {}

  void StartLine() { run_ = 0; }

  void Piece(std::string_view piece) {
    std::size_t at = 0;
    if (run_ > 0) {  // the run at the end of the last piece goes on
      const std::size_t end = scan::EndOfRun(piece, 0, kBlank);
      run_ += end;
      if (end == piece.size()) return;
      EndRun();
      at = end;
    }
    // A single blank stays as it is (see ConvertLine); one at the piece's
    // end may begin a run that goes on in the next.
    for (;;) {
      const std::size_t run = scan::FindPair(piece, at, kBlank);
      if (run == piece.size()) {
        const bool blankLast = at < piece.size() && piece.back() == kBlank;
        Put(piece.substr(at, piece.size() - at - (blankLast ? 1 : 0)));
        run_ = blankLast ? 1 : 0;
        return;
      }
      Put(piece.substr(at, run - at));
      const std::size_t end = scan::EndOfRun(piece, run, kBlank);
      run_ = end - run;
      if (end == piece.size()) return;
      EndRun();
      at = end;
    }
  }

  void EndLine() {
    if (run_ > 0) EndRun();
    copy_.Write("\r\n");
  }

 private:
  void Put(std::string_view text) {
    if (!text.empty()) copy_.Write(text);
  }

  // A run of k blanks: k / n tabs, then at most m of the k % n left over.
  void EndRun() {
    copy_.WriteRepeated(kTab, run_ / groupSize_);
    copy_.WriteRepeated(kBlank, std::min(run_ % groupSize_, keptBlanks_));
    run_ = 0;
  }

  files::TextWriter& copy_;
  const std::uint64_t groupSize_;
  const std::uint64_t keptBlanks_;
  std::uint64_t run_ = 0;  // blanks of the run under way
};

}  // namespace

std::int32_t ConvertSpacesToTabs(files::ByteReader& original, files::TextWriter& copy,
                                 const SpacesToTabsOptions& options, const files::LineProgress& progress,
                                 std::size_t chunkSize) {
  TabsSink sink(options, copy);
  return files::ForEachLinePiece(original, chunkSize, progress, sink);
}

void EndCopy(files::TextWriter& copy, const SpacesToTabsOptions& options) {
  if (options.closeWithEndSign) copy.Write(kEndSign);
}

// ---- The dialogue -----------------------------------------------------------

namespace {

using screen::kAnswerNo;
using screen::kAnswerQuit;
using screen::kAnswerYes;

void DrawIntroduction(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.white, p.blue);
  screen.ClearViewport();
  screen.SetColors(p.bright + p.brown, p.blue);
  screen::DrawFrame(screen, 3, 5, 50);
  screen.WriteAt(4, 26, " TRANSFORM <SPACES> to <TAB> ");
  screen.MoveCursor(8, 8);
  screen.WriteLine("This module transforms multiple SPACES to TABs in ASCII Text Files.");
  screen.MoveCursor(std::nullopt, 20);
  screen.WriteLine("Pre-existing TABs will be left untouched.");
  screen.WriteLine();
  screen.MoveCursor(std::nullopt, 4);
  screen.WriteLine(files::Repeat("═"_cp437, 74));
  screen.WriteLine();
}

// n, corrected; 0 ends the module.
std::int16_t AskBlanksToTab(screen::TextScreen& screen) {
  screen.MoveCursor(std::nullopt, 4);
  screen.WriteLine("How many consecutive SPACES to transform into one TAB sign ?");
  screen.MoveCursor(std::nullopt, 21);
  return CorrectedBlanksToTab(screen::ReadNumber(screen, "INPUT NUMBER  [<0> to QUIT]  (2 - 999)  : "));
}

// Unlike the question before it, a typed 0 does not quit here but counts as 1.
std::int16_t AskMaxRemainingBlanks(screen::TextScreen& screen) {
  screen.MoveCursor(std::nullopt, 4);
  screen.WriteLine("How many consecutive SPACES are allowed to remain after transformation ?");
  screen.MoveCursor(std::nullopt, 18);
  return CorrectedMaxRemainingBlanks(screen::ReadNumber(screen, "(Minimum = 1, Maximum = 999)  INPUT NUMBER  : "));
}

void ShowSummary(screen::TextScreen& screen, const SpacesToTabsOptions& options) {
  screen.MoveCursor(std::nullopt, 3);
  // What is left after grouping is always below the group size. With groups of 8 and 3 allowed,
  // the cap decides and 3 is shown; with groups of 4 and 10 allowed, the cap never takes effect
  // and 3 is shown as the most that can remain.
  if (options.maxRemainingBlanks < options.blanksToTab) {
    screen.WriteText("A maximum of");
    screen.WriteNumber(options.maxRemainingBlanks);
    screen.WriteLine("consecutive SPACES will remain.");
  } else {
    screen.WriteNumber(options.blanksToTab);
    screen.WriteText("consecutive SPACES are replaced with 1 TAB. A maximum of");
    screen.WriteNumber(options.blanksToTab - 1);
    screen.WriteLine("will remain.");
  }
  screen.WriteLine();
}

// Asks the options until they are confirmed or quit. Nothing when n is 0.
struct OptionsAnswer {
  SpacesToTabsOptions options;
  // Never kAnswerNo, since that answer starts the questions again.
  int answer;
};

std::optional<OptionsAnswer> AskOptions(menus::Session& session) {
  auto& screen = session.screen;
  for (;;) {
    DrawIntroduction(session);
    SpacesToTabsOptions options;
    options.blanksToTab = AskBlanksToTab(screen);
    // Leaves before the second question and without the cancel message, unlike quitting at the
    // confirmation.
    if (options.blanksToTab == 0) return std::nullopt;
    screen.MoveCursor(std::nullopt, 5);
    screen.WriteNumber(options.blanksToTab);
    screen.WriteLine("<SPACE> signs will be transformed into one <TAB> sign.");
    screen.WriteLine();
    options.maxRemainingBlanks = AskMaxRemainingBlanks(screen);
    ShowSummary(screen, options);
    screen.MoveCursor(std::nullopt, 18);
    screen.WriteText("ALL RIGHT to proceed  [<Q> to Quit]");
    const int answer = screen::AskYesNo(screen, screen::kYesNoQuit);
    if (answer != kAnswerNo) return OptionsAnswer{options, answer};
  }
}

void FinishWithKey(screen::TextScreen& screen) {
  screen.MoveCursor(std::nullopt, std::nullopt, false);
  screen.WriteLine();
  screen::PressAnyKey(screen);
}

void CancelEnding(screen::TextScreen& screen) {
  screen.WriteLine();
  const int row = screen.CursorRow();
  screen::BlankRow(screen, row);
  screen.MoveCursor(row, 31);
  screen.WriteLine("Module CANCELLED !");
  FinishWithKey(screen);
}

void ConvertFile(menus::Session& session, SpacesToTabsOptions options, int statusRow) {
  auto& screen = session.screen;
  const std::string& originalName = session.state.originalFile;
  const std::string& copyName = session.state.newCopy;
  menus::RunCopy<files::ByteReader, files::TextWriter>(
      session,
      {.row = statusRow,
       .announcement = "File <" + originalName + "> will be handled ... ",
       .progressBefore = "Working on File <" + originalName + "> : Line #"},
      [&](files::ByteReader& original, files::TextWriter& copy, const files::LineProgress& progress) {
        ConvertSpacesToTabs(original, copy, options, progress);
      });

  screen::BlankRow(screen, statusRow);
  screen.MoveCursor(statusRow, 9, true);
  screen.WriteLine("File <" + originalName + "> has been handled successfully.");
  screen.MoveCursor(std::nullopt, 9);
  screen.WriteLine("COPY <" + copyName + "> has been created !");
  screen.WriteLine();
  screen.MoveCursor(std::nullopt, 3);
  screen.WriteText("Close the new file with <END-of-FILE> SIGN [ASCII-CODE 26]");
  options.closeWithEndSign = screen::AskYesNo(screen, screen::kDefaultYes) == kAnswerYes;
  if (options.closeWithEndSign) {
    // The copy is closed already: the sign goes after its last byte.
    files::TextWriter copy(copyName, files::TextWriter::Mode::kAppend);
    EndCopy(copy, options);
    copy.Close();
  }
  screen.WriteLine();
  screen.MoveCursor(std::nullopt, 32);
  screen.WriteLine("Function completed");
  FinishWithKey(screen);
}

}  // namespace

// Nothing is converted unless both confirmations are passed. An empty result from either step
// returns silently, while a refusal given as an answer goes through CancelEnding.
void SpacesToTabs(menus::Session& session) {
  const auto chosen = AskOptions(session);
  if (!chosen) return;
  if (chosen->answer == kAnswerQuit) {
    CancelEnding(session.screen);
    return;
  }
  const auto confirmation = menus::ChooseOriginalAndCopy(session);
  if (!confirmation) return;
  // The question's row is used again for the progress and the closing message, so it is cleared
  // before either way on.
  screen::BlankRow(session.screen, confirmation->questionRow);
  if (confirmation->answer != kAnswerYes) {
    CancelEnding(session.screen);
    return;
  }
  ConvertFile(session, chosen->options, confirmation->questionRow);
}

}  // namespace lineforge::output
