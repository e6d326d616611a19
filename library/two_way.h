// Two-Way search (Crochemore and Perrin): the linear-time fallback when the
// prefilter's candidates keep failing late.  No table, no allocation, a few
// fixed locals; at most 2n byte comparisons over a text of n bytes.
//
// The keyword is cut at its critical factorization, key = u v with
// split = |u|, so that the local period at the cut equals the global period
// of the keyword (for the maximal suffix v: `period`).  The search compares
// v left to right, then u right to left:
//   - a mismatch at key[i] in v rules out every start from j to
//     j + i - split: none of them lines v up with the text (critical cut), so
//     the window moves by i - split + 1;
//   - when u fails instead, the window moves by the period when the keyword
//     is periodic (u repeats at +period), else past the larger half plus one;
//   - for a periodic keyword the prefix of length k - period of the next
//     window is known to match already (`memory`) and is not compared again.
// Each text byte is compared at most twice, once per half.
#ifndef TARNWICK32_TWO_WAY_H
#define TARNWICK32_TWO_WAY_H

#include <stdint.h>

#include "kernels.h"

namespace {

// Start of the critical factorization of key[0 .. k-1]: the later of the
// maximal suffixes under the byte order and under its reverse.  *period
// receives the period of that suffix.  O(k) work.
inline int32_t critical_factorization(const u8 *key, int32_t k, int32_t *period)
{
    int32_t best = -1;  // the maximal suffix found so far starts at best + 1
    int32_t p = 1;      // its period
    for (int pass = 0; pass < 2; ++pass) {
        int32_t ms = -1;  // candidate maximal suffix starts at ms + 1
        int32_t j = 0;    // compared suffix starts at j + 1
        int32_t q = 1;    // offset within the current period
        int32_t per = 1;  // period of the candidate suffix
        while (j + q < k) {
            const u8 a = key[j + q];
            const u8 b = key[ms + q];
            if (pass == 0 ? a < b : a > b) {
                // The compared suffix is smaller: skip past it.
                j += q;
                q = 1;
                per = j - ms;
            } else if (a == b) {
                // Still following the period.
                if (q != per) {
                    ++q;
                } else {
                    j += per;
                    q = 1;
                }
            } else {
                // A larger suffix starts here.
                ms = j++;
                q = per = 1;
            }
        }
        if (pass == 0 || ms >= best) {
            best = ms;
            p = per;
        }
    }
    *period = p;
    return best + 1;
}

// Lowest position of key[0 .. k-1] in s[0 .. n-1], k <= n, or -1.  The
// right half is compared V::width bytes at a time (mismatch_long).
// Compiler note: out of line; inlined into the search plan's large
// function, i686 (eight
// general and eight vector registers) kept its compare's vectors on the
// stack, a 16-byte store and reload per compare.
template <class V>
__attribute__((noinline)) int32_t two_way(const u8 *s, int32_t n, const u8 *key, int32_t k)
{
    int32_t period;
    const int32_t split = critical_factorization(key, k, &period);  // right half is key[split ..]

    int32_t periodic = split + period <= k;  // key[0 .. split-1] repeats at +period
    for (int32_t i = 0; periodic && i < split; ++i)
        periodic = key[i] == key[i + period];

    const int32_t last = n - k;  // highest position a match can start at
    if (periodic) {
        // Invariant: no match starts before j, and key[0 .. memory-1] is
        // known to equal s[j .. j+memory-1].
        int32_t memory = 0;
        for (int32_t j = 0; j <= last;) {
            int32_t i = mismatch_long<V>(s + j, key, split > memory ? split : memory, k);
            if (i < k) {
                j += i - split + 1;
                memory = 0;
                continue;
            }
            i = split - 1;
            while (memory <= i && key[i] == s[j + i])
                --i;
            if (i < memory)
                return j;
            j += period;
            memory = k - period;
        }
    } else {
        // Invariant: no match starts before j.
        const int32_t shift = (split > k - split ? split : k - split) + 1;
        for (int32_t j = 0; j <= last;) {
            int32_t i = mismatch_long<V>(s + j, key, split, k);
            if (i < k) {
                j += i - split + 1;
                continue;
            }
            i = split - 1;
            while (i >= 0 && key[i] == s[j + i])
                --i;
            if (i < 0)
                return j;
            j += shift;
        }
    }
    return -1;
}

}  // namespace

#endif
