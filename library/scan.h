// Vector scans shared by the SSE2 and the AVX2 builds of the search.  Each
// translation unit that includes this header gets its own private copy (the
// anonymous namespace), so code compiled with -mavx2 never stands in for the
// baseline copy.
//
// Every load here stays inside the bytes it is given: a scan over n bytes
// reads s[0 .. n-1] and nothing else, also at its head and tail, where it
// uses loads that overlap bytes already seen instead of reading past either
// end.  Mask bits are 32-bit values, so bit scans never need a 64-bit helper
// on i686.
#ifndef TARNWICK32_SCAN_H
#define TARNWICK32_SCAN_H

#include <stdint.h>

#include <emmintrin.h>
#if defined(__AVX2__)
#  include <immintrin.h>
#endif

namespace tarnwick {

// What a search result means besides a position.
constexpr int32_t not_found = -1;
// The prefilter gave up: candidates kept failing late.  The caller carries
// on with the linear-time search from the position reported in `resume`.
constexpr int32_t gave_up = -2;

} // namespace tarnwick

namespace {

using u8 = unsigned char;

// On i686 (eight vector registers) GCC spilled the prefilter's loads
// through the stack every round when the verification was inlined into
// the loop; as a call it leaves the loop clean.  Inline elsewhere.
#if defined(__i386__)
#  define verify_out_of_line __attribute__((noinline))
#else
#  define verify_out_of_line
#endif

inline uint32_t lowest_bit(uint32_t m) { return static_cast<uint32_t>(__builtin_ctz(m)); }

// 16 bytes at a time: SSE2, which every x86-64 and every CPU that runs a
// supported 32-bit Windows has.
struct Sse2 {
    using reg = __m128i;
    static constexpr int32_t width = 16;
    static reg load(const u8 *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }
    static reg load_aligned(const u8 *p) { return _mm_load_si128(reinterpret_cast<const __m128i *>(p)); }
    static void store(u8 *p, reg v) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v); }
    static void store_aligned(u8 *p, reg v) { _mm_store_si128(reinterpret_cast<__m128i *>(p), v); }
    static reg splat(u8 c) { return _mm_set1_epi8(static_cast<char>(c)); }
    static reg eq(reg a, reg b) { return _mm_cmpeq_epi8(a, b); }
    static reg both(reg a, reg b) { return _mm_and_si128(a, b); }
    static reg either(reg a, reg b) { return _mm_or_si128(a, b); }
    static uint32_t mask(reg a) { return static_cast<uint32_t>(_mm_movemask_epi8(a)); }
    static constexpr uint32_t all = 0xffffu;
};

#if defined(__AVX2__)
// 32 bytes at a time, for callers that have checked the CPU and the OS.
struct Avx2 {
    using reg = __m256i;
    static constexpr int32_t width = 32;
    static reg load(const u8 *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }
    static reg load_aligned(const u8 *p) { return _mm256_load_si256(reinterpret_cast<const __m256i *>(p)); }
    static void store(u8 *p, reg v) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v); }
    static void store_aligned(u8 *p, reg v) { _mm256_store_si256(reinterpret_cast<__m256i *>(p), v); }
    static reg splat(u8 c) { return _mm256_set1_epi8(static_cast<char>(c)); }
    static reg eq(reg a, reg b) { return _mm256_cmpeq_epi8(a, b); }
    static reg both(reg a, reg b) { return _mm256_and_si256(a, b); }
    static reg either(reg a, reg b) { return _mm256_or_si256(a, b); }
    static uint32_t mask(reg a) { return static_cast<uint32_t>(_mm256_movemask_epi8(a)); }
    static constexpr uint32_t all = 0xffffffffu;
};
#endif

// Bytes from the start of s to the next address aligned for V, 1 .. width:
// the head load covers them, the loop goes on aligned from there.
template <class V>
inline int32_t to_aligned(const u8 *s)
{
    return V::width - static_cast<int32_t>(reinterpret_cast<uintptr_t>(s) & (V::width - 1));
}

// First index of c in s[0 .. n-1], or -1.  Needs n >= V::width.
template <class V>
int32_t find_byte(const u8 *s, int32_t n, u8 c)
{
    constexpr int32_t w = V::width;
    const typename V::reg cv = V::splat(c);

    // Head: one unaligned load, then aligned loads from the next boundary.
    uint32_t m = V::mask(V::eq(V::load(s), cv));
    if (m)
        return static_cast<int32_t>(lowest_bit(m));
    int32_t i = to_aligned<V>(s);

    // Four vectors per round; only a round with a hit looks closer.
    while (n - i >= 4 * w) {
        const typename V::reg a = V::eq(V::load_aligned(s + i), cv);
        const typename V::reg b = V::eq(V::load_aligned(s + i + w), cv);
        const typename V::reg c2 = V::eq(V::load_aligned(s + i + 2 * w), cv);
        const typename V::reg d = V::eq(V::load_aligned(s + i + 3 * w), cv);
        if (V::mask(V::either(V::either(a, b), V::either(c2, d)))) {
            if ((m = V::mask(a)) != 0)
                return i + static_cast<int32_t>(lowest_bit(m));
            if ((m = V::mask(b)) != 0)
                return i + w + static_cast<int32_t>(lowest_bit(m));
            if ((m = V::mask(c2)) != 0)
                return i + 2 * w + static_cast<int32_t>(lowest_bit(m));
            return i + 3 * w + static_cast<int32_t>(lowest_bit(V::mask(d)));
        }
        i += 4 * w;
    }
    while (n - i >= w) {
        if ((m = V::mask(V::eq(V::load_aligned(s + i), cv))) != 0)
            return i + static_cast<int32_t>(lowest_bit(m));
        i += w;
    }
    // Tail: the last w bytes; those before i were already seen to differ.
    if (i < n) {
        if ((m = V::mask(V::eq(V::load(s + n - w), cv))) != 0)
            return n - w + static_cast<int32_t>(lowest_bit(m));
    }
    return -1;
}

