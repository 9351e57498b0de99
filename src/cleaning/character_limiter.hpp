#pragma once
// The consecutive-character limiter: copies any file byte by byte and cuts
// every run of one byte value down to a maximum length, for all values or
// for one, whose removals can be marked by a sign. Runs of blanks can also
// go down to one blank, and end-of-file signs can become line ends. The copy
// always ends with one added code 26.

#include <cstddef>
#include <cstdint>

#include "files/byte_files.hpp"
#include "files/line_loop.hpp"

namespace lineforge::menus {
struct Session;
}

namespace lineforge::cleaning {

struct RunLimitOptions {
  std::int16_t maximumRun = 1;  // 1 to 99: the longest run of one value that stays
  bool allCharacters = false;   // the limit holds for every value, else for limitedCode only
  int limitedCode = 0;          // 1 to 255
  int markCode = 0;             // 0 to 255, without allCharacters: written once where bytes went; 0 none
  bool oneBlank = false;        // a blank right after a blank goes
  bool endOfFileToLineEnd = false;  // every code 26 written becomes CR LF
};

// The whole ORIGINAL into the copy, `chunkSize` bytes read at a time, and
// the code 26. Runs are counted in the bytes as read, across line ends and
// chunks; the first byte of the file starts a run. The line number starts
// at 1 and grows at every byte 13 read, kept or not.
void LimitRuns(files::ByteReader& original, files::ByteWriter& copy, const RunLimitOptions& options,
               const files::LineProgress& progress = {}, std::size_t chunkSize = files::kDefaultBufferSize);

// Choice 5 of the text manipulations, entered with their option screen
// drawn: the questions, the files, the copy and its summary.
void ConsecutiveCharacterLimiter(menus::Session& session);

}  // namespace lineforge::cleaning
