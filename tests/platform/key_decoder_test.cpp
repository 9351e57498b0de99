#include "platform/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace lineforge::platform {
namespace {

Key E(std::uint8_t scan) { return Key::Extended(scan); }
Key C(std::uint8_t code) { return Key::Character(code); }

std::string Describe(const std::vector<Key>& keys) {
  std::string out;
  for (const Key& key : keys) {
    if (!out.empty()) out += ' ';
    out += key.extended ? "0," + std::to_string(key.code) : std::to_string(key.code);
  }
  return "[" + out + "]";
}

std::string Printable(std::string_view bytes) {
  std::string out;
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (code == 0x1B) {
      out += "ESC";
    } else if (code < 0x20 || code >= 0x7F) {
      out += "\\x" + std::string(1, "0123456789ABCDEF"[code >> 4]) + "0123456789ABCDEF"[code & 15];
    } else {
      out += byte;
    }
  }
  return out;
}

std::vector<Key> Drain(KeyDecoder& decoder) {
  std::vector<Key> keys;
  while (const auto key = decoder.Next()) keys.push_back(*key);
  return keys;
}

// Feeds the bytes, then lets the escape delay pass, as a terminal that
// sends nothing more would.
std::vector<Key> Decode(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes);
  decoder.Elapsed(1000);
  return Drain(decoder);
}

struct Case {
  std::string_view bytes;
  std::vector<Key> keys;
};

void ExpectDecodes(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(Decode(c.bytes)), Describe(c.keys)) << "input: " << Printable(c.bytes);
  }
}

TEST(KeyDecoder, CursorAndEditingKeysOfEveryFamily) {
  ExpectDecodes({
      {"\x1B[A", {E(72)}},   // arrows, normal cursor mode
      {"\x1B[B", {E(80)}},
      {"\x1B[C", {E(77)}},
      {"\x1B[D", {E(75)}},
      {"\x1BOA", {E(72)}},   // arrows, application cursor mode
      {"\x1BOD", {E(75)}},
      {"\x1B[H", {E(71)}},   // Home: xterm, VTE
      {"\x1BOH", {E(71)}},   // Home: xterm application mode
      {"\x1B[1~", {E(71)}},  // Home: tmux, the Linux console, VT220
      {"\x1B[7~", {E(71)}},  // Home: rxvt
      {"\x1B[F", {E(79)}},   // End
      {"\x1BOF", {E(79)}},
      {"\x1B[4~", {E(79)}},
      {"\x1B[8~", {E(79)}},  // End: rxvt
      {"\x1B[2~", {E(82)}},  // Insert
      {"\x1B[3~", {E(83)}},  // Delete
      {"\x1B[5~", {E(73)}},  // PgUp
      {"\x1B[6~", {E(81)}},  // PgDn
      {"\x1B[Z", {E(15)}},   // Shift+Tab
  });
}

TEST(KeyDecoder, FunctionKeysOfEveryFamily) {
  ExpectDecodes({
      {"\x1BOP", {E(59)}},    // F1-F4: xterm, VTE, tmux
      {"\x1BOQ", {E(60)}},
      {"\x1BOR", {E(61)}},
      {"\x1BOS", {E(62)}},
      {"\x1B[11~", {E(59)}},  // F1-F5: rxvt, VT220
      {"\x1B[14~", {E(62)}},
      {"\x1B[15~", {E(63)}},
      {"\x1B[[A", {E(59)}},   // F1-F5: the Linux console
      {"\x1B[[E", {E(63)}},
      {"\x1B[17~", {E(64)}},  // F6
      {"\x1B[21~", {E(68)}},  // F10
      {"\x1B[23~", {E(133)}}, // F11
      {"\x1B[24~", {E(134)}}, // F12
  });
}

TEST(KeyDecoder, ModifiedKeysGiveDosCodesWhereDosHasThem) {
  ExpectDecodes({
      {"\x1B[1;2P", {E(84)}},    // Shift+F1, xterm
      {"\x1BO2P", {E(84)}},      // Shift+F1, old xterm
      {"\x1B[21;2~", {E(93)}},   // Shift+F10
      {"\x1B[15;5~", {E(98)}},   // Ctrl+F5
      {"\x1B[1;3Q", {E(105)}},   // Alt+F2
      {"\x1B[24;3~", {E(140)}},  // Alt+F12
      {"\x1B[15;7~", {E(108)}},  // Ctrl+Alt+F5: Alt wins
      {"\x1B[1;5D", {E(115)}},   // Ctrl+Left
      {"\x1B[1;5C", {E(116)}},   // Ctrl+Right
      {"\x1B[1;5F", {E(117)}},   // Ctrl+End
      {"\x1B[6;5~", {E(118)}},   // Ctrl+PgDn
      {"\x1B[1;5H", {E(119)}},   // Ctrl+Home
      {"\x1B[5;5~", {E(132)}},   // Ctrl+PgUp
      {"\x1B[1;2A", {E(72)}},    // Shift+Up: no DOS code, the plain key
      {"\x1B[1;3D", {E(75)}},    // Alt+Left: the plain key
      {"\x1B[3;5~", {E(83)}},    // Ctrl+Delete: the plain key
      {"\x1B[1;5:1D", {E(115)}}, // with a sub-parameter
      {"\x1BOd", {E(115)}},      // rxvt Ctrl+Left
      {"\x1B[a", {E(72)}},       // rxvt Shift+Up
      {"\x1B[7^", {E(119)}},     // rxvt Ctrl+Home
      {"\x1B[11^", {E(94)}},     // rxvt Ctrl+F1
      {"\x1B[7$", {E(71)}},      // rxvt Shift+Home
      {"\x1B[25~", {E(86)}},     // F13, the Linux console's Shift+F3
      {"\x1B[34~", {E(93)}},     // F20, Shift+F10
  });
}

