#include "files/held_stretch.hpp"

#include <algorithm>
#include <cstring>

#include "platform/errors.hpp"

namespace lineforge::files {

namespace {

// The stretch is read again in blocks of at least this size.
constexpr std::size_t kLeastReadBlock = 4096;

}  // namespace

HeldStretch::HeldStretch(ByteReader& file, std::size_t memoryLimit)
    : file_(file), limit_(memoryLimit), room_(std::max(memoryLimit, kLeastReadBlock)) {}

void HeldStretch::Hold(std::string_view piece) {
  if (piece.empty()) return;
  const std::uint64_t at = OffsetOf(piece.data());
  if (Empty()) from_ = at;
  if (!inFile_ && !view_.empty() && view_.data() + view_.size() == piece.data()) {
    view_ = std::string_view(view_.data(), view_.size() + piece.size());
    return;
  }
  Keep();
  if (inFile_) {
    to_ = at + piece.size();
  } else {
    view_ = piece;
  }
}

void HeldStretch::Keep() {
  if (view_.empty()) return;
  if (kept_ + view_.size() > limit_) {
    inFile_ = true;
    to_ = OffsetOf(view_.data()) + view_.size();
    kept_ = 0;
    view_ = {};
    return;
  }
  if (!memory_) memory_.reset(new char[room_]);
  std::memcpy(memory_.get() + kept_, view_.data(), view_.size());
  kept_ += view_.size();
  view_ = {};
}

void HeldStretch::ReadAgain(const std::function<void(std::string_view)>& take) {
  if (!memory_) memory_.reset(new char[room_]);
  for (std::uint64_t at = from_; at < to_;) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(room_, to_ - at));
    // The file gave these bytes once; fewer now means it was cut short
    // while it was read, the error of every reader for that.
    if (file_.ReadAt(at, memory_.get(), count) != count) throw TrappedError{error::kPathFileAccess};
    const char* piece = memory_.get();
    const char* const end = piece + count;
    while (piece != end) {
      const auto* zero = static_cast<const char*>(std::memchr(piece, 0, static_cast<std::size_t>(end - piece)));
      const char* const stop = zero != nullptr ? zero : end;
      if (stop != piece) take(std::string_view(piece, static_cast<std::size_t>(stop - piece)));
      piece = stop == end ? end : stop + 1;
    }
    at += count;
  }
}

}  // namespace lineforge::files
