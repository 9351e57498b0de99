/*
 * Gives a job its input and output and puts the results in place only when the job has succeeded.
 * Prepare opens the ORIGINAL, refuses it as its own copy, spools it where needed and creates the
 * copy; the job then takes readers and writers from the run, and Finish closes them and renames
 * the new files over their targets. Until then a named result is written under a temporary name
 * beside its target, so a run that fails earlier leaves an existing file as it was. Alongside, the
 * run records which path belongs to which role, and Describe uses this to word an error.
 */
#include "cli/command_run.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include "cli/text_edge.hpp"
#include "platform/cp437.hpp"

namespace lineforge::cli {

namespace {

using Mode = platform::FileHandle::Mode;

// The error trap's conditions in plain words.
std::string_view PlainWords(int number) {
  switch (number) {
    case error::kBadArgument: return "an argument out of range";
    case error::kOverflow: return "a number too big for the program";
    case error::kOutOfMemory: return "out of memory";
    case error::kBadFileNameOrNumber: return "bad file name or number";
    case error::kFileNotFound: return "file not found";
    case error::kBadFileMode: return "bad file mode";
    case error::kDeviceIo: return "input/output error";
    case error::kFileAlreadyExists: return "file already exists";
    case error::kDiskFull: return "disk full";
    case error::kInputPastEnd: return "input past end of file";
    case error::kBadFileName: return "bad file name";
    case error::kTooManyFiles: return "too many files open";
    case error::kDeviceUnavailable: return "device unavailable";
    case error::kPermissionDenied: return "permission denied";
    case error::kPathFileAccess: return "not an ordinary file, or no access";
    case error::kPathNotFound: return "path not found";
    default: return "an unexpected failure";
  }
}

std::optional<struct stat> StatOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info;
}

std::optional<struct stat> StatOf(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return info;
}

// Compares device and inode, so links to one file count as that file. Two missing files are not
// the same here; SameTarget covers them by path.
bool SameFile(const std::optional<struct stat>& a, const std::optional<struct stat>& b) {
  return a && b && a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

// The absolute path of `path` with its links resolved, also when the file
// itself does not exist yet (its directory does); as given otherwise.
std::string Resolved(const std::string& path) {
  // For a new file only the directory can be resolved: in /work, with a directory out, the name
  // \"out/../a.txt\" becomes \"/work/a.txt\".
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  const auto slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  if (::realpath(directory.c_str(), resolved) == nullptr) return path;
  return std::string(resolved) + "/" + (slash == std::string::npos ? path : path.substr(slash + 1));
}

// Two names of one file, or of one file still to be made.
bool SameTarget(const std::string& a, const std::string& b) {
  return SameFile(StatOf(a), StatOf(b)) || Resolved(a) == Resolved(b);
}

// An empty TMPDIR counts as unset.
std::string TemporaryDirectory() {
  const char* directory = std::getenv("TMPDIR");
  return directory != nullptr && *directory != '\0' ? directory : "/tmp";
}

// Copies the whole of `in` to `out`.
void CopyAll(platform::FileHandle& in, files::ByteWriter& out) {
  // A read of 0 bytes ends the loop, so the input may be a pipe of unknown length.
  std::vector<char> buffer(files::kDefaultBufferSize);
  while (const std::size_t got = in.Read(buffer.data(), buffer.size())) out.Write({buffer.data(), got});
}

}  // namespace

// The Takes... tests stand before Flag() because asking for an option the command does not have
// throws std::logic_error. The output is standard output for commands that make no copy, and for a
// copy whose name is left out or \"-\".
CommandRun::CommandRun(const Command& command, const GivenOptions& given, const Names& names, const Streams& streams)
    : command_(command),
      names_(names),
      streams_(streams),
      utf8_(TakesUtf8(command) && given.Flag("utf8")),
      lf_(TakesLf(command) && given.Flag("lf")),
      toStandardOutput_(command.gives != Gives::kCopy || names.copy.empty() || names.copy == "-"),
      originalShown_(names.original == "-" ? "standard input" : names.original),
      copyShown_(toStandardOutput_ ? "standard output" : names.copy),
      temporaryDirectory_(TemporaryDirectory()),
      progressLine_(streams.error, std::string(command.name), !given.Flag("quiet")) {}

CommandRun::~CommandRun() = default;

// Ties a path to the words for its failure and the name the user knows, as a temporary path would
// mean nothing to them.
void CommandRun::Know(std::string hostPath, std::string verb, std::string shown) {
  known_.push_back({std::move(hostPath), std::move(verb), std::move(shown)});
}

// Sets the words for a failure whose file is not in the known list, so it must be called before
// the step it describes.
void CommandRun::During(std::string verb, std::string shown) { during_ = {{}, std::move(verb), std::move(shown)}; }

std::string CommandRun::Describe(const TrappedError& failure) const {
  // A file the run does not know is one a step of the frame was making.
  KnownFile about = during_;
  // The search runs to the end, so for a path registered twice the later entry counts. A missing
  // ORIGINAL a.txt reads \"cannot open (error N, file not found): a.txt\", with the number in
  // place of N.
  if (!failure.file.empty()) {
    for (const KnownFile& known : known_) {
      if (known.hostPath == failure.file) about = known;
    }
  }
  return about.verb + " (error " + std::to_string(failure.number) + ", " + std::string(PlainWords(failure.number)) +
         "): " + about.shown;
}

// ---- Before the job -------------------------------------------------------

void CommandRun::Prepare() {
  // A command without an ORIGINAL has nothing to open, compare, spool or follow.
  if (!TakesOriginal(command_)) {
    During("cannot create", copyShown_);
    CreateCopy();
    During("cannot write", copyShown_);
    return;
  }
  During("cannot open", originalShown_);
  OpenOriginal();
  // Comes after the opening, so a missing ORIGINAL is reported as such, and before a temporary
  // file or a copy is made.
  RefuseTheOriginalAsCopy();
  During("cannot read", originalShown_);
  SpoolOriginal();
  // Must follow the spooling, which may have put another file behind original_.
  FollowOriginal();
  During("cannot create", copyShown_);
  CreateCopy();
  // While the job runs, a failure that names no known file counts as one of reading the ORIGINAL.
  During("cannot read", originalShown_);
  lineProgress_ = progressLine_.LineCallback();
}

void CommandRun::OpenOriginal() {
  if (names_.original == "-") {
    original_ = platform::FileHandle::FromDescriptor(streams_.input, "standard input");
  } else {
    // Only a named ORIGINAL gets originalFile_ here; standard input has none unless it is spooled.
    original_ = platform::FileHandle::OpenHostPath(names_.original.c_str(), Mode::kRead);
    originalFile_ = platform::FileName::HostPath(names_.original);
  }
  Know(original_->path(), "cannot read", originalShown_);
}

// Looks at what the user named, not at original_, which may already be the spool or have been
// moved into a reader.
std::optional<struct stat> CommandRun::OriginalStat() const {
  if (!TakesOriginal(command_)) return std::nullopt;
  return names_.original == "-" ? StatOf(streams_.input) : StatOf(names_.original);
}

void CommandRun::RefuseTheOriginalAsCopy() const {
  const auto original = OriginalStat();
  if (toStandardOutput_) {
    const auto output = StatOf(streams_.output);
    // Limited to ordinary files, since a terminal is often both input and output. Appending a
    // file's result to itself through the shell is caught here.
    if (output && S_ISREG(output->st_mode) && SameFile(original, output)) {
      throw UsageError{"standard output is the ORIGINAL itself"};
    }
  } else if (SameFile(original, StatOf(names_.copy))) {
    throw UsageError{"NEWCOPY is the ORIGINAL itself: " + names_.copy};
  }
}

void CommandRun::SpoolOriginal() {
  // With --utf8 the ORIGINAL is spooled in every case, because the module reads the decoded text.
  // Otherwise a spool is needed just for standard input that is read twice.
  if (!utf8_ && (originalFile_ || !command_.readsOriginalTwice)) return;
  spool_ = platform::WorkFile::CreateUnique(temporaryDirectory_, "lineforge-original");
  const std::string& path = spool_->name();
  Know(path, "cannot use the temporary file", path);
  {
    files::ByteWriter out(platform::FileHandle::OpenHostPath(path.c_str(), Mode::kWrite));
    if (utf8_) {
      // The decoder reports its own bytes and lines through Step, so no position is followed here;
      // a total of 0 stands for an unknown size.
      progressLine_.Follow({}, original_->IsOrdinaryFile() ? original_->Size() : 0);
      try {
        DecodeUtf8File(*original_, out,
                       [this](std::uint64_t bytes, std::int64_t lines) { progressLine_.Step(bytes, lines); });
      } catch (DecodeFailure& failure) {
        // RunCommand prints this name as it is, without Describe, so it must be the one the user
        // knows.
        failure.file = originalShown_;
        throw;
      }
    } else {
      CopyAll(*original_, out);
    }
    // Closed before the same path is opened again for reading below.
    out.Close();
  }
  original_->Close();
  // From here the spool is the ORIGINAL for the job: a second reading opens it through
  // originalFile_ and gets the decoded text, not the UTF-8.
  original_ = platform::FileHandle::OpenHostPath(path.c_str(), Mode::kRead);
  originalFile_ = spool_->file();
}

void CommandRun::FollowOriginal() {
  if (!original_->IsOrdinaryFile()) {
    progressLine_.Follow({}, 0);
    return;
  }
  // The handle itself is moved into a reader later, so the progress line needs one of its own to
  // ask for the position.
  progressProbe_ = original_->Duplicate();
  progressLine_.Follow([this] { return progressProbe_->Position(); }, original_->Size());
}

void CommandRun::CreateCopy() {
  if (toStandardOutput_) {
    copy_ = platform::FileHandle::FromDescriptor(streams_.output, "standard output");
    Know("standard output", "cannot write", copyShown_);
    return;
  }
  // The copy is written to the partial file; NEWCOPY takes its place in Finish.
  partialCopy_.emplace(Replace(names_.copy, copyShown_));
  copy_ = platform::FileHandle::OpenHostPath(partialCopy_->partial.name().c_str(), Mode::kWrite);
}

// Creates the partial file that will replace the path and records where it goes. It lies in the
// target's own directory because a rename cannot cross file systems: \"out/new.txt\" gives the
// directory \"out/\" and a stem of \".new.txt\".
CommandRun::Replacement CommandRun::Replace(const std::string& path, std::string shown) {
  // A link is followed: the file it names is the one replaced.
  std::string target = path;
  std::optional<unsigned> keptMode;
  if (const auto existing = StatOf(path)) {
    // A directory or a device cannot be replaced by a rename as a file can, so an existing target
    // must be an ordinary file.
    if (!S_ISREG(existing->st_mode)) throw TrappedError{error::kPathFileAccess, path};
    // Write protection is kept, as the dialogue keeps it.
    if (::access(path.c_str(), W_OK) != 0) throw TrappedError{error::kPermissionDenied, path};
    // The rename brings in a new file, so the permission bits of the old one are remembered here
    // and set in Finish. For a target that does not exist yet they stay empty.
    keptMode = existing->st_mode & 07777;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) target = resolved;
  }
  const auto slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  try {
    Replacement replacement{platform::WorkFile::CreateUnique(directory, "." + base), std::move(target), keptMode,
                            std::move(shown)};
    Know(replacement.partial.name(), "cannot write", replacement.shown);
    return replacement;
  } catch (TrappedError& failure) {
    // No such directory.
    if (failure.number == error::kFileNotFound) failure.number = error::kPathNotFound;
    throw;
  }
}

