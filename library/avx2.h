// The AVX2 instances of the searches (avx2.cpp, compiled with -mavx2).
// Call them only after tarnwick::wide_vectors_allowed() (cpu.h) said yes.
#ifndef TARNWICK32_AVX2_H
#define TARNWICK32_AVX2_H

#include <stdint.h>

#include "plan.h"

namespace tarnwick {

// As find_byte<Sse2> (kernels.h), 32 bytes at a time; needs n >= 32.
Found find_byte_avx2(const unsigned char *s, int32_t n, unsigned char c);
// As find_key<Sse2> (search.h): the whole search past a short text.
int32_t find_key_avx2(Text t, Key key);
// As move_vectors<Sse2> (kernels.h); needs n >= 32.
void move_avx2(unsigned char *dst, const unsigned char *src, int32_t n);

}  // namespace tarnwick

#endif
