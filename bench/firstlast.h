// The first-and-last-byte scan of W. Muła's "SIMD-friendly algorithms for
// substring searching", written from the article at the strength its code
// has: the keyword's first and last bytes broadcast and compared with a
// vector of positions each, every position where both match tested inline
// with a fixed-size compare of the middle for keywords of 2 to 16 bytes
// (one instance per length: a few loads, no call), memcmp beyond; a single
// byte is memchr.  Where a full vector no longer fits, the last one
// overlaps the one before it, its positions already seen masked off; a
// text shorter than a vector runs the 16-byte version, then bytes.  One
// shot: nothing is built or kept.
//
// Included by firstlast_avx2.cpp (built for AVX2, both widths) and
// firstlast_sse2.cpp (16 bytes only); everything here has internal
// linkage, so no AVX2 code can stand in for the other file's.
#ifndef TARNWICK_BENCH_FIRSTLAST_H
#define TARNWICK_BENCH_FIRSTLAST_H

#include "bench.h"

#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace bench {
namespace {

template <class T>
inline T load(const char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The keyword's L middle bytes (key[1 .. K-2]) held in registers and
// compared with the text's in one or two loads, overlapping where L is no
// power of two.  L < 0: any length, by memcmp.
template <int L>
struct Middle {
    uint64_t a = 0, b = 0;
    const char *m;
    int32_t length;
    Middle(const char *middle, int32_t len) : m(middle), length(len)
    {
        if constexpr (L == 1)
            a = static_cast<unsigned char>(middle[0]);
        else if constexpr (L == 2)
            a = load<uint16_t>(middle);
        else if constexpr (L == 3)
            a = load<uint16_t>(middle), b = load<uint16_t>(middle + 1);
        else if constexpr (L == 4)
            a = load<uint32_t>(middle);
        else if constexpr (L >= 5 && L <= 7)
            a = load<uint32_t>(middle), b = load<uint32_t>(middle + L - 4);
        else if constexpr (L == 8)
            a = load<uint64_t>(middle);
        else if constexpr (L >= 9)
            a = load<uint64_t>(middle), b = load<uint64_t>(middle + L - 8);
    }
    bool equals(const char *p) const
    {
        if constexpr (L == 0)
            return true;
        else if constexpr (L == 1)
            return static_cast<unsigned char>(p[0]) == a;
        else if constexpr (L == 2)
            return load<uint16_t>(p) == a;
        else if constexpr (L == 3)
            return ((load<uint16_t>(p) ^ a) | (load<uint16_t>(p + 1) ^ b)) == 0;
        else if constexpr (L == 4)
            return load<uint32_t>(p) == a;
        else if constexpr (L >= 5 && L <= 7)
            return ((load<uint32_t>(p) ^ a) | (load<uint32_t>(p + L - 4) ^ b)) == 0;
        else if constexpr (L == 8)
            return load<uint64_t>(p) == a;
        else if constexpr (L >= 9)
            return ((load<uint64_t>(p) ^ a) | (load<uint64_t>(p + L - 8) ^ b)) == 0;
        else
            return std::memcmp(p, m, static_cast<size_t>(length)) == 0;
    }
};

inline int32_t lowest(uint32_t m)
{
    return __builtin_ctz(m);
}

// 16 positions a vector.
struct Sse2 {
    static constexpr int32_t width = 16;
    using reg = __m128i;
    static reg splat(char c) { return _mm_set1_epi8(c); }
    // The positions of the 16 where the first byte is f and the last l.
    static uint32_t both(const char *first, const char *last, reg f, reg l)
    {
        const reg a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(first));
        const reg b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(last));
        return static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, f), _mm_cmpeq_epi8(b, l))));
    }
};

// Positions start .. n - K, a byte at a time: the texts too short for 16.
template <int L>
int32_t bytes(const char *s, int32_t n, const char *key, int32_t k, int32_t start,
              const Middle<L> &mid)
{
    const char first = key[0], end = key[k - 1];
    for (int32_t i = start; i <= n - k; ++i)
        if (s[i] == first && s[i + k - 1] == end && mid.equals(s + i + 1))
            return i;
    return -1;
}

template <class V, int L>
int32_t scan(const char *s, int32_t n, const char *key, int32_t k, int32_t start,
             const Middle<L> &mid)
{
    const int32_t last = n - k;  // the last position a match can start at
    if (last - start + 1 < V::width) {
        if constexpr (V::width > 16)
            return scan<Sse2, L>(s, n, key, k, start, mid);
        else
            return bytes<L>(s, n, key, k, start, mid);
    }
    const typename V::reg f = V::splat(key[0]), l = V::splat(key[k - 1]);
    int32_t i = start;
    for (; i + V::width - 1 <= last; i += V::width)
        for (uint32_t m = V::both(s + i, s + i + k - 1, f, l); m; m &= m - 1) {
            const int32_t p = i + lowest(m);
            if (mid.equals(s + p + 1))
                return p;
        }
    if (i > last)
        return -1;
    // The last block: one vector ending at the last position.
    const int32_t j = last - V::width + 1;
    for (uint32_t m = V::both(s + j, s + j + k - 1, f, l) & (~0u << (i - j)); m; m &= m - 1) {
        const int32_t p = j + lowest(m);
        if (mid.equals(s + p + 1))
            return p;
    }
    return -1;
}

template <class V, int K>
int32_t fixed(const char *s, int32_t n, const char *key, int32_t start)
{
    return scan<V, K - 2>(s, n, key, K, start, Middle<K - 2>(key + 1, K - 2));
}

template <class V>
int32_t first_last(const char *s, int32_t n, const Needle *needle, int32_t start)
{
    const int32_t k = needle->k;
    const char *const key = needle->s;
    if (k == 0 || start > n - k)
        return -1;  // an empty keyword is never found, as with ours
    using Fixed = int32_t (*)(const char *, int32_t, const char *, int32_t);
    static constexpr Fixed by_length[17] = {
        nullptr,      nullptr,      fixed<V, 2>,  fixed<V, 3>,  fixed<V, 4>,  fixed<V, 5>,
        fixed<V, 6>,  fixed<V, 7>,  fixed<V, 8>,  fixed<V, 9>,  fixed<V, 10>, fixed<V, 11>,
        fixed<V, 12>, fixed<V, 13>, fixed<V, 14>, fixed<V, 15>, fixed<V, 16>,
    };
    if (k == 1) {
        const void *p = std::memchr(s + start, key[0], static_cast<size_t>(n - start));
        return p ? static_cast<int32_t>(static_cast<const char *>(p) - s) : -1;
    }
    if (k <= 16)
        return by_length[k](s, n, key, start);
    return scan<V, -1>(s, n, key, k, start, Middle<-1>(key + 1, k - 2));
}

}  // namespace
}  // namespace bench

#endif
