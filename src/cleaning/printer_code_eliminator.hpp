#pragma once
// The printer-code eliminator: copies any file byte by byte while it removes
// or replaces the control codes below 32: the printer codes in general, and
// tab, line feed, form feed, carriage return and the end-of-file sign each by
// its own option. Runs of line ends can go down to one pair, and a
// word-processor file whose bytes carry a set high bit can become plain
// text. The copy always ends with an added CR LF.

#include <cstddef>
#include <cstdint>

#include "files/byte_files.hpp"
#include "files/line_loop.hpp"

namespace lineforge::menus {
struct Session;
}

namespace lineforge::cleaning {

inline constexpr std::int16_t kLeaveControls = 1000;

// Every field starts cleared, as each pass through the questions wants.
struct PrinterCodeOptions {
  // The other codes below 32 (all but 9, 10, 12, 13 and 26):
  bool replaceControls = false;
  std::int16_t replacementCode = 0;  // 0 removes them, 13 gives CR LF for each, 1 to 255 that code
  bool treatTabs = false;
  std::int16_t blanksPerTab = 0;  // 0 to 80; 0 removes the tab
  bool dropLineFeeds = false;
  bool dropCarriageReturns = false;
  bool reducePairs = false;  // only the first CR and the first LF of a run of line ends stay
  bool dropFormFeeds = false;
  bool dropEndOfFile = false;
  bool endOfFileToLineEnd = false;
  bool wordStarToAscii = false;  // the high bit of every byte is cleared before anything else

  // Whether any option changes a file at all.
  bool AnyChange() const {
    return treatTabs || wordStarToAscii || dropEndOfFile || endOfFileToLineEnd || dropFormFeeds || dropCarriageReturns ||
           replaceControls || reducePairs || dropLineFeeds;
  }
};

// The whole ORIGINAL into the copy, `chunkSize` bytes read at a time, and
// CR LF. A run of line ends is every byte up to the next of code 32 or more
// (after the high bit is cleared). The line number starts at 1 and grows at
// every carriage return read.
void EliminateCodes(files::ByteReader& original, files::ByteWriter& copy, const PrinterCodeOptions& options,
                    const files::LineProgress& progress = {}, std::size_t chunkSize = files::kDefaultBufferSize);

// Item 4 of the second menu: the questions, the files, the copy, the end
// sign asked for and the summary.
void PrinterCodeEliminator(menus::Session& session);

}  // namespace lineforge::cleaning
