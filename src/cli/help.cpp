/*
 * Turns the command descriptions into usage lines, terminal help and the manual page. The small
 * helpers each build one fragment, such as an option's synopsis or its range and default.
 * CommandHelp sets those fragments in plain columns and sends the prose through Wrapped, while
 * ManualPage passes the same specs through Roff and RoffOptions, so a change in Terms or ValueName
 * shows in both. The functions return strings, print nothing and share no changing state. Text has
 * to go through Roff before macros and font changes are joined to it, because Roff would escape
 * those as well.
 */
#include "cli/help.hpp"

#include <algorithm>

namespace lineforge::cli {

namespace {

// Holds for text that goes through Wrapped; the option heads of CommandHelp and the module list of
// ProgramHelp are joined directly and can be longer.
constexpr std::size_t kWidth = 79;

// `text` in lines of at most kWidth columns, each after `indent` blanks.
std::string Wrapped(std::string_view text, std::size_t indent) {
  // Greedy filling: words collect in `line`, which moves to `out` when the next word no longer
  // fits. Each finished line ends in a newline, and an empty text gives an empty string, not an
  // empty line.
  std::string out;
  std::string line(indent, ' ');
  std::size_t at = 0;
  while (at < text.size()) {
    // find gives npos for the last word; min turns that into the text's end, so the length below
    // is right.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    // The 1 is the blank before the word: at 75 columns a word of 3 makes 79 and stays, one of 4
    // makes 80 and moves down. The first test keeps a line without words from being written out,
    // so a word too long for the width stands on its own line, unbroken.
    if (line.size() > indent && line.size() + 1 + word.size() > kWidth) {
      out += line + "\n";
      line.assign(indent, ' ');
    }
    if (line.size() > indent) line += ' ';
    line += word;
    // After the last word this is one past the text's end, which ends the loop before substr could
    // be called with it.
    at = end + 1;
  }
  if (line.size() > indent) out += line + "\n";
  return out;
}

// The spec's own name wins over the one for its kind, so a number option shows N unless it sets,
// say, CODE. A flag takes no value and gets an empty string.
std::string ValueName(const OptionSpec& option) {
  if (!option.valueName.empty()) return std::string(option.valueName);
  switch (option.kind) {
    case OptionKind::kNumber: return "N";
    case OptionKind::kChoice: return "WORD";
    case OptionKind::kText: return "TEXT";
    case OptionKind::kFile: return "FILE";
    case OptionKind::kPair: return "A:B";
    case OptionKind::kFlag: break;
  }
  return "";
}

// Three shapes come out: --[no-]one-blank for a flag, --code C for a value, and --table FILE,
// --no-table for a value that can be negated.
std::string Synopsis(const OptionSpec& option) {
  if (option.kind == OptionKind::kFlag) return "--[no-]" + std::string(option.name);
  return "--" + std::string(option.name) + " " + ValueName(option) +
         (option.negatable ? ", --no-" + std::string(option.name) : "");
}

// What it accepts and what it is when left out: "2 to 999; required".
std::string Terms(const OptionSpec& option) {
  // Built in two halves, the accepted values and then the state when left out, joined by "; " only
  // when both exist. A plain optional file option has neither and gives an empty string, which
  // callers test for.
  std::string terms;
  switch (option.kind) {
    case OptionKind::kNumber:
      terms = std::to_string(option.lowest) + " to " + std::to_string(option.highest);
      // The word is an extra answer beside the range: "0 to 80 or all".
      if (!option.word.empty()) terms += " or " + std::string(option.word);
      break;
    case OptionKind::kChoice:
      for (std::size_t i = 0; i < option.choices.size(); ++i) {
        // The first position is tested before the last, so a single choice gets no " or " in
        // front. Three choices give "none, blanks or blanks-and-tabs".
        terms += (i == 0 ? "" : i + 1 == option.choices.size() ? " or " : ", ") + std::string(option.choices[i].word);
      }
      break;
    case OptionKind::kText:
      // Equal limits are shown once: 1 and 80 give "1 to 80 characters", 8 and 8 give "8
      // characters".
      terms = (option.minLength == option.maxLength ? "" : std::to_string(option.minLength) + " to ") +
              std::to_string(option.maxLength) + " characters";
      break;
    case OptionKind::kPair:
      terms = "each " + std::to_string(option.lowest) + " to " + std::to_string(option.highest);
      break;
    case OptionKind::kFile:
    case OptionKind::kFlag: break;
  }
  // The comma is needed only after a range; a file option has none, and its text starts with "up
  // to".
  if (option.maxTimes > 1) terms += (terms.empty() ? "" : ", ") + std::string("up to ") + std::to_string(option.maxTimes) + " times, in order";
  std::string left;
  // Required comes first, so a default on a required option is not shown.
  if (option.required) {
    left = "required";
  } else if (!option.defaultValue.empty()) {
    left = "default " + std::string(option.defaultValue);
  }
  if (terms.empty()) return left;
  return left.empty() ? terms : terms + "; " + left;
}

// Empty for a command that takes no ORIGINAL; UsageLine and ManualPage test for that to leave out
// the blank before it.
std::string Operands(const Command& command) {
  if (!TakesOriginal(command)) return "";
  return command.gives == Gives::kCopy ? "ORIGINAL [NEWCOPY]" : "ORIGINAL";
}

std::string WhatItGives(const Command& command) {
  switch (command.gives) {
    case Gives::kCopy:
      return "ORIGINAL - is standard input; NEWCOPY -, or left out, is standard output. The copy is written beside "
             "NEWCOPY under a temporary name and takes NEWCOPY's place when it is complete; a run that fails leaves "
             "a file of that name as it was.";
    case Gives::kVerdict:
      return "ORIGINAL - is standard input. The findings go to standard output; the exit status is 3 when a fault is "
             "found.";
    case Gives::kStandardOutput:
      return TakesOriginal(command) ? "ORIGINAL - is standard input. The text goes to standard output."
                                    : "The text goes to standard output.";
  }
  return "";
}

constexpr std::string_view kExitStatus =
    "Exit status: 0 done, 1 the run failed (a file that cannot be read or written, a full disk), 2 the command line "
    "is wrong, 3 a verdict found a fault.";

// ---- The manual page's escapes -----------------------------------------------

std::string Roff(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // A point or apostrophe at the start of an input line marks a request, and the line would not be
  // printed. The zero-width \& in front prevents that. Only the first character is looked at, so a
  // text with newlines inside is not covered after them.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string RoffOptions(const std::vector<OptionSpec>& options) {
  std::string out;
  for (const OptionSpec& option : options) {
    // Bold covers the option's name alone; the value's name follows in italics, so this does not
    // reuse Synopsis, whose result has no place for font changes.
    const std::string name = (option.kind == OptionKind::kFlag ? "--[no-]" : "--") + std::string(option.name);
    out += ".TP\n\\fB" + Roff(name) + "\\fR";
    if (option.kind != OptionKind::kFlag) out += " \\fI" + Roff(ValueName(option)) + "\\fR";
    if (option.negatable) out += ", \\fB" + Roff("--no-" + std::string(option.name)) + "\\fR";
    out += "\n";
    const std::string terms = Terms(option);
    if (!terms.empty()) out += Roff(terms) + ".\n";
    // The curly quotes are escapes themselves and stay outside Roff, which would turn their
    // backslashes into printed ones.
    if (!option.question.empty()) out += "The dialogue's question: \\(lq" + Roff(option.question) + "\\(rq\n";
    out += ".br\n" + Roff(option.help) + "\n";
    for (const Choice& choice : option.choices) {
      out += ".br\n\\fB" + Roff(choice.word) + "\\fR: " + Roff(choice.meaning) + "\n";
    }
  }
  return out;
}

}  // namespace

std::string ProgramUsage() {
  return "Usage: lineforge MODULE [OPTION...] ORIGINAL [NEWCOPY]\n"
         "'lineforge --help' lists the modules, 'lineforge MODULE --help' their options.\n";
}

std::string ProgramHelp(const std::vector<const Command*>& commands) {
  std::string out =
      "Usage: lineforge                                 the full-screen program\n"
      "  or:  lineforge MODULE [OPTION...] ORIGINAL [NEWCOPY]\n"
      "  or:  lineforge MODULE --help                   every option of MODULE\n"
      "  or:  lineforge --help | --version\n";
  out += Wrapped(
      "A menu-driven toolbox for code page 437 text files. Without arguments it is the full-screen program, which "
      "needs a UTF-8 terminal of at least 80x25. With a module it runs that module on one file: each question of the "
      "module's dialogue is an option, and an option left out takes the dialogue's first answer.",
      0);
  out += "\nModules:\n";
  // The widest name has to be known before the first row is written. It also keeps width + 2 -
  // size from going below zero: with names of 7 and 5 characters the shorter one gets 4 blanks,
  // the longer 2.
  std::size_t width = 0;
  for (const Command* command : commands) width = std::max(width, command->name.size());
  for (const Command* command : commands) {
    out += "  " + std::string(command->name) + std::string(width + 2 - command->name.size(), ' ') +
           std::string(command->summary) + "\n";
  }
  out += "\n";
  out += Wrapped(
      "Names are host paths. ORIGINAL - is standard input; NEWCOPY -, or left out, is standard output. The files "
      "are code page 437 text with CR LF line ends; --utf8 reads and writes UTF-8 instead, --lf writes LF line ends.",
      0);
  out += Wrapped(kExitStatus, 0);
  out += Wrapped(
      "Printer output of the full-screen program goes to the device or file named by LINEFORGE_PRINTER (default "
      "/dev/lp0). Temporary files of the command line go to TMPDIR (default /tmp).",
      0);
  return out;
}

std::string UsageLine(const Command& command) {
  const std::string operands = Operands(command);
  return "Usage: lineforge " + std::string(command.name) + " [OPTION...]" + (operands.empty() ? "" : " " + operands) +
         "\n";
}

std::string CommandHelp(const Command& command) {
  std::string out = UsageLine(command);
  out += Wrapped(command.description, 0);
  out += Wrapped("In the full-screen program: " + std::string(command.dialogue) + ".", 0);
  if (command.usesWorkFiles) out += Wrapped("It makes work files in the current directory and removes them.", 0);
  // Shared by the module's own options and the frame options, so both lists have the same layout;
  // it appends to `out` by reference.
  const auto list = [&out](const std::vector<OptionSpec>& options) {
    for (const OptionSpec& option : options) {
      std::string head = "  " + Synopsis(option);
      const std::string terms = Terms(option);
      // Terms start after 26 columns where the head leaves two blanks: "  --max N" has 9
      // characters and gets 17 blanks. A head of 24 or more gets just the two, and its terms shift
      // right.
      if (!terms.empty()) head += std::string(head.size() + 2 < 26 ? 26 - head.size() : 2, ' ') + terms;
      out += head + "\n";
      if (!option.question.empty()) out += Wrapped("\"" + std::string(option.question) + "\"", 6);
      out += Wrapped(option.help, 6);
      for (const Choice& choice : option.choices) {
        out += Wrapped(std::string(choice.word) + ": " + std::string(choice.meaning), 8);
      }
    }
  };
  // A module without options of its own, such as hexdump, gets no empty heading.
  if (!command.options.empty()) {
    out += "\nOptions (each with the dialogue's question it answers):\n";
    list(command.options);
  }
  // The frame options depend on what the module reads, so the heading says which modules share
  // this list.
  out += "\nOptions of every module" + std::string(command.reads == Reads::kText ? " that reads text" : "") + ":\n";
  list(FrameOptions(command));
  out += "  --help                  this text\n\n";
  out += Wrapped(WhatItGives(command), 0);
  out += Wrapped(kExitStatus, 0);
  return out;
}

std::string ManualPage(const std::vector<const Command*>& commands) {
  // The .TH line must come first: it sets up the page for the man macros that follow.
  std::string out = ".TH LINEFORGE 1 \"\" \"lineforge " + std::string(kVersion) + "\" \"User Commands\"\n";
  out += ".SH NAME\nlineforge \\- a menu\\-driven toolbox for code page 437 text files\n";
  // Already written in escaped form, so it must not pass through Roff again.
  out += ".SH SYNOPSIS\n.B lineforge\n.br\n.B lineforge\n.I MODULE\n[\\fIOPTION\\fR...] \\fIORIGINAL\\fR "
         "[\\fINEWCOPY\\fR]\n.br\n.B lineforge\n.I MODULE\n.B \\-\\-help\n.br\n.B lineforge\n"
         "\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n";
  out += ".SH DESCRIPTION\n" +
         Roff("Without arguments lineforge is a full-screen, menu-driven program that needs a UTF-8 terminal of at "
              "least 80x25: from three menus the user picks a module, which asks for an ORIGINAL file and a NEW "
              "COPY, asks a few questions, and copies the original into the copy while transforming it. The "
              "ORIGINAL is never changed.") +
         "\n.PP\n" +
         Roff("With a module, lineforge runs that module on one file. Each question of the module's dialogue is an "
              "option named after what it sets; an option left out takes the answer the dialogue offers first, and "
              "a value outside the range the dialogue accepts is refused. The copy holds exactly the bytes the "
              "dialogue writes with the same answers.") +
         "\n.PP\n" +
         Roff("Names are host paths. ORIGINAL - is standard input; NEWCOPY -, or left out, is standard output. The "
              "copy is written beside NEWCOPY under a temporary name and takes NEWCOPY's place only when it is "
              "complete: a run that fails, or is ended by a signal, leaves a file of that name as it was. A NEWCOPY "
              "that is the ORIGINAL is refused.") +
         "\n.PP\n" +
         Roff("Files are code page 437 text with CR LF line ends. Progress is shown on standard error when it is a "
              "terminal and the run takes more than a second.") +
         "\n";
  out += ".SH MODULES\n";
  for (const Command* command : commands) {
    const std::string operands = Operands(*command);
    // The whole heading is one quoted argument of .SS. The font changes stay outside Roff, and the
    // italics are left out when there are no operands.
    out += ".SS \"lineforge " + Roff(command->name) + " [\\fIOPTION\\fR...]" +
           (operands.empty() ? "" : " \\fI" + Roff(operands) + "\\fR") + "\"\n";
    out += Roff(command->description) + "\n.br\n" + Roff("In the full-screen program: " + std::string(command->dialogue) + ".") + "\n";
    if (command->usesWorkFiles) out += ".br\nIt makes work files in the current directory and removes them.\n";
    out += RoffOptions(command->options);
  }
  out += ".SH \"OPTIONS OF EVERY MODULE\"\n";
  out += ".TP\n\\fB\\-\\-help\\fR\nThe module's options, its usage and what it gives.\n";
  // The first command's frame options stand for all modules, so the list must not be empty. The
  // paragraph after this one names how modules that read bytes or no file differ, which fits when
  // the first command reads text.
  out += RoffOptions(FrameOptions(*commands.front()));
  out += ".PP\nA module that reads bytes takes \\fB\\-\\-quiet\\fR only (and \\fB\\-\\-lf\\fR when it writes lines); one "
         "that reads no file takes \\fB\\-\\-utf8\\fR for the text it writes.\n";
  out += ".SH \"EXIT STATUS\"\n" + Roff(std::string(kExitStatus)) + "\n";
  out += ".SH ENVIRONMENT\n.TP\n.B LINEFORGE_PRINTER\n" +
         Roff("The device or file that printer output of the full-screen program is appended to (default /dev/lp0).") +
         "\n.TP\n.B TMPDIR\n" + Roff("Where the command line keeps its temporary files (default /tmp).") + "\n";
  return out;
}

}  // namespace lineforge::cli
