#include "screen/printer_channel.hpp"

namespace lineforge::screen {

namespace {

constexpr char kBackspace = 8;
constexpr char kLineFeed = 10;
constexpr char kReturn = 13;
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

PrinterChannel::PrinterChannel(platform::PrinterDevice& device) : device_(device) {}

void PrinterChannel::Encode(std::string_view text, LineState& state, std::string& out) {
  for (const char c : text) {
    const bool followsReturn = state.afterReturn;
    state.afterReturn = false;
    switch (c) {
      case kReturn:
        out += kLineEnd;
        state.column = 0;
        state.afterReturn = true;
        break;
      case kLineFeed:
        // The CR before it already went out as CR LF.
        if (!followsReturn) out += kLineFeed;
        break;
      case kBackspace:
        out += kBackspace;
        if (state.column > 0) --state.column;
        break;
      default:
        out += c;
        if (static_cast<unsigned char>(c) < 32) break;
        if (++state.column == kLineWidth) {
          out += kLineEnd;
          state.column = 0;
        }
        break;
    }
  }
}

void PrinterChannel::Send(std::string_view text, std::string_view lineEnd) {
  LineState next = state_;
  pending_.clear();
  Encode(text, next, pending_);
  Encode(lineEnd, next, pending_);
  device_.Write(pending_);
  state_ = next;
}

void PrinterChannel::PrintText(std::string_view text) { Send(text, {}); }

void PrinterChannel::PrintLine(std::string_view text) { Send(text, "\r"); }

PrintJob::PrintJob(PrinterChannel& printer) : device_(printer.device_) { device_.Open(); }

PrintJob::~PrintJob() { device_.CloseQuietly(); }

void PrintJob::Finish() { device_.Close(); }

}  // namespace lineforge::screen
