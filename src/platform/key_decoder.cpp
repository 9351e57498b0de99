#include "platform/key_decoder.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/cp437.hpp"

namespace lineforge::platform {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::size_t kMaxSequenceLength = 32;
constexpr std::string_view kPasteEnd = "\x1B[201~";

// The scan code DOS gives for Alt with a letter or digit key (US layout), or 0.
constexpr std::uint8_t AltScanCode(std::uint8_t byte) {
  constexpr std::array<std::uint8_t, 26> letters = {
      30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A to M
      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N to Z
  };
  if (byte >= 'a' && byte <= 'z') return letters[byte - 'a'];
  if (byte >= 'A' && byte <= 'Z') return letters[byte - 'A'];
  if (byte >= '1' && byte <= '9') return static_cast<std::uint8_t>(120 + (byte - '1'));
  if (byte == '0') return 129;
  if (byte == '-') return 130;
  if (byte == '=') return 131;
  return 0;
}

// xterm's modifier parameter is 1 plus a bit set: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta.
struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

constexpr Modifiers ModifiersFromParameter(int parameter) {
  if (parameter < 2) return {};
  const int bits = parameter - 1;
  return {(bits & 1) != 0, (bits & (2 | 8)) != 0, (bits & 4) != 0};
}

// F1 to F12 with modifiers. Alt wins over Ctrl, Ctrl over Shift, as on DOS.
Key FunctionKey(int number, Modifiers modifiers) {
  const auto pick = [&](int low, int f11) {
    return Key::Extended(static_cast<std::uint8_t>(number <= 10 ? low + number - 1 : f11 + number - 11));
  };
  if (modifiers.alt) return pick(104, 139);
  if (modifiers.ctrl) return pick(94, 137);
  if (modifiers.shift) return pick(84, 135);
  return pick(scan::kF1, scan::kF11);
}

// Cursor-block keys with modifiers: DOS has codes for some Ctrl variants only;
// every other variant is the plain key.
Key CursorKey(std::uint8_t plain, Modifiers modifiers) {
  if (modifiers.ctrl && !modifiers.alt) {
    switch (plain) {
      case scan::kLeft: return Key::Extended(115);
      case scan::kRight: return Key::Extended(116);
      case scan::kEnd: return Key::Extended(117);
      case scan::kPageDown: return Key::Extended(118);
      case scan::kHome: return Key::Extended(119);
      case scan::kPageUp: return Key::Extended(132);
      default: break;
    }
  }
  return Key::Extended(plain);
}

// The key of a letter final (CSI or SS3 form): 0 when the final names no key.
std::uint8_t CursorScanOfFinal(std::uint8_t final) {
  switch (final) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return scan::kRight;
    case 'D': return scan::kLeft;
    case 'H': return scan::kHome;
    case 'F': return scan::kEnd;
    default: return 0;
  }
}

int FunctionNumberOfFinal(std::uint8_t final) {
  return final >= 'P' && final <= 'S' ? final - 'P' + 1 : 0;
}

