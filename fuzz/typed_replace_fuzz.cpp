// Search and replace with up to 12 typed pairs and any options (the front
// bytes choose them, the user's decisions included), on any file read in
// chunks of any size: the streaming copy against the whole-line form line
// by line and against the plain model that tries every pair at every
// position. A decision also checks the text it is shown around the hit.

#include <functional>

#include "fuzz_support.hpp"
#include "reformat/typed_replace.hpp"
#include "support/copy_through.hpp"
#include "support/replace_models.hpp"

using namespace lineforge;

// Two comparisons share one expected text: first the whole-line form against the plain model, then
// the streamed copy, so the message that fails tells which form is off. The settings are taken
// from the input in a fixed order, so moving a Consume call changes what a saved input means.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const testing::TempDir& dir = fuzzing::Scratch();
  FuzzedDataProvider data(bytes, size);
  reformat::ReplaceOptions options;
  options.globalSearch = data.ConsumeBool();
  options.firstPosition = data.ConsumeIntegralInRange<int>(1, 300);
  // Never below firstPosition; the short range, such as 1 to 81, lets the window end within an
  // ordinary line.
  options.lastPosition = options.firstPosition + data.ConsumeIntegralInRange<int>(0, data.ConsumeBool() ? 80 : 9999);
  options.nextLineAfterHit = data.ConsumeBool();
  options.matchCase = data.ConsumeBool();
  const bool deciding = data.ConsumeBool();
  // A mask for the decisions below: 0 accepts every hit. With 1, pair 0 at position 1 gives 13 & 1
  // = 1 and is refused, at position 2 gives 26 & 1 = 0 and is accepted.
  const auto refusals = data.ConsumeIntegral<std::uint8_t>();
  const std::size_t longest = data.ConsumeBool() ? 40 : 8;
  std::vector<reformat::ReplacePair> pairs(data.ConsumeIntegralInRange<std::size_t>(0, reformat::kMaxReplacePairs));
  for (auto& pair : pairs) {
    pair.searchText = data.ConsumeRandomLengthString(longest);
    pair.replaceText = data.ConsumeRandomLengthString(8);
  }
  const std::size_t chunkSize = fuzzing::BufferSize(data, files::kDefaultBufferSize);
  const std::string file = data.ConsumeRemainingBytesAsString();

  // The answer depends on position and pair alone, so all three runs get the same one, however
  // often or in whatever order they ask.
  const std::function<bool(std::size_t, std::size_t)> accept = [&](std::size_t position, std::size_t pair) {
    return ((position * 13 + pair) & refusals) == 0;
  };
  const reformat::TypedReplacer replacer(pairs, options);
  const std::vector<std::string> lines = fuzzing::ModelLines(file);
  std::string expected;
  std::string wholeLines;
  files::LineBuilder line;
  for (const std::string& text : lines) {
    expected += testing::NaiveTypedReplace(replacer.pairs(), options, text, deciding ? accept : nullptr) + "\r\n";
    // The padded copy is a temporary that lasts until this statement ends, so its view must not be
    // kept beyond the call.
    replacer.ReplaceLine(files::PaddedText(text).View(), line,
                         deciding ? reformat::HitDecision([&](const reformat::ReplaceHit& hit) {
                           return accept(hit.position, hit.pair);
                         })
                                  : reformat::HitDecision{});
    wholeLines += std::string(line.View().text()) + "\r\n";
  }
  fuzzing::Check(wholeLines == expected, "the whole-line form differs from the plain model");

  // Set by the progress call and read by decide. Numbers count from 1 and must arrive before a
  // line's first hit: at 0 the index wraps and at() throws.
  std::size_t lineNumber = 0;
  const reformat::HitDecision decide = [&](const reformat::ReplaceHit& hit) {
    const std::string_view rest = std::string_view(lines.at(lineNumber - 1)).substr(hit.position - 1);
    // Compared with the line itself, not the search text, whose case may differ when matchCase is
    // off.
    fuzzing::Check(hit.found == rest.substr(0, replacer.pairs().at(hit.pair).searchText.size()), "the text found");
    fuzzing::Check(hit.after == rest.substr(hit.found.size(), hit.after.size()), "the text after the hit");
    // For "abcabc" with "abc" hit at position 4, rest is 3 long, so restOfLine demands an empty
    // after.
    fuzzing::Check(hit.restOfLine ? hit.after.size() == rest.size() - hit.found.size()
                                  : hit.after.size() >= reformat::kHitContext,
                   "how much of the line after the hit is shown");
    return accept(hit.position, hit.pair);
  };
  const std::string copy = testing::CopyThrough<files::ByteReader, files::TextWriter>(
      dir, file, chunkSize, [&](files::ByteReader& in, files::TextWriter& out) {
        const std::int32_t count = reformat::ReplaceTyped(
            in, out, replacer, [&](std::int64_t number) { lineNumber = static_cast<std::size_t>(number); },
            deciding ? decide : reformat::HitDecision{}, chunkSize);
        fuzzing::Check(static_cast<std::size_t>(count) == lines.size(), "the number of lines");
      });
  fuzzing::Check(copy == expected, "the streamed copy differs from the plain model");
  return 0;
}
