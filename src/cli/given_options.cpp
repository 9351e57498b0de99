/*
 * Turns the text of command-line options into checked values and hands them to the modules by
 * name. ParseValue picks a parser by the option's kind, and both defaults and given values come
 * from it. GivenOptions keeps the two apart, so a lookup takes the last given value before the
 * default, and can also tell whether an option was given. Options are told apart by the address of
 * their OptionSpec, so a value must be added with the very entry that FindOption returns. A user's
 * mistake throws a UsageError; a name the command's tables lack is a logic_error.
 */
#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <stdexcept>

#include "cli/command.hpp"
#include "cli/text_edge.hpp"

namespace lineforge::cli {

namespace {

// FrameOptions copies these constants into its lists, so the address that identifies an option is
// that of the list's element, not of the constant.
const OptionSpec kUtf8{
    .name = "utf8",
    .kind = OptionKind::kFlag,
    .help = "The ORIGINAL is UTF-8 text, read as code page 437, and the copy is written back as UTF-8 (so is any "
            "other text file the module reads, such as a search list). A character that code page 437 lacks, or "
            "bytes that are not UTF-8, end the run (exit 1, no copy).",
    .defaultValue = "no"};
// Shares its name with kUtf8 but has its own help, for modules without an ORIGINAL. No list of
// FrameOptions holds both, so the name stays unambiguous.
const OptionSpec kUtf8Output{
    .name = "utf8",
    .kind = OptionKind::kFlag,
    .help = "The text is written as UTF-8, each code by the character the screen shows for it (codes below 128 "
            "as they are).",
    .defaultValue = "no"};
const OptionSpec kLf{.name = "lf",
                     .kind = OptionKind::kFlag,
                     .help = "The copy's line ends are LF alone instead of CR LF.",
                     .defaultValue = "no"};
const OptionSpec kQuiet{.name = "quiet",
                        .kind = OptionKind::kFlag,
                        .help = "No progress line (it is shown only on a terminal, for runs longer than a second).",
                        .defaultValue = "no"};

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Being noreturn matters to the callers: they use an optional right after refusing an empty one,
// and ParseChoice ends in this call without a return.
[[noreturn]] void Refuse(const OptionSpec& option, const std::string& what) {
  throw UsageError{"--" + std::string(option.name) + ": " + what};
}

// Digits only: no sign, no blanks. Too many digits for a long long are a
// number out of every range, not no number.
std::optional<long long> WholeNumber(std::string_view text) {
  // The test for empty text is needed because all_of is true for an empty range.
  const bool digitsOnly = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digitsOnly) return std::nullopt;
  long long number = 0;
  const auto failure = std::from_chars(text.data(), text.data() + text.size(), number).ec;
  // On overflow from_chars leaves `number` at 0, which a range starting at 0 would accept. The
  // largest long long is returned in its place, so twenty nines are reported as out of range.
  return failure == std::errc::result_out_of_range ? std::numeric_limits<long long>::max() : number;
}

bool InRange(const OptionSpec& option, long long number) { return number >= option.lowest && number <= option.highest; }

OptionValue ParseNumber(const OptionSpec& option, std::string_view text) {
  OptionValue value;
  value.text = std::string(text);
  // The option's word is tried before the digits, and its wordValue is not held to the range, so
  // it may lie outside lowest to highest.
  if (!option.word.empty() && text == option.word) {
    value.number = option.wordValue;
    return value;
  }
  const std::string range = std::to_string(option.lowest) + " to " + std::to_string(option.highest) +
                            (option.word.empty() ? "" : " or " + std::string(option.word));
  const auto number = WholeNumber(text);
  if (!number) Refuse(option, Quoted(text) + " is no number; it takes " + range);
  // Tested on the long long, before the cast to int. Otherwise 4294967299 could be cut down to 3
  // and pass as a valid --min-length.
  if (!InRange(option, *number)) Refuse(option, std::string(text) + " is out of range; it takes " + range);
  value.number = static_cast<int>(*number);
  return value;
}

OptionValue ParsePair(const OptionSpec& option, std::string_view text) {
  const std::string takes = "it takes two numbers joined by a colon, each " + std::to_string(option.lowest) + " to " +
                            std::to_string(option.highest);
  // Split at the first colon. A second one stays in the right half, which is then not all digits,
  // so "1:2:3" is refused; so is ":5", whose left half is empty.
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) Refuse(option, Quoted(text) + " is no pair; " + takes);
  const auto first = WholeNumber(text.substr(0, colon));
  const auto second = WholeNumber(text.substr(colon + 1));
  if (!first || !second) Refuse(option, Quoted(text) + " is no pair; " + takes);
  if (!InRange(option, *first) || !InRange(option, *second)) Refuse(option, std::string(text) + " is out of range; " + takes);
  return OptionValue{.text = std::string(text), .number = static_cast<int>(*first), .second = static_cast<int>(*second)};
}

