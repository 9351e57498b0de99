// The frame of the command line, once, through unformat and through a few
// modules made up for the test: exit statuses and messages, the standard
// streams, the copy renamed into place and nothing half-done under its
// name, signals, UTF-8 at the edge, help and the manual page.

#include "cli/command_line.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "cli/help.hpp"
#include "platform/cp437.hpp"
#include "support/command_line_run.hpp"
#include "support/file_size_limit.hpp"
#include "support/ordinary_user.hpp"
#include "support/program_on_a_pipe.hpp"
#include "support/temp_dir.hpp"

namespace lineforge::cli {
namespace {

namespace fs = std::filesystem;

// Gives argument lists to the frame and checks the exit status, what went to the standard streams
// and what is left on disk. CommandLineTest sets up a directory with TEXT.TXT and a tmp for the
// spools, so a leftover shows in dir.Names() or spools.Empty(). Names are relative, so the tests
// need that directory to be the current one. Runs go through RunCommandLine, through cli::Run
// where a test needs descriptors of its own, or through the real program for signals. The made-up
// commands are handed over in a table of their own, and the last test walks the real table.
constexpr std::string_view kText = "one\r\ntwo-\r\nthree\r\n\r\nnext\r\n";
// What unformat makes of kText with its default options: "two-" loses its hyphen and joins
// "three", other line ends become a blank, the empty line ends the paragraph, and code 26 closes
// the copy.
constexpr std::string_view kUnformatted = "one twothree \r\nnext \r\n\x1A";

// TMPDIR for the spools, in the test's directory, for the run of a test.
class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(const fs::path& path) : path_(path) {
    fs::create_directory(path_);
    // The old value is copied before setenv runs, because setenv may change or free the text
    // getenv points to.
    const char* before = std::getenv("TMPDIR");
    if (before != nullptr) before_ = before;
    ::setenv("TMPDIR", path_.c_str(), 1);
  }
  // A TMPDIR that was not set is removed again, not left as an empty text, so later tests in the
  // process find the environment as it was.
  ~TemporaryDirectory() {
    if (before_) {
      ::setenv("TMPDIR", before_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  bool Empty() const { return fs::is_empty(path_); }

 private:
  fs::path path_;
  // Holds no value if TMPDIR was not set, which differs from being set to an empty text.
  std::optional<std::string> before_;
};

class CommandLineTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  // Must stay below dir: members are built in the order of declaration, and this one needs
  // dir.path(). They are destroyed in reverse, so TMPDIR is put back before the directory goes.
  TemporaryDirectory spools{dir.path() / "tmp"};
  void SetUp() override { dir.Write("TEXT.TXT", kText); }
};

TEST_F(CommandLineTest, ExitStatusesAndMessages) {
  fs::create_directory(dir.path() / "SUB");
  // A hard link is the same file under an unrelated name, so the frame can recognise it only by
  // the file's identity. "./TEXT.TXT" in the cases is the same name spelled another way.
  ASSERT_EQ(::link("TEXT.TXT", "LINK.TXT"), 0);
  const std::string usage = UsageLine(*FindCommand(Commands(), "unformat"));
  const std::string named = "lineforge: unformat: ";
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int status;
    std::string error;
  };
  // Status 2 is a mistake in the arguments, and its message is followed by a usage text; status 1
  // is a file that failed, with the message alone. The number of twenty digits is larger than 64
  // bits hold, so it must be reported as out of range and not wrap round to some small value. "-1"
  // is refused earlier, as no number at all.
  const std::vector<Case> cases = {
      {"no arguments", {}, 2, ProgramUsage()},
      {"an unknown module", {"sort-of"}, 2, "lineforge: unknown module sort-of\n" + ProgramUsage()},
      {"an unknown option of the program", {"--bogus"}, 2, "lineforge: unknown option --bogus\n" + ProgramUsage()},
      {"no ORIGINAL", {"unformat"}, 2, named + "no ORIGINAL given\n" + usage},
      {"an unknown option", {"unformat", "--bogus", "TEXT.TXT"}, 2, named + "unknown option --bogus\n" + usage},
      {"a short option", {"unformat", "-x", "TEXT.TXT"}, 2, named + "unknown option -x\n" + usage},
      {"an option without its value", {"unformat", "TEXT.TXT", "--tab-blanks"}, 2,
       named + "--tab-blanks needs a value\n" + usage},
      {"a flag with a value", {"unformat", "--lf=yes", "TEXT.TXT"}, 2, named + "--lf takes no value\n" + usage},
      {"no- before an option that is no flag", {"unformat", "--no-tab-blanks", "TEXT.TXT"}, 2,
       named + "unknown option --no-tab-blanks\n" + usage},
      {"a value that is no number", {"unformat", "--tab-blanks=-1", "TEXT.TXT"}, 2,
       named + "--tab-blanks: '-1' is no number; it takes 0 to 80\n" + usage},
      {"a value out of range", {"unformat", "--tab-blanks", "81", "TEXT.TXT"}, 2,
       named + "--tab-blanks: 81 is out of range; it takes 0 to 80\n" + usage},
      {"a value of more digits than any number holds", {"unformat", "--tab-blanks=99999999999999999999", "TEXT.TXT"}, 2,
       named + "--tab-blanks: 99999999999999999999 is out of range; it takes 0 to 80\n" + usage},
      {"three names", {"unformat", "TEXT.TXT", "A", "B"}, 2, named + "too many names: B\n" + usage},
      {"the copy is the ORIGINAL", {"unformat", "TEXT.TXT", "./TEXT.TXT"}, 2,
       named + "NEWCOPY is the ORIGINAL itself: ./TEXT.TXT\n" + usage},
      {"the copy is a link to the ORIGINAL", {"unformat", "TEXT.TXT", "LINK.TXT"}, 2,
       named + "NEWCOPY is the ORIGINAL itself: LINK.TXT\n" + usage},
      {"an ORIGINAL that does not exist", {"unformat", "NONE.TXT", "OUT.TXT"}, 1,
       named + "cannot open (error 53, file not found): NONE.TXT\n"},
      {"a directory as ORIGINAL", {"unformat", "SUB", "OUT.TXT"}, 1,
       named + "cannot open (error 75, not an ordinary file, or no access): SUB\n"},
      {"a copy in a directory that does not exist", {"unformat", "TEXT.TXT", "NONE/OUT.TXT"}, 1,
       named + "cannot create (error 76, path not found): NONE/OUT.TXT\n"},
      {"a directory as copy", {"unformat", "TEXT.TXT", "SUB"}, 1,
       named + "cannot create (error 75, not an ordinary file, or no access): SUB\n"},
  };
  for (const Case& c : cases) {
    const auto result = testing::RunCommandLine(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(result.error, c.error) << c.what;
    EXPECT_EQ(result.output, "") << c.what;
    // The cases share one directory, so the same four names after each one mean that neither
    // OUT.TXT nor a temporary copy was left behind. SUB is looked into separately, since it is
    // named as a copy too.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"LINK.TXT", "SUB", "TEXT.TXT", "tmp"})) << c.what;
    EXPECT_TRUE(fs::is_empty(dir.path() / "SUB")) << c.what;
    EXPECT_EQ(dir.Read("TEXT.TXT"), kText) << c.what;
  }
  EXPECT_TRUE(spools.Empty());

  const auto version = testing::RunCommandLine({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "lineforge " + std::string(kVersion) + "\n");
}

TEST_F(CommandLineTest, StandardStreamsBothWays) {
  struct Case {
    std::vector<std::string> arguments;
    std::string_view input;
    std::string_view output;
  };
  // A NEWCOPY left out and a "-" both mean standard output. With --lf the line ends change but the
  // closing code 26 stays. In the last case the kept hyphen gets no blank after it.
  for (const Case& c : std::vector<Case>{
           {{"unformat", "-"}, kText, kUnformatted},
           {{"unformat", "-", "-"}, kText, kUnformatted},
           {{"unformat", "TEXT.TXT"}, "", kUnformatted},
           {{"unformat", "--lf", "TEXT.TXT", "-"}, "", "one twothree \nnext \n\x1A"},
           // Options and names in any order.
           {{"unformat", "-", "--tabs", "unchanged", "--no-remove-hyphens"}, "a\tb-\r\n", "a\tb-\r\n\x1A"},
       }) {
    const auto result = testing::RunCommandLine(c.arguments, c.input);
    EXPECT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(result.output, c.output) << c.arguments.back();
  }
  const auto toFile = testing::RunCommandLine({"unformat", "-", "OUT.TXT"}, kText);
  EXPECT_EQ(toFile.status, 0) << toFile.error;
  EXPECT_EQ(toFile.output, "");
  EXPECT_EQ(dir.Read("OUT.TXT"), kUnformatted);
}

// A pipe is read as it comes: a line longer than the reader's buffer is no
// look-ahead into the file.
TEST_F(CommandLineTest, APipeWithALongLine) {
  const std::string line(300000, 'x');
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  // The writer has to be a process of its own: 300000 bytes are more than a pipe usually holds, so
  // writing them all before reading would block for ever. The parent closes its write end, or the
  // reader would never see the end of the pipe.
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    ::close(pipe[0]);
    const std::string text = line + "\r\nend\r\n";
    // write may take only part of the text, so the loop goes on from where it stopped.
    for (std::size_t at = 0; at < text.size();) {
      const ssize_t put = ::write(pipe[1], text.data() + at, text.size() - at);
      // _exit leaves the child without running the exit handlers and buffers it inherited from the
      // test program.
      if (put <= 0) ::_exit(1);
      at += static_cast<std::size_t>(put);
    }
    ::_exit(0);
  }
  ::close(pipe[1]);
  const int out = ::open("OUT.TXT", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  const int status = cli::Run({"unformat", "-", "-"}, Streams{pipe[0], out, STDERR_FILENO});
  ::close(out);
  ::close(pipe[0]);
  int written = 0;
  ::waitpid(writer, &written, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir.Read("OUT.TXT"), line + " end \r\n\x1A");
}

TEST_F(CommandLineTest, StandardStreamsThatAreTheOriginal) {
  // Opened for appending and without O_TRUNC, which would empty the ORIGINAL before the run could
  // refuse it.
  const int appended = ::open("TEXT.TXT", O_WRONLY | O_APPEND);
  const int read = ::open("TEXT.TXT", O_RDONLY);
  const int error = ::open("ERRORS", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  // No copy is named here, so the match must be found from the descriptor. In the next call it is
  // the other way round: the ORIGINAL is the descriptor and the copy has the name.
  EXPECT_EQ(cli::Run({"unformat", "TEXT.TXT"}, Streams{STDIN_FILENO, appended, error}), 2);
  EXPECT_EQ(cli::Run({"unformat", "-", "TEXT.TXT"}, Streams{read, STDOUT_FILENO, error}), 2);
  for (const int fd : {appended, read, error}) ::close(fd);
  EXPECT_EQ(dir.Read("TEXT.TXT"), kText);
  // Both runs write through one descriptor and so share its position: the second message follows
  // the first.
  EXPECT_EQ(dir.Read("ERRORS"), "lineforge: unformat: standard output is the ORIGINAL itself\n" +
                                    UsageLine(*FindCommand(Commands(), "unformat")) +
                                    "lineforge: unformat: NEWCOPY is the ORIGINAL itself: TEXT.TXT\n" +
                                    UsageLine(*FindCommand(Commands(), "unformat")));
}

TEST_F(CommandLineTest, AnExistingCopyIsReplacedWithItsModeAndThroughItsLink) {
  dir.Write("OLD.TXT", "the old copy");
  ::chmod("OLD.TXT", 0640);
  dir.Write("TARGET.TXT", "the old copy");
  // The target is relative and is looked up from the directory of the link.
  fs::create_symlink("TARGET.TXT", dir.path() / "LINKED.TXT");
  for (const char* copy : {"OLD.TXT", "LINKED.TXT"}) {
    const auto result = testing::RunCommandLine({"unformat", "TEXT.TXT", copy});
    EXPECT_EQ(result.status, 0) << result.error;
  }
  EXPECT_EQ(dir.Read("OLD.TXT"), kUnformatted);
  // The mask leaves the nine permission bits. They must still be 0640, although a file renamed
  // into place brings its own mode unless the old one is carried over.
  EXPECT_EQ(fs::status(dir.path() / "OLD.TXT").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Renaming onto the link would replace the link itself, so the new copy has to take the name of
  // its target.
  EXPECT_TRUE(fs::is_symlink(dir.path() / "LINKED.TXT"));
  EXPECT_EQ(dir.Read("TARGET.TXT"), kUnformatted);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"LINKED.TXT", "OLD.TXT", "TARGET.TXT", "TEXT.TXT", "tmp"}));
}

// Write protection stops the copy, as it stops the dialogue's (error 70).
TEST_F(CommandLineTest, AWriteProtectedCopyIsKept) {
  dir.Write("OUT.TXT", "the old copy");
  ::chmod("OUT.TXT", 0444);
  // The run below happens as an ordinary user, who needs to reach both directories. With the
  // directory writable, a rename over OUT.TXT would succeed despite its mode 0444, so the refusal
  // must come from the file's own protection.
  testing::OpenToEveryone(dir.path());
  testing::OpenToEveryone(dir.path() / "tmp");
  // EXPECT_EXIT runs the block in a child process, so the change of user ends with it. The change
  // is needed because root is not stopped by permission bits. Results come back only as the exit
  // code: 0 as expected, 1 for another status or message, 99 if the user could not be changed.
  EXPECT_EXIT(
      {
        if (!testing::BecomeOrdinaryUser()) std::_Exit(99);
        const auto result = testing::RunCommandLine({"unformat", "TEXT.TXT", "OUT.TXT"});
        std::_Exit(result.status == 1 &&
                           result.error == "lineforge: unformat: cannot create (error 70, permission denied): OUT.TXT\n"
                       ? 0
                       : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(dir.Read("OUT.TXT"), "the old copy");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"OUT.TXT", "TEXT.TXT", "tmp"}));
}

// The disk fills at the last flush, when the copy is closed: no copy, and
// a file that had its name keeps what it held.
TEST_F(CommandLineTest, AFailureAtTheLastFlushLeavesNoCopy) {
  std::string text;
  // 200 lines of 45 bytes are 9000 bytes. Joined with blanks they still give about 8800, well over
  // the limit of 4096 set below.
  for (int i = 0; i < 200; ++i) text += "a line that is long enough to fill the disk\r\n";
  dir.Write("TEXT.TXT", text);
  // The run without OUT.TXT comes first, because the second pass creates it.
  for (const bool existing : {false, true}) {
    if (existing) dir.Write("OUT.TXT", "the old copy");
    testing::CommandLineResult result{};
    {
      // The limit holds only inside these braces; it must be gone before the test writes files
      // again.
      const testing::FileSizeLimit disk(4096);
      result = testing::RunCommandLine({"unformat", "TEXT.TXT", "OUT.TXT"});
    }
    EXPECT_EQ(result.status, 1) << existing;
    EXPECT_EQ(result.error, "lineforge: unformat: cannot write (error 61, disk full): OUT.TXT\n") << existing;
    if (existing) {
      EXPECT_EQ(dir.Read("OUT.TXT"), "the old copy");
      EXPECT_EQ(dir.Names(), (std::vector<std::string>{"OUT.TXT", "TEXT.TXT", "tmp"}));
    } else {
      EXPECT_EQ(dir.Names(), (std::vector<std::string>{"TEXT.TXT", "tmp"}));
    }
  }
}

// The real program, reading a pipe that stays open, is ended by a signal:
// neither its copy in the making nor its spool of the ORIGINAL is left.
TEST_F(CommandLineTest, ASignalDuringARunLeavesNoTemporaryFile) {
  dir.Write("OUT.TXT", "the old copy");
  // The option decides which temporary file exists while the program waits: with --utf8 the
  // ORIGINAL is spooled into tmp, without it the copy grows beside OUT.TXT.
  for (const bool utf8 : {false, true}) {
    for (const int signal : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::string(utf8 ? "--utf8, " : "") + "signal " + std::to_string(signal));
      std::vector<std::string> arguments = {"unformat", "-", "OUT.TXT"};
      // Goes in after the module's name, which has to remain the first argument.
      if (utf8) arguments.insert(arguments.begin() + 1, "--utf8");
      testing::ProgramOnAPipe program(LINEFORGE_PROGRAM, arguments);
      ASSERT_TRUE(program.Write("one line\r\n"));

      // The copy in the making, or the spool, appears.
      const fs::path where = utf8 ? dir.path() / "tmp" : dir.path();
      // A signal sent before the file exists would leave nothing to clean up, and the checks below
      // would pass without proving anything.
      ASSERT_TRUE(testing::WaitUntil([&] {
        for (const auto& entry : fs::directory_iterator(where)) {
          const std::string name = entry.path().filename();
          if (name.starts_with(".OUT.TXT.") || name.starts_with("lineforge-original.")) return true;
        }
        return false;
      }));

      const int status = program.EndBy(signal);
      // The program must die of the signal itself and not exit with a status of its own, so that
      // whoever started it can tell the difference.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      EXPECT_EQ(dir.Names(), (std::vector<std::string>{"OUT.TXT", "TEXT.TXT", "tmp"}));
      EXPECT_TRUE(spools.Empty());
      EXPECT_EQ(dir.Read("OUT.TXT"), "the old copy");
    }
  }
}

TEST_F(CommandLineTest, Utf8RoundTrip) {
  std::string high;
  for (int code = 128; code < 256; ++code) high += static_cast<char>(code);
  const std::string cp437 = "all the codes above 127: " + high + "\r\n\r\ntwo-\r\nlines\r\n";
  dir.Write("CP437.TXT", cp437);
  dir.Write("UTF8.TXT", platform::Utf8FromCp437(cp437));
  ASSERT_EQ(testing::RunCommandLine({"unformat", "CP437.TXT", "A.TXT"}).status, 0);
  const auto b = testing::RunCommandLine({"unformat", "--utf8", "UTF8.TXT", "B.TXT"});
  ASSERT_EQ(b.status, 0) << b.error;
  const std::string utf8Copy = dir.Read("B.TXT");
  // The same text went in once as code page 437 and once as UTF-8, so the two copies may differ in
  // nothing but the encoding.
  EXPECT_EQ(utf8Copy, platform::Utf8FromCp437(dir.Read("A.TXT")));
  // The copies would also agree if both had lost the high codes, so all 128 are looked for in a
  // row.
  EXPECT_NE(utf8Copy.find(platform::Utf8FromCp437(high)), std::string::npos);

  std::string lfCopy = utf8Copy;
  for (std::size_t at; (at = lfCopy.find("\r\n")) != std::string::npos;) lfCopy.erase(at, 1);
  const auto piped = testing::RunCommandLine({"unformat", "--utf8", "--lf", "-"}, platform::Utf8FromCp437(cp437));
  EXPECT_EQ(piped.status, 0) << piped.error;
  EXPECT_EQ(piped.output, lfCopy);
  EXPECT_TRUE(spools.Empty());
}

TEST_F(CommandLineTest, Utf8ThatIsNoCodePage437TextStopsTheRun) {
  dir.Write("OUT.TXT", "the old copy");
  struct Case {
    std::string_view text;
    std::string error;
  };
  // Lines and columns count from 1, and columns count characters, not bytes. In the second text
  // the first letter takes two bytes and the broken sequence starts at byte 3, yet the column is
  // 2.
  for (const Case& c : std::vector<Case>{
           {"fine\r\nab\xE2\x98\xBA\r\n", "U+263A at line 2, column 3 is not in code page 437"},
           {"\xC3\xA4\xC3(\r\n", "not UTF-8 at line 1, column 2"},
       }) {
    dir.Write("BAD.TXT", c.text);
    const auto named = testing::RunCommandLine({"unformat", "--utf8", "BAD.TXT", "OUT.TXT"});
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.error, "lineforge: unformat: " + c.error + ": BAD.TXT\n");
    const auto piped = testing::RunCommandLine({"unformat", "--utf8", "-"}, c.text);
    EXPECT_EQ(piped.status, 1);
    // The first text begins with a good line, and even that must not come out: the whole input is
    // checked before anything is written.
    EXPECT_EQ(piped.output, "") << "no copy on standard output";
    EXPECT_EQ(piped.error, "lineforge: unformat: " + c.error + ": standard input\n");
  }
  EXPECT_EQ(dir.Read("OUT.TXT"), "the old copy");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"BAD.TXT", "OUT.TXT", "TEXT.TXT", "tmp"}));
  EXPECT_TRUE(spools.Empty());
}

