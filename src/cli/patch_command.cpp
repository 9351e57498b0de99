// lineforge patch: the equal-length string replacer (text manipulations,
// key 8, "PATCH-IT !"). The dialogue asks about every part it offers; here
// --list writes those parts, and --answers reads one answer for each.

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "cleaning/equal_length_replacer.hpp"
#include "cli/command_run.hpp"
#include "cli/text_edge.hpp"
#include "files/text.hpp"
#include "platform/errors.hpp"

namespace lineforge::cli {

namespace {

using cleaning::OfferedPart;
using cleaning::PartAnswer;

// The answer file: one line for each part offered, in their order. A line
// ends in LF, CR LF or CR. "N" keeps the part, "Q" keeps it and the rest of
// the file, each maybe followed by a tab and anything (the part, say);
// "Y", a tab and the replacement replaces it ("Y" alone by blanks). Empty
// lines at the end are none.
class AnswerFile {
 public:
  AnswerFile(files::ByteReader file, std::string shown, bool utf8)
      : file_(std::move(file)), shown_(std::move(shown)), utf8_(utf8) {}

  struct Answer {
    PartAnswer answer;
    std::string replacement;
  };
  // The next answer; nothing when the file holds no more.
  std::optional<Answer> Next() {
    std::string line;
    std::int64_t emptyLine = 0;
    for (;;) {
      if (!ReadLine(line)) return std::nullopt;
      if (!line.empty()) break;
      if (emptyLine == 0) emptyLine = lineNumber_;
    }
    if (emptyLine != 0) Refuse(emptyLine, "an empty line answers no part");
    if (utf8_) line = Decoded(line);
    const char letter = files::UpperAscii(line[0]);
    const bool alone = line.size() == 1;
    if ((letter != 'N' && letter != 'Q' && letter != 'Y') || (!alone && line[1] != '\t')) {
      Refuse(lineNumber_, "an answer is N, Q, or Y with a tab and the replacement");
    }
    if (letter == 'N') return Answer{PartAnswer::kKeep, {}};
    if (letter == 'Q') return Answer{PartAnswer::kStop, {}};
    return Answer{PartAnswer::kReplace, alone ? std::string() : line.substr(2)};
  }

  // After the last part: answers left over were meant for another file.
  void RequireNoneLeft(std::int64_t parts) {
    if (Next()) {
      Refuse(lineNumber_, "more answers than the " + std::to_string(parts) + " parts the ORIGINAL offers");
    }
  }

  void Close() { file_.Close(); }

 private:
  // False at the end of the file.
  bool ReadLine(std::string& line) {
    line.clear();
    std::uint8_t byte = 0;
    if (afterReturn_) {
      afterReturn_ = false;
      if (!file_.Next(byte)) return false;
      if (byte == '\n' && !file_.Next(byte)) return false;
    } else if (!file_.Next(byte)) {
      return false;
    }
    ++lineNumber_;
    while (byte != '\n' && byte != '\r') {
      line.push_back(static_cast<char>(byte));
      if (!file_.Next(byte)) return true;
    }
    afterReturn_ = byte == '\r';
    return true;
  }

  std::string Decoded(std::string_view line) const {
    Utf8Fault fault;
    auto decoded = Cp437FromUtf8Text(line, &fault);
    if (!decoded) {
      fault.line = lineNumber_;
      throw DecodeFailure{fault, shown_};
    }
    return *decoded;
  }

  [[noreturn]] void Refuse(std::int64_t line, const std::string& what) const {
    throw NoResult{shown_ + ", line " + std::to_string(line) + ": " + what};
  }

