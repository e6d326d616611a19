// Kernels written once over the vector kit (vector.h) and instantiated per
// width: the byte scan, the prefilter on one to four of the keyword's bytes,
// and the overlap-safe block move.  Like the kit, private to each file that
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

#include "vector.h"

namespace tarnwick {

// What a search result means besides a position.
constexpr int32_t not_found = -1;
// The prefilter gave up: candidates kept failing late.  The caller carries
// on with the linear-time search from the position reported in `resume`.
constexpr int32_t gave_up = -2;
// The bytes tested let too many candidates through, and the plan has
// another choice (may_add): the caller re-chooses and carries on from
// `resume`.
constexpr int32_t crowded = -3;
// The near scan stopped short of the text's end without a match
// (find_near): the caller plans and carries on from `resume`.
constexpr int32_t passed = -4;

// The bytes the prefilter tests, and what the plan may still choose.  One
// per call, on the caller's stack; the kernels only read it.
struct Probe {
    int32_t at[4];   // offsets into the keyword; at[0 .. chosen-1] are set
    int32_t chosen;  // offsets set so far, bytes <= chosen <= 4
    int32_t bytes;   // the kernel tests key[at[0]] .. key[at[bytes-1]]
    bool exhausted;  // the keyword has no offset left beyond at[0 .. chosen-1]
    bool counted;    // at[] was chosen by counting the text's own bytes
};

// The one rule for reporting crowded: only while the plan can answer it,
// by counting the text's bytes once or by testing one byte more.  Every
// crowded report changes the probe for good, so a search reports it at
// most five times.
inline bool may_add(const Probe &probe)
{
    return !probe.counted || (probe.bytes < 4 && (probe.bytes < probe.chosen || !probe.exhausted));
}

// --- Tuning, each value with the bench rows (tools/bench) that guard it --
//
// Verifying may cost verify_budget_start bytes plus verify_budget_per_byte
// per position passed before the prefilter gives up for Two-Way: the work
// stays O(n) when candidates fail late ("a* fail in middle", "(ab)* fail in
// middle").
constexpr int32_t verify_budget_start = 1024;
constexpr int32_t verify_budget_per_byte = 4;
// With `bytes` tested, the kernel reports crowded past crowd_start[bytes-1]
// candidates plus one per 2^crowd_spacing_log2[bytes-1] positions.  A
// candidate costs about 20 cycles (a mispredicted branch, the compare), one
// more byte tested about one cycle per 64 positions, so one more byte pays
// once candidates come oftener than one per KiB or so: a rare capital stays
// below alone, a letter does not ("english", "acgt").  The head start is
// small: every call of a walk pays it anew ("english \"that\" +K").
constexpr int32_t crowd_start[4] = {4, 8, 8, 8};
constexpr int32_t crowd_spacing_log2[4] = {11, 10, 10, 10};
// The near scan (first, last and one middle byte, no choice made) covers
// near_span positions after the first 16 before the plan chooses its bytes,
// and hands over sooner past near_crowd_start candidates plus one per
// 2^near_crowd_spacing_log2 positions: a walk whose next match lies within
// it pays no choice ("english \"the\" +K", "russian", "chinese", "code").
constexpr int32_t near_span = 2048;
constexpr int32_t near_singles = 256;
constexpr int32_t near_crowd_start = 4;
constexpr int32_t near_crowd_spacing_log2 = 5;
// A crowded plan counts each candidate byte over count_window text bytes
// once, and tests a byte alone when it occurs less than once per
// count_alone_log2 bytes there ("J* 1 KiB", "(jqvx)* in phase").
constexpr int32_t count_window = 256;
constexpr int32_t count_alone_log2 = 6;
// The plan's first bytes come from the keyword's first pair_window bytes: a
// pass over a long keyword costs each call about a nanosecond a byte
// ("K = 1000").
constexpr int32_t pair_window = 16;
// Bytes ranked below rare_rank are rare enough in text to be tested alone;
// with the rarest ranked at or above common_rank (the space, the commonest
// letters, UTF-8's commonest lead bytes) three are tested from the start
// ("english", "russian").
constexpr int32_t rare_rank = 128;
constexpr int32_t common_rank = 224;
// A text of at most short_text_positions candidates past the near scan is
// tested by the keyword's ends: too few to repay a pass over it.
constexpr int32_t short_text_positions = 64;

}  // namespace tarnwick

