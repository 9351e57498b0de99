#pragma once
// The line printer: a host path, a character device or a file (anything
// else is not ready), written in append mode. It is open only for the length
// of one print job (see screen::PrintJob): each job opens the path afresh,
// so it reaches whatever the name stands for at that moment (a file deleted
// or rotated since the last job is made anew, a printer switched on in
// between is found), and a job left by an error closes it all the same.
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

  // Opens the path for a print job. A device that is already open is a
  // fault of the program (std::logic_error), as is a write while it is not.
  void Open();
  bool IsOpen() const { return fd_ >= 0; }
  void Write(std::string_view bytes);
  // Ends the job; a failure of the close is reported. Nothing when not open.
  void Close();
  // Ends a job that an error or Esc abandoned, without reporting.
  void CloseQuietly() noexcept;

 private:
  std::string hostPath_;
  int fd_ = -1;
};

// The printer's error number for a POSIX errno value.
int PrinterErrorNumber(int errnoValue);

}  // namespace lineforge::platform
