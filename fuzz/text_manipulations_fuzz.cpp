// The text manipulations' streaming copy on any file, in any mode, with any
// answers the option screen can give, at any buffer and chunk size, against
// the plain way: the line reader's lines, each through its mode's step
// whole (support/manipulation_model.hpp). The same copy, the same number of
// lines, each line number heard once and in order.

#include <algorithm>
#include <string>
#include <vector>

#include "cleaning/text_manipulations.hpp"
#include "files/byte_files.hpp"
#include "fuzz_support.hpp"
#include "support/copy_through.hpp"
#include "support/manipulation_model.hpp"

using namespace lineforge;
using fuzzing::Check;

namespace {

// The input's first bytes are the run's set-up, the rest the ORIGINAL.
constexpr std::size_t kSetUpBytes = 5;

// The answers: the mode, the yes-or-no questions (any mix, also of
// questions the mode does not ask), and the leading spaces, mostly none so
// that whole buffers may be taken at once.
cleaning::TextManipulationOptions Options(FuzzedDataProvider& data) {
  cleaning::TextManipulationOptions options;
  options.manipulationMode = data.ConsumeIntegralInRange<int>(cleaning::kLowerCaseMode, cleaning::kPunctuationMode);
  options.capitalizeWords = options.manipulationMode == cleaning::kWordStartMode;
  const auto answers = data.ConsumeIntegral<std::uint8_t>();
  options.handleSpecialCharacters = (answers & 1) != 0;
  options.signsStartWords = (answers & 2) != 0;
  options.firstUmlautsToDigraphs = (answers & 4) != 0;
  options.accentsToPlain = (answers & 8) != 0;
  options.umlautsToDigraphs = (answers & 16) != 0;
  options.trimSpaces = (answers & 32) != 0;
  options.multipleDotsAllowed = (answers & 64) != 0;
  const auto spaces = data.ConsumeIntegral<std::uint8_t>();
  options.leadingSpaces = spaces <= cleaning::kMostLeadingSpaces ? spaces : 0;
  return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  const std::size_t setUpSize = std::min(size, kSetUpBytes);
  FuzzedDataProvider setUp(bytes, setUpSize);
  const cleaning::TextManipulationOptions options = Options(setUp);
  const std::size_t bufferSize = fuzzing::BufferSize(setUp, files::kDefaultBufferSize);
  const std::size_t chunkSize = fuzzing::BufferSize(setUp, cleaning::kTextChunkSize);
  const std::string file(reinterpret_cast<const char*>(bytes) + setUpSize, size - setUpSize);

  std::int32_t counted = -1;
  std::int32_t lastHeard = 0;
  const std::string copy = testing::CopyThrough<files::ByteReader, files::ByteWriter>(
      dir, file, bufferSize, [&](files::ByteReader& in, files::ByteWriter& out) {
        counted = cleaning::ManipulateText(
            in, out, options,
            [&](std::int32_t line) {
              Check(line == lastHeard + 1, "a line number not one more than the last");
              lastHeard = line;
            },
            chunkSize);
      });
  const std::vector<std::string> lines = testing::LinesOfFile("IN.TXT");
  Check(copy == testing::ManipulatedLines(lines, options), "the copy differs from the lines through their steps");
  Check(counted == static_cast<std::int32_t>(lines.size()), "not every line was counted");
  Check(lastHeard == counted, "the last line number heard is not the count");
  return 0;
}
