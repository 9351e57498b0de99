/*
 * Keeps the progress text in memory so that a number rising by one needs just its changed digits
 * written. Show handles a last digit below 9; ShowOtherwise tries a carry and falls back on
 * ShowInFull, which records the positions and the change count that both short ways test.
 */
#include "screen/progress_row.hpp"

#include <string_view>
#include <utility>

#include "files/number_forms.hpp"
#include "files/text.hpp"

namespace lineforge::screen {

// beforeLength_ is declared ahead of text_, so the length is read before the string is moved out.
ProgressRow::ProgressRow(TextScreen& screen, int row, int column, std::string before, std::string after,
                         Blanking blanking)
    : screen_(screen),
      row_(row),
      column_(column),
      beforeLength_(before.size()),
      after_(std::move(after)),
      blanking_(blanking),
      text_(std::move(before)) {}

// A carry into the digits before the last, or a full rewrite.
void ProgressRow::ShowOtherwise(std::int64_t number) {
  std::size_t firstChanged = 0;
  // IncrementDigits edits text_, so it must stay the last test.
  if (inPlacePossible_ && number == shown_ + 1 && screen_.ChangeCount() == changeCountAfterShow_ &&
      IncrementDigits(firstChanged)) {
    shown_ = number;
    screen_.OverwriteInPlace(row_, column_ + static_cast<int>(firstChanged),
                             std::string_view(text_).substr(firstChanged, digitsEnd_ - firstChanged));
    return;
  }
  ShowInFull(number);
}

void ProgressRow::ShowInFull(std::int64_t number) {
  if (blanking_ == Blanking::kWholeRow) {
    screen_.MoveCursor(row_, 1, false);
    screen_.WriteText(files::Blanks(80));
  }
  screen_.MoveCursor(row_, column_, false);
  text_.resize(beforeLength_);
  files::AppendNumberText(text_, number);
  digitsEnd_ = text_.size();
  lastDigitColumn_ = column_ + static_cast<int>(digitsEnd_) - 1;
  text_.push_back(' ');
  text_.append(after_);
  screen_.WriteText(text_);
  shown_ = number;
  // In place only while the whole text stands on its own row.
  inPlacePossible_ = number >= 0 && column_ + static_cast<int>(text_.size()) - 1 <= 80;
  // Read after the writes, so they do not count as a foreign change at the next Show.
  changeCountAfterShow_ = screen_.ChangeCount();
}

// Works from the right: 199 becomes 200, with firstChanged at the 2. When it gives false, text_ is
// unchanged.
bool ProgressRow::IncrementDigits(std::size_t& firstChanged) {
  std::size_t i = digitsEnd_;
  while (i > beforeLength_ + 1) {
    --i;
    if (text_[i] != '9') {
      ++text_[i];
      firstChanged = i;
      for (std::size_t k = i + 1; k < digitsEnd_; ++k) text_[k] = '0';
      return true;
    }
  }
  return false;  // all nines: the number grows a digit, the after-text moves
}

}  // namespace lineforge::screen
