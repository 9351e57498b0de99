#pragma once
// Options of the text manipulations, written as a mode and letters, for
// the tests and the benchmark runner: s special characters, d umlauts to two
// letters, f the same at word starts, a accents to plain capitals, w signs
// start words, t trim spaces, m multiple dots allowed. Any other letter
// counts for nothing.

#include <cstdint>
#include <string_view>

#include "cleaning/text_manipulations.hpp"

namespace lineforge::testing {

inline cleaning::TextManipulationOptions ManipulationOptions(int mode, std::string_view letters = {},
                                                             std::int16_t leadingSpaces = 0) {
  cleaning::TextManipulationOptions options;
  options.manipulationMode = mode;
  options.capitalizeWords = mode == cleaning::kWordStartMode;
  options.leadingSpaces = leadingSpaces;
  for (const char letter : letters) {
    switch (letter) {
      case 's':
        options.handleSpecialCharacters = true;
        break;
      case 'd':
        options.umlautsToDigraphs = true;
        break;
      case 'f':
        options.firstUmlautsToDigraphs = true;
        break;
      case 'a':
        options.accentsToPlain = true;
        break;
      case 'w':
        options.signsStartWords = true;
        break;
      case 't':
        options.trimSpaces = true;
        break;
      case 'm':
        options.multipleDotsAllowed = true;
        break;
      default:
        break;
    }
  }
  return options;
}

}  // namespace lineforge::testing
