#pragma once
// What the targets of the line modifications share: an input is a few bytes
// of options at the front and the ORIGINAL after them; the copy, made with
// the ORIGINAL split at a chunk size the options choose (where the held
// stretches are kept in memory or read again), must be what the described
// steps make of the whole lines.

#include <algorithm>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "output/line_edits.hpp"
#include "support/copy_through.hpp"
#include "support/line_edit_models.hpp"

namespace lineforge::fuzzing {

// The options' share of an input, and the rest.
struct LineEditInput {
  static constexpr std::size_t kOptionBytes = 24;

  LineEditInput(const std::uint8_t* bytes, std::size_t size)
      : options(bytes, std::min(size, kOptionBytes)),
        file(reinterpret_cast<const char*>(bytes) + std::min(size, kOptionBytes), size - std::min(size, kOptionBytes)) {
    chunkSize = BufferSize(options, files::kDefaultBufferSize);
  }

  FuzzedDataProvider options;
  std::string file;
  std::size_t chunkSize = 1;
};

// The ORIGINAL `file` through `edit`, split `chunkSize` bytes at a time.
inline std::string EditedCopyOf(const std::string& file, output::LineEdit& edit,
                                const output::LineManipulationOptions& options, std::size_t chunkSize,
                                output::EditedCopy* copied = nullptr) {
  return testing::CopyThrough<files::ByteReader>(Scratch(), file, files::kDefaultBufferSize,
                                                  [&](files::ByteReader& in, files::TextWriter& out) {
                                                    const auto result = EditLines(in, out, edit, options, {}, chunkSize);
                                                    if (copied != nullptr) *copied = result;
                                                  });
}

// A function whose every line is `model` of the line, through the writing
// rule and the mark lines.
template <typename Edit, typename Model>
void CheckLineEdit(const LineEditInput& input, const output::LineManipulationOptions& options, Model&& model) {
  Edit edit(options);
  const std::string expected = testing::CopyByTheSteps(ModelLines(input.file), options, model);
  Check(EditedCopyOf(input.file, edit, options, input.chunkSize) == expected,
        "the copy differs from the described steps");
}

}  // namespace lineforge::fuzzing