// ---- Modules made up for the frame ------------------------------------------

const Command kBytes{
    .name = "bytes",
    .summary = "copies bytes",
    .reads = Reads::kBytes,
    .gives = Gives::kCopy,
    .prepare = [](const GivenOptions&) -> Job {
      return [](CommandRun& run) {
        auto& in = run.ByteOriginal();
        auto& out = run.ByteCopy();
        // Passes on code 26 and code 0 like any other byte, so an end sign that the frame stopped
        // at or added would show.
        for (std::uint8_t byte; in.Next(byte);) out.Put(byte);
      };
    }};

// Exit 3 and the line of the first "bad" line.
const Command kVerdict{
    .name = "verdict",
    .summary = "finds a bad line",
    .reads = Reads::kText,
    .gives = Gives::kVerdict,
    .prepare = [](const GivenOptions&) -> Job {
      return [](CommandRun& run) {
        files::ForEachLine(run.TextOriginal(), {}, [&, number = 0](std::string_view line) mutable {
          ++number;
          if (line != "bad") return true;
          run.TextCopy().WriteLine("LINE " + std::to_string(number));
          // This call turns the exit status into 3; a run that does not reach it ends with 0 and
          // writes nothing.
          run.FoundFault();
          return false;
        });
      };
    }};

// The ORIGINAL twice, by its name.
const Command kTwice{
    .name = "twice",
    .summary = "copies its lines twice",
    .reads = Reads::kText,
    .gives = Gives::kCopy,
    .readsOriginalTwice = true,
    .prepare = [](const GivenOptions&) -> Job {
      return [](CommandRun& run) {
        for (int pass = 0; pass < 2; ++pass) {
          // Each pass opens the file anew by name, which a pipe does not allow. For "-" the frame
          // must therefore provide a file that holds the input.
          files::TextReader in(platform::FileHandle::Open(run.OriginalFile(), platform::FileHandle::Mode::kRead));
          files::ForEachLine(in, {}, [&](std::string_view line) { run.TextCopy().WriteLine(line); });
        }
      };
    }};

