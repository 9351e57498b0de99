#pragma once
// Sorting a text file in place, line by line, in bounded memory: a natural
// merge sort over eight work files, WSORT.$1 to WSORT.$8, in the current
// directory. Memory holds the lines of a fixed budget and the file buffers,
// whatever the size of the file; the disk needs room for one more copy of
// it.
//
// A work file name that some file already has (the file being sorted, or
// any other) is never used: that slot takes the next free name of
// WSORT1.$n, WSORT2.$n, ... instead, so the sort never empties or deletes a
// file it did not make.
//
// The order of lines that compare equal follows from the merge (runs dealt
// out cyclically, ties to the lower work file), not from their order in the
// file, so it is part of the result.

#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/file_name.hpp"

namespace lineforge::words {

struct LineSorterResult {
  int passes;  // passes of the merge (the first pass of sorted stretches counts as one), at least 1
};

// Sorts the file into ascending order of unsigned character codes. With
// `distinguishCase` 0, a to z compare as A to Z (no other code is folded);
// with any other value the codes compare as they are. The lines themselves
// never change, except that a last line ending in lone LFs loses them (such a
// line cannot be written with CR LF and read back as one line). Every line
// is written back with CR LF; nothing after a code 26 is kept.
//
// `stillRunning` is called every few thousand lines so a caller can notice
// Esc; whatever it throws ends the sort. The work files are deleted on every
// way out: the normal end, a TrappedError, anything thrown from
// `stillRunning`, or a signal that ends the program. The caller has closed
// the file.
//
// `runFormingBytes` is the memory for lines. Where lines that compare equal
// are identical (`distinguishCase` not 0), any correct sort gives the same
// file, so the first pass sorts stretches of up to that many bytes in
// memory, each written out as one run, and merges the runs: far fewer runs,
// far fewer passes. A stretch holds each distinct line once with its count,
// and a file whose distinct lines fit in one stretch (a word list) is
// written back sorted without work files. With 0 (for either mode) the
// merge alone sorts, and every pass goes through the work files.
//
// Otherwise every pass of the merge is done as described, and the memory
// lets the passes whose runs are short follow each other on one reading of
// the file, without the work files; the passes that outgrow it go through
// the work files, several of them at a time where the runs allow.
inline constexpr std::size_t kRunFormingBytes = std::size_t{16} << 20;
LineSorterResult LineSorter(const platform::FileName& file, int distinguishCase,
                            const std::function<void()>& stillRunning = {},
                            std::size_t runFormingBytes = kRunFormingBytes);

}  // namespace lineforge::words
