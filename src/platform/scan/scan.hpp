#pragma once
// The scan kit: the searches and byte loops that the streaming cores spend
// their time in, each in a fast version and its plain twin.
//
// Every helper is a function of a set (`Helpers`): the plain set runs
// anywhere, one byte at a time, and says what each helper does; the vector
// set compares sixteen bytes a step; the wide set uses AVX2 where the
// processor has it, and the widest set AVX-512 for the few helpers it
// speeds up (the wide ones for the others). The set is chosen once, the fastest this processor runs
// (`Fastest`), and called through the named functions below; a core that
// calls a helper for every line keeps the function it needs from `Current()`
// when it is made. Tests run every set on the same inputs (`Available`,
// `UseHelpers`), so the fast versions are held to the plain ones.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/scan/key_marks.hpp"
#include "platform/scan/nibble_match.hpp"

namespace lineforge::scan {

// ---- Byte translation ---------------------------------------------------------

// A translation of all 256 byte values: each byte is kept as it is,
// replaced by another code, or removed.
class ByteTranslation {
 public:
  // Replaced or removed codes up to this many are looked for a block at a
  // time; beyond it every byte is looked up.
  static constexpr std::size_t kBlockCodes = 12;

  ByteTranslation();

  // The first decision for a code holds; later ones are ignored.
  void Replace(std::uint8_t code, std::uint8_t replacement);
  void Remove(std::uint8_t code);
  bool Decided(std::uint8_t code) const { return decided_[code]; }
  // Whether any byte changes at all.
  bool ChangesAnything() const { return !changed_.empty() || !removed_.empty(); }

  std::uint8_t TranslationOf(std::uint8_t code) const { return translated_[code]; }
  bool Keeps(std::uint8_t code) const { return kept_[code] != 0; }

  // For the implementations: the table, and the changed codes in the order
  // they were decided.
  struct Codes {
    std::array<std::uint8_t, 256> codes{};
    std::size_t count = 0;
    bool empty() const { return count == 0; }
    void Add(std::uint8_t code) { codes[count++] = code; }
  };
  const std::array<std::uint8_t, 256>& translated() const { return translated_; }
  const std::array<std::uint8_t, 256>& kept() const { return kept_; }
  const Codes& changed() const { return changed_; }  // replaced by another code
  const Codes& removed() const { return removed_; }

 private:
  std::array<std::uint8_t, 256> translated_{};
  std::array<std::uint8_t, 256> kept_{};  // 1 or 0 (removed)
  std::array<bool, 256> decided_{};
  Codes changed_;
  Codes removed_;
};

// ---- Case translation of whole lines -------------------------------------------

// a to z raised to A to Z (or A to Z lowered), and codes 128 to 255 mapped
// by a table: a translation where each character becomes one.
struct CaseTable {
  bool raise = true;             // a to z raised, or A to Z lowered
  bool highCodesChange = false;  // whether any code from 128 up changes
  std::array<char, 128> high{};  // what codes 128 to 255 become
};

// ---- Where a search string may begin ----------------------------------------

// Up to kMaxStarts different starts of one to three characters (a search
// string's first three, or all of a shorter one), for marking the positions
// of a text where one of them stands. With `foldCase` the text's a to z are
// compared as A to Z (the starts are given in that form).
class StartTable {
 public:
  static constexpr std::size_t kMaxStarts = 16;
  static constexpr std::size_t kLength = 3;

  explicit StartTable(bool foldCase) : foldCase_(foldCase) {}

  // Adds a start (1 to 3 characters); false when the table is full and the
  // start is a new one (it is then not added).
  bool Add(std::string_view start);
  bool FoldsCase() const { return foldCase_; }
  std::size_t size() const { return count_; }
  std::string_view StartAt(std::size_t i) const { return {starts_[i].data(), lengths_[i]}; }

  // The wide registers' form: the starts in groups of sorted neighbours.
  const NibbleTables& nibbleTables() const { return nibbles_; }

 private:
  void GroupStarts();

  bool foldCase_;
  std::size_t count_ = 0;
  std::array<std::array<char, kLength>, kMaxStarts> starts_{};
  std::array<std::size_t, kMaxStarts> lengths_{};
  NibbleTables nibbles_{};
};

// ---- The sets ------------------------------------------------------------------

struct BlockMarkers;  // block_marks.hpp

struct Helpers {
  const char* name;

  // The first of `from` .. `end` that is code 0, 10, 13 or 26 (the bytes
  // that stop a text line's plain run); `end` when there is none.
  const char* (*findLineStop)(const char* from, const char* end);

  // The index of the first byte below 32 from `from` on, or `size`.
  std::size_t (*findControlCode)(const char* bytes, std::size_t size, std::size_t from);

  // The index of the first of two adjacent bytes `code` at or after `from`,
  // or `size`.
  std::size_t (*findPair)(const char* bytes, std::size_t size, std::size_t from, char code);

  // The index of the first byte at or after `from` that is not `code`, or
  // `size`.
  std::size_t (*endOfRun)(const char* bytes, std::size_t size, std::size_t from, char code);

