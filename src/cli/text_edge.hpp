#pragma once
// Code page 437 at the command line's edge. With --utf8 the ORIGINAL is
// UTF-8: characters up to U+007F are the bytes 0 to 127 themselves (control
// codes included), the others are codes 128 to 255 by the table the screen
// shows them with; anything else stops the run. The copy goes back the same
// way, and with --lf its CR LF line ends become LF alone. Text given on the
// command line (a search string) is UTF-8 too and is read the same way.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/byte_files.hpp"
#include "platform/file_handle.hpp"

namespace lineforge::cli {

// Where a UTF-8 text stops being code page 437 text.
struct Utf8Fault {
  std::int64_t line = 1;    // line feeds before it, plus one
  std::int64_t column = 1;  // characters since the last line feed, plus one
  // The character code page 437 lacks; nothing for bytes that are not UTF-8.
  std::optional<char32_t> character;
};

// "not UTF-8 at line 3, column 7", "U+263A at line 3, column 7 is not in
// code page 437".
std::string Describe(const Utf8Fault& fault);

// UTF-8 to code page 437, a piece at a time: a character may lie across
// two pieces.
class Utf8Decoder {
 public:
  // Appends the code page 437 form of `bytes` to `out`; false at a fault
  // (fault() says where), and nothing more is decoded.
  bool Decode(std::string_view bytes, std::string& out);
  // False when the text ends inside a character.
  bool Finish();
  const Utf8Fault& fault() const { return fault_; }
  std::int64_t lineFeeds() const { return position_.line - 1; }

 private:
  bool Fail(std::optional<char32_t> character);

  Utf8Fault position_;  // of the next character
  Utf8Fault fault_;
  char32_t value_ = 0;
  int missing_ = 0;  // continuation bytes still to come
  unsigned char lowest_ = 0x80;  // the range of the next one
  unsigned char highest_ = 0xBF;
};

// A command-line value in code page 437; nothing when it is not code page
// 437 text (`fault` then says where).
std::optional<std::string> Cp437FromUtf8Text(std::string_view text, Utf8Fault* fault = nullptr);

struct DecodeFailure {
  Utf8Fault fault;
  std::string file{};  // as the user named it; the reader fills it in
};

// Copies `in` decoded to `out`; DecodeFailure when it is not code page 437
// text. `progress` hears the bytes read and the lines so far.
void DecodeUtf8File(platform::FileHandle& in, files::ByteWriter& out,
                    const std::function<void(std::uint64_t bytes, std::int64_t lines)>& progress);

// The filter of a copy written as UTF-8 (`utf8`), with LF line ends (`lf`),
// or both.
std::unique_ptr<files::ByteFilter> CopyFilter(bool utf8, bool lf);

}  // namespace lineforge::cli
