#include "cleaning/special_characters.hpp"

#include <cstddef>

#include "platform/cp437.hpp"

namespace lineforge::cleaning {

namespace {

// A table of single characters: the character at a place of `from` becomes
// the one at the same place of `to`.
struct CharacterTable {
  std::string_view from;
  std::string_view to;

  char Apply(char c) const {
    const std::size_t at = from.find(c);
    return at == std::string_view::npos ? c : to[at];
  }
};

// The eight pairs of small and capital accented letters.
constexpr std::string_view kSmallLetters = "æéçñåäüö"_cp437;
constexpr std::string_view kCapitalLetters = "ÆÉÇÑÅÄÜÖ"_cp437;
constexpr CharacterTable kSmallToCapital{kSmallLetters, kCapitalLetters};
constexpr CharacterTable kCapitalToSmall{kCapitalLetters, kSmallLetters};
constexpr CharacterTable kCapitalToSmallForCorrections{"ÄÜÖÆÉÇ"_cp437, "äüöæéç"_cp437};

// Accented vowels and their plain capitals.
constexpr CharacterTable kAccentsToPlain{"âàêèëîïìôòóùúûÿ"_cp437, "AAEEEIIIOOOUUUY"};

// Umlauts and the vowel each becomes the first letter of.
constexpr std::string_view kSmallUmlauts = "äüö"_cp437;
constexpr std::string_view kCapitalUmlauts = "ÄÜÖ"_cp437;
constexpr std::string_view kUmlautVowels = "AUO";

enum class DigraphForm { kSmall, kCapitals, kCapitalFirst };

// An umlaut of `umlauts` as two letters of `form`; any other character as it is.
OneOrTwo Digraph(char c, std::string_view umlauts, DigraphForm form) {
  const std::size_t at = umlauts.find(c);
  if (at == std::string_view::npos) return OneOrTwo::Of(c);
  const char vowel = kUmlautVowels[at];
  switch (form) {
    case DigraphForm::kSmall:
      return OneOrTwo::Of(static_cast<char>(vowel + ('a' - 'A')), 'e');
    case DigraphForm::kCapitals:
      return OneOrTwo::Of(vowel, 'E');
    case DigraphForm::kCapitalFirst:
      break;
  }
  return OneOrTwo::Of(vowel, 'e');
}

// Capitals, then the umlauts of `form`, then the accented vowels: what the
// upper-case and the word-start steps share.
OneOrTwo Capitalised(char c, bool digraphs, DigraphForm form, bool plainAccents) {
  c = kSmallToCapital.Apply(c);
  if (digraphs) {
    const OneOrTwo result = Digraph(c, kCapitalUmlauts, form);
    if (result.length == 2) return result;  // plain letters: no accented vowel among them
  }
  return OneOrTwo::Of(plainAccents ? kAccentsToPlain.Apply(c) : c);
}

}  // namespace

OneOrTwo UpperCaseSpecial(char c, const TextManipulationOptions& options) {
  return Capitalised(c, options.umlautsToDigraphs, DigraphForm::kCapitals, options.accentsToPlain);
}

OneOrTwo WordStartSpecial(char c, const TextManipulationOptions& options) {
  return Capitalised(c, options.firstUmlautsToDigraphs, DigraphForm::kCapitalFirst, options.accentsToPlain);
}

OneOrTwo InsideWordSpecial(char c, const TextManipulationOptions& options) {
  c = kCapitalToSmall.Apply(c);
  return options.umlautsToDigraphs ? Digraph(c, kSmallUmlauts, DigraphForm::kSmall) : OneOrTwo::Of(c);
}

char LowerInsideWordForCorrections(char c) { return kCapitalToSmallForCorrections.Apply(c); }

}  // namespace lineforge::cleaning
