// The printer-code eliminator's copy; its dialogue is in
// printer_code_eliminator_dialogue.cpp.

#include <array>
#include <string>
#include <string_view>

#include "cleaning/byte_chunks.hpp"
#include "cleaning/printer_code_eliminator.hpp"

namespace lineforge::cleaning {

namespace {

constexpr unsigned char kTab = 9;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kFormFeed = 12;
constexpr unsigned char kReturn = 13;
constexpr unsigned char kEndSign = 26;
constexpr std::string_view kLineEnd = "\r\n";

bool IsOtherControl(int c) {
  return c < 32 && c != kTab && c != kLineFeed && c != kFormFeed && c != kReturn && c != kEndSign;
}

// What the rules make of a byte (after the high bit is cleared, if asked).
enum class Kind : std::uint8_t {
  kKept,      // the byte itself
  kReplaced,  // one other byte, the same for all of its kind
  kRemoved,
  kExpanded,  // a fixed text of more than one byte
  kCounted,   // decided by the run of line ends it is in
};

class CodeEliminator {
 public:
  CodeEliminator(const PrinterCodeOptions& options, files::ByteWriter& copy, std::size_t chunkSize)
      : options_(options),
        out_(copy, chunkSize),
        removedMarks_(chunkSize),
        eventMarks_(chunkSize),
        textMarks_(chunkSize) {
    for (int c = 0; c < 256; ++c) kinds_[static_cast<std::size_t>(c)] = KindOf(c);
    const auto of = [&](Kind kind) {
      return scan::ByteSet::Where([&](std::uint8_t c) { return kinds_[c] == kind; });
    };
    removed_ = of(Kind::kRemoved);
    events_ = scan::ByteSet::Where([&](std::uint8_t c) { return kinds_[c] == Kind::kExpanded || kinds_[c] == Kind::kCounted; });
    tabsToBlank_ = scan::ByteSet::Where([&](std::uint8_t c) { return c == kTab && kinds_[c] == Kind::kReplaced; });
    othersReplaced_ = scan::ByteSet::Where([&](std::uint8_t c) { return IsOtherControl(c) && kinds_[c] == Kind::kReplaced; });
    text_ = scan::ByteSet::Where([](std::uint8_t c) { return c >= 32; });
    tabText_.assign(static_cast<std::size_t>(std::max<int>(options.blanksPerTab, 0)), ' ');
  }

  // One chunk, changed in place. Gives the returns in it.
  std::size_t Take(unsigned char* bytes, std::size_t size) {
    if (options_.wordStarToAscii) {
      for (std::size_t i = 0; i < size; ++i) bytes[i] &= 0x7F;
    }
    const std::size_t returns = CountCode(bytes, size, kReturn);
    scan::MarkSet(removed_, 0xFF, bytes, size, removedMarks_.data());
    const bool anyEvents = !events_.Empty();
    if (anyEvents) scan::MarkSet(events_, 0xFF, bytes, size, eventMarks_.data());
    if (options_.reducePairs) scan::MarkSet(text_, 0xFF, bytes, size, textMarks_.data());
    // The replacements last: the marks are those of the bytes as read. A
    // tab's blank is no other control, so the second never sees the first's.
    if (!tabsToBlank_.Empty()) scan::ReplaceSet(tabsToBlank_, bytes, size, ' ');
    if (!othersReplaced_.Empty()) scan::ReplaceSet(othersReplaced_, bytes, size, static_cast<unsigned char>(options_.replacementCode));

    countedFrom_ = 0;
    std::size_t at = 0;
    while (at < size) {
      const std::size_t event = anyEvents ? scan::NextMarked(eventMarks_.data(), at, size) : size;
      out_.Wrote(scan::CompactBytes(bytes, at, event, removedMarks_.data(), out_.Room(event - at)));
      if (event == size) break;
      Event(bytes[event], event);
      at = event + 1;
    }
    if (options_.reducePairs) sawText_ = sawText_ || scan::NextMarked(textMarks_.data(), countedFrom_, size) < size;
    return returns;
  }

