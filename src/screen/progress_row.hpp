#pragma once
// The progress text a module rewrites for every line it works on, such as
// "Working on file <NOTES.TXT> : Line # 12 ". Each Show leaves the screen
// exactly as writing the text before the number, the number in number form
// and the text after it would.
//
// It runs once per line of a file, so it is cheap: when nothing else touched
// the screen since the last Show and the number only went up by one, just
// the digits that changed are replaced.

#include <cstdint>
#include <string>

#include "screen/text_screen.hpp"

namespace lineforge::screen {

class ProgressRow {
 public:
  enum class Blanking {
    kNone,      // only the text is rewritten
    kWholeRow,  // the row is blanked from column 1 first, for every line
  };

  ProgressRow(TextScreen& screen, int row, int column, std::string before, std::string after = {},
              Blanking blanking = Blanking::kNone);

  // Shows the number (cursor hidden).
  void Show(std::int64_t number) {
    // Nine lines in ten only the last digit changes: one cell.
    if (number == shown_ + 1 && inPlacePossible_ && screen_.ChangeCount() == changeCountAfterShow_ &&
        text_[digitsEnd_ - 1] != '9') {
      ++text_[digitsEnd_ - 1];
      shown_ = number;
      screen_.ReplaceCharacterInPlace(row_, lastDigitColumn_, text_[digitsEnd_ - 1]);
      return;
    }
    ShowOtherwise(number);
  }

 private:
  void ShowOtherwise(std::int64_t number);
  void ShowInFull(std::int64_t number);
  // Adds one to the digits in the text; false when that needs one digit more.
  bool IncrementDigits(std::size_t& firstChanged);

  TextScreen& screen_;
  int row_;
  int column_;
  std::size_t beforeLength_;
  std::string after_;
  Blanking blanking_;
  std::string text_;  // before, the number in number form, after
  std::size_t digitsEnd_ = 0;
  int lastDigitColumn_ = 0;
  std::int64_t shown_ = 0;
  bool inPlacePossible_ = false;
  std::uint64_t changeCountAfterShow_ = 0;
};

}  // namespace lineforge::screen
