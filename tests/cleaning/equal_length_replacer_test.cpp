#include "cleaning/equal_length_replacer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/scan/block_marks.hpp"
#include "support/byte_filter_models.hpp"
#include "support/core_runs.hpp"
#include "support/session_fixture.hpp"

namespace lineforge::cleaning {
namespace {

using namespace std::string_literals;
using testing::Colours;

using Answer = testing::PartReply;
using Answers = testing::PartReplies;
using Offered = testing::OfferedParts;
using testing::PatchedByTheRules;

Answers AlwaysKeep() {
  return [](std::size_t) { return Answer{PartAnswer::kKeep, ""}; };
}
// A part past the end of the list is kept. The function holds its own copy of the list and no
// counter, so a case can be run again for the next buffer size and starts from its first answer.
Answers InTurn(std::vector<Answer> answers) {
  return [answers](std::size_t n) { return n < answers.size() ? answers[n] : Answer{PartAnswer::kKeep, ""}; };
}

std::string Patched(const testing::TempDir& dir, std::string_view original, const Answers& answers,
                    std::size_t bufferSize, Offered& offered) {
  const PartQuestion ask = [&](const OfferedPart& part, std::string& replacement) {
    offered.parts.emplace_back(part.text);
    offered.firsts.push_back(part.firstOfRun);
    offered.offsets.push_back(part.offset);
    offered.lines.push_back(part.line);
    const Answer a = answers(offered.parts.size() - 1);
    replacement = a.typed;
    return a.answer;
  };
  return testing::CopyThrough<files::ByteReader, files::ByteWriter>(
      dir, original, bufferSize, [&](auto& in, auto& out) { PatchStrings(in, out, ask, {}, bufferSize); });
}

TEST(FitReplacement, CutOrPadded) {
  EXPECT_EQ(FitReplacement("ABCDEFG", 5), "ABCDE");
  EXPECT_EQ(FitReplacement("AB", 5), "AB   ");
  EXPECT_EQ(FitReplacement("", 3), "   ");
}

TEST(PatchStrings, RunsOfferedInPartsWhereverTheBuffersEnd) {
  struct Case {
    const char* what;
    std::string original;
    Answers answers;
    std::string copy;
    std::vector<std::string> offered;
  };
  const std::string line200 = std::string(80, 'a') + std::string(80, 'b') + std::string(40, 'c');
  // Each row's answers are indexed by part number. In the row where each part has its own answer,
  // part 0 stays, B gets 79 blanks and C gets 39, which keeps the lengths 80, 80 and 40.
  const std::vector<Case> cases = {
      {"cut to the part", "Hello\r\n", InTurn({{PartAnswer::kReplace, "ABCDEFG"}}), "ABCDE\r\n", {"Hello"}},
      {"padded with blanks", "xHello\x01", InTurn({{PartAnswer::kReplace, "AB"}}), "AB    \x01", {"xHello"}},
      {"an empty line gives blanks", "abc", InTurn({{PartAnswer::kReplace, ""}}), "   ", {"abc"}},
      {"a line of 200 in three parts", line200 + "\r\n", AlwaysKeep(), line200 + "\r\n",
       {std::string(80, 'a'), std::string(80, 'b'), std::string(40, 'c')}},
      {"each part replaced by its own answer", line200,
       InTurn({{PartAnswer::kKeep, ""}, {PartAnswer::kReplace, "B"}, {PartAnswer::kReplace, "C"}}),
       std::string(80, 'a') + "B" + std::string(79, ' ') + "C" + std::string(39, ' '),
       {std::string(80, 'a'), std::string(80, 'b'), std::string(40, 'c')}},
      {"a part of two at a run's end is offered", std::string(82, 'x'), AlwaysKeep(), std::string(82, 'x'),
       {std::string(80, 'x'), "xx"}},
      {"runs of two never", "ab\r\ncd\x01", AlwaysKeep(), "ab\r\ncd\x01", {}},
      {"braces, bar and tilde split runs", "ab{cd|ef}gh~ij", AlwaysKeep(), "ab{cd|ef}gh~ij", {}},
      {"blanks are candidates", "a b{c d", AlwaysKeep(), "a b{c d", {"a b", "c d"}},
      {"codes from 128 end a run", "caf\x82s", AlwaysKeep(), "caf\x82s", {"caf"}},
      {"after Quit the rest unchanged, the part just answered too", "one\r\ntwo\r\nsix",
       InTurn({{PartAnswer::kReplace, "ONE"}, {PartAnswer::kStop, "TWO"}}), "ONE\r\ntwo\r\nsix", {"one", "two"}},
      {"a run at the end of the file", "end\r\nlast", InTurn({{PartAnswer::kKeep, ""}, {PartAnswer::kReplace, "L"}}),
       "end\r\nL   ", {"end", "last"}},
      {"an empty file", "", AlwaysKeep(), "", {}},
  };
  testing::ForEachCoreRun([&](std::size_t bufferSize) {
    testing::TempDir dir;
    for (const Case& c : cases) {
      Offered offered;
      EXPECT_EQ(Patched(dir, c.original, c.answers, bufferSize, offered), c.copy) << c.what;
      EXPECT_EQ(offered.parts, c.offered) << c.what;
    }
  });
}

TEST(PatchStrings, AgreesWithTheRulesOnRandomBytesAndKeepsTheLength) {
  // Every set of the scan kit: the fast ones are held to the plain one.
  testing::ForEachScanSet([&] {
    std::mt19937 random(8);
    const std::string alphabet("abcdefgh  {\r\n\x80\x01~", 16);
    testing::TempDir dir;
    for (int round = 0; round < 200; ++round) {
      std::string original = testing::RandomText(random, alphabet, random() % 300);
      if (round % 3 == 0) original.insert(random() % (original.size() + 1), std::string(170 + random() % 100, 'r'));
      const auto stopAt = static_cast<std::size_t>(round % 4 == 0 ? random() % 6 : 1000);
      const unsigned seed = random();
      const Answers answers = [stopAt, seed](std::size_t n) {
        if (n == stopAt) return Answer{PartAnswer::kStop, "x"};
        std::mt19937 pick(seed + static_cast<unsigned>(n));
        if (pick() % 2 == 0) return Answer{PartAnswer::kKeep, ""};
        return Answer{PartAnswer::kReplace, std::string(pick() % 90, static_cast<char>('A' + n % 26))};
      };
      const std::size_t chunk = std::vector<std::size_t>{1, 2, 7, 64, 81, 4096}[round % 6];
      Offered byRules;
      Offered byCore;
      const std::string expected = PatchedByTheRules(original, answers, byRules);
      const std::string copy = Patched(dir, original, answers, chunk, byCore);
      ASSERT_EQ(copy, expected) << "round " << round;
      ASSERT_EQ(copy.size(), original.size());
      ASSERT_EQ(byCore.parts, byRules.parts) << "round " << round;
      ASSERT_EQ(byCore.firsts, byRules.firsts) << "round " << round;
      ASSERT_EQ(byCore.offsets, byRules.offsets) << "round " << round;
      ASSERT_EQ(byCore.lines, byRules.lines) << "round " << round;
    }
  });
}

// The line number is shown before the run a return ends is offered.
TEST(PatchStrings, TheLineNumberComesBeforeTheRunItEnds) {
  testing::TempDir dir;
  std::vector<std::string> events;
  const PartQuestion ask = [&](const OfferedPart& part, std::string&) {
    events.emplace_back(part.text);
    return PartAnswer::kKeep;
  };
  const files::LineProgress progress = [&](std::int64_t line) { events.push_back(std::to_string(line)); };
  // Cut every four bytes, the text falls into one\r, \ntwo, \r\nen and d, so the run two is
  // complete before its return is read. The last run has no return and therefore no number before
  // it.
  testing::CopyThrough<files::ByteReader, files::ByteWriter>(dir, "one\r\ntwo\r\nend", 4, [&](auto& in, auto& out) {
    PatchStrings(in, out, ask, progress, 4);
  });
  EXPECT_EQ(events, (std::vector<std::string>{"2", "one", "3", "two", "end"}));
}

// ---- The dialogue -----------------------------------------------------------

class ReplacerDialogue : public testing::SessionTest {
 protected:
  void SetUp() override {
    // Four runs, of which ab is too short to be offered, so a full pass has three questions. The
    // literal is split after \x02 because a and b would be read as further hex digits.
    dir.Write("IN.BIN", "Hello\x01" "world\r\n\x02" "ab\x03" "third");
    screen.MoveCursor(11, 1);  // where the option screen leaves it
  }
  void Run() { EqualLengthReplacer(session); }
  void TypeFiles() { terminal.Type(testing::FileChoiceKeys("in.bin", "out")); }
};

TEST_F(ReplacerDialogue, IntroductionAndTheFirstQuestion) {
  TypeFiles();
  terminal.Type("y");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_EQ(Row(20), "        Do you want to replace the following string :   (Yes/No/Quit) ?");
  EXPECT_EQ(Row(21), "Hello");
  EXPECT_EQ(ColoursOf(21, 1), (Colours{14, 0}));
  EXPECT_EQ(ColoursOf(21, 40), (Colours{1, 5}));
  EXPECT_EQ(ColoursOf(20, 60), (Colours{1, 7}));
  EXPECT_TRUE(screen.frame().cursorVisible);
  EXPECT_EQ(Text(11, 9, 20), "File <IN.BIN> will b");
}

TEST_F(ReplacerDialogue, IntroductionRows) {
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));  // at the first question of the file choice
  EXPECT_EQ(Row(11), "       ANY STRING of at least 3 consecutive ASCII-CHARACTERS in ANY FILE");
  EXPECT_EQ(Row(12), "        can be REPLACED with an EQUALLY LONG different CHARACTER STRING");
  EXPECT_EQ(Row(13), " ** ALL CHARACTERS (A-z), SPACES and NUMBERS are candidates for replacements **");
  EXPECT_EQ(ColoursOf(11, 8), (Colours{1, 7}));
}

