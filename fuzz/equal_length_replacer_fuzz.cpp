// The equal-length replacer on any bytes at any buffer and chunk size, with
// a script of answers from the fuzzer (keep, replace by a typed text of any
// length, stop), against the rules that collect each run whole: the same
// parts offered in the same order (which begin their runs, where they
// begin and on which line), the same copy, of the original's length, the
// same word on whether it was stopped, and a line number that only grows,
// ending at one more than the carriage returns read.

#include <algorithm>

#include "byte_module_copy.hpp"
#include "cleaning/equal_length_replacer.hpp"
#include "support/byte_filter_models.hpp"

using namespace lineforge;
using cleaning::PartAnswer;
using fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  std::vector<testing::PartReply> script(data.ConsumeIntegralInRange<std::size_t>(0, 24));
  for (auto& reply : script) {
    reply.answer =
        data.PickValueInArray({PartAnswer::kKeep, PartAnswer::kReplace, PartAnswer::kReplace, PartAnswer::kStop});
    reply.typed = data.ConsumeRandomLengthString(100);
  }
  const std::size_t bufferSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::size_t chunkSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::string file = data.ConsumeRemainingBytesAsString();
  const testing::PartReplies replies = [&](std::size_t n) {
    return n < script.size() ? script[n] : testing::PartReply{PartAnswer::kKeep, ""};
  };

  testing::OfferedParts byRules;
  const std::string expected = testing::PatchedByTheRules(file, replies, byRules);
  testing::OfferedParts byCore;
  const cleaning::PartQuestion ask = [&](const cleaning::OfferedPart& part, std::string& replacement) {
    Check(part.text.size() >= 1 && part.text.size() <= cleaning::kPartLength, "a part of a wrong length");
    byCore.parts.emplace_back(part.text);
    byCore.firsts.push_back(part.firstOfRun);
    byCore.offsets.push_back(part.offset);
    byCore.lines.push_back(part.line);
    const testing::PartReply reply = replies(byCore.parts.size() - 1);
    replacement = reply.typed;
    return reply.answer;
  };
  bool stopped = false;
  const std::string copy = fuzzing::ByteModuleCopy(
      dir, file, bufferSize, std::count(file.begin(), file.end(), '\r'), [&](auto& in, auto& out, auto& progress) {
        stopped = cleaning::PatchStrings(in, out, ask, progress, chunkSize);
      });
  Check(byCore.parts == byRules.parts, "other parts offered than the rules offer");
  Check(byCore.firsts == byRules.firsts, "other parts said to begin their runs");
  Check(byCore.offsets == byRules.offsets && byCore.lines == byRules.lines, "parts said to stand elsewhere");
  Check(copy == expected, "the copy differs from the rules");
  Check(copy.size() == file.size(), "the copy's length differs from the original's");
  bool stoppedByRules = false;
  for (std::size_t n = 0; n < byRules.parts.size(); ++n) stoppedByRules |= replies(n).answer == PartAnswer::kStop;
  Check(stopped == stoppedByRules, "stopped differs from the rules");
  return 0;
}
