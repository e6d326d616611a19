// The first-and-last-byte scan, 16 positions a vector: for a CPU without
// AVX2.
#include "firstlast.h"

namespace bench {

int32_t firstlast_sse2(const char *s, int32_t n, const Needle *key, int32_t start)
{
    return first_last<Sse2>(s, n, key, start);
}

}  // namespace bench
