#pragma once
// The bracket checker as it is described, on whole lines held in strings:
// a stack of open brackets with their places, every bracket in order, the
// first wrong one ending the check; the innermost bracket still open at the
// end is the stack's top. The checker streams lines in pieces, keeps a few
// characters of a line and reads a file twice for what is still open; this
// is what it is held to, in the tests and the fuzz targets alike.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cleaning/bracket_checker.hpp"

namespace lineforge::testing {

struct BracketsByTheSteps {
  cleaning::BracketCheck::Outcome outcome = cleaning::BracketCheck::Outcome::kAllRight;
  std::int64_t line = 0;
  std::int64_t position = 0;
  char bracket = 0;      // the bracket described
  char lastOpen = 0;     // the wrong one's: the bracket open last when it came, 0 for none
  std::string lineText;  // the whole line of the bracket described
  std::string accepted;  // every bracket handled without an error
  std::string open;      // the brackets still open, the innermost last

  BracketsByTheSteps(const std::vector<std::string>& lines, const cleaning::UserMarks& marks) {
    struct Open {
      char bracket;
      std::size_t line;
      std::size_t position;
    };
    std::vector<Open> stack;
    const auto top = [&] { return stack.empty() ? '\0' : stack.back().bracket; };
    for (std::size_t n = 0; n < lines.size(); ++n) {
      const std::string& text = lines[n];
      for (std::size_t i = 0; i < text.size(); ++i) {
        const char g = text[i];
        const auto wrong = [&] {
          outcome = cleaning::BracketCheck::Outcome::kWrong;
          line = static_cast<std::int64_t>(n + 1);
          position = static_cast<std::int64_t>(i + 1);
          bracket = g;
          lastOpen = top();
          lineText = text;
        };
        const std::string_view closing = ")]}";
        const std::string_view opening = "([{";
        if (const auto k = closing.find(g); k != std::string_view::npos) {
          if (top() != opening[k]) {
            wrong();
            return;
          }
          stack.pop_back();
          accepted += g;
        } else if (opening.find(g) != std::string_view::npos) {
          stack.push_back({g, n, i});
          accepted += g;
        }
        if (!marks.inUse) continue;
        const auto code = static_cast<unsigned char>(g);
        if (marks.opening == marks.closing && code == marks.opening) {
          // The same mark for both closes the last one open, else opens.
          if (top() == g) {
            stack.pop_back();
          } else {
            stack.push_back({g, n, i});
          }
          accepted += g;
        } else if (code == marks.opening) {
          stack.push_back({g, n, i});
          accepted += g;
        } else if (code == marks.closing) {
          if (top() != static_cast<char>(marks.opening)) {
            wrong();
            return;
          }
          stack.pop_back();
          accepted += g;
        }
      }
    }
    if (stack.empty()) return;
    outcome = cleaning::BracketCheck::Outcome::kStillOpen;
    line = static_cast<std::int64_t>(stack.back().line + 1);
    position = static_cast<std::int64_t>(stack.back().position + 1);
    bracket = stack.back().bracket;
    lineText = lines[stack.back().line];
    for (const Open& o : stack) open += o.bracket;
  }
};

}  // namespace lineforge::testing
