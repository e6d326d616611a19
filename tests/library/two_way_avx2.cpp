// The 32-byte instances of Two-Way and its long compare for two_way_test.cpp;
// this file alone of the test is compiled with -mavx2, and the test calls it
// only where the library's CPU gate allows AVX2.
#include "two_way.h"

namespace two_way_test {

int32_t mismatch_long_32(const unsigned char *a, const unsigned char *b, int32_t from, int32_t k)
{
    return mismatch_long<Avx2>(a, b, from, k);
}

int32_t two_way_32(const unsigned char *s, int32_t n, const unsigned char *key, int32_t k)
{
    return two_way<Avx2>(s, n, key, k);
}

}  // namespace two_way_test
