#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lineforge::bench {

// English-like CR LF text: a few thousand words with Zipf-like frequencies,
// lines of 40 to 100 characters, tabs, runs of blanks, empty lines, hyphens
// at line ends, a few bytes of 128 and up.
void WriteEnglishText(std::uint64_t size, const char* path);
// Random bytes.
void WriteRandomBytes(std::uint64_t size, const char* path);
// The most frequent words of that text, most frequent first.
std::vector<std::string> FrequentWords(std::size_t count);

}  // namespace lineforge::bench
