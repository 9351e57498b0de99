// The equal-length string replacer's screens and questions; the copy itself
// is in equal_length_replacer.cpp.

#include <string>

#include "cleaning/equal_length_replacer.hpp"
#include "cleaning/filter_dialogue.hpp"
#include "files/text.hpp"
#include "menus/file_dialogs.hpp"
#include "screen/prompts.hpp"

namespace lineforge::cleaning {

namespace {

using screen::BlankRow;
using screen::LineAt;

constexpr int kQuestionRow = 20;
constexpr int kPartRow = 21;
constexpr int kInputRow = 22;
constexpr int kLastInputRow = 17;

// The question for one part, on rows 17 to 23 below the progress row.
class PartDialogue {
 public:
  explicit PartDialogue(menus::Session& session) : session_(session) {}

  // Runs inside the copy, which waits here for the key. The caller reads `replacement` only after
  // kReplace; for the other answers it stays as it came.
  PartAnswer Ask(const OfferedPart& part, std::string& replacement) {
    auto& screen = session_.screen;
    const auto& p = session_.palette;
    // Later parts of a run reuse the question text still standing on row 20; only the columns from
    // 57 on are renewed for each part.
    if (part.firstOfRun) {
      screen.SetColors(p.blue, p.white);
      BlankRow(screen, kQuestionRow);
      screen.MoveCursor(kQuestionRow, 9, true);
      screen.WriteText("Do you want to replace the following string : ");
    }
    screen.SetColors(std::nullopt, p.magenta);
    BlankRow(screen, kPartRow);
    screen.SetColors(p.bright + p.brown, p.black);
    screen.MoveCursor(kPartRow, 1);
    screen.WriteGlyphs(part.text);

    screen.SetColors(p.blue, p.white);
    screen.WriteAt(kQuestionRow, 57, files::Blanks(20));
    BlankRow(screen, kInputRow);
    screen.MoveCursor(kQuestionRow, 57, true);
    screen.WriteText("(Yes/No/Quit) ? ");
    char key = files::UpperAscii(static_cast<char>(screen.ReadOneKey()));
    // Any key but Y or Q keeps the part, so a slip changes nothing in the copy and does not end
    // the questions.
    if (key != 'Y' && key != 'Q') key = 'N';
    screen.WriteText(std::string(1, key));

    PartAnswer answer = PartAnswer::kKeep;
    std::string written(part.text);
    if (key == 'Q') {
      answer = PartAnswer::kStop;
    } else if (key == 'Y') {
      screen.MoveCursor(kInputRow, 1);
      // No more than fits in the part: the rest would be cut anyway.
      replacement = screen.InputLine("", false, part.text.size());
      // The same fitting StringPatcher applies to `replacement` later, so the screen shows the
      // bytes that reach the copy: AB typed for a part of 5 becomes AB and three blanks, and an
      // empty input gives five blanks.
      written = FitReplacement(replacement, part.text.size());
      screen.SetColors(std::nullopt, p.magenta);
      BlankRow(screen, kInputRow);
      BlankRow(screen, kInputRow + 1);
      screen.SetColors(std::nullopt, p.white);
      screen.MoveCursor(kInputRow, 1);
      screen.WriteGlyphs(written);
      answer = PartAnswer::kReplace;
    }

    screen.SetColors(p.blue, p.white);
    BlankRow(screen, kLastInputRow);
    screen.WriteAt(kLastInputRow, 9, "LAST INPUT TO FILE :");
    BlankRow(screen, kLastInputRow + 1);
    screen.SetColors(p.white, p.black);
    if (answer == PartAnswer::kStop) {
      // Longer than the heading just written and starting in the same column, this message covers
      // it; row 18 stays blank.
      screen.WriteAt(kLastInputRow, 9, " REPLACEMENT of text strings has been stopped by USER ");
    } else {
      screen.MoveCursor(kLastInputRow + 1, 1);
      screen.WriteGlyphs(written);
    }
    screen.SetColors(p.blue, p.white);
    return answer;
  }

 private:
  menus::Session& session_;
};

void Patch(menus::Session& session, int row) {
  auto& screen = session.screen;
  const std::string& name = session.state.originalFile;
  PartDialogue dialogue(session);
  // StringPatcher keeps only a reference to this function object, and the lambda one to
  // `dialogue`, so both must outlive the copy step.
  const PartQuestion ask = [&](const OfferedPart& part, std::string& replacement) {
    return dialogue.Ask(part, replacement);
  };
  CopyBytes(session, row, "Working on file <" + name + ">  : Line #",
            [&](files::ByteReader& original, files::ByteWriter& copy, const files::LineProgress& progress) {
              // The result, true after Quit, is not needed: a stop only ends the questions and the
              // rest of the file is still copied, so the message below holds either way.
              PatchStrings(original, copy, ask, progress);
            });
  ShowOnStatusRow(screen, row, "The COPY <" + session.state.newCopy + "> has been created.");
}

}  // namespace

void EqualLengthReplacer(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.blue, p.white);
  LineAt(screen, 8, "ANY STRING of at least 3 consecutive ASCII-CHARACTERS in ANY FILE");
  LineAt(screen, 9, "can be REPLACED with an EQUALLY LONG different CHARACTER STRING");
  LineAt(screen, 1, " ** ALL CHARACTERS (A-z), SPACES and NUMBERS are candidates for replacements ** ");

  const auto confirmation = menus::ChooseOriginalAndCopy(session);
  if (!confirmation) return;
  // No and Quit end alike here, with nothing copied and no second round of questions.
  if (confirmation->answer == screen::kAnswerYes) {
    Patch(session, confirmation->questionRow);
  } else {
    screen.WriteLine();
    LineAt(screen, 28, "Program CANCELLED by USER !");
    screen.WriteLine();
  }
  screen.SetColors(p.bright + p.green, p.magenta);
  // Clears the question, part and input rows left by the last question; rows 17 and 18 are not
  // touched here.
  for (int r = 20; r <= 24; ++r) BlankRow(screen, r);
  screen.MoveCursor(22, 1, false);
  menus::ToneUp(session);
  screen::PressAnyKey(screen);
}

}  // namespace lineforge::cleaning