// ---- The job's files ------------------------------------------------------

files::TextReader& CommandRun::TextOriginal() {
  // The handle is moved into the reader and the optional emptied, as a moved-from optional would
  // still hold a value. A second call, or a call after ByteOriginal, therefore throws.
  if (!original_ || byteOriginal_) throw std::logic_error("the ORIGINAL is read once");
  textOriginal_.emplace(std::move(*original_));
  original_.reset();
  return *textOriginal_;
}

files::ByteReader& CommandRun::ByteOriginal() {
  if (!original_ || textOriginal_) throw std::logic_error("the ORIGINAL is read once");
  byteOriginal_.emplace(std::move(*original_));
  original_.reset();
  return *byteOriginal_;
}

const platform::FileName& CommandRun::OriginalFile() const {
  if (!originalFile_) throw std::logic_error("a module that names its ORIGINAL reads it twice");
  return *originalFile_;
}

// Ends the first reading and starts another from the beginning, always by bytes. References from
// TextOriginal or ByteOriginal are dead after this call. Both readers must be reset, since
// ByteOriginal refuses to work beside a text reader.
files::ByteReader& CommandRun::ByteOriginalAgain() {
  if (!command_.readsOriginalTwice) throw std::logic_error("a module that reads its ORIGINAL again reads it twice");
  std::optional<platform::FileSnapshot> firstRead;
  if (textOriginal_) {
    firstRead = textOriginal_->Opened();
    textOriginal_->Close();
  }
  if (byteOriginal_) {
    firstRead = byteOriginal_->Opened();
    byteOriginal_->Close();
  }
  textOriginal_.reset();
  byteOriginal_.reset();
  original_ = platform::FileHandle::Open(OriginalFile(), Mode::kRead);
  // The name is opened anew, and another file may stand under it by now; the snapshot from the
  // first opening is held against it.
  if (firstRead) original_->RequireSameFile(*firstRead);
  FollowOriginal();
  return ByteOriginal();
}