// Reads the ORIGINAL, then another file takes its name, then the ORIGINAL
// is read again; --name FILE, or --no-name, is written as the copy's first
// line.
const Command kReplacedBetween{
    .name = "between",
    .summary = "reads its ORIGINAL twice, replaced in between",
    .reads = Reads::kBytes,
    .gives = Gives::kCopy,
    .readsOriginalTwice = true,
    .options = {{.name = "name", .kind = OptionKind::kFile, .negatable = true}},
    .prepare = [](const GivenOptions& given) -> Job {
      // Keeps three states apart: the option not given, given as --no-name with an empty text, and
      // given with a file.
      const std::string name = !given.Given("name") ? "left out" : given.Text("name").empty() ? "none" : given.Text("name");
      // The name is captured by value, because the job runs after prepare has returned and its
      // locals are gone.
      return [name](CommandRun& run) {
        run.ByteCopy().Write(name + "\n");
        auto& first = run.ByteOriginal();
        for (std::uint8_t byte; first.Next(byte);) run.ByteCopy().Put(byte);
        // The name of the copy serves as the switch: only a run that writes REPLACED.TXT has its
        // ORIGINAL exchanged.
        if (run.CopyPath() == "REPLACED.TXT") {
          // The temporary stream is closed at the end of this statement, so NEW.TXT is complete
          // before it is renamed. The first reader still has the old file open, while the name now
          // leads to another.
          std::ofstream("NEW.TXT") << "another file";
          fs::rename("NEW.TXT", "TEXT.TXT");
        }
        auto& again = run.ByteOriginalAgain();
        for (std::uint8_t byte; again.Next(byte);) run.ByteCopy().Put(byte);
      };
    }};

