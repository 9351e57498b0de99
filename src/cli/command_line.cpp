/*
 * Turns the arguments into one run of a module and its result into an exit status. The first
 * argument selects a program-wide answer or a command; the rest are parsed against that command's
 * option table into values and file names. The command's prepare then makes a job from the values,
 * and a CommandRun opens the files, lets the job work and puts the results in place, in that
 * order. Failures travel as exceptions up to one place, which writes the message and picks the
 * status. Help goes to the output stream, complaints to the error stream.
 */
#include "cli/command_line.hpp"

#include <new>
#include <string_view>

#include "cli/commands.hpp"
#include "cli/help.hpp"
#include "cli/text_edge.hpp"
#include "platform/work_files.hpp"

namespace lineforge::cli {

namespace {

// The given options point into the command's own table, so the command must outlive this.
struct CommandLine {
  GivenOptions given;
  CommandRun::Names names;
  bool help = false;
};

// The options and names after the module's name.
CommandLine Parse(const Command& command, const std::vector<std::string>& arguments) {
  CommandLine line{GivenOptions(command), {}, false};
  std::vector<std::string> names;
  bool optionsEnded = false;
  // Index 0 is the module's name.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone \"-\" counts as a name, since it stands for standard input or output; so does an
    // empty argument.
    if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
      names.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--help") {
      // Returns at once, so missing names or required options do not hinder the help. A wrong
      // option before --help has already thrown.
      line.help = true;
      return line;
    }
    if (argument.rfind("--", 0) != 0) throw UsageError{"unknown option " + argument};
    const auto equals = argument.find('=');
    // For --tab-blanks=4 the sign is at 12, and 10 characters from position 2 give \"tab-blanks\".
    std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    bool negated = false;
    const OptionSpec* option = FindOption(command, name);
    // The whole name is tried first, so an option really named \"no-...\" wins over a negation.
    if (option == nullptr && name.rfind("no-", 0) == 0) {
      option = FindOption(command, name.substr(3));
      negated = option != nullptr;
      if (option != nullptr && option->kind != OptionKind::kFlag && !option->negatable) option = nullptr;
    }
    if (option == nullptr) {
      // Options of the frame that this command lacks get a reason instead of \"unknown option\".
      if ((name == "utf8" || name == "no-utf8") && !TakesUtf8(command)) {
        throw UsageError{"--utf8: " + std::string(command.name) + " reads bytes, not text"};
      }
      if ((name == "lf" || name == "no-lf") && !TakesLf(command)) {
        throw UsageError{"--lf: " + std::string(command.name) + " writes no text lines"};
      }
      throw UsageError{"unknown option --" + name};
    }
    if (option->kind == OptionKind::kFlag) {
      if (equals != std::string::npos) throw UsageError{"--" + name + " takes no value"};
      line.given.Add(*option, ParseValue(*option, negated ? "no" : "yes"));
      continue;
    }
    if (negated) {
      if (equals != std::string::npos) throw UsageError{"--" + name + " takes no value"};
      line.given.Add(*option, OptionValue{});  // no file
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken whatever it looks like, even with leading dashes, and the loop
      // skips it.
      value = arguments[++i];
    } else {
      throw UsageError{"--" + name + " needs a value"};
    }
    line.given.Add(*option, ParseValue(*option, value));
  }

  // The limit is 0 for a command without an ORIGINAL, 2 for one that makes a copy, 1 otherwise. As
  // an index it then finds the first surplus name.
  const std::size_t most = !TakesOriginal(command) ? 0 : command.gives == Gives::kCopy ? 2 : 1;
  if (names.empty() && most > 0) throw UsageError{"no ORIGINAL given"};
  if (names.size() > most) throw UsageError{"too many names: " + names[most]};
  if (!names.empty()) line.names.original = names[0];
  if (names.size() > 1) line.names.copy = names[1];
  // Checked after the loop, because options may stand anywhere among the names.
  for (const OptionSpec& option : command.options) {
    if (option.required && !line.given.Given(option.name)) {
      throw UsageError{"--" + std::string(option.name) + " is required"};
    }
  }
  return line;
}

int Fail(const Streams& streams, const Command& command, const std::string& what) {
  WriteTo(streams.error, "lineforge: " + std::string(command.name) + ": " + what + "\n");
  return kFailed;
}

// Parsing and preparing come first, in a try of their own, so these errors end the command before
// a CommandRun exists.
int RunCommand(const Command& command, const std::vector<std::string>& arguments, const Streams& streams) {
  const auto wrong = [&](const UsageError& error) {
    WriteTo(streams.error, "lineforge: " + std::string(command.name) + ": " + error.message + "\n" + UsageLine(command));
    return kWrongCommandLine;
  };
  std::optional<CommandLine> line;
  Job job;
  try {
    line.emplace(Parse(command, arguments));
    if (line->help) {
      WriteTo(streams.output, CommandHelp(command));
      return kDone;
    }
    job = command.prepare(line->given);
  } catch (const UsageError& error) {
    return wrong(error);
  }

  // Declared outside the try so that the handlers can still ask it to describe the failure.
  CommandRun run(command, line->given, line->names, streams);
  try {
    run.Prepare();
    job(run);
    run.Finish();
  } catch (const UsageError& error) {
    // The run itself can find the command line wrong, for instance when NEWCOPY is the ORIGINAL;
    // that is exit 2, not 1.
    return wrong(error);
  } catch (const NoResult& failure) {
    return Fail(streams, command, failure.message);
  } catch (const DecodeFailure& failure) {
    return Fail(streams, command, Describe(failure.fault) + ": " + failure.file);
  } catch (const TrappedError& failure) {
    return Fail(streams, command, run.Describe(failure));
  } catch (const std::bad_alloc&) {
    return Fail(streams, command, run.Describe(TrappedError{error::kOutOfMemory}));
  }
  // A fault found is a finished run: its output is already in place.
  return run.faultFound() ? kFaultFound : kDone;
}

}  // namespace

int Run(const std::vector<std::string>& arguments, const Streams& streams,
        const std::vector<const Command*>& commands) {
  if (arguments.empty()) {
    WriteTo(streams.error, ProgramUsage());
    return kWrongCommandLine;
  }
  const std::string& first = arguments[0];
  if (first == "--help") {
    WriteTo(streams.output, ProgramHelp(commands));
    return kDone;
  }
  if (first == "--version") {
    WriteTo(streams.output, "lineforge " + std::string(kVersion) + "\n");
    return kDone;
  }
  // Hidden: the build makes the manual page with it.
  if (first == "--manual-page") {
    WriteTo(streams.output, ManualPage(commands));
    return kDone;
  }
  if (const Command* command = FindCommand(commands, first)) return RunCommand(*command, arguments, streams);
  WriteTo(streams.error, "lineforge: " + std::string(first.rfind('-', 0) == 0 ? "unknown option " : "unknown module ") +
                             first + "\n" + ProgramUsage());
  return kWrongCommandLine;
}

int Run(const std::vector<std::string>& arguments, const Streams& streams) {
  return Run(arguments, streams, Commands());
}

int Main(int argc, char** argv) {
  // Set up before a run can make its first temporary file.
  platform::RemoveWorkFilesOnEndingSignals();
  return Run(std::vector<std::string>(argv + 1, argv + argc), Streams{});
}

}  // namespace lineforge::cli
