#pragma once
// Mode 4 of the text manipulations: corrections of punctuation. Blanks
// before a period mark (".", ",", ":", ";"), "!", "?" or a closing bracket
// and after an opening bracket go, a blank comes after a period mark, "!"
// and "?" where one is missing, runs of blanks shrink to one, capitals
// inside words become small, and a letter after a period a capital.
//
// Each character is judged with the two characters before it and the two
// after it in the line, so the line streams through with two characters of
// delay. Most characters need no rule at all; the scan kit finds the others
// many positions at a time.

#include <string>
#include <string_view>

#include "cleaning/line_steps.hpp"
#include "platform/scan/scan.hpp"
#include "cleaning/text_manipulations.hpp"

namespace lineforge::cleaning {

class PunctuationCorrector {
 public:
  explicit PunctuationCorrector(const TextManipulationOptions& options);

  void StartLine();
  char* Feed(std::string_view piece, char* out);
  char* EndLine(char* out);

 private:
  // The character at the line's next position; judges the one two places
  // before it, which now has both its followers.
  char* Take(char c, char* out);
  // Judges the character `c` at the current position, followed by `next`
  // and `afterNext` (either may be missing at the line's end), and writes
  // what it becomes: as it stands where the rules have no work, else by
  // the rules.
  char* Judge(char c, int next, int afterNext, char* out);
  char* Correct(char c, int next, int afterNext, char* out);
  // Drops `c` when the rules would do nothing but drop it: true then.
  bool DropsRepeatedBlank(char c);
  // Positions `from` to `to` of a piece, where the rules have no work:
  // written as they stand.
  char* Pass(std::string_view piece, std::size_t from, std::size_t to, char* out);

  bool multipleDotsAllowed_;
  bool handleSpecialCharacters_;
  // The scan kit's marks of the positions with work, kept: they are made
  // for every line.
  decltype(scan::Helpers::markPunctuationWork) markWork_ = scan::Current().markPunctuationWork;
  // Per line: characters taken and positions judged so far; whether one
  // above code 32 was among them.
  std::size_t taken_ = 0;
  std::size_t judged_ = 0;
  bool visibleSeen_ = false;
  // The two characters before the current position, as the line holds them
  // (a capital lowered inside a word counts lowered).
  char beforePrevious_ = 0;
  char previous_ = 0;
  // Characters taken but not judged yet: the current one and the next.
  char waiting_[2] = {};
  int waitingCount_ = 0;
};

// One line of mode 4.
std::string CorrectPunctuation(std::string_view line, const TextManipulationOptions& options);

}  // namespace lineforge::cleaning
