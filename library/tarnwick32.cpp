// The search library: str_find and str_replace over caller-owned buffers.
// Built freestanding for Windows (no C runtime, no imports), so nothing here
// may call into a library, and plain byte loops must not be turned into
// memmove/memset calls by the compiler (see the build flags).
//
// str_find measures the keyword, chooses the vector width once (cpu.h),
// and searches (search.h): a short text by the keyword's ends; a longer one
// by the near scan of its first and last bytes, and past it by the plan
// (plan.h), which tests one to four of the keyword's rarest bytes by rank
// (byte_ranks.h), chooses again by counting the text's own bytes when they
// crowd, and hands over to Two-Way (two_way.h) when candidates keep
// failing late, so the work stays linear in the text's length.  The ranks
// are a read-only constant compiled into the library, the same for every
// call and never written, so no table is built per call and no state kept;
// nothing is allocated, a few fixed locals; no byte outside
// text[start .. length-1] is ever read.
#include "tarnwick32.h"

#include "avx2.h"
#include "cpu.h"
#include "kernels.h"
#include "plan.h"
#include "search.h"
#include "vector.h"

#include <stdint.h>

namespace {

using tarnwick::Found;
using tarnwick::Key;
using tarnwick::Stop;
using tarnwick::Text;

// Bytes before the first NUL, or -1 once more than `limit` (at most
// INT32_MAX) were seen to be no NUL: a keyword longer than the text left
// cannot match, so its bytes past that are not read ("16-64-byte texts").
inline int32_t measure(const char *s, int32_t limit)
{
    // Sixteen bytes per bound check; i + 15 <= INT32_MAX while i <=
    // INT32_MAX, as i is a multiple of 16.  A byte is read only once every
    // byte before it was seen to be no NUL: nothing past the NUL is read.
    for (uint32_t i = 0; i <= static_cast<uint32_t>(limit); i += 16) {
        const char *p = s + i;
#pragma GCC unroll 16
        for (int32_t j = 0; j < 16; ++j)
            if (p[j] == '\0')
                return static_cast<int32_t>(i) + j;
    }
    return -1;
}

// Whether a search of `positions` candidates, or a move of that many
// bytes, runs the 32-byte kernels: the one place the width is chosen, once
// per call.
inline bool use_wide(int32_t positions)
{
    return positions >= tarnwick::wide_from && tarnwick::wide_vectors_allowed();
}

// The 16-byte searches of one byte and of short texts, out of line like
// the other searches, so that the checks reach each by a jump and keep
// none of their registers: origin plus the match's position, or -1.
__attribute__((noinline)) int32_t find_byte_sse2(const Text t, const Key key, int32_t origin)
{
    const Found f = find_byte<Sse2>(t.s, t.n, key.s[0]);
    return f.why == Stop::match ? origin + f.at : -1;
}

__attribute__((noinline)) int32_t find_few_sse2(const Text t, const Key key, int32_t origin)
{
    const Found f = find_few<Sse2::width>(t, key, 0, key.k - 1, 0);
    return f.why == Stop::match ? origin + f.at : -1;
}

__attribute__((noinline)) int32_t find_short_sse2(const Text t, const Key key, int32_t origin)
{
    const Found f = find_short(t, key);
    return f.why == Stop::match ? origin + f.at : -1;
}

// origin plus the lowest position of key in t, or -1; key.k <= t.n.  The
// width follows the candidates, n - k + 1: the 32-byte kernels need 32.
__attribute__((always_inline)) inline int32_t find_in(const Text t, const Key key, int32_t origin)
{
    const int32_t positions = t.n - key.k + 1;
    if (key.k == 1) {
        if (positions < Sse2::width) {
            for (int32_t i = 0; i < t.n; ++i)
                if (t.s[i] == key.s[0])
                    return origin + i;
            return -1;
        }
        return use_wide(positions) ? tarnwick::find_byte_avx2(t, key, origin)
                                   : find_byte_sse2(t, key, origin);
    }
    if (positions < tarnwick::wide_from)
        return positions < Sse2::width ? find_few_sse2(t, key, origin)
                                       : find_short_sse2(t, key, origin);
    return use_wide(positions) ? tarnwick::find_key_avx2(t, key, origin)
                               : find_key<Sse2>(t, key, origin);
}

// Moves n bytes from src to dst; the ranges may overlap (memmove).
inline void move_bytes(u8 *dst, const u8 *src, int32_t n)
{
    if (n <= 0 || dst == src)
        return;
    if (n < Sse2::width) {
        if (dst < src) {
            for (int32_t i = 0; i < n; ++i)
                dst[i] = src[i];
        } else {
            for (int32_t i = n - 1; i >= 0; --i)
                dst[i] = src[i];
        }
        return;
    }
    if (use_wide(n))
        tarnwick::move_avx2(dst, src, n);
    else
        move_vectors<Sse2>(dst, src, n);
}

// Copies n bytes from src to dst, first byte first.  Where src lies just
// below dst and the ranges overlap, a byte-by-byte forward copy repeats the
// source; that case keeps the byte loop so the result stays the same.
inline void copy_forward(u8 *dst, const u8 *src, int32_t n)
{
    const uintptr_t d = reinterpret_cast<uintptr_t>(dst);
    const uintptr_t s = reinterpret_cast<uintptr_t>(src);
    if (s < d && d - s < static_cast<uintptr_t>(n)) {
        for (int32_t i = 0; i < n; ++i)
            dst[i] = src[i];
        return;
    }
    move_bytes(dst, src, n);
}

// The keyword's length after str_find's checks, or 0 where the call finds
// nothing: calls that break the caller's obligations (negative start, null
// pointers) answer -1 rather than reading outside the caller's memory.
__attribute__((always_inline)) inline int32_t checked_length(const char *text, const char *keyword,
                                                             int32_t length, int32_t start)
{
    // As unsigned, a negative start is beyond every length, and every start
    // is at or beyond a length of 0 or less.
    if (static_cast<uint32_t>(start) >= static_cast<uint32_t>(length) || length <= 0 ||
        keyword == nullptr || text == nullptr)
        return 0;
    const int32_t k = measure(keyword, length - start);
    return k > length - start ? 0 : k;
}

// str_find's search once checked, k >= 1.
__attribute__((always_inline)) inline int32_t find_checked(const char *text, const char *keyword,
                                                           int32_t length, int32_t start, int32_t k)
{
    const Text t{reinterpret_cast<const u8 *>(text) + start, length - start};
    return find_in(t, Key{reinterpret_cast<const u8 *>(keyword), k}, start);
}

}  // namespace