  void Finish() {
    out_.Append(kLineEnd);
    out_.Flush();
  }

 private:
  Kind KindOf(int c) const {
    const PrinterCodeOptions& o = options_;
    if (c >= 32) return Kind::kKept;
    switch (c) {
      case kTab:
        if (!o.treatTabs) return Kind::kKept;
        return o.blanksPerTab <= 0 ? Kind::kRemoved : o.blanksPerTab == 1 ? Kind::kReplaced : Kind::kExpanded;
      case kFormFeed:
        return o.dropFormFeeds ? Kind::kRemoved : Kind::kKept;
      case kEndSign:
        return o.dropEndOfFile ? Kind::kRemoved : o.endOfFileToLineEnd ? Kind::kExpanded : Kind::kKept;
      case kReturn:
        return o.reducePairs ? Kind::kCounted : o.dropCarriageReturns ? Kind::kRemoved : Kind::kKept;
      case kLineFeed:
        return o.reducePairs ? Kind::kCounted : o.dropLineFeeds ? Kind::kRemoved : Kind::kKept;
      default:
        break;
    }
    if (!o.replaceControls || o.replacementCode < 0 || o.replacementCode > 255) return Kind::kKept;
    if (o.replacementCode == 0) return Kind::kRemoved;
    if (o.replacementCode == kReturn) return o.reducePairs ? Kind::kCounted : Kind::kExpanded;
    return Kind::kReplaced;
  }

  // A byte of more than one byte's output, or of a run of line ends.
  void Event(unsigned char c, std::size_t at) {
    if (kinds_[c] == Kind::kExpanded) {
      out_.Append(c == kTab ? std::string_view(tabText_) : kLineEnd);
      return;
    }
    // Every byte of 32 or more since the last one of the run starts the counts again.
    if (sawText_ || scan::NextMarked(textMarks_.data(), countedFrom_, at) < at) {
      returns_ = 0;
      lineFeeds_ = 0;
    }
    sawText_ = false;
    countedFrom_ = at + 1;
    // Only "above 1" matters: the counts stop at 2.
    const auto count = [](int& n) { n = n < 2 ? n + 1 : 2; };
    if (c == kReturn) {
      count(returns_);
      if (!options_.dropCarriageReturns && returns_ == 1) out_.Put(kReturn);
    } else if (c == kLineFeed) {
      count(lineFeeds_);
      if (!options_.dropLineFeeds && lineFeeds_ == 1) out_.Put(kLineFeed);
    } else {  // another control code, replaced by CR LF once per run
      count(returns_);
      count(lineFeeds_);
      if (returns_ == 1) out_.Append(kLineEnd);
    }
  }

  const PrinterCodeOptions& options_;
  GatheredOutput out_;
  std::array<Kind, 256> kinds_{};
  scan::ByteSet removed_;
  scan::ByteSet events_;
  scan::ByteSet tabsToBlank_;
  scan::ByteSet othersReplaced_;
  scan::ByteSet text_;
  std::string tabText_;
  ChunkMasks removedMarks_;
  ChunkMasks eventMarks_;
  ChunkMasks textMarks_;
  int returns_ = 0;
  int lineFeeds_ = 0;
  bool sawText_ = false;        // a byte of 32 or more since the last counted one, before this chunk
  std::size_t countedFrom_ = 0;  // in this chunk: just after the last counted byte
};

}  // namespace

void EliminateCodes(files::ByteReader& original, files::ByteWriter& copy, const PrinterCodeOptions& options,
                    const files::LineProgress& progress, std::size_t chunkSize) {
  CodeEliminator eliminator(options, copy, chunkSize);
  FilterChunks(original, chunkSize, progress, eliminator);
}

}  // namespace lineforge::cleaning
