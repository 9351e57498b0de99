// The text reader against the plain model of the line rules, with buffers
// of 1 to 40 bytes (every boundary falls everywhere) and the size used in
// earnest, its lines taken as strings and as views in any mix: the same
// lines, the end at the same place, the promised slack readable, and a
// read past the end is error 62.

#include "files/text_files.hpp"
#include "fuzz_support.hpp"
#include "platform/errors.hpp"

using namespace lineforge;
using fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  const std::size_t bufferSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::uint64_t ways = data.ConsumeIntegral<std::uint64_t>();  // bit i: how line i is read
  const std::string file = data.ConsumeRemainingBytesAsString();
  dir.Write("IN.TXT", file);
  const std::vector<std::string> expected = fuzzing::ModelLines(file);

  files::TextReader reader("IN.TXT", bufferSize);
  std::string line = "left over";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    Check(!reader.AtEnd(), "the end came early");
    if ((ways >> (i % 64)) & 1) {
      const files::SlackText view = reader.ReadLineView();
      Check(view.text() == expected[i], "a view differs from the model");
      volatile char touched = 0;
      for (std::size_t k = 0; k < files::kSlack; ++k) touched = touched ^ view.data()[view.size() + k];
    } else {
      reader.ReadLine(line);
      Check(line == expected[i], "a line differs from the model");
    }
  }
  Check(reader.AtEnd(), "lines beyond the model's");
  int error = 0;
  try {
    reader.ReadLine(line);
  } catch (const TrappedError& e) {
    error = e.number;
  }
  Check(error == error::kInputPastEnd, "a read past the end is not error 62");
  reader.Close();
  return 0;
}
