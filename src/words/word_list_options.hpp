#pragma once
// The word list (main-menu key 2): its options, the names of its work files,
// and the option questions that end with the choice of the ORIGINAL file.
//
// The module finds the words of any file, text or binary, writes them to the
// word list file, sorts that file, counts equal words into the count file and
// lists them on the screen, the printer or a file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_name.hpp"

namespace lineforge::menus {
struct Session;
}

namespace lineforge::words {

// The answers of the option questions, one record per run.
struct WordListOptions {
  char fileKind = 'A';  // 'A' text file, 'B' program or binary file
  bool reuniteHyphens = false;
  bool removeEndOfFileSigns = false;  // clear: the first code 26 ends the pass
  bool convertWordStar = false;       // every byte loses its top bit first
  bool specialCharacters = false;     // codes 128 to 168 and 225 are letters
  int minimumLength = 1;              // 1 to 8
  char minimumDigit = '1';            // the same as typed, for the headers
  bool selectionActive = false;
  std::string selection;  // 1 to 8 word characters
  bool selectionAnywhere = false;  // clear: the word must begin with it
  int distinguishCase = 0;         // 0: words compared and listed in upper case
  bool addLineNumbers = false;
  bool numberEmptyLines = true;
  bool addPageNumbers = false;
  bool fixedPageLength = false;
  std::int32_t linesPerPage = 10;  // 10 to 999, for computed pages
  int endOfPageCode = 0;           // 0: pages are not ended by a code
  int exclusionMarker = 0;         // 0: nothing is left out
  platform::FileName negativeListName = "NEGATIVE.LST";  // as the user gave it
  bool useNegativeList = false;
};

// ---- Work files ---------------------------------------------------------

inline constexpr std::string_view kCountFileName = "LINFORG.TMP";
inline constexpr std::string_view kDefaultNegativeList = "NEGATIVE.LST";
// The word list file when the first free name is the ORIGINAL file.
inline constexpr std::string_view kSpareWordListName = "WORDLIST.AS~";

// The first of WORDLIST.ASC and WORDLIST.AS1 to WORDLIST.AS4 that no file
// in the current directory bears; WORDLIST.ASC again when all five exist.
// Nothing is deleted: an existing file is replaced only when the extraction
// writes the new word list.
std::string FreeWordListName();

// The word list file for a run: `chosen`, unless that is a file the run
// reads (the ORIGINAL, or the negative list when it is used), then the
// spare name. The spare name is refused in turn (error 58) when it is one
// of them: the word list never replaces a file it comes from.
std::string WordListFileFor(std::string_view chosen, std::string_view originalFile,
                            const WordListOptions& options);

// True when `name` is one ordinary file; a wildcard name, or one that names
// a drive or a directory, is not.
bool NegativeListExists(std::string_view name);

// ---- Answers ------------------------------------------------------------

// A character that can be part of a word: a to z, A to Z, and with
// `specialCharacters` the codes 128 to 168 and 225.
constexpr bool IsWordCharacter(unsigned char c, bool specialCharacters) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return specialCharacters && ((c >= 128 && c <= 168) || c == 225);
}

// The typed selection as it is kept: blanks at both ends gone, only the
// characters that can be part of a word, at most eight of them.
std::string CorrectedSelection(std::string_view typed, bool specialCharacters);

// The typed lines per page, raised to 10 or lowered to 999.
std::int32_t ClampedLinesPerPage(std::int32_t typed);

// ---- The questions ------------------------------------------------------

// The opening screen and every option question; nothing when the user
// quits at a re-enter question. `wordListFile` is the name shown in the
// questions.
std::optional<WordListOptions> AskWordListOptions(menus::Session& session, std::string_view wordListFile);

}  // namespace lineforge::words
