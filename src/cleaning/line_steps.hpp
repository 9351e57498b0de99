#pragma once
// What each mode of the text manipulations does to a line, as a step that
// takes the line in pieces: a line may be as long as the file, and no step
// needs to see more than two characters ahead.
//
// A step has StartLine(); Feed(piece, out), called for each piece of the
// line in order, which writes at most kMostGrowth characters per character
// of the piece at `out` and gives the end of what it wrote; and
// EndLine(out), which writes what it still holds, at most kEndRoom
// characters, and gives the end likewise.

#include <cstddef>
#include <string>
#include <string_view>

namespace lineforge::cleaning {

inline constexpr std::size_t kMostGrowth = 2;
inline constexpr std::size_t kEndRoom = 4;

// The room a piece of `size` characters may need at most.
constexpr std::size_t RoomFor(std::size_t size) { return kMostGrowth * size + kEndRoom; }

// A whole line through a step, as one piece.
template <typename Step>
std::string ApplyToLine(Step& step, std::string_view line) {
  std::string out(RoomFor(line.size()), '\0');
  step.StartLine();
  char* end = step.Feed(line, out.data());
  end = step.EndLine(end);
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

}  // namespace lineforge::cleaning
