/*
 * Shortens runs of equal bytes while copying a file, after asking for the limits. The dialogue
 * gathers the options, then the files, and a yes starts the copy. FilterChunks hands each chunk to
 * one filter object, which keeps the last byte read and the length of its run between chunks, so a
 * run split by a chunk border is judged as one.
 */
#include "cleaning/character_limiter.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "cleaning/byte_chunks.hpp"
#include "cleaning/filter_dialogue.hpp"
#include "files/number_forms.hpp"
#include "menus/file_dialogs.hpp"
#include "menus/run_copy.hpp"
#include "screen/prompts.hpp"

namespace lineforge::cleaning {

// ---- The copy -----------------------------------------------------------------

namespace {

constexpr unsigned char kEndSign = 26;
constexpr unsigned char kBlank = ' ';
constexpr std::string_view kLineEnd = "\r\n";

const scan::ByteSet& EndSigns() {
  static const scan::ByteSet set = scan::ByteSet::Where([](std::uint8_t c) { return c == kEndSign; });
  return set;
}

// A byte only matters where it repeats the byte before it (a run goes on)
// or, when end signs become line ends, where it is an end sign. Everything
// between is copied as it stands; a repeated stretch is decided at once.
class RunLimiter {
 public:
  RunLimiter(const RunLimitOptions& options, files::ByteWriter& copy, std::size_t chunkSize)
      : options_(options), copy_(copy), repeats_(chunkSize), ends_(chunkSize), events_(chunkSize) {}

  // One chunk; gives the returns in it.
  std::size_t Take(const unsigned char* bytes, std::size_t size) {
    // previous_ stands for the byte before the chunk, so a run that crosses the border is marked
    // from the first byte here. At the start of the file it is -1, which equals no byte value.
    scan::MarkRepeats(bytes, size, previous_, repeats_.data());
    const std::uint64_t* events = repeats_.data();
    if (options_.endOfFileToLineEnd) {
      // An end sign that starts a run is no repeat and needs this mask to be found. The two are
      // joined in a third mask, because the test below must still tell a repeat from such a sign.
      scan::MarkSet(EndSigns(), 0xFF, bytes, size, ends_.data());
      for (std::size_t word = 0; word < scan::MarkWords(size); ++word) events_.data()[word] = repeats_[word] | ends_[word];
      events = events_.data();
    }
    std::size_t at = 0;
    while (at < size) {
      const std::size_t next = scan::NextMarked(events, at, size);
      if (next > at) {
        // Each of these starts a run of its own and stays.
        copy_.Write(std::string_view(reinterpret_cast<const char*>(bytes + at), next - at));
        // Only the last byte of the stretch can be continued, and its run is 1 long so far. In
        // "abcc" the stretch is "abc" and the second c is the repeat.
        previous_ = bytes[next - 1];
        run_ = 1;
      }
      if (next == size) break;
      if ((repeats_[next / scan::kMarkBlock] >> (next % scan::kMarkBlock) & 1) != 0) {
        const std::size_t end = scan::NextUnmarked(repeats_.data(), next, size);
        Repeated(bytes + next, end - next);
        at = end;
      } else {
        copy_.Write(kLineEnd);  // an end sign that starts a run
        // The sign as read, not the LF just written, so that another sign right after it counts as
        // a repeat.
        previous_ = kEndSign;
        run_ = 1;
        at = next + 1;
      }
    }
    return CountCode(bytes, size, '\r');
  }

  // Also reached for an empty original, whose copy is then this one byte. A code 26 that already
  // ends the original does not prevent it.
  void Finish() { copy_.Put(kEndSign); }

 private:
  // `count` more bytes of the run of previous_, all as read from `bytes`.
  void Repeated(const unsigned char* bytes, std::size_t count) {
    const auto b = static_cast<unsigned char>(previous_);
    const std::int64_t limit = options_.maximumRun;
    const auto more = static_cast<std::int64_t>(count);
    const bool limited = options_.allCharacters || b == options_.limitedCode;
    // Of the run, run_ bytes have gone by, so limit - run_ more may stay. With limit 3, run_ 1 and
    // 5 more bytes, 2 are kept; if the next chunk brings 2 more, run_ is 6 and the difference of
    // -3 is raised to 0.
    std::int64_t kept = limited ? std::clamp<std::int64_t>(limit - run_, 0, more) : more;
    // Overrides the limit. Take has already written the first blank of the run, so one remains.
    if (options_.oneBlank && b == kBlank) kept = 0;
    // One mark where the first byte of the run goes (only a single limited code is marked).
    const bool mark = !options_.allCharacters && b == options_.limitedCode && options_.markCode > 0 &&
                      run_ <= limit && limit < run_ + more;
    if (b == kEndSign && options_.endOfFileToLineEnd) {
      for (std::int64_t i = 0; i < kept; ++i) copy_.Write(kLineEnd);
    } else {
      copy_.Write(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(kept)));
    }
    // Due in the one call that takes the run past the limit: with limit 3, going from 1 to 6
    // qualifies, a later call starting at 6 does not. A run of exactly 3 at a chunk end gets its
    // mark with the next repeat.
    if (mark) copy_.Put(static_cast<std::uint8_t>(options_.markCode));
    // Dropped bytes count too. If run_ stopped at the limit, every further chunk of the same run
    // would put another mark.
    run_ += more;
  }

