#pragma once
// What the character-level byte filters share: the ORIGINAL read a chunk at
// a time into a buffer with room behind it, the masks of a chunk, and the
// wide line number that counts its returns.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/scan/block_marks.hpp"
#include "files/byte_files.hpp"
#include "files/line_loop.hpp"
#include "platform/scan/scan.hpp"

namespace lineforge::cleaning {

// Every chunk of the ORIGINAL in turn: handle(bytes, size) with `size` from
// 1 to `chunkSize`. The buffer has kMarkBlock readable bytes behind each
// chunk, so fixed-size copies may read past its end.
template <typename Handle>
void ForEachChunk(files::ByteReader& original, std::size_t chunkSize, Handle&& handle) {
  chunkSize = chunkSize == 0 ? 1 : chunkSize;
  const std::unique_ptr<unsigned char[]> chunk(new unsigned char[chunkSize + scan::kMarkBlock]());
  for (;;) {
    const std::size_t got = original.Read(reinterpret_cast<char*>(chunk.get()), chunkSize);
    if (got == 0) return;
    handle(chunk.get(), got);
  }
}

// How many of the bytes are `code`: the scan kit's count.
inline std::size_t CountCode(const unsigned char* bytes, std::size_t size, std::uint8_t code) {
  return scan::CountByte(reinterpret_cast<const char*>(bytes), size, code);
}

// The mask words of one set (or the repeats) for a chunk, reused from chunk
// to chunk.
class ChunkMasks {
 public:
  explicit ChunkMasks(std::size_t chunkSize) : words_(scan::MarkWords(chunkSize == 0 ? 1 : chunkSize) + 1) {}
  std::uint64_t* data() { return words_.data(); }
  std::uint64_t operator[](std::size_t word) const { return words_[word]; }

 private:
  std::vector<std::uint64_t> words_;
};

// The copy's bytes gathered in a buffer of its own before they go to the
// NEW COPY in big writes, so that the filters can put short pieces and
// compacted spans (CompactBytes, with its slack) without a call per piece.
// Room for two chunks: what is handed on is then at least a file buffer's
// worth, which the writer passes to the file without copying it again.
class GatheredOutput {
 public:
  GatheredOutput(files::ByteWriter& copy, std::size_t chunkSize)
      : copy_(copy),
        capacity_(2 * std::max(chunkSize, files::kDefaultBufferSize) + kRoomForPieces),
        buffer_(new unsigned char[capacity_ + scan::kSpanSlack]) {}
  GatheredOutput(const GatheredOutput&) = delete;
  GatheredOutput& operator=(const GatheredOutput&) = delete;

  // Where the next `size` bytes (at most a chunk's size, or a piece) go;
  // Wrote(n) then says how many were put there.
  unsigned char* Room(std::size_t size) {
    if (used_ + size > capacity_) Flush();
    return buffer_.get() + used_;
  }
  void Wrote(std::size_t size) { used_ += size; }

  void Put(unsigned char byte) {
    *Room(1) = byte;
    ++used_;
  }
  void Append(std::string_view piece) {
    if (piece.size() > kRoomForPieces) {
      Flush();
      copy_.Write(piece);
      return;
    }
    std::copy(piece.begin(), piece.end(), Room(piece.size()));
    used_ += piece.size();
  }
  // Everything gathered to the NEW COPY's writer.
  void Flush() {
    copy_.Write(std::string_view(reinterpret_cast<const char*>(buffer_.get()), used_));
    used_ = 0;
  }

 private:
  static constexpr std::size_t kRoomForPieces = 256;

  files::ByteWriter& copy_;
  std::size_t capacity_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t used_ = 0;
};

// The line number of a byte filter: 1 at the start, one more for every
// return. Wide, so that no file is too big for it; `progress` hears the new
// value once per chunk in which it changed.
class ReturnCount {
 public:
  explicit ReturnCount(const files::LineProgress& progress) : progress_(progress) {}
  void Add(std::uint64_t returns) {
    if (returns == 0) return;
    line_ += static_cast<std::int64_t>(returns);
    if (progress_) progress_(line_);
  }
  std::int64_t line() const { return line_; }

 private:
  const files::LineProgress& progress_;
  std::int64_t line_ = 1;
};

// The whole ORIGINAL through a filter, a chunk at a time:
// filter.Take(bytes, size) handles a chunk (it may change it) and gives the
// returns it holds; filter.Finish() ends the copy.
template <typename Filter>
void FilterChunks(files::ByteReader& original, std::size_t chunkSize, const files::LineProgress& progress,
                  Filter& filter) {
  ReturnCount line(progress);
  ForEachChunk(original, chunkSize, [&](unsigned char* bytes, std::size_t size) { line.Add(filter.Take(bytes, size)); });
  filter.Finish();
}

}  // namespace lineforge::cleaning
