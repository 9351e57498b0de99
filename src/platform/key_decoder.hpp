#pragma once
// Turns the bytes a terminal sends for key presses into keys in the DOS form.
//
// It folds the escape sequences of the common terminal families (xterm, VTE,
// VT220, rxvt, tmux, the Linux console) into scan codes, maps typed UTF-8 to
// code page 437 and tells a lone Esc from the start of a sequence by a delay.
// It never reads a clock: the caller reports the time that passed with
// Elapsed(), so timing is plain to test.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal.hpp"

namespace lineforge::platform {

class KeyDecoder {
 public:
  static constexpr int kDefaultEscapeDelayMilliseconds = 25;
  // A paste whose end marker never comes ends after this long without a byte.
  static constexpr int kPasteTimeoutMilliseconds = 1000;

  explicit KeyDecoder(int escapeDelayMilliseconds = kDefaultEscapeDelayMilliseconds);

  // One byte from the terminal. Resets the idle time.
  void Feed(std::uint8_t byte);
  void Feed(std::string_view bytes);
  // Bytes that waited unread for longer than the Esc delay, so they may have
  // come one by one. A terminal sends the bytes of one key together, so an
  // escape sequence is still one; but an ESC followed by a byte that starts
  // no sequence is taken as an Esc and then that key, not as Alt with the
  // key: the program has no use for Alt keys, and an Esc must not be lost.
  void FeedLate(std::string_view bytes);

  // Time passed without a byte. An Esc still waiting for a follower becomes
  // a lone Esc once the idle time reaches the delay; an escape sequence left
  // unfinished that long is dropped, and so is a paste left unfinished for
  // kPasteTimeoutMilliseconds, so a lost byte never holds up what follows.
  void Elapsed(int milliseconds);

  int EscapeDelay() const { return escapeDelay_; }

  // The next decoded key, oldest first.
  std::optional<Key> Next();

  // How long until a waiting Esc, an unfinished sequence or an unfinished
  // paste is decided by time; nothing when no decision is waiting on time.
  std::optional<int> MillisecondsUntilTimeout() const;

 private:
  enum class State {
    kGround,
    kAfterEscape,      // ESC seen
    kCsi,              // ESC [
    kSs3,              // ESC O
    kConsoleFunction,  // ESC [ [ (the Linux console's F1 to F5)
  };

  void FeedGround(std::uint8_t byte);
  void FeedEscape(std::uint8_t byte);
  void FeedCsi(std::uint8_t byte);
  void FeedSs3(std::uint8_t byte);
  void FeedConsoleFunction(std::uint8_t byte);
  void FeedPaste(std::uint8_t byte);

  // A byte that does not belong to the sequence under way: the sequence is
  // dropped and the byte starts afresh.
  void AbandonSequence(std::uint8_t byte);
  void StartSequence(State state);
  void AppendToSequence(std::uint8_t byte);

  void FinishCsi(std::uint8_t final);
  void FinishSs3(std::uint8_t final);
  void AltKey(std::uint8_t byte);

  // Printable, control and UTF-8 bytes outside escape sequences. Pasted text
  // goes through here too, with its ESC bytes dropped.
  void TextByte(std::uint8_t byte, bool dropEscape);
  void FinishUtf8();

  void Emit(Key key) { keys_.push_back(key); }

  const int escapeDelay_;
  State state_ = State::kGround;
  int idle_ = 0;
  std::string sequence_;  // parameter and intermediate bytes of the sequence under way
  bool sequenceOverflow_ = false;
  std::string utf8_;
  int utf8Missing_ = 0;
  bool pasting_ = false;
  bool late_ = false;  // within FeedLate
  std::size_t pasteEndMatched_ = 0;
  std::deque<Key> keys_;
};

}  // namespace lineforge::platform
