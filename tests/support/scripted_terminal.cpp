/*
 * Keys join the back of one queue and leave from its front, through a blocking read, a timed read
 * or the check for Esc. Timed reads share a flag that makes a key wait for the second poll.
 */
#include "support/scripted_terminal.hpp"

#include "platform/cp437.hpp"

namespace lineforge::testing {

namespace {
// Counted since a timed read last delivered a key; the 10,001st poll on an empty script throws.
constexpr int kPollsBeforeGivingUp = 10'000;
}

ScriptedTerminal& ScriptedTerminal::Type(std::string_view keys) {
  for (const char c : keys) script_.push_back(platform::Key::Character(static_cast<std::uint8_t>(c)));
  return *this;
}

ScriptedTerminal& ScriptedTerminal::TypeUtf8(std::string_view text) { return Type(platform::Cp437FromUtf8(text)); }

ScriptedTerminal& ScriptedTerminal::Press(platform::Key key) {
  script_.push_back(key);
  return *this;
}

void ScriptedTerminal::Present(const platform::Frame& frame) {
  ++presents_;
  presentedCursor_ = {frame.cursorRow, frame.cursorColumn, frame.cursorVisible};
}

std::optional<platform::Key> ScriptedTerminal::ReadKey(std::optional<platform::Duration> waitAtMost) {
  if (!waitAtMost) {
    // Recorded before the throw, so the wait that ends the script counts too.
    cursorsWhileWaiting_.push_back(presentedCursor_);
    if (script_.empty()) throw ScriptExhausted{};
    pollFoundNothing_ = false;
    const auto key = script_.front();
    script_.pop_front();
    return key;
  }
  slept_ += *waitAtMost;
  // With one key queued, the first poll returns nothing, the second the key.
  if (!pollFoundNothing_ || script_.empty()) {
    pollFoundNothing_ = true;
    if (script_.empty() && ++emptyPolls_ > kPollsBeforeGivingUp) throw ScriptExhausted{};
    return std::nullopt;
  }
  pollFoundNothing_ = false;
  emptyPolls_ = 0;
  const auto key = script_.front();
  script_.pop_front();
  return key;
}

bool ScriptedTerminal::EscapePressed() {
  if (whileWorking_) whileWorking_();
  // Another key in front stays queued and hides a later Esc.
  if (script_.empty() || script_.front() != platform::Key::Character(platform::kEscape)) return false;
  script_.pop_front();
  return true;
}

}  // namespace lineforge::testing