TEST_F(CommandLineTest, TheSecondReadingIsOfTheFileTheFirstRead) {
  const std::vector<const Command*> commands = {&kReplacedBetween};
  const auto run = [&](std::vector<std::string> arguments) { return testing::RunCommandLine(arguments, "", &commands); };
  const auto same = run({"between", "--name", "N.TXT", "TEXT.TXT", "SAME.TXT"});
  EXPECT_EQ(same.status, 0) << same.error;
  EXPECT_EQ(dir.Read("SAME.TXT"), "N.TXT\n" + std::string(kText) + std::string(kText));
  const auto replaced = run({"between", "--no-name", "TEXT.TXT", "REPLACED.TXT"});
  EXPECT_EQ(replaced.status, 1);
  EXPECT_EQ(replaced.error, "lineforge: between: cannot read (error 75, not an ordinary file, or no access): TEXT.TXT\n");
  // By then the first reading had already gone into the copy; the failure of the second must
  // discard all of it.
  EXPECT_FALSE(dir.Exists("REPLACED.TXT"));
  // A negatable file option: --no-name is given, with no file; it takes no value.
  dir.Write("TEXT.TXT", kText);
  EXPECT_EQ(run({"between", "--no-name", "TEXT.TXT"}).output.substr(0, 5), "none\n");
  EXPECT_EQ(run({"between", "TEXT.TXT"}).output.substr(0, 9), "left out\n");
  EXPECT_EQ(run({"between", "--no-name=x", "TEXT.TXT"}).error,
            "lineforge: between: --no-name takes no value\n" + UsageLine(kReplacedBetween));
  EXPECT_NE(CommandHelp(kReplacedBetween).find("  --name FILE, --no-name\n"), std::string::npos);
}

