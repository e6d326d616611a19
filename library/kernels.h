// Kernels written once over the vector kit (vector.h) and instantiated per
// width: the byte scan, the near scan of the keyword's ends, the prefilter
// on one to four of its bytes, the compares that verify a candidate, and
// the overlap-safe block move.  Like the kit, private to each file that
// includes it, so the copy built with -mavx2 never serves a baseline caller.
//
// Every load here stays inside the bytes it is given: a scan over n bytes
// reads s[0 .. n-1] and nothing else, also at its head and tail, where it
// uses loads that overlap bytes already seen instead of reading past either
// end.
#ifndef TARNWICK32_KERNELS_H
#define TARNWICK32_KERNELS_H

#include <stdint.h>

#include <type_traits>

#include "plan.h"
#include "vector.h"

namespace {

using tarnwick::Found;
using tarnwick::Key;
using tarnwick::Stop;
using tarnwick::Text;

using aligned_load = std::true_type;
using unaligned_load = std::false_type;

// The one scan every kernel runs: visits the candidate bits of each
// position in [i, end) once, lowest first.  A vector at a time below
// `singles` (at least the first vector); then from align(i) (i itself, or
// where the kernel's loads become aligned: positions seen again are
// harmless) whole rounds of Vectors vectors with one branch for all, the
// vectors of a round that passed visited one by one; then a vector at a
// time, and last the vector that ends at `end`, its positions below i
// dropped.  mask(p, aligned_load or unaligned_load) gives the candidate
// register for positions p .. p + w-1 (aligned only between the head and
// the tail); visit(base, bits) verifies bits (bit t: position base + t) and
// returns Stop::none to go on, or what stops the scan.  Needs end - i >= w,
// and every position below end readable by mask.
template <class V, int Vectors, class Mask, class Align, class Visit>
__attribute__((always_inline)) inline Found scan(int32_t i, int32_t end, int32_t singles,
                                                 Align align, Mask mask, Visit visit)
{
    using reg = typename V::reg;
    constexpr int32_t w = V::width;
    const int32_t head_end = singles < end ? singles : end;
    do {
        const Found f = visit(i, V::mask(mask(i, unaligned_load{})));
        if (f.why != Stop::none)
            return f;
        i += w;
    } while (head_end - i >= w);
    i = align(i);
    // Invariant: no match starts before i.
    while (end - i >= Vectors * w) {
        reg any = mask(i, aligned_load{});
#pragma GCC unroll 8
        for (int32_t h = 1; h < Vectors; ++h)
            any = V::either(any, mask(i + h * w, aligned_load{}));
        if (V::mask(any)) {
#pragma GCC unroll 8
            for (int32_t h = 0; h < Vectors; ++h) {
                const Found f = visit(i + h * w, V::mask(mask(i + h * w, aligned_load{})));
                if (f.why != Stop::none)
                    return f;
            }
        }
        i += Vectors * w;
    }
    for (; end - i >= w; i += w) {
        const Found f = visit(i, V::mask(mask(i, aligned_load{})));
        if (f.why != Stop::none)
            return f;
    }
    if (i < end) {
        const int32_t base = end - w;
        const Found f = visit(base, V::mask(mask(base, unaligned_load{})) & V::all << (i - base));
        if (f.why != Stop::none)
            return f;
    }
    return {Stop::none, end};
}

// Where a kernel's rounds start so that the loads from `stream` are
// aligned, once the head vector at `stream` is seen: 1 .. w.
template <class V>
inline auto aligned_after(const u8 *stream)
{
    return [stream](int32_t) { return to_aligned<V>(stream); };
}

// Rounds start right after the head.
inline int32_t unaligned_after(int32_t i)
{
    return i;
}

// Lowest position of c in s[0 .. n-1].  Needs n >= V::width.
template <class V>
Found find_byte(const u8 *s, int32_t n, u8 c)
{
    const typename V::reg cv = V::splat(c);
    const auto mask = [&](int32_t p, auto aligned) {
        return V::eq(decltype(aligned)::value ? V::load_aligned(s + p) : V::load(s + p), cv);
    };
    const auto visit = [](int32_t base, uint32_t m) -> Found {
        if (m)
            return {Stop::match, base + static_cast<int32_t>(lowest_bit(m))};
        return {Stop::none, base};
    };
    return scan<V, 4>(0, n, 0, aligned_after<V>(s), mask, visit);
}

// Index of the first byte in [from, k) where a and b differ, or k.  Reads
// a[0 .. k-1] and b[0 .. k-1] only.
inline int32_t mismatch(const u8 *a, const u8 *b, int32_t from, int32_t k)
{
    int32_t i = from;
    if (k - i >= 16) {
        for (; k - i >= 16; i += 16) {
            const uint32_t m =
                Sse2::mask(Sse2::eq(Sse2::load(a + i), Sse2::load(b + i))) ^ Sse2::all;
            if (m)
                return i + static_cast<int32_t>(lowest_bit(m));
        }
        // The last 16 bytes overlap some that matched already.
        if (i < k) {
            const uint32_t m =
                Sse2::mask(Sse2::eq(Sse2::load(a + k - 16), Sse2::load(b + k - 16))) ^ Sse2::all;
            if (m)
                return k - 16 + static_cast<int32_t>(lowest_bit(m));
        }
        return k;
    }
    if (k - i >= 8) {
        // Two 8-byte loads, the second ending at k: a short keyword's check
        // without a loop.
        uint32_t m =
            (Sse2::mask(Sse2::eq(Sse2::load_low(a + i), Sse2::load_low(b + i))) & 0xffu) ^ 0xffu;
        if (m)
            return i + static_cast<int32_t>(lowest_bit(m));
        m = (Sse2::mask(Sse2::eq(Sse2::load_low(a + k - 8), Sse2::load_low(b + k - 8))) & 0xffu) ^
            0xffu;
        return m ? k - 8 + static_cast<int32_t>(lowest_bit(m)) : k;
    }
    while (i < k && a[i] == b[i])
        ++i;
    return i;
}

// As mismatch, for Two-Way's long compares, V::width bytes at a time: 16
// bytes alone first (most windows fail there; a full 32-byte first load
// made short compares slower), then four vectors per round with one
// branch, and a round that differs searched again a vector at a time.
// Four vectors keep the loop's own cost (two branches a round) small
// beside its loads; one per round ran at half speed on some code
// placements.  Reads a[from .. k-1] and b[from .. k-1] only.
template <class V>
inline int32_t mismatch_long(const u8 *a, const u8 *b, int32_t from, int32_t k)
{
    using reg = typename V::reg;
    constexpr int32_t w = V::width;
    int32_t i = from;
    if (k - i < w)
        return mismatch(a, b, from, k);
    uint32_t m = Sse2::mask(Sse2::eq(Sse2::load(a + i), Sse2::load(b + i))) ^ Sse2::all;
    if (m)
        return i + static_cast<int32_t>(lowest_bit(m));
    for (i += Sse2::width; k - i >= 4 * w; i += 4 * w) {
        const reg e0 = V::eq(V::load(a + i), V::load(b + i));
        const reg e1 = V::eq(V::load(a + i + w), V::load(b + i + w));
        const reg e2 = V::eq(V::load(a + i + 2 * w), V::load(b + i + 2 * w));
        const reg e3 = V::eq(V::load(a + i + 3 * w), V::load(b + i + 3 * w));
        if (V::mask(V::both(V::both(e0, e1), V::both(e2, e3))) != V::all)
            break;
    }
    for (; k - i >= w; i += w) {
        if ((m = V::mask(V::eq(V::load(a + i), V::load(b + i))) ^ V::all) != 0)
            return i + static_cast<int32_t>(lowest_bit(m));
    }
    // The last w bytes overlap some that matched already.
    if (i < k) {
        if ((m = V::mask(V::eq(V::load(a + k - w), V::load(b + k - w))) ^ V::all) != 0)
            return k - w + static_cast<int32_t>(lowest_bit(m));
    }
    return k;
}

// The verification budget once position p is reached.
inline int64_t verify_budget(int32_t p)
{
    return tarnwick::verify_budget_start +
           static_cast<int64_t>(tarnwick::verify_budget_per_byte) * p;
}

// Size bytes at p as an integer, without an alignment demand.
template <class T>
inline T load_bytes(const u8 *p)
{
    T v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

template <int Size>
struct Word;
template <>
struct Word<2> {
    using type = uint16_t;
};
template <>
struct Word<4> {
    using type = uint32_t;
};
template <>
struct Word<8> {
    using type = uint64_t;
};

// The keyword's bytes between its first and last, key[1 .. k-2], compared
// at a candidate without a loop, as a fixed-size compare: two loads of
// Size bytes, the first at 1 and the second ending at k-1, overlapping
// where k-2 is less than 2 * Size; the keyword's two words are loaded once
// per call.  Size 0 has no middle (k = 2), Size 1 one byte, Size 16 stands
// for middles longer than 16, compared by mismatch.
template <int Size>
struct Middle {
    static constexpr int32_t size_for(int32_t k)
    {
        return k <= 2 ? 0 : k == 3 ? 1 : k <= 5 ? 2 : k <= 9 ? 4 : k <= 18 ? 8 : 16;
    }
    const u8 *key;
    int32_t k;
    int32_t second;  // offset of the second load
    uint64_t lo = 0, hi = 0;
    explicit Middle(const Key &kw) : key(kw.s), k(kw.k), second(kw.k - 1 - (Size < 16 ? Size : 0))
    {
        if constexpr (Size >= 2 && Size <= 8) {
            using T = typename Word<Size>::type;
            lo = load_bytes<T>(key + 1);
            hi = load_bytes<T>(key + second);
        }
    }
    // Whether p[1 .. k-2] equals the keyword's middle.
    bool equal(const u8 *p) const
    {
        if constexpr (Size == 0) {
            return true;
        } else if constexpr (Size == 1) {
            return p[1] == key[1];
        } else if constexpr (Size <= 8) {
            using T = typename Word<Size>::type;
            return ((load_bytes<T>(p + 1) ^ static_cast<T>(lo)) |
                    (load_bytes<T>(p + second) ^ static_cast<T>(hi))) == 0;
        } else {
            return mismatch(p, key, 1, k - 1) == k - 1;
        }
    }
};

// A third byte for the near scan beside the first and the last, without a
// pass over the keyword: the rarer by rank of key[1] and key[k-2], and of
// the one in the middle.  Needs k >= 3.
inline int32_t near_middle(const Key &key)
{
    const int32_t k = key.k, m = k / 2;
    const int32_t r1 = byte_rank[key.s[1]], rm = byte_rank[key.s[m]], rl = byte_rank[key.s[k - 2]];
    const int32_t o1 = r1 <= rl ? 1 : k - 2;
    return (r1 <= rl ? r1 : rl) <= rm ? o1 : m;
}

// The near scan: lowest p in [from, min(span, n - k + 1)) with
// s[p .. p+k-1] == key, testing the keyword's first and last bytes, the
// published two-compare scan, and its middle at each candidate by one
// fixed-size compare; with Third also a middle byte (near_middle) at every
// position.  It needs nothing measured beyond k, so a walk whose next match
// lies near pays no choice of bytes.  Stops at a match; with none when the
// whole text was scanned; with passed at the lowest position not yet ruled
// out when the span ended; and when candidates failed oftener than its
// crowd limit allows, with crowded (the ends alone, where a third byte may
// help: texts whose ends are common, UTF-8 lead bytes, spaces) or passed.
// Needs min(span, n - k + 1) - from >= V::width.
template <class V, int Size, bool Third>
Found find_near_sized(const Text &t, const Key &key, int32_t from, int32_t span)
{
    using reg = typename V::reg;
    constexpr int32_t w = V::width;
    // Vectors per round once the single vectors are past: one branch for
    // all, so that a text without candidates runs near the kernels' speed
    // ("J* 1 KiB"); two on i686's eight vector registers.
    constexpr int32_t vectors = w == 32 ? 4 : 2;
    const u8 *s = t.s;
    const u8 *sl = t.s + key.k - 1;  // the last bytes' stream
    const int32_t om = Third ? near_middle(key) : 0;
    const u8 *sm = t.s + om;  // the third byte's stream
    const int32_t positions = t.n - key.k + 1;
    const int32_t end = span < positions ? span : positions;  // positions below end are scanned
    const reg first = V::splat(key.s[0]);
    const reg final = V::splat(key.s[key.k - 1]);
    const reg third = V::splat(key.s[om]);
    const Middle<Size> middle(key);
    const auto mask = [&](int32_t p, auto) {
        const reg ends = V::both(V::eq(V::load(s + p), first), V::eq(V::load(sl + p), final));
        if constexpr (Third)
            return V::both(ends, V::eq(V::load(sm + p), third));
        else
            return ends;
    };
    // The crowd limit: candidates that failed, past a head start, per
    // 2^spacing positions.
    constexpr bool ends_only = !Third && Size > 0;
    constexpr int32_t start =
        ends_only ? tarnwick::near_ends_crowd_start : tarnwick::near_crowd_start;
    constexpr int32_t spacing =
        ends_only ? tarnwick::near_ends_crowd_spacing_log2 : tarnwick::near_crowd_spacing_log2;
    int32_t tried = 0;
    const auto visit = [&](int32_t base, uint32_t m) __attribute__((always_inline))->Found
    {
        for (; m; m &= m - 1) {
            const int32_t p = base + static_cast<int32_t>(lowest_bit(m));
            // Up to three bytes the three tested are the whole keyword.
            if ((Third && Size == 1) || middle.equal(s + p))
                return {Stop::match, p};
            if (++tried > start + (p >> spacing))
                return {ends_only ? Stop::crowded : Stop::passed, p + 1};
        }
        return {Stop::none, base};
    };
    // A vector at a time at first: a dense walk mostly ends there, where a
    // round would test up to four vectors twice ("english \"the\" +K").
    const Found f =
        scan<V, vectors>(from, end, tarnwick::near_singles, unaligned_after, mask, visit);
    if (f.why == Stop::none && end < positions)
        return {Stop::passed, end};
    return f;
}

// Lowest p in [0, n - k] with s[p .. p+k-1] == key, found by testing the
// Bytes bytes key[probe.at(0 .. Bytes-1)] at V::width positions at once
// and verifying the candidates lowest first.  Stops at a match; with none
// when there is none; with crowded, while the plan may answer it
// (may_add), when the bytes tested pass too often or verifying costs too
// much, at the candidate that showed it; with gave_up at the position
// after it when verifying costs too much and the plan has no answer left.
// Needs n - k + 1 >= V::width candidates.
template <class V, int Bytes>
Found find_candidates(const Text &t, const Key &key, const tarnwick::Probe &probe)
{
    static_assert(Bytes >= 1 && Bytes <= 4, "one to four bytes");
    using reg = typename V::reg;
    constexpr int32_t w = V::width;
    // Vectors per round of the main loop, with one branch; with three or
    // four bytes two 32-byte vectors, which leaves i686 (eight vector
    // registers) room.
    constexpr int32_t vectors = w == 32 && Bytes >= 3 ? 2 : 4;
    const u8 *s = t.s;
    const u8 *k_s = key.s;
    const int32_t k = key.k;
    const int32_t oa = probe.at(0);
    const int32_t ob = Bytes >= 2 ? probe.at(1) : 0;
    const int32_t oc = Bytes >= 3 ? probe.at(2) : 0;
    const int32_t od = Bytes >= 4 ? probe.at(3) : 0;
    const u8 *sa = s + oa;
    const u8 *sb = s + ob;
    const u8 *sc = s + oc;
    const u8 *sd = s + od;
    const reg ka = V::splat(k_s[oa]);
    const reg kb = V::splat(k_s[ob]);
    const reg kc = V::splat(k_s[oc]);
    const reg kd = V::splat(k_s[od]);
    // Candidate bits for the w positions from p; the first byte's loads
    // aligned where the scan asks.
    const auto mask = [&](int32_t p, auto aligned) {
        reg m = V::eq(decltype(aligned)::value ? V::load_aligned(sa + p) : V::load(sa + p), ka);
        if constexpr (Bytes >= 2)
            m = V::both(m, V::eq(V::load(sb + p), kb));
        if constexpr (Bytes >= 3)
            m = V::both(m, V::eq(V::load(sc + p), kc));
        if constexpr (Bytes >= 4)
            m = V::both(m, V::eq(V::load(sd + p), kd));
        return m;
    };
    const bool may_crowd = probe.may_add();
    int64_t spent = 0;  // bytes compared while verifying (64 bits: the budget grows 4 per byte)
    int32_t tried = 0;  // candidates verified
    const auto verify_here = [&](int32_t base, uint32_t m) __attribute__((always_inline))->Found
    {
        for (; m; m &= m - 1) {
            const int32_t p = base + static_cast<int32_t>(lowest_bit(m));
            if (may_crowd && ++tried > tarnwick::crowd_start[Bytes - 1] +
                                           (p >> tarnwick::crowd_spacing_log2[Bytes - 1]))
                return {Stop::crowded, p};
            const int32_t j = mismatch(s + p, k_s, 0, k);
            if (j == k)
                return {Stop::match, p};
            spent += j + 1;
            // Verifying costs too much: the plan tests other bytes while
            // it may (the candidate at p tells it where they differ), and
            // Two-Way takes over once it may not.
            if (spent > verify_budget(p))
                return may_crowd ? Found{Stop::crowded, p} : Found{Stop::gave_up, p + 1};
        }
        return {Stop::none, base};
    };

#if defined(__i386__)
    // Compiler note: on i686 (eight vector and eight general registers)
    // GCC spilled the loop's state through the stack every round with the
    // verification inlined; as a call it leaves the loop clean.  That pays
    // while candidates are rare (one or two bytes tested); with three or
    // four (DNA, small alphabets) one comes every few hundred bytes and the
    // call costs more than the spills (acgt under Wine: 0.86 of native with
    // the call, 0.91 inline).  Elsewhere always inline: as a call it costs
    // a dense walk a closure per call.
    const auto verify_call = [&](int32_t base, uint32_t m) __attribute__((noinline))->Found
    {
        return verify_here(base, m);
    };
    const auto visit = [&](int32_t base, uint32_t m) __attribute__((always_inline))->Found
    {
        if constexpr (Bytes <= 2)
            return verify_call(base, m);
        else
            return verify_here(base, m);
    };
#else
    const auto &visit = verify_here;
#endif
    // A load split over two cache lines costs two: the rounds start where
    // the first byte's loads are aligned, the stream the scan can choose.
    return scan<V, vectors>(0, t.n - k + 1, 0, aligned_after<V>(sa), mask, visit);
}

// find_candidates testing probe.bytes() bytes: 1 to 4.
template <class V>
Found find_candidates(const Text &t, const Key &key, const tarnwick::Probe &probe)
{
    switch (probe.bytes()) {
    case 1: return find_candidates<V, 1>(t, key, probe);
    case 2: return find_candidates<V, 2>(t, key, probe);
    case 3: return find_candidates<V, 3>(t, key, probe);
    default: return find_candidates<V, 4>(t, key, probe);
    }
}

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

}  // namespace

#endif
