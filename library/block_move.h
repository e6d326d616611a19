// Overlap-safe block moves for str_replace, 16 bytes at a time with SSE2.
// The DLL links no C runtime, so this stands in for memmove.
#ifndef TARNWICK32_BLOCK_MOVE_H
#define TARNWICK32_BLOCK_MOVE_H

#include <stdint.h>

#include "scan.h"

namespace tarnwick {

// Moves n bytes from src to dst; the ranges may overlap (memmove).
// Each vector is loaded before any store that could overwrite it: moving
// down, stores trail the loads; moving up, they lead them from the end.
// The first and last 16 bytes are loaded up front and stored last, which
// lets the loop use aligned stores and run no partial vector.
inline void move_bytes(u8 *dst, const u8 *src, int32_t n)
{
    using V = Sse2;
    if (n <= 0 || dst == src)
        return;
    if (n < 16) {
        if (dst < src) {
            for (int32_t i = 0; i < n; ++i)
                dst[i] = src[i];
        } else {
            for (int32_t i = n - 1; i >= 0; --i)
                dst[i] = src[i];
        }
        return;
    }
    const V::reg head = V::load(src);
    const V::reg tail = V::load(src + n - 16);
    if (dst < src) {
        // i: next byte to move; dst + i is 16-byte aligned.
        int32_t i = to_aligned<V>(dst);
        for (; n - i >= 64; i += 64) {
            const V::reg a = V::load(src + i);
            const V::reg b = V::load(src + i + 16);
            const V::reg c = V::load(src + i + 32);
            const V::reg d = V::load(src + i + 48);
            V::store_aligned(dst + i, a);
            V::store_aligned(dst + i + 16, b);
            V::store_aligned(dst + i + 32, c);
            V::store_aligned(dst + i + 48, d);
        }
        for (; n - i >= 16; i += 16)
            V::store_aligned(dst + i, V::load(src + i));
    } else {
        // e: bytes from e on are moved (or held in tail); dst + e is aligned.
        int32_t e = n - static_cast<int32_t>(reinterpret_cast<uintptr_t>(dst + n) & 15);
        for (; e >= 64; e -= 64) {
            const V::reg d = V::load(src + e - 16);
            const V::reg c = V::load(src + e - 32);
            const V::reg b = V::load(src + e - 48);
            const V::reg a = V::load(src + e - 64);
            V::store_aligned(dst + e - 16, d);
            V::store_aligned(dst + e - 32, c);
            V::store_aligned(dst + e - 48, b);
            V::store_aligned(dst + e - 64, a);
        }
        for (; e >= 16; e -= 16)
            V::store_aligned(dst + e - 16, V::load(src + e - 16));
    }
    V::store(dst + n - 16, tail);
    V::store(dst, head);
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

} // namespace tarnwick

#endif
