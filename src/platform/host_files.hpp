#pragma once
// DOS file names on a POSIX file system. Nothing else in the program turns a
// name the user typed into a host path.
//
// - The host file system is drive C:, rooted at "/". "C:" without a path is
//   the current directory ("C:NAME" is NAME in the current directory). Any
//   other drive letter is error 68.
// - "\" and "/" both separate directories.
// - Each component is matched case-insensitively (a to z only) against the
//   host directory's entries; an exact match wins. A component that does not
//   exist yet keeps the form the program gave it (for a file to create).
// - Host names are UTF-8; the program's names are code page 437. A host name
//   with a character the code page lacks shows a replacement mark and cannot
//   be matched.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lineforge::platform {

enum class NameUse {
  kExisting,  // the file must exist: every component must resolve
  kCreate,    // the directories must exist; the last component may be new
};

// The host path for a DOS name. Throws TrappedError: 68 for a drive other
// than C:, 76 when a directory on the way does not exist, 53 when the file
// itself does not exist (kExisting), 64 for an empty or unusable name.
std::string HostPathFor(std::string_view dosName, NameUse use);

// DOS wildcard match of a name against a pattern, case-insensitive for a to z:
// "*" any run of characters, "?" any one character; "*.*" matches every name
// and a pattern ending in ".*" also matches a name without a dot.
bool WildcardMatches(std::string_view pattern, std::string_view name);

// The directory search: the names (name and extension only, upper case,
// code page 437) of the ordinary, non-hidden files that match the pattern.
// The pattern is drive, directory path, name and extension; a pattern that is
// empty or ends in ":", "\" or "/" stands for every file there. A directory
// that does not exist gives no match; a drive other than C: is error 68.
// Names come in the order the directory gives them.
std::vector<std::string> FindFiles(std::string_view pattern);

// True when the name, without wildcards, stands for an entry that exists:
// a file, but also a directory, FIFO or device. A drive other than C: is
// error 68; a directory that cannot be looked into is error 75.
bool NamesAnEntry(std::string_view dosName);

// True when both names exist and are the same file (same device and inode:
// another path, another case or a link to it).
bool SameExistingFile(std::string_view dosNameA, std::string_view dosNameB);

// Deletes the file if it exists; a missing file is no error.
void DeleteFileIfPresent(std::string_view dosName);

}  // namespace lineforge::platform
