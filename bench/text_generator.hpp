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
// CR LF text of many distinct words: four in five are random strings of 5 to
// 12 letters, which hardly ever repeat, the rest drawn from the words of the
// English-like text; about one word per 9.7 bytes.
void WriteDistinctWords(std::uint64_t size, const char* path);
// The most frequent words of that text, most frequent first.
std::vector<std::string> FrequentWords(std::size_t count);

}  // namespace lineforge::bench
