#include "platform/host_files.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/cp437.hpp"
#include "platform/errors.hpp"

namespace lineforge::platform {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAscii(std::string text) {
  for (char& c : text) c = UpperAscii(c);
  return text;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

// The code page 437 form of a host name, or nothing when the name has a
// character the code page lacks: such a name can never be typed.
std::optional<std::string> ExactCp437Name(std::string_view hostName) {
  std::string out;
  out.reserve(hostName.size());
  for (std::size_t i = 0; i < hostName.size();) {
    const auto code = Cp437FromUnicode(DecodeUtf8(hostName, i));
    if (!code) return std::nullopt;
    out.push_back(static_cast<char>(*code));
  }
  return out;
}

// The name without its drive. Throws 68 for a drive other than C:.
std::string_view WithoutDrive(std::string_view name) {
  if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':') {
    if (UpperAscii(name[0]) != 'C') throw TrappedError{error::kDeviceUnavailable};
    return name.substr(2);
  }
  return name;
}

// A drive-less path taken apart. Doubled separators give no empty components.
struct SplitPath {
  bool fromRoot = false;
  std::vector<std::string_view> components;
};

SplitPath Split(std::string_view path) {
  SplitPath out;
  out.fromRoot = !path.empty() && IsSeparator(path.front());
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (i > start) out.components.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// A name that can stand for one file: not empty, not only a drive, not ending
// in a separator, and without wildcards (the directory search takes those).
SplitPath SplitFileName(std::string_view dosName) {
  if (dosName.empty()) throw TrappedError{error::kBadFileName};
  const std::string_view path = WithoutDrive(dosName);
  if (path.empty() || IsSeparator(path.back())) throw TrappedError{error::kBadFileName};
  // A NUL byte would silently cut the host path short.
  if (path.find_first_of(std::string_view("*?\0", 3)) != std::string_view::npos) {
    throw TrappedError{error::kBadFileName};
  }
  return Split(path);
}

// Host paths: "" is the current directory, so relative names stay relative.
std::string JoinHost(std::string_view directory, std::string_view name) {
  std::string out(directory);
  if (!out.empty() && out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

class DirectoryCloser {
 public:
  explicit DirectoryCloser(DIR* dir) : dir_(dir) {}
  DirectoryCloser(const DirectoryCloser&) = delete;
  DirectoryCloser& operator=(const DirectoryCloser&) = delete;
  ~DirectoryCloser() { ::closedir(dir_); }

 private:
  DIR* dir_;
};

// Calls visit(hostName) for each entry of a host directory until it returns
// true. False when the directory does not exist or is not a directory.
template <typename Visit>
bool VisitEntries(const std::string& directory, Visit visit) {
  DIR* const dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) {
    const int failure = errno;
    if (failure == ENOENT || failure == ENOTDIR) return false;
    ThrowFromReadErrno(failure);
  }
  const DirectoryCloser closer{dir};
  for (;;) {
    errno = 0;
    const dirent* const entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) ThrowFromReadErrno(errno);
      return true;
    }
    if (visit(std::string_view(entry->d_name))) return true;
  }
}

enum class Found { kEntry, kNoEntry, kNoDirectory };

struct LookUpResult {
  Found found;
  std::string hostName;
};

// One component in one host directory: the exact form if the host has it
// (one lstat, so a huge directory costs nothing), else a scan in which a
// code page 437 exact match wins over the first match ignoring case.
LookUpResult LookUp(const std::string& directory, std::string_view component) {
  std::string typed = Utf8FromCp437(component);
  struct stat info {};
  if (::lstat(JoinHost(directory, typed).c_str(), &info) == 0) return {Found::kEntry, std::move(typed)};
  const int failure = errno;
  if (failure == ENOTDIR) return {Found::kNoDirectory, {}};
  if (failure != ENOENT) ThrowFromReadErrno(failure);

  std::optional<std::string> exact;
  std::optional<std::string> ignoringCase;
  const bool listed = VisitEntries(directory, [&](std::string_view hostName) {
    const auto name = ExactCp437Name(hostName);
    if (!name) return false;
    if (*name == component) {
      exact = std::string(hostName);
      return true;
    }
    if (!ignoringCase && EqualIgnoringAsciiCase(*name, component)) ignoringCase = std::string(hostName);
    return false;
  });
  if (!listed) return {Found::kNoDirectory, {}};
  if (exact) return {Found::kEntry, std::move(*exact)};
  if (ignoringCase) return {Found::kEntry, std::move(*ignoringCase)};
  return {Found::kNoEntry, {}};
}

enum class Outcome { kResolved, kLastMissing, kDirectoryMissing };

struct Resolution {
  Outcome outcome;
  std::string hostPath;  // for kLastMissing: the last component as the program gave it
};

Resolution Resolve(const SplitPath& path) {
  std::string hostPath = path.fromRoot ? "/" : "";
  for (std::size_t i = 0; i < path.components.size(); ++i) {
    const std::string_view component = path.components[i];
    LookUpResult result = LookUp(hostPath, component);
    if (result.found == Found::kNoDirectory) return {Outcome::kDirectoryMissing, {}};
    if (result.found == Found::kNoEntry) {
      if (i + 1 < path.components.size()) return {Outcome::kDirectoryMissing, {}};
      return {Outcome::kLastMissing, JoinHost(hostPath, Utf8FromCp437(component))};
    }
    hostPath = JoinHost(hostPath, result.hostName);
  }
  return {Outcome::kResolved, std::move(hostPath)};
}

// Following links: a link to a file is listed like the file.
bool IsOrdinaryFile(const std::string& hostPath) {
  struct stat info {};
  if (::stat(hostPath.c_str(), &info) == 0) return S_ISREG(info.st_mode);
  const int failure = errno;
  // A dangling or looping link, or an entry removed meanwhile, is no file.
  if (failure == ENOENT || failure == ELOOP || failure == ENOTDIR) return false;
  ThrowFromReadErrno(failure);
}

// Plain glob over the whole name; a star backtracks only to its latest
// position, so long names stay linear in practice.
bool GlobMatches(std::string_view pattern, std::string_view name) {
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = kNone;
  std::size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starName = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
      ++p;
      ++n;
    } else if (star != kNone) {
      p = star + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

std::string HostPathFor(std::string_view dosName, NameUse use) {
  Resolution resolution = Resolve(SplitFileName(dosName));
  switch (resolution.outcome) {
    case Outcome::kResolved: return std::move(resolution.hostPath);
    case Outcome::kLastMissing:
      if (use == NameUse::kCreate) return std::move(resolution.hostPath);
      throw TrappedError{error::kFileNotFound};
    case Outcome::kDirectoryMissing: break;
  }
  throw TrappedError{error::kPathNotFound};
}

bool WildcardMatches(std::string_view pattern, std::string_view name) {
  if (GlobMatches(pattern, name)) return true;
  // "NAME.*" also stands for NAME without an extension, which makes "*.*"
  // every file.
  return pattern.ends_with(".*") && name.find('.') == std::string_view::npos &&
         GlobMatches(pattern.substr(0, pattern.size() - 2), name);
}

std::vector<std::string> FindFiles(std::string_view pattern) {
  const std::string_view path = WithoutDrive(pattern);
  const std::size_t cut = path.find_last_of("\\/");
  const std::string_view directoryPart = cut == std::string_view::npos ? std::string_view() : path.substr(0, cut + 1);
  std::string_view namePart = cut == std::string_view::npos ? path : path.substr(cut + 1);
  if (namePart.empty()) namePart = "*.*";

  std::vector<std::string> names;
  const Resolution directory = Resolve(Split(directoryPart));
  if (directory.outcome != Outcome::kResolved) return names;
  VisitEntries(directory.hostPath, [&](std::string_view hostName) {
    if (hostName.empty() || hostName.front() == '.') return false;  // hidden, and "." and ".."
    std::string shown = UpperAscii(Cp437FromUtf8(hostName));
    if (WildcardMatches(namePart, shown) && IsOrdinaryFile(JoinHost(directory.hostPath, hostName))) {
      names.push_back(std::move(shown));
    }
    return false;
  });
  return names;
}

namespace {

// Device and inode of an existing file, or nothing. Whatever keeps a name
// from resolving means it is not that file; opening it reports the error.
std::optional<struct stat> ExistingFileIdentity(std::string_view dosName) {
  try {
    const Resolution resolution = Resolve(SplitFileName(dosName));
    if (resolution.outcome != Outcome::kResolved) return std::nullopt;
    struct stat info {};
    if (::stat(resolution.hostPath.c_str(), &info) != 0) return std::nullopt;
    return info;
  } catch (const TrappedError&) {
    return std::nullopt;
  }
}

}  // namespace

bool NamesAnEntry(std::string_view dosName) {
  SplitPath path;
  try {
    path = SplitFileName(dosName);
  } catch (const TrappedError&) {
    return false;  // a pattern or a bare directory: the directory search answers
  }
  return Resolve(path).outcome == Outcome::kResolved;
}

bool SameExistingFile(std::string_view dosNameA, std::string_view dosNameB) {
  const auto a = ExistingFileIdentity(dosNameA);
  if (!a) return false;
  const auto b = ExistingFileIdentity(dosNameB);
  return b && a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

void DeleteFileIfPresent(std::string_view dosName) {
  const Resolution resolution = Resolve(SplitFileName(dosName));
  // A missing directory holds no file either.
  if (resolution.outcome != Outcome::kResolved) return;
  if (::unlink(resolution.hostPath.c_str()) != 0 && errno != ENOENT) ThrowFromErrno();
}

}  // namespace lineforge::platform
