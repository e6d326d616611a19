// The AVX2 instances of the kernels (avx2.cpp, compiled with -mavx2).  Call
// them only after tarnwick::wide_vectors_allowed() (cpu.h) said yes.
#ifndef TARNWICK32_AVX2_H
#define TARNWICK32_AVX2_H

#include <stdint.h>

#include "kernels.h"

namespace tarnwick {

// As find_byte<Sse2>, find_testing_bytes<Sse2> and move_vectors<Sse2> in
// kernels.h, 32 bytes at a time; need n >= 32, n - k + 1 >= 32 and n >= 32.
int32_t find_byte_avx2(const unsigned char *s, int32_t n, unsigned char c);
int32_t find_candidates_avx2(const unsigned char *s, int32_t n, const unsigned char *key, int32_t k,
                             const Probe &probe, int32_t *resume);
int32_t find_near_avx2(const unsigned char *s, int32_t n, const unsigned char *key, int32_t k,
                       int32_t om, int32_t span, int32_t *resume);
void move_avx2(unsigned char *dst, const unsigned char *src, int32_t n);
// As two_way<Sse2> in two_way.h, comparing 32 bytes at a time; any k <= n.
int32_t two_way_avx2(const unsigned char *s, int32_t n, const unsigned char *key, int32_t k);

}  // namespace tarnwick

#endif
