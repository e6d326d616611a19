// The AVX2 build of the scans and the block move (scan_avx2.cpp, compiled with -mavx2) and the
// check that the CPU and the operating system allow it.
#ifndef TARNWICK32_SCAN_AVX2_H
#define TARNWICK32_SCAN_AVX2_H

#include <stdint.h>

namespace tarnwick {

// True when AVX2 may run: CPUID reports AVX and AVX2, and the OS saves the
// YMM state (OSXSAVE set, XCR0 bits 1 and 2).  Asks the CPU on every call:
// the library keeps no state.
bool have_avx2();

// As find_byte<Sse2> / find_pair_any<Sse2> in scan.h, 32 positions at a time;
// need n >= 32 and n - k + 1 >= 32 respectively.
int32_t find_byte_avx2(const unsigned char *s, int32_t n, unsigned char c);
int32_t find_pair_avx2(const unsigned char *s, int32_t n, const unsigned char *key, int32_t k,
                       int32_t j1, int32_t j2, int32_t *resume);

// As move_vectors<Sse2> in block_move.h (memmove), 32 bytes at a time;
// needs n >= 32.
void move_avx2(unsigned char *dst, const unsigned char *src, int32_t n);

} // namespace tarnwick

#endif
