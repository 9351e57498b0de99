#pragma once
// The line printer: a host path, a character device or a file (anything
// else is not ready), written in append mode. It is opened on the first write and kept open; after a failed
// write it is closed, so the next print tries afresh (the user may have
// switched the printer on in between).
//
// Every failure is a TrappedError with a printer's number: 24 when the device
// does not answer in time, 27 when it reports no paper, 25 for everything
// else (missing, not allowed, failing) — the user cannot tell those apart
// and the remedy is the same.

#include <string>
#include <string_view>

namespace lineforge::platform {

class PrinterDevice {
 public:
  explicit PrinterDevice(std::string hostPath);
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;
  // Closes without reporting: nothing is buffered here.
  ~PrinterDevice();

  void Write(std::string_view bytes);
  void Close();

 private:
  void Open();

  std::string hostPath_;
  int fd_ = -1;
};

// The printer's error number for a POSIX errno value.
int PrinterErrorNumber(int errnoValue);

}  // namespace lineforge::platform