TEST_F(CommandLineTest, WhatAModuleReadsAndGives) {
  const std::vector<const Command*> commands = {&kBytes, &kVerdict, &kTwice};
  const std::string bytesUsage = UsageLine(kBytes);
  const std::string verdictUsage = UsageLine(kVerdict);
  EXPECT_EQ(verdictUsage, "Usage: lineforge verdict [OPTION...] ORIGINAL\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string_view input;
    int status;
    std::string output;
    std::string error;
  };
  // The input with code 0 is built with its length, 7, since a plain literal would end at the
  // zero. "b" without a line end gets one when it is written as a line, in both passes.
  for (const Case& c : std::vector<Case>{
           {{"bytes", "--utf8", "TEXT.TXT"}, "", 2, "", "lineforge: bytes: --utf8: bytes reads bytes, not text\n" + bytesUsage},
           {{"bytes", "--lf", "TEXT.TXT"}, "", 2, "", "lineforge: bytes: --lf: bytes writes no text lines\n" + bytesUsage},
           {{"bytes", "-"}, std::string_view("a\x1A\r\nb\0c", 7), 0, std::string("a\x1A\r\nb\0c", 7), ""},
           {{"verdict", "-"}, "good\r\nbad\r\n", 3, "LINE 2\r\n", ""},
           {{"verdict", "--lf", "-"}, "good\r\nbad\r\n", 3, "LINE 2\n", ""},
           {{"verdict", "TEXT.TXT"}, "", 0, "", ""},
           {{"verdict", "TEXT.TXT", "OUT.TXT"}, "", 2, "", "lineforge: verdict: too many names: OUT.TXT\n" + verdictUsage},
           {{"twice", "-"}, "a\r\nb", 0, "a\r\nb\r\na\r\nb\r\n", ""},
           {{"twice", "--utf8", "-"}, "\xC3\xA4\r\n", 0, "\xC3\xA4\r\n\xC3\xA4\r\n", ""},
           {{"twice", "TEXT.TXT"}, "", 0, std::string(kText) + std::string(kText), ""},
       }) {
    const auto result = testing::RunCommandLine(c.arguments, c.input, &commands);
    // The messages use arguments[1], so every case needs at least two arguments.
    EXPECT_EQ(result.status, c.status) << c.arguments.front() << " " << c.arguments[1];
    EXPECT_EQ(result.output, c.output) << c.arguments.front() << " " << c.arguments[1];
    EXPECT_EQ(result.error, c.error) << c.arguments.front() << " " << c.arguments[1];
  }
  EXPECT_TRUE(spools.Empty());
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"TEXT.TXT", "tmp"}));
}

