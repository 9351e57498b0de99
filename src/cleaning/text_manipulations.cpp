#include "cleaning/text_manipulations.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "cleaning/case_conversion.hpp"
#include "files/line_pieces.hpp"
#include "cleaning/line_steps.hpp"
#include "cleaning/punctuation.hpp"

namespace lineforge::cleaning {

namespace {

constexpr char kEndSign = 26;

// Blanks to hand on from, a block at a time.
constexpr std::size_t kBlankBlock = 256;
constexpr std::array<char, kBlankBlock> kBlankRun = [] {
  std::array<char, kBlankBlock> blanks{};
  blanks.fill(' ');
  return blanks;
}();
constexpr std::string_view Blanks(std::size_t count) { return {kBlankRun.data(), count}; }

// What goes to the copy, gathered in a buffer of our own so that a step
// writes straight into it, and handed to the writer two chunks or more at a
// time: the writer takes that much without copying it into its own buffer.
class CopyBuffer {
 public:
  CopyBuffer(files::ByteWriter& copy, std::size_t chunkSize)
      : copy_(copy), flushAt_(2 * chunkSize), capacity_(flushAt_ + RoomFor(chunkSize)), bytes_(new char[capacity_]) {}

  // Room for `count` more bytes at the end; write there, then Commit.
  char* Room(std::size_t count) {
    if (used_ >= flushAt_ || count > capacity_ - used_) Flush();
    if (count > capacity_) Grow(count);
    return bytes_.get() + used_;
  }
  void Commit(const char* end) { used_ = static_cast<std::size_t>(end - bytes_.get()); }

  void Append(std::string_view text) {
    char* at = Room(text.size());
    Commit(std::copy(text.begin(), text.end(), at));
  }

  void Flush() {
    copy_.Write(std::string_view(bytes_.get(), used_));
    used_ = 0;
  }

 private:
  void Grow(std::size_t count) {
    capacity_ = count;
    bytes_.reset(new char[capacity_]);
  }

  files::ByteWriter& copy_;
  std::size_t flushAt_;
  std::size_t capacity_;
  std::unique_ptr<char[]> bytes_;
  std::size_t used_ = 0;
};

// What every mode does around its step: the blanks at both ends of a line
// trimmed on request (the blanks at its end are only counted until a
// character shows that they do not end it), the leading spaces put in
// front, and CR LF at the end.
template <typename Step>
class LineFrame {
 public:
  LineFrame(Step& step, const TextManipulationOptions& options, CopyBuffer& out)
      : step_(step),
        out_(out),
        trim_(options.trimSpaces),
        leadingSpaces_(static_cast<std::size_t>(std::clamp<int>(options.leadingSpaces, 0, kMostLeadingSpaces))) {}

  void StartLine() {
    if (leadingSpaces_ > 0) out_.Append(Blanks(leadingSpaces_));
    step_.StartLine();
    atLineStart_ = true;
    heldBlanks_ = 0;
  }

  void Piece(std::string_view piece) {
    if (trim_) {
      if (atLineStart_) {
        const auto first = piece.find_first_not_of(' ');
        if (first == std::string_view::npos) return;
        piece.remove_prefix(first);
        atLineStart_ = false;
      }
      const auto last = piece.find_last_not_of(' ');
      if (last == std::string_view::npos) {
        heldBlanks_ += piece.size();
        return;
      }
      for (; heldBlanks_ > 0; heldBlanks_ -= std::min<std::uint64_t>(heldBlanks_, kBlankBlock)) {
        Feed(Blanks(static_cast<std::size_t>(std::min<std::uint64_t>(heldBlanks_, kBlankBlock))));
      }
      heldBlanks_ = piece.size() - last - 1;
      piece.remove_suffix(piece.size() - last - 1);
    }
    Feed(piece);
  }

  void EndLine() {
    char* at = step_.EndLine(out_.Room(kEndRoom + 2));
    *at++ = '\r';
    *at++ = '\n';
    out_.Commit(at);
  }

 private:
  static_assert(kMostLeadingSpaces <= kBlankBlock);

  void Feed(std::string_view piece) { out_.Commit(step_.Feed(piece, out_.Room(RoomFor(piece.size())))); }

  Step& step_;
  CopyBuffer& out_;
  bool trim_;
  std::size_t leadingSpaces_;
  bool atLineStart_ = true;
  std::uint64_t heldBlanks_ = 0;  // a run of blanks may be as long as the file
};

// The copy, `chunkSize` bytes at a time. Where each character becomes one
// character by itself and the lines need no trimming or leading spaces
// (`byteForByte`), a buffer of whole lines ending in CR LF is translated in
// one go, unless the buffer before leaves it reading otherwise (a CR first
// right after a lone LF belongs to that line); any other buffer goes through
// the line splitter and the step.
template <typename Step>
std::int32_t CopyLines(files::ByteReader& original, files::ByteWriter& copy, const TextManipulationOptions& options,
                       Step step, const std::optional<CaseTranslation>& byteForByte,
                       const files::LineProgress& progress, std::size_t chunkSize) {
  chunkSize = std::max<std::size_t>(chunkSize, 1);
  const std::unique_ptr<char[]> chunk(new char[chunkSize]);
  CopyBuffer out(copy, chunkSize);
  LineFrame<Step> frame(step, options, out);
  files::LineSplitter splitter(progress);
  const bool wholeBuffers = byteForByte && !options.trimSpaces && options.leadingSpaces <= 0;
  for (std::size_t got; (got = original.Read(chunk.get(), chunkSize)) != 0;) {
    const std::string_view bytes(chunk.get(), got);
    if (wholeBuffers) {
      char* to = out.Room(got);
      const auto returns = TranslateWholeLines(bytes, *byteForByte, to);
      if (returns && splitter.PassWholeLines(bytes, *returns)) {
        out.Commit(to + got);
        continue;
      }
    }
    if (!splitter.Split(bytes, frame)) break;
  }
  splitter.Finish(frame);
  out.Append(std::string_view(&kEndSign, 1));
  out.Flush();
  return splitter.lines();
}

}  // namespace

std::int32_t ManipulateText(files::ByteReader& original, files::ByteWriter& copy,
                            const TextManipulationOptions& options, const files::LineProgress& progress,
                            std::size_t chunkSize) {
  switch (options.manipulationMode) {
    case kUpperCaseMode:
      return CopyLines(original, copy, options, UpperCaseStep(options), ByteForByte(options), progress, chunkSize);
    case kPunctuationMode:
      return CopyLines(original, copy, options, PunctuationCorrector(options), std::nullopt, progress, chunkSize);
    default: {
      // Mode 3 capitalises; mode 1 takes the same steps without.
      TextManipulationOptions wordOptions = options;
      wordOptions.capitalizeWords = options.manipulationMode == kWordStartMode;
      return CopyLines(original, copy, options, WordStartStep(wordOptions), ByteForByte(wordOptions), progress,
                       chunkSize);
    }
  }
}

}  // namespace lineforge::cleaning
