#pragma once
// What the program sends to the printer, line ends and line width included
// (files::PrinterLines says how).

#include <string>
#include <string_view>

#include "files/printer_lines.hpp"
#include "platform/printer_device.hpp"

namespace lineforge::screen {

class PrinterChannel {
 public:
  static constexpr int kLineWidth = files::PrinterLines::kLineWidth;

  explicit PrinterChannel(platform::PrinterDevice& device);

  void PrintText(std::string_view text);
  // PrintText, then a line end.
  void PrintLine(std::string_view text);

 private:
  // Sends the encoded bytes in one write; the line counts on only once they went out.
  void Send(std::string_view text, std::string_view lineEnd);

  friend class PrintJob;

  platform::PrinterDevice& device_;
  files::PrinterLines lines_;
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
