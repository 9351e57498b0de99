/*
 * Translates text byte by byte for the printer, carrying the column and the last CR from one call
 * to the next, so a line may be split between calls at any point.
 */
#include "files/printer_lines.hpp"

namespace lineforge::files {

namespace {

constexpr char kBackspace = 8;
constexpr char kLineFeed = 10;
constexpr char kReturn = 13;
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void PrinterLines::Encode(std::string_view text, std::string& out) {
  for (const char c : text) {
    const bool followsReturn = afterReturn_;
    afterReturn_ = false;
    switch (c) {
      case kReturn:
        out += kLineEnd;
        column_ = 0;
        afterReturn_ = true;
        break;
      case kLineFeed:
        // The CR before it already went out as CR LF.
        if (!followsReturn) out += kLineFeed;
        break;
      case kBackspace:
        out += kBackspace;
        if (column_ > 0) --column_;
        break;
      default:
        out += c;
        if (static_cast<unsigned char>(c) < 32) break;
        if (++column_ == kLineWidth) {
          // afterReturn_ stays false here, so an LF right after the 80th character is still sent.
          out += kLineEnd;
          column_ = 0;
        }
        break;
    }
  }
}

}  // namespace lineforge::files
