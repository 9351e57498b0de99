// Line modification 1, blanks (and tabs) off both ends, with any answers, on
// any file split anywhere, against the described steps.

#include "line_edit_fuzz.hpp"

using namespace lineforge;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  fuzzing::LineEditInput input(bytes, size);
  output::LineManipulationOptions o;
  o.replaceTabsBySpace = input.options.ConsumeBool();
  o.trimTabs = input.options.ConsumeBool();
  o.replace255 = input.options.ConsumeBool();
  o.removeControlCodes = input.options.ConsumeBool();
  fuzzing::CheckLineEdit<output::SpaceTrimEdit>(input, o, [&](const std::string& line) {
    return testing::TrimmedByTheSteps(line, o);
  });
  return 0;
}
