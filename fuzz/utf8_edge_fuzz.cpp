// The command line's code page 437 edge on any bytes, cut into pieces of
// sizes the fuzzer chooses: the decoder takes strict UTF-8 (no overlong
// forms, no surrogates, nothing above U+10FFFF) to code page 437 exactly
// as a plain decoder of the whole text does, stopping at the same line and
// column, and whatever it decodes the copy's filter turns back into the
// same bytes. The LF filter turns each CR LF into LF, wherever the pieces
// end, and nothing else.

#include <optional>
#include <string>
#include <string_view>

#include "cli/text_edge.hpp"
#include "fuzz_support.hpp"
#include "platform/cp437.hpp"

using namespace lineforge;

namespace {

struct Decoded {
  std::string text;
  std::optional<cli::Utf8Fault> fault;
};

// The code of a character among the pictures of codes 128 to 255.
std::optional<char> HighCode(char32_t c) {
  for (std::size_t code = 128; code < 256; ++code) {
    if (platform::kCp437Glyphs[code] == c) return static_cast<char>(code);
  }
  return std::nullopt;
}

// The whole text at once, a character at a time.
Decoded DecodePlainly(std::string_view bytes) {
  Decoded decoded;
  cli::Utf8Fault at;
  std::size_t i = 0;
  const auto fail = [&](std::optional<char32_t> character) {
    decoded.fault = at;
    decoded.fault->character = character;
    return decoded;
  };
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      decoded.text.push_back(static_cast<char>(lead));
      ++i;
      if (lead == '\n') {
        ++at.line;
        at.column = 1;
      } else {
        ++at.column;
      }
      continue;
    }
    int length = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      value = lead & 0x07;
    } else {
      return fail(std::nullopt);
    }
    for (int k = 1; k < length; ++k) {
      if (i + static_cast<std::size_t>(k) >= bytes.size()) return fail(std::nullopt);
      const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return fail(std::nullopt);
      value = (value << 6) | (next & 0x3F);
      // The shortest form only, and no surrogate or value beyond U+10FFFF:
      // judged on the first continuation byte, as soon as it can be.
      if (k == 1) {
        if (lead == 0xE0 && next < 0xA0) return fail(std::nullopt);
        if (lead == 0xED && next > 0x9F) return fail(std::nullopt);
        if (lead == 0xF0 && next < 0x90) return fail(std::nullopt);
        if (lead == 0xF4 && next > 0x8F) return fail(std::nullopt);
      }
    }
    const auto code = HighCode(value);
    if (!code) return fail(value);
    decoded.text.push_back(*code);
    i += static_cast<std::size_t>(length);
    ++at.column;
  }
  return decoded;
}

Decoded DecodeInPieces(std::string_view bytes, std::size_t piece) {
  cli::Utf8Decoder decoder;
  Decoded decoded;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    if (!decoder.Decode(bytes.substr(at, piece), decoded.text)) {
      decoded.fault = decoder.fault();
      return decoded;
    }
  }
  if (!decoder.Finish()) decoded.fault = decoder.fault();
  return decoded;
}

std::string FilterInPieces(files::ByteFilter& filter, std::string_view bytes, std::size_t piece) {
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); at += piece) filter.Filter(bytes.substr(at, piece), out);
  filter.Finish(out);
  return out;
}

std::string LineFeedsPlainly(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out.push_back(bytes[i]);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const std::size_t piece = data.ConsumeIntegralInRange<std::size_t>(1, 70);
  const std::size_t outPiece = data.ConsumeIntegralInRange<std::size_t>(1, 70);
  const std::string text = data.ConsumeRemainingBytesAsString();

  const Decoded expected = DecodePlainly(text);
  const Decoded decoded = DecodeInPieces(text, piece);
  fuzzing::Check(decoded.fault.has_value() == expected.fault.has_value(), "the decoder and the plain one disagree");
  if (expected.fault) {
    fuzzing::Check(decoded.fault->line == expected.fault->line, "the fault's line differs");
    fuzzing::Check(decoded.fault->column == expected.fault->column, "the fault's column differs");
    fuzzing::Check(decoded.fault->character == expected.fault->character, "the fault's character differs");
    fuzzing::Check(!cli::Cp437FromUtf8Text(text).has_value(), "a text with a fault is taken whole");
  } else {
    fuzzing::Check(decoded.text == expected.text, "the decoded text differs from the plain one");
    fuzzing::Check(cli::Cp437FromUtf8Text(text) == expected.text, "the whole text decodes otherwise");
    const auto encoder = cli::CopyFilter(true, false);
    fuzzing::Check(FilterInPieces(*encoder, decoded.text, outPiece) == text, "the decoded text does not encode back");
  }

  // The same bytes taken as code page 437: LF line ends, and LF line ends in UTF-8.
  const std::string lineFeeds = LineFeedsPlainly(text);
  const auto lf = cli::CopyFilter(false, true);
  fuzzing::Check(FilterInPieces(*lf, text, outPiece) == lineFeeds, "the LF filter differs from the plain one");
  const auto both = cli::CopyFilter(true, true);
  fuzzing::Check(FilterInPieces(*both, text, piece) == platform::Utf8FromCp437(lineFeeds),
                 "LF line ends in UTF-8 differ from the plain ones");
  return 0;
}
