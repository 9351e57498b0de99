/*
 * Converts between UTF-8 and code page 437 in both directions, a piece at a time. Inward,
 * Utf8Decoder carries an unfinished character and the line and column from one piece to the next,
 * and looks finished characters up in a reverse table built once. Outward, CopyEncoder widens the
 * high codes and shortens line ends. Both can hold something back between pieces, so Finish has to
 * follow the last one.
 */
#include "cli/text_edge.hpp"

#include <array>
#include <cstdio>
#include <vector>

#include "files/file_buffer.hpp"
#include "platform/cp437.hpp"

namespace lineforge::cli {

namespace {

// The codes 128 to 255 by their characters, all of which lie below U+2600;
// 0 for a character that is none of them.
class HighCodes {
 public:
  static constexpr char32_t kEnd = 0x2600;
  HighCodes() {
    for (std::size_t code = 128; code < 256; ++code) {
      const char32_t glyph = platform::kCp437Glyphs[code];
      // The test keeps the index inside the table. Codes entered are 128 or more, which leaves 0
      // free to mean "no such character".
      if (glyph < kEnd) codes_[glyph] = static_cast<std::uint8_t>(code);
    }
  }
  std::uint8_t Of(char32_t c) const { return c < kEnd ? codes_[c] : 0; }

 private:
  std::array<std::uint8_t, kEnd> codes_{};
};

const HighCodes& Codes() {
  static const HighCodes codes;
  return codes;
}

class CopyEncoder final : public files::ByteFilter {
 public:
  CopyEncoder(bool utf8, bool lf) : utf8_(utf8), lf_(lf) {}

  // A CR is held until the next byte is known, even across calls: "A\r" and then "\nB" give
  // "A\nB". A CR before anything else is kept, so CR CR LF becomes CR LF.
  void Filter(std::string_view bytes, std::string& out) override {
    // Half as much again is only a guess to save reallocations; a high code can take up to three
    // bytes, and the string grows if need be.
    out.reserve(out.size() + bytes.size() + bytes.size() / 2);
    for (const char c : bytes) {
      if (lf_) {
        if (heldReturn_) {
          heldReturn_ = false;
          if (c == '\n') {
            out.push_back('\n');
            continue;
          }
          out.push_back('\r');
        }
        if (c == '\r') {
          heldReturn_ = true;
          continue;
        }
      }
      const auto code = static_cast<unsigned char>(c);
      if (utf8_ && code >= 0x80) {
        platform::AppendGlyphUtf8(out, code);
      } else {
        out.push_back(c);
      }
    }
  }

  void Finish(std::string& out) override {
    // The text ended on a lone CR, which no LF can follow any more.
    if (heldReturn_) out.push_back('\r');
    heldReturn_ = false;
  }

 private:
  bool utf8_;
  bool lf_;
  bool heldReturn_ = false;  // a CR whose next byte is still to come
};

}  // namespace

std::string Describe(const Utf8Fault& fault) {
  const std::string where = "line " + std::to_string(fault.line) + ", column " + std::to_string(fault.column);
  if (!fault.character) return "not UTF-8 at " + where;
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*fault.character));
  return std::string(code) + " at " + where + " is not in code page 437";
}

// Copies the position of the current character, which moves on only when a character is complete.
// A fault in a second or third byte is thus reported where the character began.
bool Utf8Decoder::Fail(std::optional<char32_t> character) {
  fault_ = position_;
  fault_.character = character;
  return false;
}

bool Utf8Decoder::Decode(std::string_view bytes, std::string& out) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (missing_ == 0) {
      if (byte < 0x80) {
        // A run of ASCII at once.
        std::size_t end = i;
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80) {
          if (bytes[end] == '\n') {
            ++position_.line;
            // 0 and not 1, because the line feed itself is counted just below; the next character
            // then stands in column 1.
            position_.column = 0;
          }
          ++position_.column;
          ++end;
        }
        out.append(bytes.substr(i, end - i));
        i = end;
        continue;
      }
      // The lead byte: how many follow, and the range of the first of them
      // (no overlong forms, no surrogates, nothing above U+10FFFF).
      lowest_ = 0x80;
      highest_ = 0xBF;
      if (byte >= 0xC2 && byte <= 0xDF) {
        missing_ = 1;
        value_ = byte & 0x1F;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        missing_ = 2;
        value_ = byte & 0x0F;
        if (byte == 0xE0) lowest_ = 0xA0;
        if (byte == 0xED) highest_ = 0x9F;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        missing_ = 3;
        value_ = byte & 0x07;
        if (byte == 0xF0) lowest_ = 0x90;
        if (byte == 0xF4) highest_ = 0x8F;
      } else {
        return Fail(std::nullopt);
      }
      ++i;
      continue;
    }
    if (byte < lowest_ || byte > highest_) return Fail(std::nullopt);
    // The narrowed range holds for the first continuation byte only; later ones may be anything
    // from 0x80 to 0xBF.
    lowest_ = 0x80;
    highest_ = 0xBF;
    // Each continuation byte adds six bits. C3 A9: the lead byte leaves 3, then 3 * 64 + 0x29 =
    // 0xE9, which is é and becomes code 130.
    value_ = (value_ << 6) | (byte & 0x3F);
    ++i;
    if (--missing_ > 0) continue;
    const std::uint8_t code = Codes().Of(value_);
    if (code == 0) return Fail(value_);
    out.push_back(static_cast<char>(code));
    ++position_.column;
  }
  return true;
}

bool Utf8Decoder::Finish() { return missing_ == 0 || Fail(std::nullopt); }

std::optional<std::string> Cp437FromUtf8Text(std::string_view text, Utf8Fault* fault) {
  Utf8Decoder decoder;
  std::string out;
  // Finish is asked only after a clean Decode, so it cannot overwrite the fault found there.
  if (decoder.Decode(text, out) && decoder.Finish()) return out;
  if (fault != nullptr) *fault = decoder.fault();
  return std::nullopt;
}

void DecodeUtf8File(platform::FileHandle& in, files::ByteWriter& out,
                    const std::function<void(std::uint64_t bytes, std::int64_t lines)>& progress) {
  Utf8Decoder decoder;
  std::vector<char> buffer(files::kDefaultBufferSize);
  std::string decoded;
  std::uint64_t bytes = 0;
  for (;;) {
    const std::size_t got = in.Read(buffer.data(), buffer.size());
    if (got == 0) break;
    bytes += got;
    decoded.clear();
    // The piece with the fault is not written, but earlier pieces are already in `out` when this
    // is thrown.
    if (!decoder.Decode({buffer.data(), got}, decoded)) throw DecodeFailure{decoder.fault()};
    out.Write(decoded);
    if (progress) progress(bytes, decoder.lineFeeds());
  }
  // A text cut off inside a character passes every Decode and is caught only here.
  if (!decoder.Finish()) throw DecodeFailure{decoder.fault()};
}

std::unique_ptr<files::ByteFilter> CopyFilter(bool utf8, bool lf) {
  // With nothing to change there is no filter at all, so the caller must expect a null pointer.
  if (!utf8 && !lf) return nullptr;
  return std::make_unique<CopyEncoder>(utf8, lf);
}

}  // namespace lineforge::cli