void CommandRun::Report(std::string_view line) {
  progressLine_.Finish();
  WriteTo(streams_.error, platform::Utf8FromCp437(line) + "\n");
}

std::string CommandRun::OriginalName() const { return platform::Cp437FromUtf8(originalShown_); }

files::TextWriter& CommandRun::TextCopy() {
  // Made at the first call and returned again by later ones. The writer takes over copy_, so a job
  // that has begun with text cannot go on with bytes, or the reverse.
  if (!textCopy_) {
    if (!copy_) throw std::logic_error("the copy is written once");
    textCopy_.emplace(std::move(*copy_), CopyFilter(utf8_, lf_));
    copy_.reset();
  }
  return *textCopy_;
}

files::ByteWriter& CommandRun::ByteCopy() {
  if (!byteCopy_) {
    if (!copy_) throw std::logic_error("the copy is written once");
    byteCopy_.emplace(std::move(*copy_), CopyFilter(utf8_, lf_));
    copy_.reset();
  }
  return *byteCopy_;
}

platform::FileName CommandRun::TemporaryFile() {
  // The work file is kept in the run's list, so it lasts beyond this call; the caller gets just
  // its name.
  temporaries_.push_back(platform::WorkFile::CreateUnique(temporaryDirectory_, "lineforge-step"));
  const std::string& path = temporaries_.back().name();
  Know(path, "cannot use the temporary file", path);
  return temporaries_.back().file();
}

