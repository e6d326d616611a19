// AVX2 instances of the kernels and of Two-Way; this file alone is compiled
// with -mavx2, and its code runs only behind the CPU gate.
#include "avx2.h"

#include "kernels.h"
#include "two_way.h"

#if !defined(__AVX2__)
#error "avx2.cpp must be compiled with -mavx2"
#endif

namespace tarnwick {

int32_t find_byte_avx2(const unsigned char *s, int32_t n, unsigned char c)
{
    return find_byte<Avx2>(s, n, c);
}

int32_t find_candidates_avx2(const unsigned char *s, int32_t n, const unsigned char *key, int32_t k,
                             const Probe &probe, int32_t *resume)
{
    const int32_t r = find_testing_bytes<Avx2>(s, n, key, k, probe, resume);
    // On i686 the kernel returns straight after its out-of-line verification
    // call, and GCC put no vzeroupper on that way out: the upper halves
    // stayed dirty, and every legacy-SSE instruction after it (Two-Way, the
    // caller's own code) ran at a fraction of its speed.
    _mm256_zeroupper();
    return r;
}

int32_t find_near_avx2(const unsigned char *s, int32_t n, const unsigned char *key, int32_t k,
                       int32_t om, int32_t span, int32_t *resume)
{
    const int32_t r = find_near<Avx2>(s, n, key, k, om, span, resume);
    _mm256_zeroupper();
    return r;
}

int32_t two_way_avx2(const unsigned char *s, int32_t n, const unsigned char *key, int32_t k)
{
    const int32_t r = two_way<Avx2>(s, n, key, k);
    _mm256_zeroupper();  // as above: nothing after it should pay for the upper halves
    return r;
}

void move_avx2(unsigned char *dst, const unsigned char *src, int32_t n)
{
    move_vectors<Avx2>(dst, src, n);
}

}  // namespace tarnwick
