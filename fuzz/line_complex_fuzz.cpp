// Line modification 5, blanks, tabs, cuts, additions and mark lines, with
// any answers the dialogue takes (and the trims after the widening in any
// combination), on any file split anywhere, against the described steps.

#include "line_edit_fuzz.hpp"

using namespace lineforge;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  fuzzing::LineEditInput input(bytes, size);
  FuzzedDataProvider& d = input.options;
  output::LineManipulationOptions o;
  o.removeAllLeadingSpaces = d.ConsumeBool();
  o.maxLeadingSpaces = d.ConsumeIntegralInRange<std::int16_t>(0, 80);
  o.trailingMode = static_cast<output::TrailingMode>(d.ConsumeIntegralInRange<int>(0, 2));
  o.replaceTabs = d.ConsumeBool();
  o.spacesPerTab = d.ConsumeIntegralInRange<std::int16_t>(0, 80);
  o.trimLeadingAfterTabs = d.ConsumeBool();
  o.trimTrailingAfterTabs = d.ConsumeBool();
  o.cutStart = d.ConsumeIntegralInRange<std::int16_t>(0, 80);
  o.cutEnd = d.ConsumeIntegralInRange<std::int16_t>(0, 80);
  o.addStart = d.ConsumeIntegralInRange<std::int16_t>(0, 80);
  o.addEnd = d.ConsumeIntegralInRange<std::int16_t>(0, 80);
  o.copyEmptyLines = d.ConsumeBool();
  o.markLineInterval = d.ConsumeIntegralInRange<std::int16_t>(0, 99);
  o.markLineCode = d.ConsumeIntegralInRange<std::int16_t>(1, 255);
  o.markLineCondition = "AENZ"[d.ConsumeIntegralInRange<int>(0, 3)];
  fuzzing::CheckLineEdit<output::ComplexEdit>(input, o, [&](const std::string& line) {
    return testing::EditedByTheSteps(line, o);
  });
  return 0;
}
