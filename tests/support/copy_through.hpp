#pragma once
// A streaming core run over real files with buffers of a given size, for
// the tests and the fuzzers alike.

#include <cstddef>
#include <string>
#include <string_view>

#include "files/text_files.hpp"
#include "support/temp_dir.hpp"

namespace lineforge::testing {

// Writes `input` to IN.TXT, runs `core(reader, writer)` with both files'
// buffers of `bufferSize`, closes them and gives the bytes written to OUT.TXT.
template <typename Reader = files::TextReader, typename Writer = files::TextWriter, typename Core>
std::string CopyThrough(const TempDir& dir, std::string_view input, std::size_t bufferSize, Core&& core) {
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

}  // namespace lineforge::testing
