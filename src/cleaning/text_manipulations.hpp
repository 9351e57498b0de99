#pragma once
// Text manipulations, item 1 of the second menu: a menu of nine. Keys 1 to
// 4 copy a file line by line with its letters in lower case, in upper case,
// capitalised at word starts, or with its punctuation corrected; keys 5 to 8
// start four modules of their own; key 9 goes back.
//
// This header holds what the four copying modes share: their options and
// the copy itself (the line loop with trimming, leading spaces and the code
// 26 at the end). The steps each mode applies to a line are in
// case_conversion.hpp, punctuation.hpp and special_characters.hpp.

#include <cstddef>
#include <cstdint>

#include "files/byte_files.hpp"
#include "files/file_buffer.hpp"
#include "files/line_loop.hpp"

namespace lineforge::menus {
struct Session;
}

namespace lineforge::cleaning {

inline constexpr int kLowerCaseMode = 1;
inline constexpr int kUpperCaseMode = 2;
inline constexpr int kWordStartMode = 3;
inline constexpr int kPunctuationMode = 4;

inline constexpr int kMostLeadingSpaces = 80;

struct TextManipulationOptions {
  int manipulationMode = kLowerCaseMode;  // 1 to 4
  bool capitalizeWords = false;           // mode 3; mode 1 runs the same steps without it
  bool handleSpecialCharacters = false;   // the accented letters of codes 128 to 165 too
  bool signsStartWords = false;           // mode 3: every sign of codes 32 to 64 and 91 to 96 starts a word
  bool firstUmlautsToDigraphs = false;    // mode 3: Ä, Ü, Ö at a word start become Ae, Ue, Oe
  bool accentsToPlain = false;            // modes 2 and 3: accented vowels become plain capitals
  bool umlautsToDigraphs = false;         // modes 1 to 3: umlauts become two letters
  bool trimSpaces = false;                // blanks (code 32 only) off both ends of every line first
  std::int16_t leadingSpaces = 0;         // 0 to 80 blanks in front of every line of the copy
  bool multipleDotsAllowed = false;       // mode 4: ".." and "..." stay
};

// Bytes read at a time: one file buffer.
inline constexpr std::size_t kTextChunkSize = files::kDefaultBufferSize;

// Copies the ORIGINAL into the copy line by line, each line through the
// chosen mode, and ends the copy with one code 26. Every line of the copy
// ends in CR LF. A code 26 in the ORIGINAL ends it; a line of any length is
// handled in pieces of `chunkSize` bytes, never held whole. `progress` hears
// each line's number as the line begins; gives the number of lines.
std::int32_t ManipulateText(files::ByteReader& original, files::ByteWriter& copy,
                            const TextManipulationOptions& options, const files::LineProgress& progress = {},
                            std::size_t chunkSize = kTextChunkSize);

// Item 1 of the second menu.
void TextManipulations(menus::Session& session);

}  // namespace lineforge::cleaning
