// The first-and-last-byte scan, 16 positions a vector: for a CPU without
// AVX2.
#include "firstlast.h"

namespace bench {

int32_t TARNWICK32_CALL firstlast_sse2(const char *s, const char *key, int32_t n, int32_t start)
{
    return first_last<Sse2>(s, n, needle(key), start);
}

}  // namespace bench
