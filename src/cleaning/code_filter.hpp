#pragma once
// The code filter: copies any file, text or binary, byte for byte and
// replaces the bytes named in a table of up to 12 entries by other codes, or
// removes them. Nothing is added to the copy.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "files/byte_files.hpp"
#include "platform/scan/scan.hpp"
#include "files/line_loop.hpp"

namespace lineforge::menus {
struct Session;
}

namespace lineforge::cleaning {

inline constexpr int kMaxCodePairs = 12;

// Entry i (0 to entryCount - 1) replaces the byte fromCodes[i] by
// toCodes[i]; a toCode of 0 removes the byte. Values are 0 to 255; an entry
// with another value is never applied.
struct CodeFilterOptions {
  std::array<std::int16_t, kMaxCodePairs> fromCodes{};
  std::array<std::int16_t, kMaxCodePairs> toCodes{};
  int entryCount = 0;
};

// The entries as one translation of all 256 byte values: the first entry for
// a code wins, and a replacement is never replaced again.
class CodeTable {
 public:
  explicit CodeTable(const CodeFilterOptions& options);

  // Translates `size` bytes in place, closing up the gaps of removed ones;
  // gives the number of bytes kept.
  std::size_t Apply(char* bytes, std::size_t size) const { return scan::TranslateBytes(translation_, bytes, size); }

 private:
  scan::ByteTranslation translation_;
};

// Bytes read, translated and written at a time: one file buffer.
inline constexpr std::size_t kFilterChunkSize = files::kDefaultBufferSize;

// The whole ORIGINAL file through the table into the copy, `chunkSize` bytes
// at a time. The line number starts at 1 and grows at every byte 13 of the
// original (whatever the table makes of it); `progress` hears each new value.
void FilterCodes(files::ByteReader& original, files::ByteWriter& copy, const CodeFilterOptions& options,
                 const files::LineProgress& progress, std::size_t chunkSize = kFilterChunkSize);

// Item 3 of the second menu: the table of entries, the files, the copy and
// its summary.
void CodeFilter(menus::Session& session);

}  // namespace lineforge::cleaning
