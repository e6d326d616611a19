// AVX2 instances of the scans and the block move; this file alone is compiled with -mavx2, and
// its code runs only after have_avx2() said yes.
#include "scan_avx2.h"

#include "block_move.h"
#include "scan.h"

#if !defined(__AVX2__)
#  error "scan_avx2.cpp must be compiled with -mavx2"
#endif

namespace tarnwick {

int32_t find_byte_avx2(const unsigned char *s, int32_t n, unsigned char c)
{
    return find_byte<Avx2>(s, n, c);
}

int32_t find_pair_avx2(const unsigned char *s, int32_t n, const unsigned char *key, int32_t k,
                       int32_t j1, int32_t j2, int32_t *resume)
{
    return find_pair_any<Avx2>(s, n, key, k, j1, j2, resume);
}

void move_avx2(unsigned char *dst, const unsigned char *src, int32_t n)
{
    move_vectors<Avx2>(dst, src, n);
}

} // namespace tarnwick
