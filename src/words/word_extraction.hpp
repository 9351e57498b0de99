#pragma once
// The extraction pass of the word list: the ORIGINAL file is read byte by
// byte, any file, text or binary, and cut into words by the character
// classes and the options; every word that is listed goes into the word
// list file, one per line, with its line and page number on request.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "files/byte_files.hpp"
#include "files/file_buffer.hpp"
#include "files/text_files.hpp"
#include "words/word_list_options.hpp"

namespace lineforge::words {

// What the statistics screen shows: the words listed, the sum of their
// lengths, and how many have 1 to 20 characters (entries 0 to 19) or 21
// and more (entry 20). Wide, so a big file counts on.
struct WordStatistics {
  std::int64_t wordCount = 0;
  std::int64_t characterCount = 0;
  std::array<std::int64_t, 21> lengthCounts{};
  // Each line of the word list is known to be at least the one before it by
  // character codes: the list is sorted already.
  bool listedInOrder = true;
};

// Where a word stands: the line it ends on (lines are counted by their CR),
// and the page and the line within it for pages ended by a code.
struct WordPlace {
  std::int64_t lineNumber = 1;
  std::int64_t pageNumber = 1;
  std::int64_t lineInPage = 1;
};

// The word list line of a listed word (already in the case it is listed in):
// the word alone, or without the line end, the word padded or cut to 30
// characters and its place in the form the options ask for.
void AppendWordListLine(std::string& out, std::string_view word, const WordPlace& place,
                        const WordListOptions& options);

// The last word listed so far, for the progress rows.
struct ListedWord {
  std::int64_t wordCount;
  std::string_view shownLine;  // the first 30 characters of its word list line
  std::int64_t lineNumber;
};

// Called after every piece of the file read and once at the end, with the
// last word listed so far (nullptr while there is none). A dialogue shows its
// progress here and notices Esc.
using ExtractionProgress = std::function<void(const ListedWord* last)>;

// The whole pass: the words of `original` that are listed go to `wordList`
// with CR LF. The negative list, when used, is read from the file the
// options name. The file is read in pieces of `pieceSize` bytes; the result
// does not depend on where a piece ends. Memory holds a piece and as much of
// the current word (30 characters at least): a longer word goes on to the
// word list as it grows, and is taken back when it is not listed after all
// (or the pass ends on an error), so `wordList` must be opened to be written.
WordStatistics ExtractWords(files::ByteReader& original, files::TextWriter& wordList, const WordListOptions& options,
                            const ExtractionProgress& progress = {},
                            std::size_t pieceSize = files::kDefaultBufferSize);

}  // namespace lineforge::words
