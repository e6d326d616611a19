// The AVX2 instances of the searches (avx2.cpp, compiled with -mavx2).
// Call them only after tarnwick::wide_vectors_allowed() (cpu.h) said yes.
#ifndef TARNWICK32_AVX2_H
#define TARNWICK32_AVX2_H

#include <stdint.h>

#include "plan.h"

namespace tarnwick {

// origin plus the lowest position of key in t, or -1: of its one byte
// (find_byte in kernels.h), t.n >= 32; of a longer keyword past a short
// text (find_key in search.h).
int32_t find_byte_avx2(Text t, Key key, int32_t origin);
int32_t find_key_avx2(Text t, Key key, int32_t origin);
// As move_vectors<Sse2> (kernels.h); needs n >= 32.
void move_avx2(unsigned char *dst, const unsigned char *src, int32_t n);

}  // namespace tarnwick

#endif
