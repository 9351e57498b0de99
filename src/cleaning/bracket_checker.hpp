#pragma once
// The bracket checker: reads a text file and checks that "(" ")", "[" "]",
// "{" "}" and optionally one pair of marks of the user's are properly
// nested. It stops at the first bracket that closes the wrong one, and it
// reports the brackets still open at the end of the file. It writes no file.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "files/byte_files.hpp"
#include "files/file_buffer.hpp"
#include "files/line_loop.hpp"
#include "platform/file_name.hpp"

namespace lineforge::menus {
struct Session;
}

namespace lineforge::cleaning {

inline constexpr std::size_t kShownBrackets = 80;
inline constexpr std::size_t kShownLine = 80;

// The user's further pair, in use only when defined and confirmed. The same
// mark for both closes when it is the last bracket open and opens otherwise.
struct UserMarks {
  bool inUse = false;
  unsigned char opening = 0;
  unsigned char closing = 0;
};

// The last brackets of a list and how many there were in all.
struct BracketList {
  std::int64_t count = 0;
  std::string last;  // at most kShownBrackets, in order
};

struct BracketCheck {
  enum class Outcome {
    kAllRight,   // every bracket closed
    kWrong,      // a closing bracket that does not close the last one open
    kStillOpen,  // brackets open at the end of the file
  };
  Outcome outcome = Outcome::kAllRight;
  // The wrong bracket, or the innermost one still open: its line (from 1),
  // its position in the line as read (from 1) and the line's length, first
  // and last characters.
  std::int64_t line = 0;
  std::int64_t position = 0;
  unsigned char bracket = 0;   // the wrong bracket, or the innermost one still open
  unsigned char lastOpen = 0;  // kWrong: the bracket last opened before it; 0 when none was open
  std::int64_t lineLength = 0;
  std::string lineStart;  // at most kShownLine
  std::string lineEnd;    // at most kShownLine
  BracketList accepted;   // every bracket handled without an error, in order
  BracketList open;       // kStillOpen: the brackets still open, the innermost last
};

// Reads the file to its end or to the end of the line of its first wrong
// bracket, `chunkSize` bytes at a time: a line is looked at in pieces, never
// held. For brackets still open, where the innermost one stands is left for
// LocateInnermostOpen. `progress` hears every line read.
BracketCheck CheckBrackets(files::ByteReader& text, const UserMarks& marks, const files::LineProgress& progress = {},
                           std::size_t chunkSize = files::kDefaultBufferSize);

// For a check that ended with brackets still open: the line and position of
// the innermost one, from the same file read again.
void LocateInnermostOpen(files::ByteReader& again, const UserMarks& marks, BracketCheck& check,
                         std::size_t chunkSize = files::kDefaultBufferSize);

// Both: `text` read through, and when brackets are still open, `again()`,
// the same file from its first byte, read for the innermost one.
using ReadAgain = std::function<files::ByteReader&()>;
BracketCheck CheckAndLocate(files::ByteReader& text, const ReadAgain& again, const UserMarks& marks,
                            const files::LineProgress& progress = {});

// Both, on the file of that name; the second reading must find the file
// the first one read.
BracketCheck CheckBracketsOfFile(const platform::FileName& name, const UserMarks& marks,
                                 const files::LineProgress& progress = {});

// Choice 6 of the text manipulations: the introduction, the user's pair, the
// file, the check and its report.
void BracketChecker(menus::Session& session);

}  // namespace lineforge::cleaning
