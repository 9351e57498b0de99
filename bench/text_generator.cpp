// Deterministic test data for the benchmarks: the same arguments always
// give the same bytes.

#include "text_generator.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace lineforge::bench {

namespace {

// The sequence depends on the seed alone. Adding, dropping or reordering a single draw changes all
// the data generated after it.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {  // splitmix64
    // The state only moves on by a fixed step, wrapping at 64 bits; the mixing below works on a
    // copy.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1; n must not be 0.
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Next() % n); }
  // Keeps the top 53 bits and divides by 2 to the 53rd, so the result can be 0 but never reaches
  // 1.
  double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }

 private:
  std::uint64_t state_;
};

constexpr int kVocabulary = 4000;

// The position in the list is the frequency rank. Words 0 to 1333 get one or two syllables, 1334
// to 2666 two or three, the rest three or four. Repeats are not filtered out, so a word can stand
// at several ranks.
std::vector<std::string> MakeWords(Random& random) {
  static const char* const kOnsets[] = {"b", "c", "d", "f", "g", "h", "l", "m", "n", "p", "r", "s",
                                        "t", "w", "st", "tr", "ch", "th", "pr", "gr", "sp", ""};
  static const char* const kVowels[] = {"a", "e", "i", "o", "u", "ea", "ou", "ai", "ie"};
  static const char* const kCodas[] = {"", "n", "r", "s", "t", "nd", "ng", "ll", "ck", "rt"};
  std::vector<std::string> words;
  words.reserve(kVocabulary);
  while (static_cast<int>(words.size()) < kVocabulary) {
    // Short words are the frequent ones, as in real text.
    const int syllables = 1 + static_cast<int>(words.size() * 3 / kVocabulary) + static_cast<int>(random.Below(2));
    std::string word;
    for (int s = 0; s < syllables; ++s) {
      word += kOnsets[random.Below(std::size(kOnsets))];
      // No vowel entry is empty, so a word has at least one character, which the insertion and the
      // capital letter below depend on.
      word += kVowels[random.Below(std::size(kVowels))];
      word += kCodas[random.Below(std::size(kCodas))];
    }
    if (random.Below(400) == 0) word.insert(random.Below(static_cast<std::uint32_t>(word.size())), 1, '\x84');
    if (random.Below(500) == 0) word += '\x81';
    if (random.Below(12) == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
    words.push_back(word);
  }
  return words;
}

// Zipf-like: the k-th word is drawn with weight 1 / (k + 1).
std::vector<double> Cumulative() {
  std::vector<double> sums(kVocabulary);
  double total = 0;
  // Stores the running total at each step: 1, 1.5, 1.833 and so on, up to about 8.87.
  for (int k = 0; k < kVocabulary; ++k) sums[static_cast<std::size_t>(k)] = total += 1.0 / (k + 1);
  // Scales the last sum to exactly 1. The sums stay ascending, as the binary search in the writers
  // requires.
  for (double& s : sums) s /= total;
  return sums;
}

class Output {
 public:
  // Ends the process if the file cannot be opened, so the other methods can count on an open file.
  explicit Output(const char* path) : file_(std::fopen(path, "wb")) {
    if (file_ == nullptr) {
      std::perror(path);
      std::exit(1);
    }
  }
  ~Output() { std::fclose(file_); }
  void Put(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    written_ += bytes.size();
  }
  std::uint64_t written() const { return written_; }

 private:
  std::FILE* file_;
  std::uint64_t written_ = 0;
};

}  // namespace

