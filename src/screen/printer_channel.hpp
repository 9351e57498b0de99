#pragma once
// What the program sends to the printer, line ends and line width included.
//
// Line ends go out as CR LF: a CR in the text becomes CR LF, and an LF right
// after a CR (also when the CR ended the previous call) is not sent again; an
// LF on its own goes out as it is. The channel counts the printable
// characters (code 32 and above) of the current line, CR setting the count to
// 0 and Backspace lowering it; the 80th ends the line at once, so a text of
// exactly 80 followed by a line end leaves an empty line on paper.

#include <string>
#include <string_view>

#include "platform/printer_device.hpp"

namespace lineforge::screen {

class PrinterChannel {
 public:
  static constexpr int kLineWidth = 80;

  explicit PrinterChannel(platform::PrinterDevice& device);

  void PrintText(std::string_view text);
  // PrintText, then a line end.
  void PrintLine(std::string_view text);

 private:
  struct LineState {
    int column = 0;               // printable characters on the current line
    bool afterReturn = false;     // the last character of the text was a CR
  };

  // Appends the bytes for `text` to `out`, advancing `state`.
  static void Encode(std::string_view text, LineState& state, std::string& out);
  // Sends the encoded bytes in one write; the state counts only once they went out.
  void Send(std::string_view text, std::string_view lineEnd);

  friend class PrintJob;

  platform::PrinterDevice& device_;
  LineState state_;
  std::string pending_;  // the bytes of one call, kept to reuse its storage
};

// One print job: a file sent to the printer, a word listing, the code chart.
// The printer is opened when the job starts (one that cannot be opened is
// not ready, a TrappedError) and closed when it ends, so every job reaches the
// device or file that the printer's name stands for at that moment. Printing
// outside a job is a fault of the program. The line count of the channel
// runs on from job to job, as the paper does.
class PrintJob {
 public:
  explicit PrintJob(PrinterChannel& printer);
  // A job left by an error or Esc: closed without a report.
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // The job is done: the printer is closed, and a failure of the close is
  // reported before the caller reports success.
  void Finish();

 private:
  platform::PrinterDevice& device_;
};

}  // namespace lineforge::screen
