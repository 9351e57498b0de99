#pragma once
// The character-code chart: the codes 32 to 255 with their characters, on
// the screen or on the printer, as a reminder of which code to type with the
// ALT key and the number pad. It reads no file.

#include <string>

namespace lineforge::menus {
struct Session;
}

namespace lineforge::viewers {

inline constexpr int kFirstChartCode = 32;
inline constexpr int kLastChartCode = 255;

// One entry: the code in number form, a separator that makes up for a third
// digit, and the character. 8 characters on the screen, 10 on paper.
std::string ScreenChartEntry(int code);
std::string PrintedChartEntry(int code);

// The whole printed chart as the printer is sent it: eight entries to a
// row, each row followed by a line end (a CR). The printer ends each row by
// itself at 80 characters, so the line end after it leaves an empty line.
std::string PrintedCodeChart();

// The module: the choice of screen, printer or quit, and the chart.
void CodeChart(menus::Session& session);

}  // namespace lineforge::viewers
