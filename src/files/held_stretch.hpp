#pragma once
// A stretch of a line held back while it is not known what becomes of it
// (trailing blanks that a later character may show not to trail, a line
// that is written only if it turns out well), then handed on or dropped.
//
// It works with ForEachLinePiece: the pieces it holds are views of the
// chunk being split. Those are copied into memory only when the chunk is
// read over, and up to a limit; a longer stretch is not kept at all but
// read again from the file when it is handed on. A stretch as long as the
// file therefore costs no more memory than a short one: its bytes in the
// file are the line's characters and the code 0 bytes the line rules drop,
// nothing else.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "files/byte_files.hpp"

namespace lineforge::files {

class HeldStretch {
 public:
  // Reads `file` again for a stretch longer than `memoryLimit` bytes.
  HeldStretch(ByteReader& file, std::size_t memoryLimit);

  // The chunk that the next pieces are views of, and its place in the file.
  void Chunk(std::string_view bytes, std::uint64_t offset) {
    chunk_ = bytes.data();
    chunkOffset_ = offset;
  }
  // The chunk is about to be read over: what is held of it is kept.
  void ChunkDone() { Keep(); }

  bool Empty() const { return !inFile_ && kept_ == 0 && view_.empty(); }

  // Holds `piece`, a piece of the current chunk that directly follows what
  // is held (in the line: code 0 bytes may lie between).
  void Hold(std::string_view piece);

  // Hands what is held to `take`, in order and in pieces, and then holds
  // nothing. `take` may not hold anything itself.
  template <typename Take>
  void Release(Take&& take) {
    if (inFile_) {
      ReadAgain(take);
    } else {
      if (kept_ > 0) take(std::string_view(memory_.get(), kept_));
      if (!view_.empty()) take(view_);
    }
    Drop();
  }

  void Drop() {
    view_ = {};
    kept_ = 0;
    inFile_ = false;
  }

 private:
  std::uint64_t OffsetOf(const char* at) const { return chunkOffset_ + static_cast<std::uint64_t>(at - chunk_); }
  // The pieces still in the chunk into memory, or the whole stretch into
  // the file once memory would pass its limit.
  void Keep();
  // The stretch from the file, without its code 0 bytes.
  void ReadAgain(const std::function<void(std::string_view)>& take);

  ByteReader& file_;
  std::size_t limit_;
  const char* chunk_ = nullptr;
  std::uint64_t chunkOffset_ = 0;
  std::string_view view_;  // the latest pieces, still in the chunk
  std::unique_ptr<char[]> memory_;
  std::size_t room_ = 0;
  std::size_t kept_ = 0;  // older pieces, in memory
  bool inFile_ = false;   // the whole stretch is the file's bytes from `from_` to `to_`
  std::uint64_t from_ = 0;
  std::uint64_t to_ = 0;
};

}  // namespace lineforge::files
