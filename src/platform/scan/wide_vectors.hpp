#pragma once
// Loops that compare many bytes at once run twice as wide on x86-64
// processors with AVX2 registers. A function marked with this is compiled
// twice, for them and for the baseline, and the loader picks one when the
// program starts; elsewhere it is compiled once, as usual.

#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__)
#define LINEFORGE_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define LINEFORGE_WIDE_VECTORS
#endif
