#include "screen/progress_row.hpp"

#include <utility>

#include "screen/number_forms.hpp"
#include "screen/text.hpp"

namespace lineforge::screen {

ProgressRow::ProgressRow(TextScreen& screen, int row, int column, std::string before, std::string after,
                         Blanking blanking)
    : screen_(screen),
      row_(row),
      column_(column),
      beforeLength_(before.size()),
      after_(std::move(after)),
      blanking_(blanking),
      text_(std::move(before)) {}

void ProgressRow::Show(std::int32_t number) {
  if (blanking_ == Blanking::kWholeRow) {
    screen_.MoveCursor(row_, 1, false);
    screen_.WriteText(Blanks(80));
  }
  screen_.MoveCursor(row_, column_, false);
  text_.resize(beforeLength_);
  AppendNumberText(text_, number);
  text_.push_back(' ');
  text_.append(after_);
  screen_.WriteText(text_);
}

}  // namespace lineforge::screen