// Index of the first byte in [from, k) where a and b differ, or k.  Reads
// a[0 .. k-1] and b[0 .. k-1] only.
inline int32_t mismatch(const u8 *a, const u8 *b, int32_t from, int32_t k)
{
    int32_t i = from;
    if (k - i >= 16) {
        for (; k - i >= 16; i += 16) {
            const uint32_t m = Sse2::mask(Sse2::eq(Sse2::load(a + i), Sse2::load(b + i))) ^ Sse2::all;
            if (m)
                return i + static_cast<int32_t>(lowest_bit(m));
        }
        // The last 16 bytes overlap some that matched already.
        if (i < k) {
            const uint32_t m = Sse2::mask(Sse2::eq(Sse2::load(a + k - 16), Sse2::load(b + k - 16))) ^ Sse2::all;
            if (m)
                return k - 16 + static_cast<int32_t>(lowest_bit(m));
        }
        return k;
    }
    while (i < k && a[i] == b[i])
        ++i;
    return i;
}

// Bytes spent verifying candidates may grow by this much per position
// passed (plus a head start) before the prefilter hands over to the
// linear-time search; keeps the whole search O(n) when candidates fail late.
constexpr int32_t verify_budget_per_byte = 4;
constexpr int32_t verify_budget_start = 1024;

// The verification budget once position p is reached.
inline int64_t verify_budget(int32_t p)
{
    return verify_budget_start + static_cast<int64_t>(verify_budget_per_byte) * p;
}

// Lowest p in [0, n - k] with s[p .. p+k-1] == key, for k >= 2, found by
// testing key[0] and key[j2] (0 < j2 < k), with Three also key[j1]
// (0 < j1 < j2), at V::width positions at once and verifying the
// candidates lowest first.  The third byte cuts the candidates that a small
// alphabet lets through, at the price of a third compare per vector.
// Returns the position, not_found, or gave_up with the lowest position not
// yet ruled out in *resume.  Needs n - k + 1 >= V::width candidates.
template <class V, bool Three>
int32_t find_pair(const u8 *s, int32_t n, const u8 *key, int32_t k, int32_t j1, int32_t j2, int32_t *resume)
{
    using reg = typename V::reg;
    constexpr int32_t w = V::width;
    // Positions per round of the main loop: one branch per 64, whatever the
    // vector width, and a 32-bit mask for each half.
    constexpr int32_t round = 64;
    static_assert(w == 16 || w == 32, "a half round is one or two vectors");
    const int32_t last = n - k;  // highest position a match can start at
    const reg first = V::splat(key[0]);
    const reg mid = V::splat(key[j1]);
    const reg other = V::splat(key[j2]);
    // Candidate bits for the w positions from q.
    const auto candidates = [&](const u8 *q) {
        const reg two = V::both(V::eq(V::load(q), first), V::eq(V::load(q + j2), other));
        return Three ? V::both(two, V::eq(V::load(q + j1), mid)) : two;
    };
    // Candidate bits for the 32 positions from q.
    const auto half = [&](const u8 *q) {
        if constexpr (w == 32)
            return V::mask(candidates(q));
        else
            return V::mask(candidates(q)) | V::mask(candidates(q + w)) << w;
    };
    int64_t spent = 0;  // bytes compared while verifying candidates (64 bits: the budget grows 4 per byte)
    // Verifies the candidates in m (bit b: position base + b), lowest
    // first: the match, gave_up, or not_found when none matched.
    const auto verify = [&](int32_t base, uint32_t m) verify_out_of_line {
        for (; m; m &= m - 1) {
            const int32_t p = base + static_cast<int32_t>(lowest_bit(m));
            const int32_t j = mismatch(s + p, key, 1, k);
            if (j == k)
                return p;
            spent += j;
            if (spent > verify_budget(p)) {
                *resume = p + 1;
                return tarnwick::gave_up;
            }
        }
        return tarnwick::not_found;
    };

    // Invariant: no match starts before i.
    int32_t i = 0;
    // Whole rounds while they fit: positions i .. i+63 all <= last.
    while (last - i >= round - 1) {
        const u8 *q = s + i;
        reg any = V::either(candidates(q), candidates(q + w));
        if constexpr (w == 16)
            any = V::either(any, V::either(candidates(q + 2 * w), candidates(q + 3 * w)));
        if (V::mask(any)) {
            int32_t r = verify(i, half(q));
            if (r == tarnwick::not_found)
                r = verify(i + 32, half(q + 32));
            if (r != tarnwick::not_found)
                return r;
        }
        i += round;
    }
    // Then a vector at a time, and the last w positions, dropping the ones
    // already ruled out.
    for (;;) {
        int32_t base = i;  // position of mask bit 0
        bool final = false;
        if (last - i < w) {
            if (i > last)
                return tarnwick::not_found;
            base = last - (w - 1);
            final = true;
        }
        uint32_t m = V::mask(candidates(s + base));
        if (final)
            m &= V::all << (i - base);
        const int32_t r = verify(base, m);
        if (r != tarnwick::not_found || final)
            return r;
        i = base + w;
    }
}

// find_pair with the third byte when j1 > 0.
template <class V>
int32_t find_pair_any(const u8 *s, int32_t n, const u8 *key, int32_t k, int32_t j1, int32_t j2, int32_t *resume)
{
    return j1 > 0 ? find_pair<V, true>(s, n, key, k, j1, j2, resume)
                  : find_pair<V, false>(s, n, key, k, j1, j2, resume);
}

} // namespace

#endif