namespace {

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

// Lowest p in [0, n - k] with s[p .. p+k-1] == key, found by testing the
// Bytes bytes key[probe.at[0 .. Bytes-1]] at V::width positions at once and
// verifying the candidates lowest first.  Returns the position, not_found,
// or, with the lowest position not yet ruled out in *resume: gave_up when
// verifying costs too much, crowded when the bytes tested pass too often
// and the plan may answer it (may_add).  Needs n - k + 1 >= V::width
// candidates.
template <class V, int Bytes>
int32_t find_candidates(const u8 *s, int32_t n, const u8 *key, int32_t k,
                        const tarnwick::Probe &probe, int32_t *resume)
{
    static_assert(Bytes >= 1 && Bytes <= 4, "one to four bytes");
    using reg = typename V::reg;
    constexpr int32_t w = V::width;
    // Positions per round of the main loop: four vectors and one branch,
    // with a 32-bit mask for each 32 positions; with three or four bytes
    // two 32-byte vectors, which leaves i686 (eight vector registers) room.
    static_assert(w == 16 || w == 32, "32 positions are one or two vectors");
    constexpr int32_t vectors = w == 32 && Bytes >= 3 ? 2 : 4;
    constexpr int32_t round = vectors * w;
    const int32_t last = n - k;  // highest position a match can start at
    const int32_t oa = probe.at[0];
    const int32_t ob = Bytes >= 2 ? probe.at[1] : 0;
    const int32_t oc = Bytes >= 3 ? probe.at[2] : 0;
    const int32_t od = Bytes >= 4 ? probe.at[3] : 0;
    const u8 *sa = s + oa;
    const u8 *sb = s + ob;
    const u8 *sc = s + oc;
    const u8 *sd = s + od;
    const reg ka = V::splat(key[oa]);
    const reg kb = V::splat(key[ob]);
    const reg kc = V::splat(key[oc]);
    const reg kd = V::splat(key[od]);
    // Candidate bits for the w positions from p; Aligned when sa + p is.
    const auto candidates = [&](int32_t p, auto aligned) {
        reg m = V::eq(decltype(aligned)::value ? V::load_aligned(sa + p) : V::load(sa + p), ka);
        if constexpr (Bytes >= 2)
            m = V::both(m, V::eq(V::load(sb + p), kb));
        if constexpr (Bytes >= 3)
            m = V::both(m, V::eq(V::load(sc + p), kc));
        if constexpr (Bytes >= 4)
            m = V::both(m, V::eq(V::load(sd + p), kd));
        return m;
    };
    using aligned_load = std::true_type;
    using unaligned_load = std::false_type;
    // Candidate bits for the 32 positions from p.
    const auto half = [&](int32_t p) {
        if constexpr (w == 32)
            return V::mask(candidates(p, aligned_load{}));
        else
            return V::mask(candidates(p, aligned_load{})) |
                   V::mask(candidates(p + w, aligned_load{})) << w;
    };
    const bool may_crowd = tarnwick::may_add(probe);
    int64_t spent = 0;  // bytes compared while verifying (64 bits: the budget grows 4 per byte)
    int32_t tried = 0;  // candidates verified
    // Verifies the candidates in m (bit i: position base + i), lowest
    // first: the match, gave_up, crowded, or not_found when none matched.
    const auto verify_here = [&](int32_t base, uint32_t m) __attribute__((always_inline))
    {
        for (; m; m &= m - 1) {
            const int32_t p = base + static_cast<int32_t>(lowest_bit(m));
            if (may_crowd && ++tried > tarnwick::crowd_start[Bytes - 1] +
                                           (p >> tarnwick::crowd_spacing_log2[Bytes - 1])) {
                *resume = p;
                return tarnwick::crowded;
            }
            const int32_t j = mismatch(s + p, key, 0, k);
            if (j == k)
                return p;
            spent += j + 1;
            if (spent > verify_budget(p)) {
                *resume = p + 1;
                return tarnwick::gave_up;
            }
        }
        return tarnwick::not_found;
    };

#if defined(__i386__)
    // On i686 (eight vector and eight general registers) GCC spilled the
    // loop's state through the stack every round with the verification
    // inlined; as a call it leaves the loop clean.  That pays while
    // candidates are rare (one or two bytes tested); with three or four
    // (DNA, small alphabets) one comes every few hundred bytes and the call
    // costs more than the spills (acgt under Wine: 0.86 of native with the
    // call, 0.91 inline).  Elsewhere always inline: as a call it costs a
    // dense walk (a match every few bytes) a closure per call.
    const auto verify_call = [&](int32_t base, uint32_t m) __attribute__((noinline))
    {
        return verify_here(base, m);
    };
    const auto verify = [&](int32_t base, uint32_t m) __attribute__((always_inline))
    {
        if constexpr (Bytes <= 2)
            return verify_call(base, m);
        else
            return verify_here(base, m);
    };
#else
    const auto &verify = verify_here;
#endif

    // Invariant: no match starts before i.
    int32_t i = 0;
    // One vector unaligned, then rounds from where the loads of key[at[0]]'s
    // byte are aligned: a load split over two cache lines costs two, and
    // that stream's alignment is the one the scan can choose.
    if (last >= round - 1) {
        const int32_t r = verify(0, V::mask(candidates(0, unaligned_load{})));
        if (r != tarnwick::not_found)
            return r;
        i = to_aligned<V>(sa);
    }
    // Whole rounds while they fit: positions i .. i+round-1 all <= last.
    while (last - i >= round - 1) {
        reg any = V::either(candidates(i, aligned_load{}), candidates(i + w, aligned_load{}));
        if constexpr (vectors == 4)
            any = V::either(any, V::either(candidates(i + 2 * w, aligned_load{}),
                                           candidates(i + 3 * w, aligned_load{})));
        if (V::mask(any)) {
            for (int32_t h = 0; h < round; h += 32) {
                const int32_t r = verify(i + h, half(i + h));
                if (r != tarnwick::not_found)
                    return r;
            }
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
        uint32_t m = V::mask(candidates(base, unaligned_load{}));
        if (final)
            m &= V::all << (i - base);
        const int32_t r = verify(base, m);
        if (r != tarnwick::not_found || final)
            return r;
        i = base + w;
    }
}

// The near scan: lowest p in [0, min(span, n - k + 1)) with s[p .. p+k-1]
// == key, testing the keyword's first and last bytes and key[om] at
// V::width positions a time, unaligned.  It needs nothing measured beyond
// k and om, so a walk whose next match lies near pays no choice of bytes.
// Returns the position, not_found when the whole text was scanned, or
// passed with *resume the lowest position not yet ruled out: the span
// ended, or candidates came oftener than near_crowd_start allows.  Needs
// n - k + 1 >= V::width.
template <class V, int Bytes>
int32_t find_near_testing(const u8 *s, int32_t n, const u8 *key, int32_t k, int32_t om,
                          int32_t span, int32_t *resume)
{
    using reg = typename V::reg;
    constexpr int32_t w = V::width;
    // Vectors per round once the first one is past: one branch for all, as
    // in find_candidates, so that a text without candidates runs near the
    // kernels' speed ("J* 1 KiB"); two on i686's eight vector registers.
    constexpr int32_t vectors = w == 32 ? 4 : 2;
    const int32_t last = n - k;                          // highest position a match can start at
    const int32_t end = span <= last ? span : last + 1;  // positions below end are scanned
    const reg first = V::splat(key[0]);
    const reg middle = V::splat(key[om]);
    const reg final = V::splat(key[k - 1]);
    const auto candidates = [&](int32_t p) {
        const reg ends =
            V::both(V::eq(V::load(s + p), first), V::eq(V::load(s + p + k - 1), final));
        if constexpr (Bytes == 2)
            return ends;
        else
            return V::both(ends, V::eq(V::load(s + p + om), middle));
    };
    int32_t tried = 0;  // candidates verified
    // Up to three bytes the three tested are the whole keyword (near_middle
    // gives 1 for k = 3): a candidate is a match, with no compare to wait
    // for ("talk-en \"you\" +K", "code \"fn\" +K").
    const bool tested_all = k <= 3;
    // Verifies the candidates in m (bit t: position base + t), lowest first:
    // the match, passed when crowded, or not_found when none matched.
    const auto verify = [&](int32_t base, uint32_t m) __attribute__((always_inline))
    {
        for (; m; m &= m - 1) {
            const int32_t p = base + static_cast<int32_t>(lowest_bit(m));
            if (tested_all || mismatch(s + p, key, 0, k) == k)
                return p;
            if (++tried > tarnwick::near_crowd_start + (p >> tarnwick::near_crowd_spacing_log2)) {
                *resume = p + 1;
                return tarnwick::passed;
            }
        }
        return tarnwick::not_found;
    };
    // Invariant: no match starts before i.
    int32_t i = 0;
    // A vector at a time at first: a dense walk mostly ends there, where a
    // round would test up to four vectors twice ("english \"you\" +K").
    const int32_t singles = end < tarnwick::near_singles ? end : tarnwick::near_singles;
    for (; singles - i >= w; i += w) {
        const int32_t r = verify(i, V::mask(candidates(i)));
        if (r != tarnwick::not_found)
            return r;
    }
    // Whole rounds while they fit below end.
    while (end - i >= vectors * w) {
        reg any = V::either(candidates(i), candidates(i + w));
        if constexpr (vectors == 4)
            any = V::either(any, V::either(candidates(i + 2 * w), candidates(i + 3 * w)));
        if (V::mask(any)) {
            for (int32_t h = 0; h < vectors * w; h += w) {
                const int32_t r = verify(i + h, V::mask(candidates(i + h)));
                if (r != tarnwick::not_found)
                    return r;
            }
        }
        i += vectors * w;
    }
    // Then a vector at a time; at the text's end the last w positions,
    // dropping those already ruled out.
    for (;;) {
        int32_t base = i;  // position of mask bit 0
        if (end - i < w) {
            if (i > last)
                return tarnwick::not_found;
            if (end <= last) {
                *resume = i;
                return tarnwick::passed;
            }
            base = last - (w - 1);
        }
        const int32_t r = verify(base, V::mask(candidates(base)) & V::all << (i - base));
        if (r != tarnwick::not_found || base != i)
            return r;
        i += w;
    }
}

// find_near_testing with three bytes, or the ends alone for a keyword of
// two, where a third load would test the first byte again ("talk-ru
// \"я\" +K", "russian common K=2").
template <class V>
int32_t find_near(const u8 *s, int32_t n, const u8 *key, int32_t k, int32_t om, int32_t span,
                  int32_t *resume)
{
    return k == 2 ? find_near_testing<V, 2>(s, n, key, k, om, span, resume)
                  : find_near_testing<V, 3>(s, n, key, k, om, span, resume);
}

// find_candidates testing probe.bytes bytes: 1 to 4.
template <class V>
int32_t find_testing_bytes(const u8 *s, int32_t n, const u8 *key, int32_t k,
                           const tarnwick::Probe &probe, int32_t *resume)
{
    const int32_t bytes = probe.bytes;
    if (bytes == 1)
        return find_candidates<V, 1>(s, n, key, k, probe, resume);
    if (bytes == 2)
        return find_candidates<V, 2>(s, n, key, k, probe, resume);
    if (bytes == 3)
        return find_candidates<V, 3>(s, n, key, k, probe, resume);
    return find_candidates<V, 4>(s, n, key, k, probe, resume);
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