  const RunLimitOptions& options_;
  files::ByteWriter& copy_;
  ChunkMasks repeats_;
  ChunkMasks ends_;
  ChunkMasks events_;
  int previous_ = -1;      // the last byte read; none at the start
  std::int64_t run_ = 0;   // its run so far, in bytes read
};

}  // namespace

void LimitRuns(files::ByteReader& original, files::ByteWriter& copy, const RunLimitOptions& options,
               const files::LineProgress& progress, std::size_t chunkSize) {
  RunLimiter limiter(options, copy, chunkSize);
  FilterChunks(original, chunkSize, progress, limiter);
}

// ---- The dialogue ---------------------------------------------------------------

namespace {

using screen::AskAt;
using screen::LineAt;
using screen::NumberAt;

constexpr int kQuestionColumn = 5;

// The questions; nothing when the module ends there.
std::optional<RunLimitOptions> AskOptions(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.blue, p.white);
  screen.WriteAt(10, 3, "********  Modul removes certain number of any character in any file ********");
  screen.WriteLine();
  screen.WriteLine();

  RunLimitOptions options;
  const std::int16_t maximum =
      NumberAt(screen, kQuestionColumn, "What is the MAXIMAL NUMBER of consecutive characters allowed (1-99) ? ");
  // An answer out of range is not asked again but moved to the nearest end: 0 becomes 1, 150
  // becomes 99.
  options.maximumRun = std::clamp<std::int16_t>(maximum, 1, 99);
  const std::string times = files::NumberForm(options.maximumRun);
  options.allCharacters = AskAt(screen, kQuestionColumn, "ARE ALL CHARACTERS allowed only" + times + "times in the file",
                                screen::kDefaultNo) == screen::kAnswerYes;
  if (!options.allCharacters) {
    const std::int16_t code = NumberAt(screen, kQuestionColumn,
                                       "ASCII-CODE (1-255) of CHARACTER consecutively allowed" + times + "times : ");
    if (code == 0 || code > 255) return std::nullopt;
    options.limitedCode = code;
    const std::int16_t mark =
        NumberAt(screen, kQuestionColumn, "MARK SITE of REMOVAL with CODE SIGN 1-255  [<0> for NO >MARK<] : ");
    options.markCode = std::min<int>(mark, 255);
  }
  screen.WriteLine();
  options.oneBlank = AskAt(screen, kQuestionColumn, "SET maximal number of SPACES between words to ONE",
                           screen::kDefaultNo) == screen::kAnswerYes;
  options.endOfFileToLineEnd = AskAt(screen, kQuestionColumn, "REPLACE END-OF-FILE SIGN <EOF> with <CR> + <LF>",
                                     screen::kDefaultNo) == screen::kAnswerYes;
  return options;
}

void CopyFile(menus::Session& session, const RunLimitOptions& options, int row) {
  auto& screen = session.screen;
  const std::string& name = session.state.originalFile;
  menus::RunCopy<files::ByteReader, files::ByteWriter>(
      session,
      {.row = row,
       .announcement = "FILE <" + name + "> will be handled ... ",
       .showCursor = false,
       .progressBefore = "Working on <" + name + ">   :  LINE #"},
      [&](files::ByteReader& original, files::ByteWriter& copy, const files::LineProgress& progress) {
        LimitRuns(original, copy, options, progress);
      });
  ShowOnStatusRow(screen, row, "The COPY <" + session.state.newCopy + "> has been created !");
}

}  // namespace

void ConsecutiveCharacterLimiter(menus::Session& session) {
  auto& screen = session.screen;
  const auto options = AskOptions(session);
  if (!options) return;
  const auto confirmation = menus::ChooseOriginalAndCopy(session);
  // Leaves at once, without the key press that the other endings below share.
  if (!confirmation) return;
  if (confirmation->answer == screen::kAnswerYes) {
    CopyFile(session, *options, confirmation->questionRow);
  } else {
    if (confirmation->answer == screen::kAnswerQuit) menus::ToneDown(session);
    screen.WriteLine();
    LineAt(screen, 31, "Program CANCELLED !");
  }
  menus::ToneUp(session);
  screen.MoveCursor(22, 1, false);
  screen::PressAnyKey(screen);
}

}  // namespace lineforge::cleaning
