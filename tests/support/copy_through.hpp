#pragma once
// A streaming core run over real files with buffers of a given size, for
// the tests and the fuzzers alike.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files/text_files.hpp"
#include "support/temp_dir.hpp"

namespace lineforge::testing {

// Writes `input` to IN.TXT, runs `core(reader, writer)` with both files'
// buffers of `bufferSize`, closes them and gives the bytes written to OUT.TXT.
template <typename Reader = files::TextReader, typename Writer = files::TextWriter, typename Core>
std::string CopyThrough(const TempDir& dir, std::string_view input, std::size_t bufferSize, Core&& core) {
  // New files rather than emptied ones: a file system may write an emptied
  // file's blocks out at once when it is closed, which makes many small
  // copies slow.
  std::filesystem::remove(dir.path() / "IN.TXT");
  std::filesystem::remove(dir.path() / "OUT.TXT");
  dir.Write("IN.TXT", input);
  {
    Reader in("IN.TXT", bufferSize);
    Writer out("OUT.TXT", Writer::Mode::kWrite, bufferSize);
    core(in, out);
    in.Close();
    out.Close();
  }
  return dir.Read("OUT.TXT");
}

// The lines of `input` as the one line reader reads them, for a core's
// plain reference version to work on.
inline std::vector<std::string> ReaderLines(const TempDir& dir, std::string_view input) {
  dir.Write("LINES.TXT", input);
  files::TextReader reader("LINES.TXT");
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

}  // namespace lineforge::testing
