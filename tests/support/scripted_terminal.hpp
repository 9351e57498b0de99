#pragma once
// A terminal for tests: keys come from a script, sleeps and tones are
// recorded instead of waited for.
//
// Timing model: the user answers what the screen shows. A blocking read takes
// the next scripted key. A timed read (a poll) first finds nothing once —
// the user has not typed yet — and then gets the next key; so a loop that
// empties the keyboard before waiting (WaitForKey) discards nothing that was
// meant for a later question. An Esc at the front of the script is taken by
// the next check for Esc made while the program works.
//
// A blocking read on an empty script, or a long run of polls on one, throws
// ScriptExhausted: it ends a test run cleanly wherever the program waits.

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/terminal.hpp"

namespace lineforge::testing {

struct ScriptExhausted {};

class ScriptedTerminal final : public platform::Terminal {
 public:
  ScriptedTerminal() = default;

  // Typed text, one key per byte (code page 437). "\x1b" is the Esc key.
  ScriptedTerminal& Type(std::string_view keys);
  ScriptedTerminal& TypeUtf8(std::string_view text);  // text written as it reads, converted
  ScriptedTerminal& Press(platform::Key key);
  ScriptedTerminal& PressExtended(std::uint8_t scanCode) { return Press(platform::Key::Extended(scanCode)); }
  ScriptedTerminal& Escape() { return Press(platform::Key::Character(platform::kEscape)); }
  bool ScriptEmpty() const { return script_.empty(); }
  // What happens outside the program while it works (a file changed during
  // a copy): called at every look for Esc it makes between its steps.
  ScriptedTerminal& WhileWorking(std::function<void()> happening) {
    whileWorking_ = std::move(happening);
    return *this;
  }

  struct ToneRecord {
    int hertz;
    platform::Duration duration;
    friend bool operator==(const ToneRecord&, const ToneRecord&) = default;
  };
  const std::vector<ToneRecord>& tones() const { return tones_; }
  int beeps() const { return beeps_; }
  platform::Duration slept() const { return slept_; }
  int presents() const { return presents_; }

  // The cursor of the frame last presented, as each blocking read found it:
  // what the user saw while the program waited for a key.
  struct CursorRecord {
    int row;
    int column;
    bool visible;
    friend bool operator==(const CursorRecord&, const CursorRecord&) = default;
    friend std::ostream& operator<<(std::ostream& out, const CursorRecord& c) {
      return out << "{row " << c.row << ", column " << c.column << (c.visible ? ", shown}" : ", hidden}");
    }
  };
  const std::vector<CursorRecord>& cursorsWhileWaiting() const { return cursorsWhileWaiting_; }
  void ClearRecords() {
    tones_.clear();
    beeps_ = 0;
    slept_ = {};
  }

  void Present(const platform::Frame& frame) override;
  std::optional<platform::Key> ReadKey(std::optional<platform::Duration> waitAtMost) override;
  bool EscapePressed() override;
  // The user types what the screen asks for, so nothing is ever typed ahead.
  bool DropTypeAhead() override { return false; }
  void Beep() override { ++beeps_; }
  void Tone(int hertz, platform::Duration duration) override { tones_.push_back({hertz, duration}); }
  void Sleep(platform::Duration duration) override { slept_ += duration; }

 private:
  std::deque<platform::Key> script_;
  bool pollFoundNothing_ = false;
  int emptyPolls_ = 0;
  std::vector<ToneRecord> tones_;
  int beeps_ = 0;
  platform::Duration slept_{};
  int presents_ = 0;
  CursorRecord presentedCursor_{1, 1, true};
  std::vector<CursorRecord> cursorsWhileWaiting_;
  std::function<void()> whileWorking_;
};

}  // namespace lineforge::testing