TEST(KeyDecoder, AltWithAKey) {
  ExpectDecodes({
      {"\x1B" "a", {E(30)}},
      {"\x1B" "A", {E(30)}},
      {"\x1B" "x", {E(45)}},
      {"\x1B" "q", {E(16)}},
      {"\x1B" "m", {E(50)}},
      {"\x1B" "1", {E(120)}},
      {"\x1B" "0", {E(129)}},
      {"\x1BO", {E(24)}},       // Alt+O: nothing follows within the delay
      {"\x1B[", {C('[')}},      // Alt+[: DOS has no code, the key itself
      {"\x1B,", {C(',')}},
      {"\x1B\r", {C(13)}},
      {"\x1B\x1B", {C(27), C(27)}},          // Esc, then a fresh Esc
      {"\x1B\x1B[A", {C(27), E(72)}},        // Esc, then Up
      {"\x1B\x1B" "b", {C(27), E(48)}},
  });
}

TEST(KeyDecoder, TextAndControls) {
  ExpectDecodes({
      {"aZ ~", {C('a'), C('Z'), C(' '), C('~')}},
      {"\x7F", {C(8)}},     // Backspace as DEL
      {"\b", {C(8)}},       // Backspace as BS
      {"\r", {C(13)}},
      {"\n", {C(13)}},      // terminals that send LF for Enter
      {"\t", {C(9)}},
      {"\x01", {C(1)}},     // Ctrl+A
      {std::string_view("\0", 1), {E(3)}},  // Ctrl+@ is the extended NUL
      {"\xC3\xA4", {C(0x84)}},           // ä
      {"\xC3\x9F", {C(0xE1)}},           // ß
      {"\xE2\x95\x94", {C(0xC9)}},       // ╔
      {"\xE2\x82\xAC", {}},              // € is not in code page 437: dropped
      {"\xF0\x9F\x98\x80" "a", {C('a')}},  // nor is an emoji
      {"\xC3" "a", {C('a')}},            // a broken character is dropped
      {"\xA4" "b", {C('b')}},            // a stray continuation byte too
      {"\xE0\x81\x81", {}},              // an overlong form
      {"\x1B\xC3\xA4", {C(0x84)}},       // Alt+ä: the key itself
  });
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWithoutAnEsc) {
  ExpectDecodes({
      {"\x1B[99~x", {C('x')}},
      {"\x1B[?1;2c" "y", {C('y')}},      // a private reply
      {"\x1B[>0;95;0c", {}},
      {"\x1B[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17q" "z", {C('z')}},  // overlong
      {"\x1B[2 q", {}},                  // an intermediate byte
      {"\x1B[I\x1B[O", {}},              // focus in and out
      {"\x1B[E", {}},                    // keypad 5
      {"\x1B[[Z", {}},
      {"\x1BOz", {}},
      {"\x1B[201~", {}},                 // a paste end without a start
      {"\x1B[12345678~A", {C('A')}},
      {"\x1B[1\x1B[B", {E(80)}},         // an ESC breaks off a sequence
      {"\x1B[1\r", {C(13)}},             // so does a control byte, which stays a key
  });
}

TEST(KeyDecoder, BracketedPasteIsPlainText) {
  ExpectDecodes({
      {"\x1B[200~ab\x1B[201~", {C('a'), C('b')}},
      {"\x1B[200~a\rb\x1B[201~", {C('a'), C(13), C('b')}},
      {"\x1B[200~\xC3\xBC\x1B[201~", {C(0x81)}},          // ü
      {"\x1B[200~\x1B[A\x1B[201~", {C('['), C('A')}},     // an escape sequence in the text
      {"\x1B[200~\x1B\x1B[201~" "c", {C('c')}},           // a lone ESC in the text
      {"\x1B[200~\x1B[20x\x1B[201~", {C('['), C('2'), C('0'), C('x')}},
      {"\x1B[200~q\x1B[201~\x1B[A", {C('q'), E(72)}},
  });
}

