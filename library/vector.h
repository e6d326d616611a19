// The vector kit: the few operations every kernel needs, 16 bytes wide with
// SSE2 and 32 with AVX2.  Kernels (kernels.h) are written once over it.
//
// Each translation unit that includes this header gets its own private copy
// (the anonymous namespace), so code compiled with -mavx2 never stands in for
// the baseline copy.  Mask bits are 32-bit values, so bit scans never need a
// 64-bit helper on i686.
#ifndef TARNWICK32_VECTOR_H
#define TARNWICK32_VECTOR_H

#include <stdint.h>

#include <emmintrin.h>
#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace {

using u8 = unsigned char;

inline uint32_t lowest_bit(uint32_t m)
{
    return static_cast<uint32_t>(__builtin_ctz(m));
}

// Bits set in m, without a call into the compiler's run-time library.
inline uint32_t bit_count(uint32_t m)
{
    m -= m >> 1 & 0x55555555u;
    m = (m & 0x33333333u) + (m >> 2 & 0x33333333u);
    m = (m + (m >> 4)) & 0x0f0f0f0fu;
    return m * 0x01010101u >> 24;
}

// 16 bytes at a time: SSE2, which every x86-64 and every CPU that runs a
// supported 32-bit Windows has.
struct Sse2 {
    using reg = __m128i;
    static constexpr int32_t width = 16;
    static reg load(const u8 *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }
    static reg load_aligned(const u8 *p)
    {
        return _mm_load_si128(reinterpret_cast<const __m128i *>(p));
    }
    // The 8 bytes at p into the low half, the high half zero.
    static reg load_low(const u8 *p)
    {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p));
    }
    static void store(u8 *p, reg v) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v); }
    static void store_aligned(u8 *p, reg v) { _mm_store_si128(reinterpret_cast<__m128i *>(p), v); }
    // Compiler note: through a general register; for _mm_set1_epi8 GCC stored the byte and
    // loaded it back as a word, which stalls store forwarding every call.
    static reg splat(u8 c)
    {
        return _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(c * 0x01010101u)), 0);
    }
    static reg eq(reg a, reg b) { return _mm_cmpeq_epi8(a, b); }
    static reg both(reg a, reg b) { return _mm_and_si128(a, b); }
    static reg either(reg a, reg b) { return _mm_or_si128(a, b); }
    static uint32_t mask(reg a) { return static_cast<uint32_t>(_mm_movemask_epi8(a)); }
    static constexpr uint32_t all = 0xffffu;
    // What a search at this width does on its way out: nothing.
    static void finish() {}
};

#if defined(__AVX2__)
// 32 bytes at a time, for callers that passed the CPU gate (cpu.h).
struct Avx2 {
    using reg = __m256i;
    static constexpr int32_t width = 32;
    static reg load(const u8 *p)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    }
    static reg load_aligned(const u8 *p)
    {
        return _mm256_load_si256(reinterpret_cast<const __m256i *>(p));
    }
    static void store(u8 *p, reg v) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v); }
    static void store_aligned(u8 *p, reg v)
    {
        _mm256_store_si256(reinterpret_cast<__m256i *>(p), v);
    }
    static reg splat(u8 c) { return _mm256_set1_epi8(static_cast<char>(c)); }
    static reg eq(reg a, reg b) { return _mm256_cmpeq_epi8(a, b); }
    static reg both(reg a, reg b) { return _mm256_and_si256(a, b); }
    static reg either(reg a, reg b) { return _mm256_or_si256(a, b); }
    static uint32_t mask(reg a) { return static_cast<uint32_t>(_mm256_movemask_epi8(a)); }
    static constexpr uint32_t all = 0xffffffffu;
    // Clears the upper halves on the way out of a search: left in use, each
    // legacy-SSE instruction after it (the caller's code) runs several
    // times slower.  Compiler note: on i686 GCC put no vzeroupper of its own
    // after a kernel that returned straight from an out-of-line call.
    static void finish() { _mm256_zeroupper(); }
};
#endif

// Bytes from the start of s to the next address aligned for V, 1 .. width:
// the head load covers them, the loop goes on aligned from there.
template <class V>
inline int32_t to_aligned(const u8 *s)
{
    return V::width - static_cast<int32_t>(reinterpret_cast<uintptr_t>(s) & (V::width - 1));
}

}  // namespace

#endif
