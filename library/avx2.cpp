// AVX2 instances of the searches and the move; this file alone is compiled
// with -mavx2, and its code runs only behind the CPU gate.
#include "avx2.h"

#include "kernels.h"
#include "search.h"

#if !defined(__AVX2__)
#error "avx2.cpp must be compiled with -mavx2"
#endif

namespace tarnwick {

int32_t find_byte_avx2(const Text t, const Key key, int32_t origin)
{
    const Found f = find_byte<Avx2>(t.s, t.n, key.s[0]);
    Avx2::finish();
    return f.why == Stop::match ? origin + f.at : -1;
}

int32_t find_key_avx2(const Text t, const Key key, int32_t origin)
{
    return find_key<Avx2>(t, key, origin);
}

void move_avx2(unsigned char *dst, const unsigned char *src, int32_t n)
{
    move_vectors<Avx2>(dst, src, n);
    Avx2::finish();
}

}  // namespace tarnwick
