#pragma once
// What the tests of this folder share: a core run over real files, and a
// dialogue fixture that finds rows by their text.

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.hpp"
#include "files/file_buffer.hpp"
#include "files/text_files.hpp"
#include "support/session_fixture.hpp"
#include "support/temp_dir.hpp"
#include "support/trapped_error.hpp"

namespace lineforge::reformat::test {

// Buffer sizes that put the reader's buffer boundaries everywhere, and the
// size used in earnest.
inline const std::vector<std::size_t> kBufferSizes = {1, 3, 64, files::kDefaultBufferSize};

// Writes `input` to a file, runs `core(reader, writer)` over it and gives the
// bytes written.
template <typename Core>
std::string RunOverFiles(const testing::TempDir& dir, std::string_view input, std::size_t bufferSize, Core&& core) {
  dir.Write("IN.TXT", input);
  {
    files::TextReader in("IN.TXT", bufferSize);
    files::TextWriter out("OUT.TXT");
    core(in, out);
    in.Close();
    out.Close();
  }
  return dir.Read("OUT.TXT");
}

// `count` characters drawn from `alphabet`.
inline std::string RandomText(std::mt19937& random, std::string_view alphabet, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += alphabet[random() % alphabet.size()];
  return text;
}

class DialogueTest : public testing::SessionTest {
 protected:
  // The first row holding `text`, 0 when none does.
  int FindRow(std::string_view text) const {
    for (int row = 1; row <= 25; ++row) {
      if (Row(row).find(text) != std::string::npos) return row;
    }
    return 0;
  }
  bool Shows(std::string_view text) const { return FindRow(text) != 0; }
};

// Keys for the usual file choice: no listing, the ORIGINAL file, the name
// of the copy accepted.
inline std::string FileChoiceKeys(std::string_view original, std::string_view copy) {
  return "n" + std::string(original) + "\r" + std::string(copy) + "\r" + "y";
}

}  // namespace lineforge::reformat::test
