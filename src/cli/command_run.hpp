#pragma once
// One run of a command: the ORIGINAL and the copy as the module's core sees
// them, and everything the frame does around the core.
//
// - The ORIGINAL is a host path or standard input. With --utf8 it is first
//   decoded into a spool file, and so is standard input for a module that
//   reads its ORIGINAL twice; the readers always read at the program's
//   speed from a file or a pipe.
// - The copy is written to a new file beside NEWCOPY, created exclusively
//   and entered in the work-file table (a signal removes it), and renamed
//   over NEWCOPY only once it is complete and closed; standard output is
//   written as the copy goes. With --utf8 and --lf the copy passes a filter
//   on its way out.
// - A failure is one line naming what failed, the error number the error
//   trap would show, and the file, as the user named it.

#include <sys/stat.h>

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.hpp"
#include "cli/progress_line.hpp"
#include "cli/streams.hpp"
#include "files/byte_files.hpp"
#include "files/line_loop.hpp"
#include "files/text_files.hpp"
#include "platform/errors.hpp"
#include "platform/file_handle.hpp"
#include "platform/work_files.hpp"

namespace lineforge::cli {

class CommandRun {
 public:
  // ---- For the module's job ----------------------------------------------

  // The ORIGINAL, opened as text lines or as bytes (one of the two, once).
  files::TextReader& TextOriginal();
  files::ByteReader& ByteOriginal();
  // The ORIGINAL as a name, for a module that reads it twice or at random
  // (readsOriginalTwice), or that hands it to a function taking a name:
  // always an ordinary file.
  const platform::FileName& OriginalFile() const;
  // For a module that reads its ORIGINAL twice: the ORIGINAL once more from
  // its first byte, as bytes, after the reader before it is closed; a
  // TrappedError (75) unless it is still the file that reader read, and no
  // shorter. The progress line follows this pass from here on.
  files::ByteReader& ByteOriginalAgain();
  // The ORIGINAL's name as a copy shows it (a title, a listing's header):
  // the path as given, or "standard input", in code page 437.
  std::string OriginalName() const;

  // What the module writes (one of the two): the copy, or standard output.
  files::TextWriter& TextCopy();
  files::ByteWriter& ByteCopy();
  // NEWCOPY as given; empty when the copy goes to standard output.
  std::string CopyPath() const { return toStandardOutput_ ? std::string() : names_.copy; }
  // What the copy's text passes on its way out (--utf8, --lf), for another
  // text the run writes beside it (a table); nothing when it is written as
  // it stands.
  std::unique_ptr<files::ByteFilter> TextFilter() const;

  // The core's progress callback: the progress line, or nothing.
  const files::LineProgress& progress() const { return lineProgress_; }
  // For a core that reports a piece of the file at a time: whether a
  // progress line is shown at all, and the lines so far.
  bool showsProgress() const { return progressLine_.active(); }
  void Progress(std::int64_t lines) { progressLine_.Reached(lines); }
  // A line of the module's own report on standard error (the statistics of
  // the word list), given in code page 437 and written as UTF-8.
  void Report(std::string_view line);

  // A new, empty temporary file for what the module makes on the way (the
  // unformatted text that replace --unformat searches); removed when the
  // run ends, whatever way it ends.
  platform::FileName TemporaryFile();

  // A work file in the current directory, where the line sorter makes its
  // own (the word list): a new name that no file has, removed when the run
  // ends, whatever way it ends.
  platform::FileName WorkFile(std::string_view stem);

  // A second result of the run beside the copy (the word list kept), at
  // the host path `path`: written under a temporary name beside it and
  // renamed over it after the copy, so it too is never half-done under its
  // name. `option` names it in a refusal: a UsageError when it is the
  // ORIGINAL, NEWCOPY or another such result.
  platform::FileName KeptFile(const std::string& path, std::string_view option);
  // Whether the run writes the file at `path` (NEWCOPY or a kept file), so a
  // module can refuse to read it.
  bool WritesTo(const std::string& path) const;

  // Opens another text file the module reads (the search list); its
  // failures are named `shown`. With --utf8 it is UTF-8 like the ORIGINAL.
  files::TextReader OpenText(const platform::FileName& name, std::string shown);
  // Opens another file the module reads as its bytes (the answers of patch);
  // its failures are named `shown`.
  files::ByteReader OpenBytes(const platform::FileName& name, std::string shown);

  // A verdict module found a fault: the exit status is 3.
  void FoundFault() { faultFound_ = true; }

  // ---- For the frame -----------------------------------------------------

  struct Names {
    std::string original;  // as given; "-" is standard input
    std::string copy;      // as given; "-" or empty is standard output
  };
  CommandRun(const Command& command, const GivenOptions& given, const Names& names, const Streams& streams);
  ~CommandRun();
  CommandRun(const CommandRun&) = delete;
  CommandRun& operator=(const CommandRun&) = delete;

  // The steps before the job: a UsageError when NEWCOPY is the ORIGINAL;
  // a TrappedError or DecodeFailure when a file fails.
  void Prepare();
  // Closes what the job wrote and renames the copy into place.
  void Finish();
  bool faultFound() const { return faultFound_; }

  // The message line of a failure, without "lineforge: MODULE: ".
  std::string Describe(const TrappedError& failure) const;

 private:
  struct KnownFile {
    std::string hostPath;
    std::string verb;
    std::string shown;
  };
  // A file written under a temporary name beside `target` and renamed over
  // it at the end.
  struct Replacement {
    platform::WorkFile partial;
    std::string target;  // a link followed: the file it names is replaced
    std::optional<unsigned> mode;  // of the file replaced, kept
    std::string shown;
  };

  void OpenOriginal();
  platform::FileHandle OpenOther(const platform::FileName& name, std::string shown);
  std::optional<struct stat> OriginalStat() const;
  void RefuseTheOriginalAsCopy() const;
  void SpoolOriginal();
  void CreateCopy();
  Replacement Replace(const std::string& path, std::string shown);
  void Know(std::string hostPath, std::string verb, std::string shown);
  void During(std::string verb, std::string shown);
  void FollowOriginal();

  const Command& command_;
  Names names_;
  Streams streams_;
  bool utf8_;
  bool lf_;
  bool toStandardOutput_;
  std::string originalShown_;
  std::string copyShown_;
  std::string temporaryDirectory_;

  // Work files first: they go last, after the files open on them.
  std::optional<platform::WorkFile> spool_;
  std::optional<Replacement> partialCopy_;
  std::list<Replacement> kept_;
  std::list<platform::WorkFile> temporaries_;

  std::optional<platform::FileHandle> original_;  // until a reader takes it
  std::optional<platform::FileName> originalFile_;
  std::optional<platform::FileHandle> progressProbe_;
  std::optional<files::TextReader> textOriginal_;
  std::optional<files::ByteReader> byteOriginal_;
  std::optional<platform::FileHandle> copy_;  // until a writer takes it
  std::optional<files::TextWriter> textCopy_;
  std::optional<files::ByteWriter> byteCopy_;

  ProgressLine progressLine_;
  files::LineProgress lineProgress_;
  std::vector<KnownFile> known_;
  KnownFile during_;  // what a failure of no known file is about
  bool faultFound_ = false;
};

}  // namespace lineforge::cli
