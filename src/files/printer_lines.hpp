#pragma once
// What a text becomes on its way to the line printer, line ends and line
// width included. Line ends go out as CR LF: a CR in the text becomes CR
// LF, and an LF right after a CR (also when the CR ended the text before) is
// not sent again; an LF on its own goes out as it is. The printable
// characters (code 32 and above) of the current line are counted, CR setting
// the count to 0 and Backspace lowering it; the 80th ends the line at once,
// so a text of exactly 80 followed by a line end leaves an empty line on
// paper.
//
// The printer channel sends these bytes to the device; the command line
// writes them where the user wants them.

#include <string>
#include <string_view>

namespace lineforge::files {

class PrinterLines {
 public:
  static constexpr int kLineWidth = 80;

  // Appends the bytes the printer gets for `text` to `out`, going on from
  // where the texts before left the line.
  void Encode(std::string_view text, std::string& out);

 private:
  int column_ = 0;            // printable characters on the current line
  bool afterReturn_ = false;  // the last character was a CR
};

}  // namespace lineforge::files
