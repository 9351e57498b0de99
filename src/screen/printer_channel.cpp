/*
 * Encodes text and its line end into one buffer and writes it to the printer in a single call,
 * while a job object opens the device and closes it.
 */
#include "screen/printer_channel.hpp"

namespace lineforge::screen {

PrinterChannel::PrinterChannel(platform::PrinterDevice& device) : device_(device) {}

void PrinterChannel::Send(std::string_view text, std::string_view lineEnd) {
  // Encoding works on a copy, so when Write throws, lines_ keeps the count from before the call.
  files::PrinterLines next = lines_;
  pending_.clear();
  next.Encode(text, pending_);
  next.Encode(lineEnd, pending_);
  device_.Write(pending_);
  lines_ = next;
}

void PrinterChannel::PrintText(std::string_view text) { Send(text, {}); }

void PrinterChannel::PrintLine(std::string_view text) { Send(text, "\r"); }

PrintJob::PrintJob(PrinterChannel& printer) : device_(printer.device_) { device_.Open(); }

PrintJob::~PrintJob() { device_.CloseQuietly(); }

void PrintJob::Finish() { device_.Close(); }

}  // namespace lineforge::screen
