// The search of a keyword of two bytes or more, written once over the
// vector kit and instantiated per width: the keyword's ends over a short
// text, the near scan, and past it the plan (plan.h) with its kernels and
// Two-Way.  Private to each file that includes it, like the kernels.
#ifndef TARNWICK32_SEARCH_H
#define TARNWICK32_SEARCH_H

#include <stdint.h>

#include "kernels.h"
#include "plan.h"
#include "two_way.h"
#include "vector.h"

namespace {

// Lowest position of key in t over the Few (16 or 32) candidates from
// `from` only (fewer where the text ends sooner), by key[oa] and key[ob],
// one or two 16-byte loads per tested byte.  With 16 candidates or more,
// the first load starts at the first candidate's byte and a second, for up
// to 16 more, at the last one's: both lie inside the text.  With fewer, the
// one load starts as late as the text allows (bytes before `from` are the
// caller's too) and its mask is shifted to candidate order.
template <int32_t Few>
__attribute__((always_inline)) inline Found find_few(const Text &t, const Key &key, int32_t oa,
                                                     int32_t ob, int32_t from)
{
    static_assert(Few == Sse2::width || Few == 2 * Sse2::width, "one or two loads per byte");
    constexpr int32_t w = Sse2::width;
    const u8 *s = t.s;
    const int32_t n = t.n;
    const int32_t k = key.k;
    const int32_t last = n - k;  // highest position a match can start at
    if (n < w) {
        for (int32_t p = from; p <= last; ++p)
            if (s[p + oa] == key.s[oa] && s[p + ob] == key.s[ob] &&
                mismatch(s + p, key.s, 0, k) == k)
                return {Stop::match, p};
        return {Stop::none, last + 1};
    }
    const int32_t count = last - from + 1 < Few ? last - from + 1 : Few;
    if (count <= 0)
        return {Stop::none, last + 1};
    // Bit t: s[from + t + j] == key[j].
    const auto passing = [&](int32_t j) {
        const Sse2::reg kj = Sse2::splat(key.s[j]);
        if (count < w) {
            // The shift stays below 16: from + j <= last + j < n.
            const int32_t at = from + j < n - w ? from + j : n - w;
            return Sse2::mask(Sse2::eq(Sse2::load(s + at), kj)) >> (from + j - at) &
                   ((1u << count) - 1);
        }
        uint32_t m = Sse2::mask(Sse2::eq(Sse2::load(s + from + j), kj));
        if (Few > w && count > w)
            m |= Sse2::mask(Sse2::eq(Sse2::load(s + from + count - w + j), kj)) << (count - w);
        return m;
    };
    for (uint32_t m = passing(oa) & passing(ob); m; m &= m - 1) {
        const int32_t p = from + static_cast<int32_t>(lowest_bit(m));
        if (mismatch(s + p, key.s, 0, k) == k)
            return {Stop::match, p};
    }
    return {Stop::none, from + count};
}

// Lowest position of key in t by the keyword's ends, for a text of 16 to
// 63 candidates: four 16-byte blocks, those past the last candidate moved
// back to end at it, their candidate bits gathered in position order
// (where blocks overlap they agree), with no branch on the text's length,
// whose changes from call to call a loop's exit would mispredict; then the
// candidates verified lowest first.  At most 63 are verified: no crowd to
// watch.
inline Found find_short(const Text &t, const Key &key)
{
    constexpr int32_t w = Sse2::width;
    const int32_t last = t.n - key.k + 1 - w;  // the last block's first position
    const u8 *s = t.s;
    const u8 *sl = t.s + key.k - 1;
    const Sse2::reg first = Sse2::splat(key.s[0]);
    const Sse2::reg final = Sse2::splat(key.s[key.k - 1]);
    const auto block = [&](int32_t b) {
        return Sse2::both(Sse2::eq(Sse2::load(s + b), first), Sse2::eq(Sse2::load(sl + b), final));
    };
    const int32_t b1 = w < last ? w : last, b2 = 2 * w < last ? 2 * w : last;
    const int32_t b3 = 3 * w < last ? 3 * w : last;
    const Sse2::reg r0 = block(0), r1 = block(b1), r2 = block(b2), r3 = block(b3);
    // Most calls on a short text find no candidate: one test says so.
    if (!Sse2::mask(Sse2::either(Sse2::either(r0, r1), Sse2::either(r2, r3))))
        return {Stop::none, last + w};
    uint64_t m = uint64_t{Sse2::mask(r0)} | uint64_t{Sse2::mask(r1)} << b1 |
                 uint64_t{Sse2::mask(r2)} << b2 | uint64_t{Sse2::mask(r3)} << b3;
    // Verified in two 32-bit halves: no 64-bit bit scan on i686.
    for (int32_t half = 0; half < 64 && m; half += 32, m >>= 32) {
        for (uint32_t h = static_cast<uint32_t>(m); h; h &= h - 1) {
            const int32_t p = half + static_cast<int32_t>(lowest_bit(h));
            if (mismatch(s + p, key.s, 1, key.k - 1) == key.k - 1)
                return {Stop::match, p};
        }
    }
    return {Stop::none, last + w};
}

// Lowest position of key in t from i on by the plan, or none: the search
// once the near scan has passed.  Compiler note: out of line, so that its
// locals cost nothing to the calls answered before it.
template <class V>
__attribute__((noinline)) Found find_planned(const Text t, const Key key, int32_t i)
{
    tarnwick::Probe probe;
    probe.choose(key, t.n - i - key.k + 1);
    // Invariant: no match starts before i.  The loop ends: a turn returns
    // unless its kernel reported crowded, which it does only while
    // may_add() holds, and each answer lowers the probe's potential for
    // good (plan.h); or gave up, where Two-Way finishes in linear time.
    for (;;) {
        if (t.n - i - key.k + 1 <= 2 * Sse2::width)
            return find_few<2 * Sse2::width>(t, key, probe.at(0), probe.at(1), i);
        const Found f = find_candidates<V>(Text{t.s + i, t.n - i}, key, probe);
        if (f.why == Stop::none)
            return f;
        i += f.at;
        if (f.why == Stop::match)
            return {Stop::match, i};
        if (f.why == Stop::gave_up) {
            if (i > t.n - key.k)
                return {Stop::none, i};
            const int32_t q = two_way<V>(t.s + i, t.n - i, key.s, key.k);
            return q < 0 ? Found{Stop::none, t.n} : Found{Stop::match, i + q};
        }
        probe.answer_crowded(t, i, key);
    }
}

// The search once the near scan's two bytes stopped without a match at
// f.at: a third byte while the span lasts, then the plan.  Compiler note:
// reached by a jump, so that the scan before it keeps no registers for it.
template <class V, int Size>
__attribute__((noinline)) int32_t find_past_ends(const Text t, const Key key, int32_t origin,
                                                 Found f)
{
    if (f.why == Stop::crowded) {
        // The ends pass too often: on with a third byte while the span lasts.
        const int32_t end =
            t.n - key.k + 1 < tarnwick::near_span ? t.n - key.k + 1 : tarnwick::near_span;
        f = end - f.at >= V::width
                ? find_near_sized<V, Size, true>(t, key, f.at, tarnwick::near_span)
                : Found{Stop::passed, f.at};
    }
    if (f.why == Stop::passed)
        f = find_planned<V>(t, key, f.at);
    V::finish();
    return f.why == Stop::match ? origin + f.at : -1;
}

// origin plus the lowest position of key (k >= 2) in t, a text of at
// least wide_from candidates, or -1, with the middle compare of Size bytes
// (Middle).  Work is O(n + k): each scan passes a position once (the near
// scan over its span, its failed candidates held by its crowd limits, then
// a few kernels, see find_planned), the plan's verifying is held to
// verify_budget() bytes, and past it Two-Way makes at most 2n comparisons.
template <class V, int Size>
__attribute__((noinline)) int32_t find_key_sized(const Text t, const Key key, int32_t origin)
{
    const Found f = find_near_sized<V, Size, false>(t, key, 0, tarnwick::near_span);
    if (f.why == Stop::match || f.why == Stop::none) {
        V::finish();
        return f.why == Stop::match ? origin + f.at : -1;
    }
    return find_past_ends<V, Size>(t, key, origin, f);
}

// find_key_sized for this k: one instance per size of the middle, each
// with only the locals it needs.
template <class V>
inline int32_t find_key(const Text t, const Key key, int32_t origin)
{
    switch (Middle<0>::size_for(key.k)) {
    case 0: return find_key_sized<V, 0>(t, key, origin);
    case 1: return find_key_sized<V, 1>(t, key, origin);
    case 2: return find_key_sized<V, 2>(t, key, origin);
    case 4: return find_key_sized<V, 4>(t, key, origin);
    case 8: return find_key_sized<V, 8>(t, key, origin);
    default: return find_key_sized<V, 16>(t, key, origin);
    }
}

}  // namespace

#endif
