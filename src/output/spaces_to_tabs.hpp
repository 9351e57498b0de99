#pragma once
// Spaces to tabs: copies a text file and turns runs of blanks into tab signs.
// Every complete group of n blanks of a run becomes one tab; of the blanks
// left over after the last group at most m are kept. Tabs already in the
// text are copied and end a run. Only blanks are counted: tab-stop columns
// play no part.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "files/byte_files.hpp"
#include "files/file_buffer.hpp"
#include "files/line_loop.hpp"
#include "files/text_files.hpp"

namespace lineforge::menus {
struct Session;
}

namespace lineforge::output {

struct SpacesToTabsOptions {
  std::int16_t blanksToTab = 2;         // n: 2 to 999
  std::int16_t maxRemainingBlanks = 1;  // m: 1 to 999
  bool closeWithEndSign = true;         // one code 26 after the last line
};

// The typed values brought into range: n of 0 or less is 0 (the module
// ends), 1 is 2, 1000 or more is 999; m of 0 or less is 1, 1000 or more 999.
std::int16_t CorrectedBlanksToTab(std::int16_t typed);
std::int16_t CorrectedMaxRemainingBlanks(std::int16_t typed);

// One line converted. A run of k blanks becomes k / n tabs followed by
// min(k % n, m) blanks. Gives `line` itself when nothing changes, otherwise
// a view into `scratch`, valid until it is used again. The scratch is
// reused, so a file's lines allocate only while the longest one grows.
std::string_view ConvertLine(std::string_view line, const SpacesToTabsOptions& options, std::string& scratch);


// Every line of `original` converted as ConvertLine converts it and written
// with CR LF to `copy`; `progress` hears the number of each line before it
// is converted. `original` is read `chunkSize` bytes at a time and each
// line converted in the pieces a chunk holds, so memory holds a chunk
// however long the lines and their runs of blanks. Gives the number of
// lines. Writes no end sign.
std::int32_t ConvertSpacesToTabs(files::ByteReader& original, files::TextWriter& copy,
                                 const SpacesToTabsOptions& options, const files::LineProgress& progress,
                                 std::size_t chunkSize = files::kDefaultBufferSize);

// The end of the copy after its last line: with closeWithEndSign one code
// 26, without a line end of its own; otherwise nothing. The dialogue asks
// for it after its summary and appends it to the closed copy; the command
// line writes it before it closes the copy.
void EndCopy(files::TextWriter& copy, const SpacesToTabsOptions& options);

// The module of the utilities menu: the questions, the files, the
// conversion and its summary.
void SpacesToTabs(menus::Session& session);

}  // namespace lineforge::output
