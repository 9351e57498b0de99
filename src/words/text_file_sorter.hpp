#pragma once
// The sort-lines module: a cleaned NEW COPY of any text file (no blanks or
// control codes in front of the text, no trailing blanks, no empty lines),
// then, if the user agrees, that copy sorted line by line in place.

#include <cstdint>
#include <functional>
#include <string_view>

#include "files/line_loop.hpp"
#include "files/text_files.hpp"

namespace lineforge::menus {
struct Session;
}

namespace lineforge::words {

// One line as the copy holds it: blanks (code 32) off both ends, then every
// code 0 to 32 in front of the text, and LFs at its end with the blanks
// before them, so that the line reads back from the copy as it was written.
// Empty when the line is not copied.
std::string_view CleanedLine(std::string_view line);

// Copies every line of `original` that keeps some text, cleaned, to `copy`
// with CR LF. Gives the number of lines read, the dropped ones included;
// `progress` hears that number for every line.
std::int32_t CopyCleanedLines(files::TextReader& original, files::TextWriter& copy,
                              const files::LineProgress& progress = {});

// The utilities menu's sort-lines item.
void TextFileSorter(menus::Session& session);

}  // namespace lineforge::words
