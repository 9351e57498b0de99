// The equal-length string replacer's copy; its dialogue is in
// equal_length_replacer_dialogue.cpp.

#include "cleaning/equal_length_replacer.hpp"

#include <bit>
#include <cstring>

#include "cleaning/byte_chunks.hpp"

namespace lineforge::cleaning {

std::string FitReplacement(std::string_view typed, std::size_t length) {
  std::string fitted(typed.substr(0, length));
  fitted.resize(length, ' ');
  return fitted;
}

namespace {

constexpr unsigned char kReturn = 13;

// A chunk is changed in place where parts are replaced and then written
// whole. Only the part a chunk ends in waits: its bytes are kept (at most 80)
// until it is complete and decided, and written before the next chunk's.
class StringPatcher {
 public:
  StringPatcher(const PartQuestion& ask, const files::LineProgress& progress, files::ByteWriter& copy,
                std::size_t chunkSize)
      : ask_(ask), progress_(progress), out_(copy, chunkSize), others_(chunkSize) {}

  void Take(unsigned char* bytes, std::size_t size) {
    chunk_ = bytes;
    scan::MarkSet(NonCandidates(), 0xFF, bytes, size, others_.data());
    // Every byte that is no candidate ends the run before it, after the
    // line number it may raise.
    std::size_t from = 0;  // the first candidate not yet taken
    const std::size_t words = scan::MarkWords(size);
    for (std::size_t word = 0; word < words; ++word) {
      for (std::uint64_t marks = others_[word]; marks != 0; marks &= marks - 1) {
        const std::size_t other = word * scan::kMarkBlock + static_cast<std::size_t>(std::countr_zero(marks));
        if (run_ == 0 && other - from < kPartLength) {
          // The common cases: no run, or a whole run of one part in this chunk.
          runLine_ = line_;
          if (bytes[other] == kReturn) CountLine();
          if (other - from >= 3 && !stopped_) Ask(other, other - from, true);
        } else {
          Candidates(from, other);
          if (bytes[other] == kReturn) CountLine();
          FinishRun(other);
        }
        from = other + 1;
      }
    }
    if (from < size) Candidates(from, size);
    chunkOffset_ += size;
    const std::size_t fill = fill_;
    if (fill == 0) {
      Emit(bytes, size);
    } else if (!kept_.empty()) {
      kept_.append(reinterpret_cast<const char*>(bytes), size);  // the whole chunk is inside the part
    } else {
      Emit(bytes, size - fill);
      kept_.assign(reinterpret_cast<const char*>(bytes + size - fill), fill);
    }
    chunk_ = nullptr;
  }

  bool Finish() {
    FinishRun(0);
    out_.Flush();
    return stopped_;
  }

 private:
  void CountLine() {
    ++line_;
    if (progress_) progress_(line_);
  }

  static const scan::ByteSet& NonCandidates() {
    static const scan::ByteSet set = scan::ByteSet::Where([](std::uint8_t c) { return c < 32 || c > 122; });
    return set;
  }

  void Emit(const unsigned char* bytes, std::size_t size) {
    out_.Append(std::string_view(reinterpret_cast<const char*>(bytes), size));
  }

  // Candidates from `from` to `to` of the chunk, going on with the current run.
  void Candidates(std::size_t from, std::size_t to) {
    if (run_ == 0 && to > from) runLine_ = line_;
    std::size_t at = from;
    for (std::size_t missing = kPartLength - fill_; to - at >= missing; missing = kPartLength) {
      at += missing;
      run_ += static_cast<std::int64_t>(missing);
      fill_ = 0;
      DecidePart(at, kPartLength);
    }
    run_ += static_cast<std::int64_t>(to - at);
    fill_ += to - at;
  }

  // The run ends before `at`: its last part, unless just decided.
  void FinishRun(std::size_t at) {
    if (fill_ > 0) DecidePart(at, fill_);
    run_ = 0;
    fill_ = 0;
  }

  // The part of `length` bytes that ends before `end` in the chunk; its
  // first bytes are the kept ones when it began in an earlier chunk.
  void DecidePart(std::size_t end, std::size_t length) {
    if (stopped_ || run_ < 3) return WriteKept();
    if (kept_.empty()) return Ask(end, length, run_ == static_cast<std::int64_t>(length));
    joined_.assign(kept_);
    if (end > 0) joined_.append(reinterpret_cast<const char*>(chunk_), end);
    replacement_.clear();
    const PartAnswer answer = ask_(Offered(joined_, end, length), replacement_);
    if (answer == PartAnswer::kStop) stopped_ = true;
    if (answer != PartAnswer::kReplace) return WriteKept();
    const std::string fitted = FitReplacement(replacement_, length);
    const std::size_t inEarlier = kept_.size();
    out_.Append(std::string_view(fitted).substr(0, inEarlier));
    kept_.clear();
    if (end > 0) std::memcpy(chunk_, fitted.data() + inEarlier, length - inEarlier);
  }

  // A part that lies whole in the chunk, before `end`.
  void Ask(std::size_t end, std::size_t length, bool firstOfRun) {
    unsigned char* part = chunk_ + end - length;
    replacement_.clear();
    OfferedPart offered = Offered(std::string_view(reinterpret_cast<const char*>(part), length), end, length);
    offered.firstOfRun = firstOfRun;
    const PartAnswer answer = ask_(offered, replacement_);
    if (answer == PartAnswer::kStop) stopped_ = true;
    if (answer != PartAnswer::kReplace) return;
    const std::string fitted = FitReplacement(replacement_, length);
    std::memcpy(part, fitted.data(), length);
  }

  // The part of `length` bytes that ends before `end` in the chunk.
  OfferedPart Offered(std::string_view text, std::size_t end, std::size_t length) const {
    return {.text = text,
            .firstOfRun = run_ == static_cast<std::int64_t>(length),
            .offset = chunkOffset_ + end - length,
            .line = runLine_};
  }

  void WriteKept() {
    if (kept_.empty()) return;
    out_.Append(kept_);
    kept_.clear();
  }

  const PartQuestion& ask_;
  const files::LineProgress& progress_;
  GatheredOutput out_;
  ChunkMasks others_;
  unsigned char* chunk_ = nullptr;
  std::int64_t run_ = 0;   // candidates in the current run so far
  std::size_t fill_ = 0;   // of them in the current part, which is not complete
  std::string kept_;      // the start of the current part, from earlier chunks
  std::string joined_;
  std::string replacement_;
  bool stopped_ = false;
  std::int64_t line_ = 1;
  std::int64_t runLine_ = 1;       // the line of the current run
  std::uint64_t chunkOffset_ = 0;  // of the chunk's first byte in the ORIGINAL
};

}  // namespace

bool PatchStrings(files::ByteReader& original, files::ByteWriter& copy, const PartQuestion& ask,
                  const files::LineProgress& progress, std::size_t chunkSize) {
  StringPatcher patcher(ask, progress, copy, chunkSize);
  ForEachChunk(original, chunkSize, [&](unsigned char* bytes, std::size_t size) { patcher.Take(bytes, size); });
  return patcher.Finish();
}

}  // namespace lineforge::cleaning
