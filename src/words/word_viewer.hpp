#pragma once
// The screen viewer of the counted words: a summary with the choice to list
// or to cancel, then the words of the count file eighteen rows at a time,
// each with its running number and its number of occurrences, paged with
// the cursor keys.

#include <cstdint>
#include <string_view>

namespace lineforge::menus {
struct Session;
}

namespace lineforge::words {

// The records in view, by number from 1, and how the paging keys move them.
// A move may leave the numbers outside 1 to recordCount (fewer than 18
// records, End, PgDn); Correct() brings them back before they are shown.
struct ViewerWindow {
  static constexpr std::int32_t kRows = 18;
  static constexpr std::int32_t kPageStep = 17;  // one row of the old page stays in view

  std::int32_t recordCount;
  std::int32_t firstShown = 1;
  std::int32_t lastShown = kRows;

  // kRefused: a key the viewer has no use for (RefuseKey).
  enum class Tone { kNone, kUp, kDown, kRefused };
  struct Move {
    std::string_view banner;  // empty: none
    Tone tone = Tone::kNone;
  };

  void Correct() {
    if (firstShown < 1) firstShown = 1;
    if (lastShown > recordCount) lastShown = recordCount;
  }
  // The move for an extended key's scan code; an unknown key changes nothing
  // and sounds the falling tone.
  Move Press(std::uint8_t scanCode);
};

// Reads the count file named in `countFile` of the session. `selection` is
// empty when none was made; `minimumDigit` is the minimum length as typed.
void SortedWordViewer(menus::Session& session, int distinguishCase, std::string_view selection, char minimumDigit);

}  // namespace lineforge::words
