// Line modification 3, a part of every line deleted, in each of its four
// ways with any mark, positions or count the dialogue takes, on any file
// split anywhere, against the described steps.

#include <utility>

#include "line_edit_fuzz.hpp"

using namespace lineforge;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  fuzzing::LineEditInput input(bytes, size);
  output::LineManipulationOptions o;
  o.deleteMode = input.options.ConsumeIntegralInRange<std::int16_t>(1, 4);
  o.deleteMark = input.options.ConsumeIntegralInRange<std::int16_t>(1, 255);
  o.deleteFrom = input.options.ConsumeIntegralInRange<std::int16_t>(1, 999);
  o.deleteTo = input.options.ConsumeIntegralInRange<std::int16_t>(1, 999);
  if (o.deleteTo < o.deleteFrom) std::swap(o.deleteFrom, o.deleteTo);
  o.deleteAtEnd = input.options.ConsumeIntegralInRange<std::int16_t>(1, 999);
  fuzzing::CheckLineEdit<output::PartDeleteEdit>(input, o, [&](const std::string& line) {
    return testing::DeletedByTheSteps(line, o);
  });
  return 0;
}