TEST(KeyDecoder, LoneEscIsDecidedByTheDelay) {
  KeyDecoder decoder(25);
  decoder.Feed(0x1B);
  EXPECT_EQ(decoder.MillisecondsUntilTimeout(), 25);
  decoder.Elapsed(24);
  EXPECT_FALSE(decoder.Next()) << "24 ms of a 25 ms delay: still waiting";
  EXPECT_EQ(decoder.MillisecondsUntilTimeout(), 1);
  decoder.Elapsed(2);
  EXPECT_EQ(decoder.Next(), C(27)) << "26 ms: a lone Esc";
  EXPECT_FALSE(decoder.Next());
  EXPECT_FALSE(decoder.MillisecondsUntilTimeout());

  // A follower within the delay makes it a sequence; each byte restarts the wait.
  decoder.Feed(0x1B);
  decoder.Elapsed(24);
  decoder.Feed('[');
  decoder.Elapsed(24);
  decoder.Feed('B');
  EXPECT_EQ(Describe(Drain(decoder)), Describe({E(80)}));

  // A follower after the delay is a key of its own.
  decoder.Feed(0x1B);
  decoder.Elapsed(26);
  decoder.Feed('a');
  EXPECT_EQ(Describe(Drain(decoder)), Describe({C(27), C('a')}));
}

// A sequence whose bytes stopped coming (one lost on the way, or a key the
// decoder does not know) is dropped once the Esc delay has passed without a
// byte: the key typed next is that key, not the sequence's last byte. A
// slow link that delivers the rest within the delay still gives the key.
TEST(KeyDecoder, UnfinishedSequencesEndAfterTheDelay) {
  for (const std::string_view start : {"\x1B[6", "\x1B[0*", "\x1B[1;5", "\x1BO2", "\x1B[[", "\x1B[?"}) {
    KeyDecoder decoder(25);
    decoder.Feed(start);
    EXPECT_TRUE(decoder.MillisecondsUntilTimeout()) << Printable(start);
    decoder.Elapsed(1000);
    decoder.Feed('~');
    EXPECT_EQ(Describe(Drain(decoder)), Describe({C('~')})) << Printable(start);
  }
  KeyDecoder decoder(25);
  decoder.Feed("\x1B[6");
  decoder.Elapsed(20);
  decoder.Feed('~');
  EXPECT_EQ(Describe(Drain(decoder)), Describe({E(81)}));
}

// A paste whose end marker never comes keeps its text, ends after a second
// without a byte, and Esc works again afterwards.
TEST(KeyDecoder, AnUnfinishedPasteEndsAfterASecond) {
  KeyDecoder decoder(25);
  decoder.Feed("\x1B[200~ab");
  decoder.Elapsed(900);
  decoder.Feed("\x1B");  // still pasted text: dropped
  decoder.Elapsed(500);
  EXPECT_EQ(Describe(Drain(decoder)), Describe({C('a'), C('b')}));
  decoder.Elapsed(600);
  EXPECT_FALSE(decoder.MillisecondsUntilTimeout());
  decoder.Feed("\x1B");
  decoder.Elapsed(30);
  EXPECT_EQ(Describe(Drain(decoder)), Describe({C(27)}));
}

// Bytes that waited unread may have come apart: an ESC and a key are an
// Esc and the key, while whole sequences still decode.
TEST(KeyDecoder, LateBytesKeepTheEsc) {
  const Case cases[] = {
      {"\x1Bx", {C(27), C('x')}},
      {"a\x1B" "3", {C('a'), C(27), C('3')}},
      {"\x1B[A\x1BOP", {E(72), E(59)}},
      {"\x1B\x1B", {C(27), C(27)}},
      {"\x1B\r", {C(27), C(13)}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.FeedLate(c.bytes);
    decoder.Elapsed(1000);
    EXPECT_EQ(Describe(Drain(decoder)), Describe(c.keys)) << Printable(c.bytes);
  }
  KeyDecoder decoder;  // and afterwards bytes that come together are Alt+key again
  decoder.FeedLate("z");
  decoder.Feed("\x1Bx");
  EXPECT_EQ(Describe(Drain(decoder)), Describe({C('z'), E(45)}));
}

TEST(KeyDecoder, EscapeDelayIsConfigurable) {
  KeyDecoder decoder(100);
  decoder.Feed(0x1B);
  decoder.Elapsed(99);
  EXPECT_FALSE(decoder.Next());
  decoder.Elapsed(1);
  EXPECT_EQ(decoder.Next(), C(27));
}

TEST(KeyDecoder, SplitAtEveryPositionGivesTheSameKeys) {
  const std::string_view inputs[] = {
      "a\x1B[A" "b\x1BOP\x1B[1;5D\x1B[[C\x1B[6~",
      "\xC3\xA4\xE2\x95\x94\x1B" "x\x1B[99~\x7F\r",
      "\x1B[200~p\x1B[20\x1B[201~\x1B[24;3~",
  };
  for (const std::string_view input : inputs) {
    const std::vector<Key> whole = Decode(input);
    for (std::size_t split = 1; split < input.size(); ++split) {
      KeyDecoder decoder;
      decoder.Feed(input.substr(0, split));
      decoder.Elapsed(10);  // less than the delay
      decoder.Feed(input.substr(split));
      decoder.Elapsed(1000);
      EXPECT_EQ(Describe(Drain(decoder)), Describe(whole)) << Printable(input) << " split at " << split;
    }
  }
}

}  // namespace
}  // namespace lineforge::platform
