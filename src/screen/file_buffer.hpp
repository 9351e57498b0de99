#pragma once
// The buffer size the file classes use unless told otherwise. Large enough
// that a 200 MB file costs a few hundred system calls, small enough to stay in
// the second-level cache while a line is scanned.

#include <cstddef>

namespace lineforge::screen {

inline constexpr std::size_t kDefaultBufferSize = 256 * 1024;

}  // namespace lineforge::screen