// Only the exact word matches, without abbreviations or other case. The words passed over are
// gathered on the way, so the list is complete when the loop ends without a match.
OptionValue ParseChoice(const OptionSpec& option, std::string_view text) {
  std::string words;
  for (const Choice& choice : option.choices) {
    if (choice.word == text) return OptionValue{.text = std::string(text), .letter = choice.letter};
    words += (words.empty() ? "" : ", ") + std::string(choice.word);
  }
  Refuse(option, Quoted(text) + " is none of " + words);
}

OptionValue ParseText(const OptionSpec& option, std::string_view text) {
  Utf8Fault fault;
  auto converted = Cp437FromUtf8Text(text, &fault);
  if (!converted) Refuse(option, Quoted(text) + ": " + Describe(fault));
  // Measured after the conversion, where each character is one byte: "é" is two bytes in UTF-8 but
  // counts as one here.
  if (converted->size() < option.minLength || converted->size() > option.maxLength) {
    const std::string lengths = option.minLength == option.maxLength
                                    ? std::to_string(option.maxLength)
                                    : std::to_string(option.minLength) + " to " + std::to_string(option.maxLength);
    Refuse(option, "takes " + lengths + " characters, not " + std::to_string(converted->size()));
  }
  return OptionValue{.text = std::move(*converted)};
}

}  // namespace

// Also true for a module that reads nothing, so FrameOptions has to deal with that case before it
// asks this.
bool TakesUtf8(const Command& command) { return command.reads != Reads::kBytes; }
bool TakesLf(const Command& command) { return command.reads == Reads::kText || command.writesLines; }
bool TakesOriginal(const Command& command) { return command.reads != Reads::kNothing; }

// The lists are static because callers keep pointers to their elements. Building them anew on each
// call would break the comparison by address.
const std::vector<OptionSpec>& FrameOptions(const Command& command) {
  static const std::vector<OptionSpec> text = {kUtf8, kLf, kQuiet};
  static const std::vector<OptionSpec> written = {kUtf8Output, kLf, kQuiet};
  static const std::vector<OptionSpec> writtenWhole = {kUtf8Output, kQuiet};
  // Comes before the TakesUtf8 test, which would otherwise give these modules the --utf8 entry
  // that speaks of an ORIGINAL.
  if (!TakesOriginal(command)) return TakesLf(command) ? written : writtenWhole;
  static const std::vector<OptionSpec> lines = {kLf, kQuiet};
  static const std::vector<OptionSpec> bytes = {kQuiet};
  if (TakesUtf8(command)) return text;
  return TakesLf(command) ? lines : bytes;
}

OptionValue ParseValue(const OptionSpec& option, std::string_view text) {
  switch (option.kind) {
    case OptionKind::kFlag:
      if (text == "yes") return OptionValue{.flag = true};
      if (text == "no") return OptionValue{.flag = false};
      // Does not return, so control never falls into the next case.
      Refuse(option, "takes no value");
    case OptionKind::kNumber: return ParseNumber(option, text);
    case OptionKind::kChoice: return ParseChoice(option, text);
    case OptionKind::kText: return ParseText(option, text);
    case OptionKind::kFile:
      if (text.empty()) Refuse(option, "needs a file name");
      // Unlike kText, a file name is kept byte for byte and not converted to code page 437.
      return OptionValue{.text = std::string(text)};
    case OptionKind::kPair: return ParsePair(option, text);
  }
  throw std::logic_error("option kind");
}

// ---- GivenOptions ---------------------------------------------------------

