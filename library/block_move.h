// Overlap-safe block moves for str_replace, 16 bytes at a time with SSE2,
// 32 with AVX2 for long moves.  Private to each file that includes it, like
// scan.h, so the copy built with -mavx2 never serves a baseline caller.
// The DLL links no C runtime, so this stands in for memmove.
#ifndef TARNWICK32_BLOCK_MOVE_H
#define TARNWICK32_BLOCK_MOVE_H

#include <stdint.h>

#include "scan.h"
#include "scan_avx2.h"

namespace {

// Moves n bytes from src to dst, n >= V::width; the ranges may overlap
// (memmove).  Each vector is loaded before any store that could overwrite
// it: moving down, stores trail the loads; moving up, they lead them from
// the end.  The first and last vectors are loaded up front and stored last,
// which lets the loop use aligned stores and run no partial vector.
template <class V>
void move_vectors(u8 *dst, const u8 *src, int32_t n)
{
    using reg = typename V::reg;
    constexpr int32_t w = V::width;
    const reg head = V::load(src);
    const reg tail = V::load(src + n - w);
    if (dst < src) {
        // i: next byte to move; dst + i is aligned.
        int32_t i = to_aligned<V>(dst);
        for (; n - i >= 4 * w; i += 4 * w) {
            const reg a = V::load(src + i);
            const reg b = V::load(src + i + w);
            const reg c = V::load(src + i + 2 * w);
            const reg d = V::load(src + i + 3 * w);
            V::store_aligned(dst + i, a);
            V::store_aligned(dst + i + w, b);
            V::store_aligned(dst + i + 2 * w, c);
            V::store_aligned(dst + i + 3 * w, d);
        }
        for (; n - i >= w; i += w)
            V::store_aligned(dst + i, V::load(src + i));
    } else {
        // e: bytes from e on are moved (or held in tail); dst + e is aligned.
        int32_t e = n - static_cast<int32_t>(reinterpret_cast<uintptr_t>(dst + n) & (w - 1));
        for (; e >= 4 * w; e -= 4 * w) {
            const reg d = V::load(src + e - w);
            const reg c = V::load(src + e - 2 * w);
            const reg b = V::load(src + e - 3 * w);
            const reg a = V::load(src + e - 4 * w);
            V::store_aligned(dst + e - w, d);
            V::store_aligned(dst + e - 2 * w, c);
            V::store_aligned(dst + e - 3 * w, b);
            V::store_aligned(dst + e - 4 * w, a);
        }
        for (; e >= w; e -= w)
            V::store_aligned(dst + e - w, V::load(src + e - w));
    }
    V::store(dst + n - w, tail);
    V::store(dst, head);
}

// Moves this long may use AVX2: asking the CPU costs about two microseconds
// under a hypervisor, a few per cent of such a move.
constexpr int32_t avx2_min_move = 1024 * 1024;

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
    if (n >= avx2_min_move && tarnwick::have_avx2())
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

} // namespace

#endif
