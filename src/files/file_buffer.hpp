#pragma once
// The buffer size the file classes use unless told otherwise. Large enough
// that a 200 MB file costs a few thousand system calls, small enough that the
// buffer and the kernel's copy of it stay in the second-level cache (larger
// buffers measured slower for the byte and line cores).

#include <cstddef>

namespace lineforge::files {

inline constexpr std::size_t kDefaultBufferSize = 64 * 1024;

}  // namespace lineforge::files