  // How many of the `size` bytes are `code`.
  std::size_t (*countByte)(const char* bytes, std::size_t size, std::uint8_t code);

  // Translates `size` bytes in place, closing up the gaps of removed ones;
  // gives how many are kept.
  std::size_t (*translateBytes)(const ByteTranslation& translation, char* bytes, std::size_t size);

  // Sets bit i of marks[i / 64], for i below `count`, where one of the
  // table's starts may stand at bytes[from + i] (bytes from `size` on count
  // as code 0); clears the others. `from + count` is at most `size`; marks
  // has room for (count + 63) / 64 words. The plain and vector sets mark
  // exactly the positions where a start stands; the wide set may mark some
  // more (callers treat a mark as a candidate only), never fewer.
  void (*markStarts)(const StartTable& table, const unsigned char* bytes, std::size_t size, std::size_t from,
                     std::size_t count, std::uint64_t* marks);

  // Translates `bytes` into `to` (room for as many) by the table and gives
  // the number of CRs among them, when they hold only characters and lines
  // ending in CR LF: no code 0 or 26, no CR without an LF after it or LF
  // without a CR before it, and no CR last or LF first. Nothing otherwise;
  // what was written at `to` is then of no use.
  std::optional<std::size_t> (*translateCaseLines)(const CaseTable& table, std::string_view bytes, char* to);

  // Which bytes of a buffer are in a set of codes, or repeat the byte before
  // them, as bits; a search for a byte of a set; a set replaced by one code;
  // a buffer packed without marked bytes (block_marks.hpp).
  const BlockMarkers* blockMarks;

  // The number of CRs among `bytes` when they hold only characters and
  // lines ending in CR LF, as translateCaseLines tells them; nothing
  // otherwise.
  std::optional<std::size_t> (*wholeLineReturns)(std::string_view bytes);

  // Marks the positions whose keys a table holds (key_marks.hpp).
  void (*markKeys)(const KeyTable& table, const unsigned char* bytes, std::size_t size, std::size_t from,
                   std::size_t count, std::uint64_t* marks);
  // Marks the positions where one of the few prefixes of their key's row
  // stands, and hands on which (key_marks.hpp).
  void (*markKeyPrefixes)(const KeyPrefixes& table, const unsigned char* bytes, std::size_t size, std::size_t from,
                          std::size_t count, std::uint64_t* marks, std::uint16_t* found);
  // Where the punctuation corrections have work in a line, as bits
  // (punctuation_marks.hpp).
  void (*markPunctuationWork)(const unsigned char* bytes, std::size_t count, std::uint64_t* marks);
};

// Whether this processor has the wide (AVX2) registers.
bool HasWideRegisters();
// Whether it has the widest ones too (AVX-512 with its byte lookups and
// packing: F, BW, VL, VBMI and VBMI2).
bool HasWidestRegisters();

// One byte at a time, on any processor.
const Helpers& Plain();
// Sixteen bytes a step, on any processor (plain code where it has no vector
// registers).
const Helpers& Vector();
// Every set this processor runs, the fastest first.
std::span<const Helpers* const> Available();
// The fastest set for this processor.
const Helpers& Fastest();

// The set the named helpers call: the fastest, unless a test chose another.
inline const Helpers*& CurrentSlot() {
  static const Helpers* current = &Fastest();
  return current;
}
inline const Helpers& Current() { return *CurrentSlot(); }

// For tests: `helpers` is the current set while this lives.
class UseHelpers {
 public:
  explicit UseHelpers(const Helpers& helpers);
  ~UseHelpers();
  UseHelpers(const UseHelpers&) = delete;
  UseHelpers& operator=(const UseHelpers&) = delete;

 private:
  const Helpers* previous_;
};

// ---- The named helpers ---------------------------------------------------------

inline const char* FindLineStop(const char* from, const char* end) { return Current().findLineStop(from, end); }

inline std::size_t FindControlCode(std::string_view text, std::size_t from) {
  return Current().findControlCode(text.data(), text.size(), from);
}

inline std::size_t FindPair(std::string_view text, std::size_t from, char code) {
  return Current().findPair(text.data(), text.size(), from, code);
}

inline std::size_t EndOfRun(std::string_view text, std::size_t from, char code) {
  return Current().endOfRun(text.data(), text.size(), from, code);
}

inline std::size_t CountByte(const char* bytes, std::size_t size, std::uint8_t code) {
  return Current().countByte(bytes, size, code);
}

inline std::size_t TranslateBytes(const ByteTranslation& translation, char* bytes, std::size_t size) {
  return Current().translateBytes(translation, bytes, size);
}

inline std::optional<std::size_t> TranslateCaseLines(const CaseTable& table, std::string_view bytes, char* to) {
  return Current().translateCaseLines(table, bytes, to);
}

inline std::optional<std::size_t> WholeLineReturns(std::string_view bytes) {
  return Current().wholeLineReturns(bytes);
}

}  // namespace lineforge::scan