extern "C" TARNWICK32_API int32_t TARNWICK32_CALL str_find(const char *text, const char *keyword,
                                                           int32_t length, int32_t start)
{
    const int32_t k = checked_length(text, keyword, length, start);
    return k <= 0 ? -1 : find_checked(text, keyword, length, start, k);
}

extern "C" TARNWICK32_API int32_t TARNWICK32_CALL str_replace(char *text, const char *keyword,
                                                              const char *replacement,
                                                              int32_t length, int32_t start,
                                                              int32_t *new_length)
{
    if (replacement == nullptr || new_length == nullptr)
        return -1;
    const int32_t k = checked_length(text, keyword, length, start);
    const int32_t p = k <= 0 ? -1 : find_checked(text, keyword, length, start, k);
    if (p < 0)
        return -1;

    const int32_t r = measure(replacement, INT32_MAX);
    if (r < 0)
        return -1;
    const int64_t n64 = static_cast<int64_t>(length) - k + r;
    if (n64 > INT32_MAX)  // the new length must fit the 32-bit result
        return -1;
    const int32_t n = static_cast<int32_t>(n64);

    // Move the tail first, then the NUL, the new length and the replacement,
    // in that order: a caller whose replacement or new_length lies in the
    // buffer sees the same bytes as with byte-by-byte loops.
    u8 *t = reinterpret_cast<u8 *>(text);
    if (r != k)
        move_bytes(t + p + r, t + p + k, length - p - k);
    t[n] = '\0';
    *new_length = n;
    copy_forward(t + p, reinterpret_cast<const u8 *>(replacement), r);
    return p;
}

#if defined(_WIN32)
// Entry point of the DLL; the library has nothing to set up or release.
extern "C" int __stdcall DllMain(void *, unsigned long, void *)
{
    return 1;
}
#endif
