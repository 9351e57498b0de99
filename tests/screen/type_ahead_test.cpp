// The keyboard as a user meets it: the text screen and the shared prompts on
// the real terminal, over a pseudo-terminal. What is pasted or typed faster
// than the program reads reaches a line input whole; a flood of wrong keys
// at a single-key question is refused once, and an Esc in it still counts.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/ansi_terminal.hpp"
#include "screen/prompts.hpp"
#include "screen/text_screen.hpp"
#include "support/pseudo_terminal.hpp"

namespace lineforge::screen {
namespace {

using std::chrono::milliseconds;

constexpr std::string_view kPasteStart = "\x1B[200~";
constexpr std::string_view kPasteEnd = "\x1B[201~";

std::string Pasted(std::string_view text) { return std::string(kPasteStart) + std::string(text) + std::string(kPasteEnd); }

class TypeAheadTest : public ::testing::Test {
 protected:
  TypeAheadTest() {
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("ESCDELAY");
    terminal_.emplace(pty_.terminal(), pty_.terminal());
    screen_.emplace(*terminal_);
    // What the program writes is read away, as a terminal emulator does, so
    // its frames never wait for room.
    reader_ = std::thread([this] {
      while (!stop_) pty_.Output("", milliseconds(10));
    });
  }
  ~TypeAheadTest() override {
    screen_.reset();
    terminal_.reset();
    stop_ = true;
    reader_.join();
  }

  // Typed while the program does not read: the bytes wait in the terminal.
  void TypeAhead(std::string_view bytes) {
    pty_.Type(bytes);
    pty_.AwaitUnread(static_cast<int>(bytes.size()));
  }

  // Runs a line read. Should it still wait after two seconds (its Enter
  // lost), Enters are typed until it ends, so a lost key fails the test
  // rather than hanging it.
  template <typename Read>
  std::string Rescued(Read&& read) {
    std::atomic<bool> done = false;
    std::thread rescuer([&] {
      const auto patience = std::chrono::steady_clock::now() + milliseconds(2000);
      while (!done && std::chrono::steady_clock::now() < patience) std::this_thread::sleep_for(milliseconds(10));
      while (!done) {
        pty_.Type("\r");
        std::this_thread::sleep_for(milliseconds(50));
      }
    });
    std::string text = read();
    done = true;
    rescuer.join();
    return text;
  }

  // A menu as the program's are: drawn, then one key; a key other than 1 to
  // 7 is refused with the falling tone and the menu is drawn again.
  char MenuKey(int& refusals) {
    for (;;) {
      for (int row = 2; row <= 20; row += 2) screen_->WriteAt(row, 7, "CHOICE .......... " + std::to_string(row / 2));
      const auto key = static_cast<char>(screen_->ReadOneKey());
      if (key >= '1' && key <= '7') return key;
      ++refusals;
      RefuseKey(*screen_, true);
    }
  }

  testing::PseudoTerminal pty_;
  std::optional<platform::AnsiTerminal> terminal_;
  std::optional<TextScreen> screen_;
  std::atomic<bool> stop_ = false;
  std::thread reader_;
};

// Pasted text, or a burst typed before the input reads, arrives whole and is
// cut only at the input's own length, as typing would be; what follows the
// Enter is the next input's.
TEST_F(TypeAheadTest, APasteOrABurstReachesALineInputWhole) {
  const auto line = [&](std::size_t maxLength = TextScreen::kMaxLineInput) {
    return Rescued([&] { return screen_->InputLine("", false, maxLength); });
  };
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.TXT";
  pty_.Type(Pasted(name + "\r"));
  EXPECT_EQ(Rescued([&] { return screen_->InputField("", false, false); }), name);

  TypeAhead("ARCHIVE\\2026\\REPORT.TXT\r");
  EXPECT_EQ(line(), "ARCHIVE\\2026\\REPORT.TXT");

  TypeAhead(Pasted(std::string(100, 'r') + "\r" + "0000000000000000000042\r"));
  EXPECT_EQ(line(), std::string(100, 'r'));
  EXPECT_EQ(Rescued([&] { return ReadDigits(*screen_); }), "0000000000000000000042");

  TypeAhead(Pasted(std::string(300, 'a') + "\r" + "next\r"));
  EXPECT_EQ(line(), std::string(TextScreen::kMaxLineInput, 'a'));
  EXPECT_EQ(line(), "next");

  pty_.Type(Pasted("ABCDEFGHIJKL\r"));
  EXPECT_EQ(line(8), "ABCDEFGH");
}

// A thousand wrong keys at a menu: the first is refused and the rest go
// with it (a few more refusals only if the terminal passed the flood on in
// pieces); the key typed afterwards is answered.
TEST_F(TypeAheadTest, AFloodOfWrongKeysAtAMenuIsRefusedOnce) {
  TypeAhead(std::string(1000, 'x'));
  std::thread user([&] {
    std::this_thread::sleep_for(milliseconds(300));
    pty_.Type("6");
  });
  int refusals = 0;
  EXPECT_EQ(MenuKey(refusals), '6');
  user.join();
  EXPECT_GE(refusals, 1);
  EXPECT_LE(refusals, 3);
}

// An Esc behind the flood is not dropped with it: the refusal gives way to
// the main menu at once, whatever was typed after the Esc. (Were it lost,
// the "7" typed much later would answer the menu.)
TEST_F(TypeAheadTest, AnEscBehindAFloodGetsThrough) {
  TypeAhead(std::string(1000, 'x') + "\x1B");
  std::atomic<bool> answered = false;
  std::thread user([&] {
    std::this_thread::sleep_for(milliseconds(200));  // well apart from the Esc: not Alt+X
    pty_.Type(std::string(200, 'x'));
    const auto patience = std::chrono::steady_clock::now() + milliseconds(3000);
    while (!answered && std::chrono::steady_clock::now() < patience) std::this_thread::sleep_for(milliseconds(10));
    if (!answered) pty_.Type("7");
  });
  int refusals = 0;
  EXPECT_THROW(MenuKey(refusals), EscapeToMainMenu);
  answered = true;
  user.join();
}

}  // namespace
}  // namespace lineforge::screen
