// The first-and-last-byte scan, 32 positions a vector (built with -mavx2;
// run only where the CPU has AVX2).
#include "firstlast.h"

#include <immintrin.h>

namespace bench {
namespace {

struct Avx2 {
    static constexpr int32_t width = 32;
    using reg = __m256i;
    static reg splat(char c) { return _mm256_set1_epi8(c); }
    static uint32_t both(const char *first, const char *last, reg f, reg l)
    {
        const reg a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(first));
        const reg b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(last));
        return static_cast<uint32_t>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(a, f), _mm256_cmpeq_epi8(b, l))));
    }
};

}  // namespace

int32_t TARNWICK32_CALL firstlast_avx2(const char *s, const char *key, int32_t n, int32_t start)
{
    return first_last<Avx2>(s, n, needle(key), start);
}

}  // namespace bench
