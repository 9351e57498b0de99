// Line modification 4, a text inserted into every line, with any text,
// position and answers the dialogue takes, on any file split anywhere,
// against the described steps.

#include "line_edit_fuzz.hpp"

using namespace lineforge;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  fuzzing::LineEditInput input(bytes, size);
  output::LineManipulationOptions o;
  o.insertPosition = input.options.ConsumeIntegralInRange<std::int16_t>(1, 999);
  o.insertIntoEmptyLines = input.options.ConsumeBool();
  o.fillWithSpaces = input.options.ConsumeBool();
  o.skipShortLines = input.options.ConsumeBool();
  // The text is typed: 1 to 80 characters.
  o.insertText = input.options.ConsumeRandomLengthString(80);
  if (o.insertText.empty()) o.insertText = "|";
  fuzzing::CheckLineEdit<output::TextInsertEdit>(input, o, [&](const std::string& line) {
    return testing::InsertedByTheSteps(line, o);
  });
  return 0;
}