// The seed, and MakeWords as the first user of the generator, must match FrequentWords; otherwise
// the words searched for would not be those in the text.
void WriteEnglishText(std::uint64_t size, const char* path) {
  Random random(20261222);
  const auto words = MakeWords(random);
  const auto sums = Cumulative();
  const auto pick = [&]() -> const std::string& {
    // Finds the first sum not below the draw: 0.05 gives word 0, whose share is about 0.113, and
    // 0.15 gives word 1, whose sum is about 0.169.
    const auto at = std::lower_bound(sums.begin(), sums.end(), random.Unit()) - sums.begin();
    return words[static_cast<std::size_t>(std::min<std::ptrdiff_t>(at, kVocabulary - 1))];
  };
  Output out(path);
  std::string line;
  // Checked between lines only, so the file ends with a complete line and can exceed the size a
  // little.
  while (out.written() < size) {
    if (random.Below(9) == 0) {
      out.Put("\r\n");  // paragraph break
      continue;
    }
    line.clear();
    if (random.Below(10) == 0) line.append(1 + random.Below(6), ' ');  // indented
    const std::size_t target = 40 + random.Below(61);
    while (line.size() < target) {
      const std::string& word = pick();
      // With a target of 60 and 55 characters so far, a word of 14 would reach 69, past the limit
      // of 68, and ends the line.
      if (line.size() + word.size() > target + 8 && line.size() > 30) {
        if (random.Below(6) == 0 && word.size() > 5) {  // hyphenated at the line end
          // A word of 7 letters leaves 3 and the hyphen; its second half is not carried to the
          // next line.
          line += word.substr(0, word.size() / 2);
          line += '-';
        }
        break;
      }
      line += word;
      // One draw in 40 gives a tab, two give a run of 2 to 8 blanks, and the other 37 a blank or a
      // comma with a blank.
      const auto gap = random.Below(40);
      if (gap == 0) {
        line += '\t';
      } else if (gap < 3) {
        line.append(2 + random.Below(7), ' ');
      } else {
        line += random.Below(15) == 0 ? ", " : " ";
      }
    }
    // A line that was not hyphenated already ends with the gap after its last word, so this adds
    // one more.
    if (random.Below(4) == 0) line += ' ';  // trailing blank
    line += "\r\n";
    out.Put(line);
  }
}

void WriteRandomBytes(std::uint64_t size, const char* path) {
  Random random(42);
  Output out(path);
  std::string block(1 << 16, '\0');
  while (out.written() < size) {
    for (std::size_t i = 0; i < block.size(); i += 8) {
      const std::uint64_t value = random.Next();
      // Stores the low byte first by shifting, so the bytes do not depend on the host's byte
      // order.
      for (int k = 0; k < 8; ++k) block[i + static_cast<std::size_t>(k)] = static_cast<char>(value >> (8 * k));
    }
    // Cuts the last block to hit the size exactly: 100,000 bytes are written as 65,536 and 34,464.
    out.Put(std::string_view(block).substr(0, std::min<std::uint64_t>(block.size(), size - out.written())));
  }
}

// About four words in five are fresh strings of 5 to 12 random letters, so the number of different
// words keeps growing with the size. The rest come from a vocabulary with its own seed, not the
// one FrequentWords returns.
void WriteDistinctWords(std::uint64_t size, const char* path) {
  Random random(5000000);
  const auto words = MakeWords(random);
  const auto sums = Cumulative();
  Output out(path);
  std::string line;
  while (out.written() < size) {
    line.clear();
    const std::size_t target = 50 + random.Below(31);
    while (line.size() < target) {
      if (random.Below(5) == 0) {
        const auto at = std::lower_bound(sums.begin(), sums.end(), random.Unit()) - sums.begin();
        line += words[static_cast<std::size_t>(std::min<std::ptrdiff_t>(at, kVocabulary - 1))];
      } else {
        const std::size_t length = 5 + random.Below(8);
        const char first = random.Below(10) == 0 ? 'A' : 'a';  // one in ten capitalised
        line += static_cast<char>(first + random.Below(26));
        for (std::size_t i = 1; i < length; ++i) line += static_cast<char>('a' + random.Below(26));
      }
      line += random.Below(12) == 0 ? ", " : " ";
    }
    line += "\r\n";
    out.Put(line);
  }
}

// Rebuilds the vocabulary of WriteEnglishText and keeps its first ranks. A count above 4000
// returns all 4000 words.
std::vector<std::string> FrequentWords(std::size_t count) {
  Random random(20261222);
  auto words = MakeWords(random);
  if (words.size() > count) words.resize(count);
  return words;
}

}  // namespace lineforge::bench
