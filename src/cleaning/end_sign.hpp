#pragma once
// The end sign that the printer-code eliminator and the readable-text
// extractor offer after their copy ("CLOSE the file with an ASCII-CODE [26]
// <End-of-File>"): the dialogue asks after its copy is closed and appends
// the sign to it; the command line writes it before it closes the copy.
// Both go through this function, so the two copies end alike.

#include "files/byte_files.hpp"

namespace lineforge::cleaning {

// One code 26 after the last byte of `copy` with `endSign`; otherwise
// nothing.
inline void EndCopy(files::ByteWriter& copy, bool endSign) {
  if (endSign) copy.Put(26);
}

}  // namespace lineforge::cleaning
