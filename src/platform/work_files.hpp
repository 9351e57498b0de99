#pragma once
// Files the program makes for itself while it works (the line sorter's
// work files) and removes when it is done.
//
// A work file is only ever a file the program created: its name is taken
// only when no entry of that name exists in its directory, in any case, so
// no file of the user's can be emptied or deleted in its place. While it
// exists its host path is kept in a fixed table that a signal handler can
// read, so a signal that ends the program removes it too
// (RemoveWorkFilesNow).
//
// The command line makes its temporary files the same way (CreateUnique):
// the copy being written, renamed over the NEW COPY once it is complete
// (RenameOver), and the spools of the ORIGINAL.

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_name.hpp"

namespace lineforge::platform {

class WorkFile {
 public:
  // Creates the empty file `dosName` when nothing of that name exists yet
  // (compared ignoring case); nothing when the name is taken. Other
  // failures are TrappedErrors, like any file operation.
  static std::optional<WorkFile> CreateNew(std::string_view dosName);
  // Creates an empty file of a name nothing has in `directory` (a host
  // path): `stem`, a dot and six letters or digits drawn at random.
  static WorkFile CreateUnique(std::string_view directory, std::string_view stem);

  WorkFile(WorkFile&& other) noexcept;
  WorkFile& operator=(WorkFile&& other) noexcept;
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;
  // Removes the file, if Remove() has not; errors are ignored (this runs
  // while an error or Esc unwinds).
  ~WorkFile();

  // The name to open it by: the DOS name of CreateNew, the host path of
  // CreateUnique.
  const std::string& name() const { return name_.text(); }
  const FileName& file() const { return name_; }

  // Removes the file now; a failure is a TrappedError.
  void Remove();
  // Renames the file to `hostPath`, replacing what has that name; from then
  // on it is no work file (nothing removes it).
  void RenameOver(const std::string& hostPath);

 private:
  WorkFile(FileName name, int slot) : name_(std::move(name)), slot_(slot) {}
  void Release() noexcept;

  FileName name_;
  int slot_ = -1;  // in the table the signal path reads; -1 when removed
};

// Unlinks every work file that exists right now. Async-signal-safe: the
// ending-signal path of the terminal calls it before it restores the
// terminal.
void RemoveWorkFilesNow() noexcept;

// For a program without the terminal (the command line): SIGINT, SIGTERM,
// SIGHUP, SIGQUIT and SIGPIPE remove the work files and then end the program
// by that signal, as they would have without a handler. A signal ignored
// when the program started stays ignored.
void RemoveWorkFilesOnEndingSignals();

}  // namespace lineforge::platform