// Parameters of a sequence: numbers separated by ';', sub-parameters after
// ':' ignored, an empty parameter is 0. Nothing when other bytes are present
// (private markers, intermediates) or a number is absurdly long.
std::optional<std::vector<int>> ParseParameters(std::string_view text) {
  std::vector<int> parameters;
  while (true) {
    const std::size_t semicolon = text.find(';');
    const std::string_view field = text.substr(0, semicolon);
    const std::string_view number = field.substr(0, field.find(':'));
    if (number.size() > 6 || number.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    if (field.size() > number.size() && field.substr(number.size()).find_first_not_of(":0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    int value = 0;
    for (const char digit : number) value = value * 10 + (digit - '0');
    parameters.push_back(value);
    if (semicolon == std::string_view::npos) return parameters;
    text.remove_prefix(semicolon + 1);
  }
}

}  // namespace

KeyDecoder::KeyDecoder(int escapeDelayMilliseconds) : escapeDelay_(escapeDelayMilliseconds) {}

void KeyDecoder::Feed(std::string_view bytes) {
  for (const char byte : bytes) Feed(static_cast<std::uint8_t>(byte));
}

void KeyDecoder::Feed(std::uint8_t byte) {
  idle_ = 0;
  if (pasting_) {
    FeedPaste(byte);
    return;
  }
  switch (state_) {
    case State::kGround: FeedGround(byte); break;
    case State::kAfterEscape: FeedEscape(byte); break;
    case State::kCsi: FeedCsi(byte); break;
    case State::kSs3: FeedSs3(byte); break;
    case State::kConsoleFunction: FeedConsoleFunction(byte); break;
  }
}

void KeyDecoder::FeedLate(std::string_view bytes) {
  late_ = true;
  Feed(bytes);
  late_ = false;
}

void KeyDecoder::Elapsed(int milliseconds) {
  if (!MillisecondsUntilTimeout()) return;
  // Counted up to the longest wait there is, so it cannot overflow.
  const int longest = std::max(escapeDelay_, kPasteTimeoutMilliseconds);
  idle_ = milliseconds >= longest - idle_ ? longest : idle_ + std::max(milliseconds, 0);
  if (pasting_) {
    if (idle_ < kPasteTimeoutMilliseconds) return;
    // The end marker was lost: what was pasted so far stays typed, a part
    // of the marker does not.
    pasting_ = false;
    pasteEndMatched_ = 0;
    return;
  }
  if (idle_ < escapeDelay_) return;
  const State waiting = state_;
  const bool introducerOnly = sequence_.empty() && !sequenceOverflow_;
  state_ = State::kGround;
  // Nothing followed in time: the user pressed Esc, or Alt with [ or O.
  if (waiting == State::kAfterEscape) Emit(Key::Character(kEscape));
  if (waiting == State::kCsi && introducerOnly) TextByte('[', true);
  if (waiting == State::kSs3 && introducerOnly) AltKey('O');
  // A sequence cut short is dropped: its final byte is not the next key.
}

std::optional<int> KeyDecoder::MillisecondsUntilTimeout() const {
  if (pasting_) return std::max(kPasteTimeoutMilliseconds - idle_, 0);
  if (state_ == State::kGround) return std::nullopt;
  return idle_ >= escapeDelay_ ? 0 : escapeDelay_ - idle_;
}

std::optional<Key> KeyDecoder::Next() {
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::FeedGround(std::uint8_t byte) {
  if (byte == kEsc) {
    utf8Missing_ = 0;
    state_ = State::kAfterEscape;
    return;
  }
  TextByte(byte, false);
}

void KeyDecoder::FeedEscape(std::uint8_t byte) {
  switch (byte) {
    case '[': StartSequence(State::kCsi); return;
    case 'O': StartSequence(State::kSs3); return;
    case kEsc: Emit(Key::Character(kEscape)); return;  // the second ESC starts afresh
    default:
      state_ = State::kGround;
      if (late_) {
        Emit(Key::Character(kEscape));
        FeedGround(byte);
        return;
      }
      AltKey(byte);
  }
}

void KeyDecoder::StartSequence(State state) {
  state_ = state;
  sequence_.clear();
  sequenceOverflow_ = false;
}

void KeyDecoder::AppendToSequence(std::uint8_t byte) {
  if (sequence_.size() < kMaxSequenceLength) {
    sequence_.push_back(static_cast<char>(byte));
  } else {
    sequenceOverflow_ = true;
  }
}

void KeyDecoder::AbandonSequence(std::uint8_t byte) {
  state_ = State::kGround;
  FeedGround(byte);
}

void KeyDecoder::FeedCsi(std::uint8_t byte) {
  if (byte == '[' && sequence_.empty() && !sequenceOverflow_) {
    state_ = State::kConsoleFunction;
    return;
  }
  const bool onlyDigits = !sequence_.empty() && sequence_.find_first_not_of("0123456789") == std::string::npos;
  if (byte == '$' && onlyDigits) {  // rxvt ends Shift+key sequences with '$'
    state_ = State::kGround;
    FinishCsi(byte);
    return;
  }
  if (byte >= 0x20 && byte <= 0x3F) {  // parameter and intermediate bytes
    AppendToSequence(byte);
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    FinishCsi(byte);
  } else {
    AbandonSequence(byte);
  }
}

void KeyDecoder::FeedSs3(std::uint8_t byte) {
  if ((byte >= '0' && byte <= '9') || byte == ';') {  // old xterm modifiers: SS3 2 P
    AppendToSequence(byte);
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    FinishSs3(byte);
  } else {
    AbandonSequence(byte);
  }
}

void KeyDecoder::FeedConsoleFunction(std::uint8_t byte) {
  if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    if (byte >= 'A' && byte <= 'E') Emit(FunctionKey(byte - 'A' + 1, {}));
  } else {
    AbandonSequence(byte);
  }
}

void KeyDecoder::FinishCsi(std::uint8_t final) {
  if (sequenceOverflow_) return;
  const auto parameters = ParseParameters(sequence_);
  if (!parameters) return;  // private, intermediate or malformed: no key
  const int first = (*parameters)[0];
  const int modifier = parameters->size() >= 2 ? (*parameters)[1] : 1;
  const Modifiers modifiers = ModifiersFromParameter(modifier);

  if (const std::uint8_t cursor = CursorScanOfFinal(final); cursor != 0) {
    Emit(CursorKey(cursor, modifiers));
    return;
  }
  if (const int function = FunctionNumberOfFinal(final); function != 0) {
    Emit(FunctionKey(function, modifiers));
    return;
  }
  switch (final) {
    case 'Z': Emit(Key::Extended(15)); return;  // Shift+Tab
    case 'a': case 'b': case 'c': case 'd':     // rxvt Shift+arrows
      if (sequence_.empty()) Emit(Key::Extended(CursorScanOfFinal(static_cast<std::uint8_t>(final - 'a' + 'A'))));
      return;
    case '~': break;
    case '^': if (parameters->size() == 1) break; return;  // rxvt Ctrl
    case '@': if (parameters->size() == 1) break; return;  // rxvt Ctrl+Shift
    case '$': break;                                          // rxvt Shift
    default: return;
  }

  Modifiers numbered = modifiers;
  if (final == '^') numbered = {false, false, true};
  if (final == '@') numbered = {true, false, true};
  if (final == '$') numbered = {true, false, false};

  switch (first) {
    case 1: case 7: Emit(CursorKey(scan::kHome, numbered)); return;
    case 2: Emit(CursorKey(scan::kInsert, numbered)); return;
    case 3: Emit(CursorKey(scan::kDelete, numbered)); return;
    case 4: case 8: Emit(CursorKey(scan::kEnd, numbered)); return;
    case 5: Emit(CursorKey(scan::kPageUp, numbered)); return;
    case 6: Emit(CursorKey(scan::kPageDown, numbered)); return;
    case 11: case 12: case 13: case 14: case 15: Emit(FunctionKey(first - 10, numbered)); return;
    case 17: case 18: case 19: case 20: case 21: Emit(FunctionKey(first - 11, numbered)); return;
    case 23: case 24: Emit(FunctionKey(first - 12, numbered)); return;
    case 200:
      if (final == '~') {
        pasting_ = true;
        pasteEndMatched_ = 0;
      }
      return;
    default: break;
  }
  // The Linux console and rxvt send Shift+F3 to Shift+F10 as F13 to F20.
  numbered.shift = true;
  switch (first) {
    case 25: case 26: Emit(FunctionKey(first - 22, numbered)); return;
    case 28: case 29: Emit(FunctionKey(first - 23, numbered)); return;
    case 31: case 32: case 33: case 34: Emit(FunctionKey(first - 24, numbered)); return;
    default: return;  // unknown: dropped
  }
}

void KeyDecoder::FinishSs3(std::uint8_t final) {
  if (sequenceOverflow_) return;
  int modifier = 1;
  if (!sequence_.empty()) {
    const auto parameters = ParseParameters(sequence_);
    if (!parameters) return;
    modifier = parameters->back();
  }
  const Modifiers modifiers = ModifiersFromParameter(modifier);
  if (const std::uint8_t cursor = CursorScanOfFinal(final); cursor != 0) {
    Emit(CursorKey(cursor, modifiers));
    return;
  }
  if (const int function = FunctionNumberOfFinal(final); function != 0) {
    Emit(FunctionKey(function, modifiers));
    return;
  }
  if (final >= 'a' && final <= 'd') {  // rxvt Ctrl+arrows
    const std::uint8_t cursor = CursorScanOfFinal(static_cast<std::uint8_t>(final - 'a' + 'A'));
    Emit(CursorKey(cursor, {false, false, true}));
    return;
  }
  // The keypad in application mode.
  if (final == 'M') Emit(Key::Character(kEnter));
  if (final >= 'p' && final <= 'y') Emit(Key::Character(static_cast<std::uint8_t>('0' + final - 'p')));
  if (final >= 'j' && final <= 'o') Emit(Key::Character(static_cast<std::uint8_t>("*+,-./"[final - 'j'])));
  if (final == 'X') Emit(Key::Character('='));
}

void KeyDecoder::AltKey(std::uint8_t byte) {
  if (const std::uint8_t code = AltScanCode(byte); code != 0) {
    Emit(Key::Extended(code));
    return;
  }
  // Alt with a key DOS gives no code for: the key itself.
  TextByte(byte, false);
}

void KeyDecoder::FeedPaste(std::uint8_t byte) {
  if (byte == static_cast<std::uint8_t>(kPasteEnd[pasteEndMatched_])) {
    if (++pasteEndMatched_ == kPasteEnd.size()) {
      pasting_ = false;
      pasteEndMatched_ = 0;
    }
    return;
  }
  // A partial match of the end marker was pasted text after all.
  const std::string_view partial = kPasteEnd.substr(0, pasteEndMatched_);
  pasteEndMatched_ = 0;
  for (const char held : partial) TextByte(static_cast<std::uint8_t>(held), true);
  if (byte == kEsc) {
    pasteEndMatched_ = 1;
    return;
  }
  TextByte(byte, true);
}

void KeyDecoder::TextByte(std::uint8_t byte, bool dropEscape) {
  if (utf8Missing_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      utf8_.push_back(static_cast<char>(byte));
      if (--utf8Missing_ == 0) FinishUtf8();
      return;
    }
    utf8Missing_ = 0;  // a broken character is dropped; the byte stands on its own
  }
  if (byte >= 0xC2 && byte <= 0xF4) {
    utf8_.assign(1, static_cast<char>(byte));
    utf8Missing_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    return;
  }
  if (byte >= 0x80) return;  // a stray continuation or an invalid lead byte
  switch (byte) {
    case 0: Emit(Key::Extended(3)); return;  // Ctrl+@ is the extended NUL on DOS
    case 8:
    case 127: Emit(Key::Character(kBackspace)); return;
    case 10:
    case 13: Emit(Key::Character(kEnter)); return;
    case kEsc:
      if (!dropEscape) Emit(Key::Character(kEscape));
      return;
    default: Emit(Key::Character(byte));
  }
}

void KeyDecoder::FinishUtf8() {
  std::size_t i = 0;
  const char32_t character = DecodeUtf8(utf8_, i);
  if (character < 0x80) return;  // an overlong form or a malformed one
  if (const auto code = Cp437FromUnicode(character); code) Emit(Key::Character(*code));
}

}  // namespace lineforge::platform