// ---- Help and the manual page, from the table ---------------------------------

TEST(CommandTable, EveryModuleHasHelpAndAManualEntryAndDefaultsThatParse) {
  const std::string manual = testing::RunCommandLine({"--manual-page"}).output;
  const std::string help = testing::RunCommandLine({"--help"}).output;
  // Minus signs in the manual page are escaped.
  const auto roff = [](std::string_view text) {
    std::string escaped;
    for (const char c : text) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
  };
  for (const Command* command : Commands()) {
    SCOPED_TRACE(command->name);
    // Building GivenOptions from the command alone reads the defaults, and a default its option
    // refuses would throw here.
    EXPECT_NO_THROW(GivenOptions{*command});  // every default is a value its option takes
    EXPECT_NE(help.find("  " + std::string(command->name) + " "), std::string::npos);
    // The blank after the name keeps a module from being found through a longer name that begins
    // the same way.
    EXPECT_NE(manual.find(".SS \"lineforge " + roff(command->name) + " "), std::string::npos);
    const auto own = testing::RunCommandLine({std::string(command->name), "--help"});
    EXPECT_EQ(own.status, 0);
    for (const OptionSpec& option : command->options) {
      // Flags are listed with their --no- form in one word, as --[no-]lf; other kinds show the
      // plain name with a blank before the value.
      const std::string shown = (option.kind == OptionKind::kFlag ? "  --[no-]" : "  --") + std::string(option.name) + " ";
      EXPECT_NE(own.output.find(shown), std::string::npos) << option.name;
      // \fR switches back to the roman font and so marks the end of the option's name in the page.
      EXPECT_NE(manual.find(roff(option.name) + "\\fR"), std::string::npos) << option.name;
    }
  }
}

}  // namespace
}  // namespace lineforge::cli
