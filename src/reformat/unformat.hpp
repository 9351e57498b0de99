#pragma once
// Unformat: joins the lines of a text file into running text. Short lines
// (paragraph breaks) keep a line end; blanks, hyphens, tab signs, the
// paragraph sign and other control codes are handled by options.

#include <cstdint>
#include <string>
#include <string_view>

#include "files/byte_files.hpp"
#include "files/file_buffer.hpp"
#include "files/line_loop.hpp"
#include "files/text_files.hpp"

namespace lineforge::menus {
struct Session;
}

namespace lineforge::reformat {

struct UnformatOptions {
  char paragraphSign = 'E';   // code 20: 'E' eliminate, 'R' replace by CR LF, 'U' leave
  int maxLeadingBlanks = 1000;  // 0 none, 1 to 999 at most that many, 1000 all
  bool trimLeadingFirst = true;
  bool trimTrailing = true;
  bool removeHyphens = true;
  bool addSpace = true;
  char tabHandling = 'R';  // 'U' leave tab signs, 'R' replace them by tabBlanks blanks
  int tabBlanks = 1;       // 0 to 80
  bool removeLowCodes = true;
};

inline constexpr int kAllLeadingBlanks = 1000;

// The options of the unformat step that search and replace may take first:
// the default values, never asked. The dialogue handed over from search and
// replace and the command line's replace --unformat both take these.
inline UnformatOptions OptionsBeforeSearch() { return UnformatOptions{}; }

// What one line of the ORIGINAL file becomes in the copy: its running text,
// followed by CR LF when that text is two characters or fewer (a paragraph
// break) and does not end in LF. `piece` is replaced; its storage is reused.
// The whole line at once, as the rules say it.
void UnformatLine(std::string_view line, const UnformatOptions& options, std::string& piece);

// The whole file: what UnformatLine makes of every line, then CR, LF and
// code 26. `in` is read `chunkSize` bytes at a time and each line taken in
// the pieces a chunk holds, so memory holds a chunk however long the lines.
// Gives the number of lines read.
std::int32_t UnformatText(files::ByteReader& in, files::TextWriter& out, const UnformatOptions& options,
                          const files::LineProgress& progress = {},
                          std::size_t chunkSize = files::kDefaultBufferSize);

// The dialogue of main-menu key 3. Entered with moduleState 50 (from search
// and replace) it takes the default options without asking; it leaves
// moduleState as it found it when the copy was written and 0 otherwise.
void Unformat(menus::Session& session);

}  // namespace lineforge::reformat