GivenOptions::GivenOptions(const Command& command) : command_(&command) {
  for (const auto* options : {&command.options, &FrameOptions(command)}) {
    for (const OptionSpec& option : *options) {
      // An option without a default, such as --map, gets no entry here, so asking for its Value
      // when it was not given is a logic_error.
      if (!option.defaultValue.empty()) defaults_.emplace_back(&option, ParseValue(option, option.defaultValue));
    }
  }
}

// The module's own options are searched first, so one of them would hide a frame option of the
// same name.
const OptionSpec* FindOption(const Command& command, std::string_view name) {
  for (const auto* options : {&command.options, &FrameOptions(command)}) {
    for (const OptionSpec& option : *options) {
      if (option.name == name) return &option;
    }
  }
  return nullptr;
}

const OptionSpec& GivenOptions::Spec(std::string_view name) const {
  if (const OptionSpec* option = FindOption(*command_, name)) return *option;
  throw std::logic_error("no option --" + std::string(name) + " in " + std::string(command_->name));
}

const OptionValue& GivenOptions::Value(std::string_view name) const {
  const OptionSpec& spec = Spec(name);
  // Searched from the end, so the last one given counts: --min-length 4 followed by --min-length 6
  // yields 6.
  for (auto it = given_.rbegin(); it != given_.rend(); ++it) {
    if (it->first == &spec) return it->second;
  }
  for (const auto& [option, value] : defaults_) {
    if (option == &spec) return value;
  }
  throw std::logic_error("--" + std::string(name) + " has no value");
}

void GivenOptions::Add(const OptionSpec& option, OptionValue value) {
  // Only options with a limit above one are counted. Any other may be repeated freely, and Value
  // then takes the last. With a limit of 12, the thirteenth finds 12 already stored and is
  // refused.
  if (option.maxTimes > 1) {
    const auto times = std::count_if(given_.begin(), given_.end(), [&](const auto& g) { return g.first == &option; });
    if (times >= option.maxTimes) Refuse(option, "may be given at most " + std::to_string(option.maxTimes) + " times");
  }
  given_.emplace_back(&option, std::move(value));
}

bool GivenOptions::Flag(std::string_view name) const { return Value(name).flag; }
int GivenOptions::Number(std::string_view name) const { return Value(name).number; }
char GivenOptions::Letter(std::string_view name) const { return Value(name).letter; }
const std::string& GivenOptions::Text(std::string_view name) const { return Value(name).text; }

// Defaults do not count, but an option given with its default value does.
bool GivenOptions::Given(std::string_view name) const {
  const OptionSpec& spec = Spec(name);
  return std::any_of(given_.begin(), given_.end(), [&](const auto& g) { return g.first == &spec; });
}

// Refuses the option whatever its value, even one equal to the default; FlagWhen is the milder
// form for flags.
void GivenOptions::OnlyWhen(std::string_view name, bool asked, std::string_view refusal) const {
  if (!asked && Given(name)) throw UsageError{"--" + std::string(name) + " " + std::string(refusal)};
}

bool GivenOptions::FlagWhen(std::string_view name, bool asked, bool otherwise, std::string_view refusal) const {
  if (asked) return Flag(name);
  // Only a value that contradicts `otherwise` is refused. With `otherwise` false, an explicit "no"
  // passes and an explicit "yes" throws.
  if (Given(name) && Flag(name) != otherwise) throw UsageError{"--" + std::string(name) + " " + std::string(refusal)};
  return otherwise;
}

std::vector<GivenOptions::Occurrence> GivenOptions::InOrder(std::initializer_list<std::string_view> names) const {
  std::vector<const OptionSpec*> specs;
  // Every name is resolved first, so a misspelt one throws even when no option was given.
  for (const std::string_view name : names) specs.push_back(&Spec(name));
  std::vector<Occurrence> found;
  for (const auto& [option, value] : given_) {
    // Repeats are all kept and several names stay interleaved as typed; defaults never appear. The
    // pointers lead into given_, so they must not be used once this object is gone.
    if (std::find(specs.begin(), specs.end(), option) != specs.end()) found.push_back({option->name, &value});
  }
  return found;
}

}  // namespace lineforge::cli