platform::FileName CommandRun::WorkFile(std::string_view stem) {
  temporaries_.push_back(platform::WorkFile::CreateUnique(".", stem));
  const std::string& path = temporaries_.back().name();
  Know(path, "cannot use the work file", path);
  return temporaries_.back().file();
}

// Gives the job a partial file to write for an option's output; the path itself is replaced in
// Finish. The result must differ from the ORIGINAL, from NEWCOPY and from the outputs asked for
// before.
platform::FileName CommandRun::KeptFile(const std::string& path, std::string_view option) {
  const std::string what = "--" + std::string(option);
  if (SameFile(OriginalStat(), StatOf(path))) throw UsageError{what + " is the ORIGINAL itself: " + path};
  // NEWCOPY may not exist under its name yet, so a comparison of inodes would miss it; SameTarget
  // compares the resolved paths as well.
  if (!toStandardOutput_ && SameTarget(names_.copy, path)) throw UsageError{what + " is NEWCOPY: " + path};
  for (const Replacement& kept : kept_) {
    if (SameTarget(kept.target, path)) throw UsageError{what + " is a file the run writes already: " + path};
  }
  // Restored after success, so later failures of the job are worded as before. If Replace throws,
  // \"cannot create\" stays set, which is what Describe then needs.
  const KnownFile before = during_;
  During("cannot create", path);
  kept_.push_back(Replace(path, path));
  during_ = before;
  return kept_.back().partial.file();
}

