#pragma once
// The readable-text extractor: makes any file, a binary one above all,
// readable. Only the runs of accepted characters ("words") that reach a
// minimum length are copied, each after a blank, into the NEW COPY.

#include <cstddef>
#include <cstdint>

#include "files/byte_files.hpp"
#include "files/line_loop.hpp"

namespace lineforge::menus {
struct Session;
}

namespace lineforge::cleaning {

// The values are the defaults the first question offers.
struct ReadableTextOptions {
  bool acceptSigns = false;       // codes 33 to 47, 58 to 64, 91 to 96, 123 and 125 are word characters
  bool acceptSpecial = false;     // codes 128 to 168 and 225 are word characters
  char minimumWordLength = '3';   // "2" to "9"
  bool oneBlankBetweenWords = true;  // else the blanks between two words stay as they were
  bool retainLineEnds = false;    // codes 13 and 10 are word characters
  bool dropEndOfFile = true;
  bool endOfFileToLineEnd = false;  // without dropEndOfFile: code 26 is the word piece CR LF
  bool wordStarToAscii = false;   // the high bit of every byte is cleared first
};

// The words of the whole ORIGINAL, each after its separator, into the copy,
// `chunkSize` bytes read at a time; CR LF after a last word that is written.
// Always word characters: A to Z, a to z, 0 to 9, "-", "(" and ")". A blank
// ends a word and counts for the separator; every other byte ends a word
// too. Memory stays bounded: a word is written once it is long enough. The
// line number starts at 1 and grows at every carriage return read.
void ExtractReadableText(files::ByteReader& original, files::ByteWriter& copy, const ReadableTextOptions& options,
                         const files::LineProgress& progress = {},
                         std::size_t chunkSize = files::kDefaultBufferSize);

// Choice 7 of the text manipulations, entered with their option screen
// drawn and the cursor on row 11: the questions, the files, the copy, the
// end sign asked for and the summary.
void ReadableTextExtractor(menus::Session& session);

}  // namespace lineforge::cleaning
