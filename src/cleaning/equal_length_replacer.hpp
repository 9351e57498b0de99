#pragma once
// The equal-length string replacer: copies any file byte by byte and offers
// every run of at least 3 candidate characters (codes 32 to 122), in parts
// of at most 80, for a replacement of the same length. The copy always has
// exactly the length of the ORIGINAL file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "files/byte_files.hpp"
#include "files/line_loop.hpp"

namespace lineforge::menus {
struct Session;
}

namespace lineforge::cleaning {

inline constexpr std::size_t kPartLength = 80;

struct OfferedPart {
  std::string_view text;  // 1 to 80 candidate characters
  bool firstOfRun;        // the first part of its run
  std::uint64_t offset = 0;  // of its first byte in the ORIGINAL, from 0
  // The line it stands in: 1 and the returns (code 13) before it. (The
  // progress has counted the return that ends the run already.)
  std::int64_t line = 1;
};

enum class PartAnswer {
  kKeep,
  kReplace,  // by the text given, fitted to the part's length
  kStop,     // this part and everything after it as it stands, without more questions
};

// Asked for every part of every run of 3 or more candidates, in the order of
// the file; a part is offered as soon as it is complete. With kReplace,
// `replacement` holds the typed text.
using PartQuestion = std::function<PartAnswer(const OfferedPart& part, std::string& replacement)>;

// The typed text cut to `length` characters or padded with blanks to it.
std::string FitReplacement(std::string_view typed, std::size_t length);

// The whole ORIGINAL into the copy, `chunkSize` bytes read at a time, with
// the parts replaced as answered. The line number starts at 1 and grows at
// every byte 13, before the run that byte ends is finished. Gives true when
// the replacing was stopped.
bool PatchStrings(files::ByteReader& original, files::ByteWriter& copy, const PartQuestion& ask,
                  const files::LineProgress& progress = {}, std::size_t chunkSize = files::kDefaultBufferSize);

// Choice 8 of the text manipulations ("PATCH-IT !"), entered with their
// option screen drawn and the cursor on row 11: the files, the copy with its
// questions, and the summary.
void EqualLengthReplacer(menus::Session& session);

}  // namespace lineforge::cleaning