TEST_F(ReplacerDialogue, AnswersThroughToTheCopy) {
  TypeFiles();
  // Hello: replaced by a text cut to its five characters; world: kept; third: quit.
  terminal.Type("y" "y" "HOWDYDOODY\r" "n" "q" "k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(dir.Read("OUT.ASC"), "HOWDY\x01" "world\r\n\x02" "ab\x03" "third");
  EXPECT_EQ(Row(17), "         REPLACEMENT of text strings has been stopped by USER");
  EXPECT_EQ(ColoursOf(17, 10), (Colours{7, 0}));
  EXPECT_EQ(Row(11), "        The COPY <OUT.ASC> has been created.");
  EXPECT_EQ(Text(22, 30, 23), "Continue with any key !");
  EXPECT_EQ(ColoursOf(24, 1), (Colours{10, 5}));
}

TEST_F(ReplacerDialogue, TheTypedTextStopsAtThePartsLength) {
  TypeFiles();
  terminal.Type("y" "y" "ABCDEFG");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_EQ(Row(22), "ABCDE");  // the echo takes no more
}

TEST_F(ReplacerDialogue, TheLastInputRows) {
  TypeFiles();
  terminal.Type("y" "y" "HI\r");
  EXPECT_TRUE(RunUntilScriptEnds([&] { Run(); }));
  EXPECT_EQ(Row(17), "        LAST INPUT TO FILE :");
  // Row leaves trailing blanks off, so the padding is checked through Text below.
  EXPECT_EQ(Row(18), "HI");
  EXPECT_EQ(ColoursOf(18, 1), (Colours{7, 0}));
  EXPECT_EQ(Text(18, 1, 5), "HI   ");  // as written: padded
  EXPECT_EQ(Row(21), "world");  // the next part offered
}

TEST_F(ReplacerDialogue, PageDownIsNoAndDoesNotQuit) {
  TypeFiles();
  // Page Down arrives as extended code 81, the same number as the letter Q, so it must be told
  // apart from a plain key. Here Hello is kept and two more questions follow.
  terminal.Type("y").PressExtended(81).Type("y" "WORLD\r" "n" "k");
  Run();
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(dir.Read("OUT.ASC"), "Hello\x01" "WORLD\r\n\x02" "ab\x03" "third");
}

TEST_F(ReplacerDialogue, AnythingButYesAtTheConfirmationCancels) {
  TypeFiles();
  terminal.Type("n" "k");
  Run();
  EXPECT_FALSE(dir.Exists("OUT.ASC"));
  const int question = FindRow("ALL RIGHT to proceed ?");
  // FindRow gives 0 when the text is not on the screen, and the rows counted from it below would
  // then mean nothing.
  ASSERT_NE(question, 0);
  EXPECT_EQ(Row(question + 1), "");
  EXPECT_EQ(Row(question + 2), std::string(27, ' ') + "Program CANCELLED by USER !");
  EXPECT_EQ(Text(22, 30, 23), "Continue with any key !");
}

}  // namespace
}  // namespace lineforge::cleaning
