#pragma once
// A module as the command line offers it: one entry of the table in
// commands.cpp, with its options. The parsing, `lineforge --help`,
// `lineforge MODULE --help` and the manual page are all made from these
// entries, so they never disagree.
//
// Every question of a module's dialogue is an option, named after what it
// sets; left out, it takes the answer the dialogue offers first. A value
// outside the range the dialogue accepts is refused, never brought into it.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lineforge::cli {

class CommandRun;

enum class Reads {
  kText,     // lines, by the text-file rules; --utf8 and --lf apply
  kBytes,    // byte by byte; --utf8 is refused
  kNothing,  // no ORIGINAL (the code chart); --utf8 writes its text as UTF-8
};

enum class Gives {
  kCopy,            // lineforge MODULE ORIGINAL [NEWCOPY]
  kVerdict,         // lineforge MODULE ORIGINAL: its findings on standard output; exit 3 for a fault
  kStandardOutput,  // lineforge MODULE ORIGINAL: its text on standard output
};

enum class OptionKind {
  kFlag,    // --name and --no-name
  kNumber,  // --name N: a whole number in [lowest, highest], or `word`
  kChoice,  // --name WORD: one of `choices`
  kText,    // --name TEXT: UTF-8 on the command line, code page 437 for the module
  kFile,    // --name FILE: a host path
  kPair,    // --name A:B: two whole numbers in [lowest, highest], joined by a colon
};

struct Choice {
  std::string_view word;  // as typed on the command line
  char letter;            // the dialogue's answer
  std::string_view meaning;
};

struct OptionSpec {
  std::string_view name;  // --name
  OptionKind kind;
  // What the help calls its value (N, TEXT, ...); empty: after its kind.
  std::string_view valueName = {};
  std::string_view question = {};  // the dialogue's question it answers, as the screen shows it
  std::string_view help = {};      // what it does, in plain words
  // The value taken when the option is left out, as it would be typed
  // (flags: "yes" or "no"); empty: none.
  std::string_view defaultValue = {};
  bool required = false;
  int lowest = 0;  // kNumber, kPair
  int highest = 0;
  std::string_view word = {};  // kNumber: a word that may stand for `wordValue`
  int wordValue = 0;
  std::vector<Choice> choices = {};  // kChoice
  // How often it may be given. Above 1 every value counts, in the order
  // given; otherwise the last one does.
  int maxTimes = 1;
  std::size_t minLength = 0;  // kText, in characters
  std::size_t maxLength = 255;
  // kFile: --no-NAME is given too, and stands for no file (an empty text),
  // where the option's default is a file.
  bool negatable = false;
};

// One value of an option, as the module reads it.
struct OptionValue {
  std::string text{};  // kText: code page 437; kFile: the host path; kChoice: the word
  int number = 0;    // kNumber; kPair: the first of the two
  int second = 0;    // kPair
  char letter = 0;   // kChoice
  bool flag = false;  // kFlag
};

// A command line that is wrong: exit 2, this message, the usage line.
struct UsageError {
  std::string message;
};

// A run that has no result to give, for a reason of the module's own (no
// word qualifies for the word list, an answer file that holds something
// else): exit 1 and this message, and no NEWCOPY.
struct NoResult {
  std::string message;
};

struct Command;

// The options of one command line, given or taken from their defaults.
// A name that is not the command's (or the frame's) option is a fault of
// the program (std::logic_error), not of the command line.
class GivenOptions {
 public:
  explicit GivenOptions(const Command& command);

  bool Flag(std::string_view name) const;
  int Number(std::string_view name) const;
  char Letter(std::string_view name) const;
  // kText or kFile.
  const std::string& Text(std::string_view name) const;
  bool Given(std::string_view name) const;

  // An option whose question the dialogue asks only when `asked`: given
  // where it is not, the command line contradicts itself, a UsageError
  // "--NAME " + refusal.
  void OnlyWhen(std::string_view name, bool asked, std::string_view refusal) const;
  // A flag of such a question: its value when asked, else `otherwise`; given
  // as the other value where it is not asked, refused as above.
  bool FlagWhen(std::string_view name, bool asked, bool otherwise, std::string_view refusal) const;

  struct Occurrence {
    std::string_view name;
    const OptionValue* value;
  };
  // Every value given to one of `names`, in the order of the command line.
  std::vector<Occurrence> InOrder(std::initializer_list<std::string_view> names) const;

  // For the parser.
  void Add(const OptionSpec& option, OptionValue value);

 private:
  const OptionSpec& Spec(std::string_view name) const;
  const OptionValue& Value(std::string_view name) const;

  const Command* command_;
  std::vector<std::pair<const OptionSpec*, OptionValue>> given_;  // in order
  std::vector<std::pair<const OptionSpec*, OptionValue>> defaults_;
};

// What a command runs once its options are read: the module's core through
// the frame's readers and writers.
using Job = std::function<void(CommandRun& run)>;

struct Command {
  std::string_view name;              // lineforge NAME
  std::string_view summary;           // one line of lineforge --help
  std::string_view description = {};  // lineforge NAME --help and the manual page
  std::string_view dialogue = {};     // where the full-screen program has it
  Reads reads;
  Gives gives;
  // The ORIGINAL is read twice, or at random: standard input is spooled to
  // a temporary file first, and CommandRun::OriginalFile() names a file.
  bool readsOriginalTwice = false;
  // The module makes work files in the current directory (the help says so).
  bool usesWorkFiles = false;
  // A byte module whose output is text lines: --lf applies.
  bool writesLines = false;
  std::vector<OptionSpec> options = {};
  // Fills the module's options struct from `given` (a contradiction between
  // options is a UsageError) and gives the job that runs its core.
  Job (*prepare)(const GivenOptions& given);
};

// The options the frame adds to a command: --utf8 and --lf for text,
// --quiet for all.
const std::vector<OptionSpec>& FrameOptions(const Command& command);
// The command's option or the frame's of that name; null when it has none.
const OptionSpec* FindOption(const Command& command, std::string_view name);
// Whether it names an ORIGINAL on its command line.
bool TakesOriginal(const Command& command);
bool TakesUtf8(const Command& command);
bool TakesLf(const Command& command);

// The value `text` gives `option`; a UsageError naming the option and
// what it accepts when it gives none.
OptionValue ParseValue(const OptionSpec& option, std::string_view text);

}  // namespace lineforge::cli
