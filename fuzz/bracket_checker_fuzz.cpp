// The bracket checker, with or without a pair of marks of the user's (any
// two printable codes, the same one for both included), on any file split
// anywhere, under the scan set the input chooses: the outcome, the bracket
// and its line, the brackets accepted and still open, against the described
// steps.

#include <algorithm>

#include "cleaning/bracket_checker.hpp"
#include "line_edit_fuzz.hpp"
#include "platform/scan/scan.hpp"
#include "support/bracket_model.hpp"

using namespace lineforge;

namespace {

std::string Last80(std::string_view list) { return std::string(list.substr(list.size() - std::min<std::size_t>(list.size(), 80))); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  fuzzing::LineEditInput input(bytes, size);
  FuzzedDataProvider& d = input.options;
  cleaning::UserMarks marks;
  marks.inUse = d.ConsumeBool();
  marks.opening = d.ConsumeIntegralInRange<unsigned char>(33, 255);
  marks.closing = d.ConsumeBool() ? marks.opening : d.ConsumeIntegralInRange<unsigned char>(33, 255);
  const auto sets = scan::Available();
  const scan::UseHelpers use(*sets[d.ConsumeIntegralInRange<std::size_t>(0, sets.size() - 1)]);

  const testing::BracketsByTheSteps expected(fuzzing::ModelLines(input.file), marks);
  fuzzing::Scratch().Write("IN.TXT", input.file);
  cleaning::BracketCheck check;
  {
    files::ByteReader in("IN.TXT");
    check = cleaning::CheckBrackets(in, marks, {}, input.chunkSize);
  }
  if (check.outcome == cleaning::BracketCheck::Outcome::kStillOpen) {
    files::ByteReader again("IN.TXT");
    cleaning::LocateInnermostOpen(again, marks, check, input.chunkSize);
  }
  fuzzing::Check(check.outcome == expected.outcome, "another outcome");
  fuzzing::Check(check.accepted.count == static_cast<std::int64_t>(expected.accepted.size()) &&
                     check.accepted.last == Last80(expected.accepted),
                 "other brackets accepted");
  fuzzing::Check(check.open.count == static_cast<std::int64_t>(expected.open.size()) &&
                     check.open.last == Last80(expected.open),
                 "other brackets still open");
  if (expected.outcome == cleaning::BracketCheck::Outcome::kAllRight) return 0;
  fuzzing::Check(check.line == expected.line && check.position == expected.position &&
                     check.bracket == static_cast<unsigned char>(expected.bracket),
                 "another bracket");
  fuzzing::Check(expected.outcome != cleaning::BracketCheck::Outcome::kWrong ||
                     check.lastOpen == static_cast<unsigned char>(expected.lastOpen),
                 "another bracket open before the wrong one");
  fuzzing::Check(check.lineLength == static_cast<std::int64_t>(expected.lineText.size()) &&
                     check.lineStart == expected.lineText.substr(0, cleaning::kShownLine) &&
                     check.lineEnd == Last80(expected.lineText),
                 "the bracket's line is shown otherwise");
  return 0;
}
