#pragma once
// The name of a file as the program holds it: a DOS name, as the dialogues
// take it from the user (drive C:, either slash, matched in any case; see
// host_files.hpp), or a host path, as a shell user gives it on the command
// line (taken as it stands).
//
// Whatever opens a file by a name the user gave takes a FileName. A DOS name
// converts to one by itself, so the dialogues call such functions as they
// always did; the command line passes FileName::HostPath(path).

#include <string>
#include <string_view>

#include "platform/host_files.hpp"

namespace lineforge::platform {

class FileName {
 public:
  // A DOS name.
  FileName(std::string_view dosName) : text_(dosName) {}        // NOLINT: implicit by design
  FileName(const char* dosName) : text_(dosName) {}             // NOLINT
  FileName(const std::string& dosName) : text_(dosName) {}      // NOLINT

  static FileName HostPath(std::string_view path) {
    FileName name(path);
    name.hostPath_ = true;
    return name;
  }

  bool IsHostPath() const { return hostPath_; }
  // The name as given: the DOS name or the host path.
  const std::string& text() const { return text_; }

  // The host path to open: a host path as it stands, a DOS name as
  // HostPathFor resolves it for `use` (and with its errors).
  std::string Resolve(NameUse use) const { return hostPath_ ? text_ : HostPathFor(text_, use); }

 private:
  std::string text_;
  bool hostPath_ = false;
};

}  // namespace lineforge::platform