bool CommandRun::WritesTo(const std::string& path) const {
  // partialCopy_ is empty when the copy goes to standard output, and names_.copy then names no
  // target.
  if (partialCopy_ && SameTarget(names_.copy, path)) return true;
  return std::any_of(kept_.begin(), kept_.end(), [&](const Replacement& kept) { return SameTarget(kept.target, path); });
}

platform::FileHandle CommandRun::OpenOther(const platform::FileName& name, std::string shown) {
  std::optional<platform::FileHandle> file;
  try {
    file = platform::FileHandle::Open(name, Mode::kRead);
  } catch (TrappedError& failure) {
    // An error without a file gets the name's text, so that the entry made next and the lookup in
    // Describe use the same key.
    if (failure.file.empty()) failure.file = name.text();
    Know(failure.file, "cannot open", std::move(shown));
    throw;
  }
  Know(file->path(), "cannot read", std::move(shown));
  return std::move(*file);
}

files::ByteReader CommandRun::OpenBytes(const platform::FileName& name, std::string shown) {
  return files::ByteReader(OpenOther(name, std::move(shown)));
}

std::unique_ptr<files::ByteFilter> CommandRun::TextFilter() const { return CopyFilter(utf8_, lf_); }

files::TextReader CommandRun::OpenText(const platform::FileName& name, std::string shown) {
  // The shown name is passed as a copy because a decoding failure below still needs it.
  platform::FileHandle file = OpenOther(name, shown);
  if (!utf8_) return files::TextReader(std::move(file));
  // UTF-8 like the ORIGINAL: read through a decoded spool.
  const platform::FileName decoded = TemporaryFile();
  {
    files::ByteWriter out(platform::FileHandle::Open(decoded, Mode::kWrite));
    try {
      DecodeUtf8File(file, out, {});
    } catch (DecodeFailure& failure) {
      failure.file = std::move(shown);
      throw;
    }
    out.Close();
  }
  return files::TextReader(platform::FileHandle::Open(decoded, Mode::kRead));
}

// ---- After the job --------------------------------------------------------

void CommandRun::Finish() {
  // Everything that can still fail in writing comes before the first rename, so a full disk leaves
  // the targets untouched.
  During("cannot write", copyShown_);
  if (textCopy_) {
    textCopy_->Close();
  } else {
    ByteCopy().Close();  // a copy is made even when nothing was written to it
  }
  if (textOriginal_) textOriginal_->Close();
  if (byteOriginal_) byteOriginal_->Close();
  progressLine_.Finish();
  // The mode is set on the partial file before the rename, so the target does not appear under its
  // name with other permissions first.
  const auto put = [this](Replacement& replacement) {
    During("cannot replace", replacement.shown);
    if (replacement.mode) ::chmod(replacement.partial.name().c_str(), *replacement.mode);
    replacement.partial.RenameOver(replacement.target);
  };
  // NEWCOPY is put in place first, then the kept files in the order the job asked for them.
  if (partialCopy_) put(*partialCopy_);
  for (Replacement& kept : kept_) put(kept);
}

}  // namespace lineforge::cli
