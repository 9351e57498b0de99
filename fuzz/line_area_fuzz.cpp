// Line modification 2, an area of every line, for any positions the
// dialogue takes, on any file split anywhere, against the described steps.

#include <utility>

#include "line_edit_fuzz.hpp"

using namespace lineforge;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  fuzzing::LineEditInput input(bytes, size);
  output::LineManipulationOptions o;
  o.copyFrom = input.options.ConsumeIntegralInRange<std::int16_t>(1, 999);
  o.copyTo = input.options.ConsumeIntegralInRange<std::int16_t>(1, 999);
  if (o.copyTo < o.copyFrom) std::swap(o.copyFrom, o.copyTo);
  fuzzing::CheckLineEdit<output::AreaCopyEdit>(input, o, [&](const std::string& line) {
    return testing::AreaByTheSteps(line, o);
  });
  return 0;
}
