// The readable-text extractor's questions and screens; the copy itself is in
// readable_text.cpp.

#include <string>

#include "cleaning/filter_dialogue.hpp"
#include "cleaning/readable_text.hpp"
#include "menus/file_dialogs.hpp"
#include "platform/cp437.hpp"
#include "screen/prompts.hpp"

namespace lineforge::cleaning {

namespace {

using screen::AskAt;
using screen::LineAt;
using screen::TextScreen;

constexpr int kQuestionColumn = 5;

bool Yes(int answer) { return answer == screen::kAnswerYes; }

// "2" to "9" from one key: a blank is the advised "3", a key below "2"
// (Enter among them) is "2", one above "9" is "9".
char MinimumLength(std::uint8_t key) {
  // The blank has to be tested first: its code 32 is below that of "2" (50), so the next test
  // would turn it into "2" instead of the advised "3".
  if (key == ' ') return '3';
  if (key < '2') return '2';
  if (key > '9') return '9';
  return static_cast<char>(key);
}

// Fills the options from the answers, in an order that matters: two later questions depend on
// earlier answers and are skipped, leaving false, where their option could have no effect.
ReadableTextOptions AskOptions(TextScreen& screen) {
  LineAt(screen, 5, "***** This mocule will ELIMINATE all CODE SIGNS except CHARACTERS *****");
  LineAt(screen, 7, "ACCEPTED CHARACTERS are A-Z, a-z, 0-9, SPACE, Hyphen and Brackets ()");
  screen.WriteLine();
  ReadableTextOptions options;
  // A yes here returns the struct's own default values untouched, and no further question is
  // asked.
  if (Yes(AskAt(screen, kQuestionColumn, "ACCEPT DEFAULT values to make BINARY FILES READABLE", screen::kDefaultYes))) {
    return options;
  }
  const auto ask = [&](std::string_view question, int mode) {
    screen.WriteLine();
    return Yes(AskAt(screen, kQuestionColumn, question, mode));
  };
  options.acceptSigns = ask("ACCEPT also the following signs: !?#@[]_^+*$%&/'`,.:;=<>{}\"", screen::kDefaultNo);
  options.acceptSpecial = ask("ACCEPT SPECIAL CHARACTERS [CODE 128-168 (e.g. Ä, é, ü)] + ß"_cp437, screen::kDefaultNo);
  screen.WriteLine();
  screen.MoveCursor(std::nullopt, kQuestionColumn);
  screen.WriteText("Minimal LENGTH of WORDS (3 or more characters advised ) ..... (2 - 9)  ? ");
  options.minimumWordLength = MinimumLength(screen.ReadOneKey());
  // Shows the minimum in force, not the key pressed: "x" (code 120) appears as 9, Enter (code 13)
  // as 2.
  screen.WriteLine(std::string(1, options.minimumWordLength));
  options.oneBlankBetweenWords = ask("SEPARATE all words with ONE SPACE only", screen::kDefaultYes);
  options.retainLineEnds = ask("RETAIN LINE FORMATTING [CODE 13 + 10] <CR> + <LF>", screen::kDefaultNo);
  options.dropEndOfFile = ask("ELIMINATE all ASCII-CODE 26 [<EOF> = End-of-File]", screen::kDefaultYes);
  // Asked only when end signs are kept, since a dropped code 26 never gets as far as being
  // replaced.
  options.endOfFileToLineEnd =
      !options.dropEndOfFile && ask("REPLACE ASCII-CODE 26 <EOF> with <CR>+<LF> [CODE 13+10]", screen::kDefaultNo);
  // Clearing the high bit comes before characters are judged, so it would leave no special
  // character to accept: code 129 would arrive as 1, and 225 as 97, a plain "a". Hence the
  // question only comes up when special characters are refused.
  options.wordStarToAscii = !options.acceptSpecial && ask("CONVERT WORDSTAR-FORMAT to ASCII-FORMAT", screen::kDefaultNo);
  return options;
}

// Runs the copy with its default chunk size. Progress and closing message are given the same
// `row`, that of the confirmation question.
void Extract(menus::Session& session, const ReadableTextOptions& options, int row) {
  auto& screen = session.screen;
  const std::string& name = session.state.originalFile;
  CopyBytes(session, row, "Working on file <" + name + "> : Line #",
            [&](files::ByteReader& original, files::ByteWriter& copy, const files::LineProgress& progress) {
              ExtractReadableText(original, copy, options, progress);
            });

  // With the default options every code 26 of the original is left out, so an end sign in the copy
  // has to come from this step, after the text is complete.
  OfferEndSign(session, screen::kDefaultYes);
  ShowOnStatusRow(screen, row, "The COPY <" + session.state.newCopy + "> has been created.");
}

}  // namespace

void ReadableTextExtractor(menus::Session& session) {
  auto& screen = session.screen;
  const auto& p = session.palette;
  screen.SetColors(p.blue, p.white);
  const ReadableTextOptions options = AskOptions(screen);
  const auto confirmation = menus::ChooseOriginalAndCopy(session);
  // Without a confirmation the procedure ends at once, skipping the closing lines, the tone and
  // the wait for a key; an answer other than yes still goes through them.
  if (!confirmation) return;
  if (confirmation->answer == screen::kAnswerYes) {
    Extract(session, options, confirmation->questionRow);
  } else {
    screen.WriteLine();
    screen.WriteLine();
    LineAt(screen, 28, "Program CANCELLED by USER !");
  }
  screen::BlankRow(screen, 22);
  screen.MoveCursor(22, 32, false);
  screen.WriteLine("End of Procedure");
  menus::ToneUp(session);
  screen::PressAnyKey(screen);
}

}  // namespace lineforge::cleaning
