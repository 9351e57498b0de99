#include "cli/command_run.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include "cli/text_edge.hpp"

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

bool SameFile(const std::optional<struct stat>& a, const std::optional<struct stat>& b) {
  return a && b && a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

std::string TemporaryDirectory() {
  const char* directory = std::getenv("TMPDIR");
  return directory != nullptr && *directory != '\0' ? directory : "/tmp";
}

// Copies the whole of `in` to `out`.
void CopyAll(platform::FileHandle& in, files::ByteWriter& out) {
  std::vector<char> buffer(files::kDefaultBufferSize);
  while (const std::size_t got = in.Read(buffer.data(), buffer.size())) out.Write({buffer.data(), got});
}

}  // namespace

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

void CommandRun::Know(std::string hostPath, std::string verb, std::string shown) {
  known_.push_back({std::move(hostPath), std::move(verb), std::move(shown)});
}

void CommandRun::During(std::string verb, std::string shown) { during_ = {{}, std::move(verb), std::move(shown)}; }

std::string CommandRun::Describe(const TrappedError& failure) const {
  // A file the run does not know is one a step of the frame was making.
  KnownFile about = during_;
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
  During("cannot open", originalShown_);
  OpenOriginal();
  RefuseTheOriginalAsCopy();
  During("cannot read", originalShown_);
  SpoolOriginal();
  FollowOriginal();
  During("cannot create", copyShown_);
  CreateCopy();
  During("cannot read", originalShown_);
  lineProgress_ = progressLine_.LineCallback();
}

void CommandRun::OpenOriginal() {
  if (names_.original == "-") {
    original_ = platform::FileHandle::FromDescriptor(streams_.input, "standard input");
  } else {
    original_ = platform::FileHandle::OpenHostPath(names_.original.c_str(), Mode::kRead);
    originalFile_ = platform::FileName::HostPath(names_.original);
  }
  Know(original_->path(), "cannot read", originalShown_);
}

void CommandRun::RefuseTheOriginalAsCopy() const {
  const auto original = names_.original == "-" ? StatOf(streams_.input) : StatOf(names_.original);
  if (toStandardOutput_) {
    const auto output = StatOf(streams_.output);
    if (output && S_ISREG(output->st_mode) && SameFile(original, output)) {
      throw UsageError{"standard output is the ORIGINAL itself"};
    }
  } else if (SameFile(original, StatOf(names_.copy))) {
    throw UsageError{"NEWCOPY is the ORIGINAL itself: " + names_.copy};
  }
}

void CommandRun::SpoolOriginal() {
  if (!utf8_ && (originalFile_ || !command_.readsOriginalTwice)) return;
  spool_ = platform::WorkFile::CreateUnique(temporaryDirectory_, "lineforge-original");
  const std::string& path = spool_->name();
  Know(path, "cannot use the temporary file", path);
  {
    files::ByteWriter out(platform::FileHandle::OpenHostPath(path.c_str(), Mode::kWrite));
    if (utf8_) {
      progressLine_.Follow({}, original_->IsOrdinaryFile() ? original_->Size() : 0);
      try {
        DecodeUtf8File(*original_, out,
                       [this](std::uint64_t bytes, std::int64_t lines) { progressLine_.Step(bytes, lines); });
      } catch (DecodeFailure& failure) {
        failure.file = originalShown_;
        throw;
      }
    } else {
      CopyAll(*original_, out);
    }
    out.Close();
  }
  original_->Close();
  original_ = platform::FileHandle::OpenHostPath(path.c_str(), Mode::kRead);
  originalFile_ = spool_->file();
}

void CommandRun::FollowOriginal() {
  if (!original_->IsOrdinaryFile()) {
    progressLine_.Follow({}, 0);
    return;
  }
  progressProbe_ = original_->Duplicate();
  progressLine_.Follow([this] { return progressProbe_->Position(); }, original_->Size());
}

void CommandRun::CreateCopy() {
  if (toStandardOutput_) {
    copy_ = platform::FileHandle::FromDescriptor(streams_.output, "standard output");
    Know("standard output", "cannot write", copyShown_);
    return;
  }
  // A link is followed: the file it names is the one replaced.
  copyTarget_ = names_.copy;
  std::optional<mode_t> keptMode;
  if (const auto existing = StatOf(names_.copy)) {
    if (!S_ISREG(existing->st_mode)) throw TrappedError{error::kPathFileAccess, names_.copy};
    // Write protection is kept, as the dialogue keeps it.
    if (::access(names_.copy.c_str(), W_OK) != 0) throw TrappedError{error::kPermissionDenied, names_.copy};
    keptMode = existing->st_mode & 07777;
    char resolved[PATH_MAX];
    if (::realpath(names_.copy.c_str(), resolved) != nullptr) copyTarget_ = resolved;
  }
  const auto slash = copyTarget_.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : copyTarget_.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? copyTarget_ : copyTarget_.substr(slash + 1);
  try {
    partialCopy_ = platform::WorkFile::CreateUnique(directory, "." + base);
  } catch (TrappedError& failure) {
    // No such directory.
    if (failure.number == error::kFileNotFound) failure.number = error::kPathNotFound;
    throw;
  }
  const std::string& path = partialCopy_->name();
  Know(path, "cannot write", copyShown_);
  copy_ = platform::FileHandle::OpenHostPath(path.c_str(), Mode::kWrite);
  if (keptMode) ::chmod(path.c_str(), *keptMode);
}

// ---- The job's files ------------------------------------------------------

files::TextReader& CommandRun::TextOriginal() {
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

files::TextWriter& CommandRun::TextCopy() {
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
  temporaries_.push_back(platform::WorkFile::CreateUnique(temporaryDirectory_, "lineforge-step"));
  const std::string& path = temporaries_.back().name();
  Know(path, "cannot use the temporary file", path);
  return temporaries_.back().file();
}

files::TextReader CommandRun::OpenText(const platform::FileName& name, std::string shown) {
  std::optional<platform::FileHandle> file;
  try {
    file = platform::FileHandle::Open(name, Mode::kRead);
  } catch (TrappedError& failure) {
    if (failure.file.empty()) failure.file = name.text();
    Know(failure.file, "cannot open", std::move(shown));
    throw;
  }
  Know(file->path(), "cannot read", shown);
  if (!utf8_) return files::TextReader(std::move(*file));
  // UTF-8 like the ORIGINAL: read through a decoded spool.
  const platform::FileName decoded = TemporaryFile();
  {
    files::ByteWriter out(platform::FileHandle::Open(decoded, Mode::kWrite));
    try {
      DecodeUtf8File(*file, out, {});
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
  During("cannot write", copyShown_);
  if (textCopy_) {
    textCopy_->Close();
  } else {
    ByteCopy().Close();  // a copy is made even when nothing was written to it
  }
  if (textOriginal_) textOriginal_->Close();
  if (byteOriginal_) byteOriginal_->Close();
  progressLine_.Finish();
  if (partialCopy_) {
    During("cannot replace", copyShown_);
    partialCopy_->RenameOver(copyTarget_);
  }
}

}  // namespace lineforge::cli
