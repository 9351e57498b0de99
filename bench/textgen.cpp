// textgen text|binary|distinct BYTES FILE: writes benchmark data (see text_generator.hpp).

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "text_generator.hpp"

// Hands the size and path to the one generator that the first argument names.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: textgen text|binary|distinct BYTES FILE\n");
    return 2;
  }
  const std::string_view kind = argv[1];
  // Reads decimal digits up to the first other character, so "64K" gives 64.
  const auto size = std::strtoull(argv[2], nullptr, 10);
  if (kind == "text") {
    lineforge::bench::WriteEnglishText(size, argv[3]);
  } else if (kind == "binary") {
    lineforge::bench::WriteRandomBytes(size, argv[3]);
  } else if (kind == "distinct") {
    lineforge::bench::WriteDistinctWords(size, argv[3]);
  } else {
    // Same status as a wrong argument count, but without the usage text.
    return 2;
  }
  return 0;
}
