#pragma once
// A sink for files::LineSplitter that puts each line together from its
// pieces and notes the first call out of order: a line begun inside a line,
// a piece outside one or empty, a line ended twice.

#include <string>
#include <string_view>
#include <vector>

namespace lineforge::testing {

struct CollectedLines {
  std::vector<std::string> lines;
  bool open = false;
  std::string fault;  // empty while every call came in order
  // The bytes being split, where the caller sets them: every piece must be
  // a view of them, even the CR a line keeps.
  std::string_view bytes;
  bool piecesInBytes = true;

  void StartLine() {
    if (open) Note("a line started inside a line");
    lines.emplace_back();
    open = true;
  }
  void Piece(std::string_view text) {
    if (!open) Note("a piece outside a line");
    if (text.empty()) Note("an empty piece");
    if (lines.empty()) lines.emplace_back();
    lines.back() += text;
    if (!bytes.empty()) {
      piecesInBytes = piecesInBytes && text.data() >= bytes.data() && text.data() + text.size() <= bytes.data() + bytes.size();
    }
  }
  void EndLine() {
    if (!open) Note("a line ended twice");
    open = false;
  }

 private:
  void Note(const char* what) {
    if (fault.empty()) fault = what;
  }
};

}  // namespace lineforge::testing