  files::ByteReader file_;
  std::string shown_;
  bool utf8_;
  std::int64_t lineNumber_ = 0;
  bool afterReturn_ = false;  // the last line ended in CR: an LF may follow
};

// A handle on a file whose bytes go nowhere: the copy of a run that only
// lists.
platform::FileHandle Nowhere() {
  const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (fd < 0) throw TrappedError{error::kDeviceUnavailable, "/dev/null"};
  struct Closed {
    int fd;
    ~Closed() { ::close(fd); }
  } closed{fd};
  return platform::FileHandle::FromDescriptor(fd, "/dev/null");
}

struct Patch {
  bool list = false;
  bool lf = false;
  bool utf8 = false;
  std::string answers;  // the file; empty: every part kept
};

// One line a part: its offset, its line and the part, between tabs.
void ListParts(CommandRun& run, const Patch& patch) {
  files::TextWriter& list = run.TextCopy();
  const std::string_view lineEnd = patch.lf ? "\n" : "\r\n";
  files::ByteWriter nowhere(Nowhere());
  cleaning::PatchStrings(
      run.ByteOriginal(), nowhere,
      [&](const OfferedPart& part, std::string&) {
        list.Write(std::to_string(part.offset) + "\t" + std::to_string(part.line) + "\t");
        list.Write(part.text);
        list.Write(lineEnd);
        return PartAnswer::kKeep;
      },
      run.progress());
  nowhere.Close();
}

void PatchAsAnswered(CommandRun& run, const Patch& patch) {
  std::optional<AnswerFile> answers;
  if (!patch.answers.empty()) {
    answers.emplace(run.OpenBytes(platform::FileName::HostPath(patch.answers), patch.answers), patch.answers,
                    patch.utf8);
  }
  std::int64_t parts = 0;
  bool answersLeft = answers.has_value();
  const bool stopped = cleaning::PatchStrings(
      run.ByteOriginal(), run.ByteCopy(),
      [&](const OfferedPart&, std::string& replacement) {
        ++parts;
        if (!answersLeft) return PartAnswer::kKeep;
        auto answer = answers->Next();
        if (!answer) {
          answersLeft = false;
          return PartAnswer::kKeep;
        }
        replacement = std::move(answer->replacement);
        return answer->answer;
      },
      run.progress());
  if (!answers) return;
  if (!stopped && answersLeft) answers->RequireNoneLeft(parts);
  answers->Close();
}

Job Prepare(const GivenOptions& given) {
  Patch patch;
  patch.list = given.Flag("list");
  patch.lf = given.Flag("lf");
  patch.utf8 = given.Flag("utf8");
  if (given.Given("answers")) patch.answers = given.Text("answers");
  if (patch.list && !patch.answers.empty()) throw UsageError{"--list and --answers: one or the other"};
  if (patch.lf && !patch.list) throw UsageError{"--lf needs --list: the copy keeps the ORIGINAL's bytes"};
  if (patch.utf8 && !patch.list && patch.answers.empty()) {
    throw UsageError{"--utf8 needs --list or --answers: the copy keeps the ORIGINAL's bytes"};
  }
  return [patch](CommandRun& run) {
    if (patch.list) {
      ListParts(run, patch);
    } else {
      PatchAsAnswered(run, patch);
    }
  };
}

}  // namespace

const Command& PatchCommand() {
  static const Command command{
      .name = "patch",
      .summary = "replace readable strings of any file by strings of the same length",
      .description =
          "Copies any file byte by byte and offers every run of 3 or more candidate characters (codes 32 to 122: "
          "blanks, digits, signs, letters without accents), in parts of at most 80, for a replacement of the same "
          "length: the copy always has the ORIGINAL's length. --list writes the parts, one line each: the offset "
          "of its first byte (from 0), its line (1 and the returns, code 13, before it), and the part, separated "
          "by tabs. --answers FILE takes one answer for each part, in the order of the list: N keeps it; Q keeps "
          "it and all that follows; Y, a tab and the replacement replaces it, cut to the part's length or padded "
          "with blanks (Y alone: blanks). After N or Q a tab and any text may follow, so the list's lines can be "
          "edited into answers in place. Parts after the last answer are kept. A line that is no answer, or "
          "answers left over, stop the run (exit 1, no copy). Without --answers every part is kept.",
      .dialogue = "second menu, key 1, \"MANIPULATE TEXT\", key 8, \"PATCH-IT !\"; its question for each part is "
                  "the answer file's line",
      .reads = Reads::kBytes,
      .gives = Gives::kCopy,
      .options =
          {
              {.name = "list",
               .kind = OptionKind::kFlag,
               .help = "NEWCOPY is the list of the parts the dialogue offers, not a copy.",
               .defaultValue = "no"},
              {.name = "answers",
               .kind = OptionKind::kFile,
               .question = "Do you want to replace the following string :   (Yes/No/Quit) ?",
               .help = "The answers, one a line for each part in turn, as the description says; their line ends "
                       "LF, CR LF or CR. Left out, every part is kept (the dialogue's answer N)."},
              {.name = "utf8",
               .kind = OptionKind::kFlag,
               .help = "The answer file is UTF-8 (a replacement's characters are turned into code page 437; one "
                       "that code page 437 lacks stops the run, naming its line and column); otherwise each of its "
                       "bytes is one character. The list is the same either way: the parts are ASCII. The ORIGINAL "
                       "and the copy are bytes.",
               .defaultValue = "no"},
              {.name = "lf",
               .kind = OptionKind::kFlag,
               .help = "With --list: its lines end in LF alone instead of CR LF.",
               .defaultValue = "no"},
          },
      .prepare = Prepare,
  };
  return command;
}

}  // namespace lineforge::cli
