// The search library: str_find and str_replace over caller-owned buffers.
// Built freestanding for Windows (no C runtime, no imports), so nothing here
// may call into a library, and plain byte loops must not be turned into
// memmove/memset calls by the compiler (see the build flags).
//
// str_find runs a vector prefilter (the keyword's first byte and one or two
// more, many positions at once), or a memchr-like scan while the first byte
// is rare, and verifies the candidates lowest first; when the candidates
// keep failing late it hands over to the Two-Way search, so the work stays
// linear in the text's length.  No table, no allocation, a few fixed locals;
// no byte outside text[start .. length-1] is ever read.
#include "tarnwick32.h"

#include "block_move.h"
#include "scan.h"
#include "scan_avx2.h"

#include <stdint.h>

namespace {

// Bytes before the first NUL.  Returns -1 for a string longer than any
// 32-bit length can express.
inline int32_t measure(const char *s)
{
    // Four bytes per bound check; n + 3 <= INT32_MAX while n <= INT32_MAX,
    // as n is a multiple of 4.
    for (int64_t n = 0; n <= INT32_MAX; n += 4) {
        const int32_t i = static_cast<int32_t>(n);
        if (s[i] == '\0')
            return i;
        if (s[i + 1] == '\0')
            return i + 1;
        if (s[i + 2] == '\0')
            return i + 2;
        if (s[i + 3] == '\0')
            return i + 3;
    }
    return -1;
}

// Start of the critical factorization of key[0 .. k-1] (Crochemore and
// Perrin): the later of the maximal suffixes under the byte order and under
// its reverse.  *period receives the period of that suffix.  O(k) work.
int32_t critical_factorization(const u8 *key, int32_t k, int32_t *period)
{
    int32_t best = -1;   // the maximal suffix found so far starts at best + 1
    int32_t p = 1;       // its period
    for (int pass = 0; pass < 2; ++pass) {
        int32_t ms = -1;     // candidate maximal suffix starts at ms + 1
        int32_t j = 0;       // compared suffix starts at j + 1
        int32_t q = 1;       // offset within the current period
        int32_t per = 1;     // period of the candidate suffix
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

// Two-Way search (Crochemore and Perrin) for key[0 .. k-1] in s[0 .. n-1],
// k <= n: the lowest position or -1.  At most 2n byte comparisons, no table
// and no allocation.  The right half is compared 16 bytes at a time.
int32_t two_way(const u8 *s, int32_t n, const u8 *key, int32_t k)
{
    int32_t period;
    const int32_t split = critical_factorization(key, k, &period);  // right half is key[split ..]

    int32_t periodic = split + period <= k;  // key[0 .. split-1] repeats at +period
    for (int32_t i = 0; periodic && i < split; ++i)
        periodic = key[i] == key[i + period];

    const int32_t last = n - k;  // highest position a match can start at
    if (periodic) {
        // memory: the first memory bytes at j are known to match already.
        int32_t memory = 0;
        for (int32_t j = 0; j <= last;) {
            int32_t i = mismatch(s + j, key, split > memory ? split : memory, k);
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
        const int32_t shift = (split > k - split ? split : k - split) + 1;
        for (int32_t j = 0; j <= last;) {
            int32_t i = mismatch(s + j, key, split, k);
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

// AVX2 is asked for (CPUID and XGETBV, about two microseconds under a
// hypervisor) only after the first avx2_lead positions were scanned with
// SSE2 in vain, and only when at least that many are left: calls that find
// early, like a caller walking through frequent occurrences, never pay it,
// and on the rest it costs a few per cent at most.
constexpr int32_t avx2_lead = 256 * 1024;

// Lowest position of byte c in s[0 .. n-1], or -1.
int32_t find_byte_any(const u8 *s, int32_t n, u8 c)
{
    if (n < Sse2::width) {
        for (int32_t i = 0; i < n; ++i)
            if (s[i] == c)
                return i;
        return -1;
    }
    if (n < 2 * avx2_lead)
        return find_byte<Sse2>(s, n, c);
    int32_t r = find_byte<Sse2>(s, avx2_lead, c);
    if (r >= 0)
        return r;
    const int32_t rest = n - avx2_lead;
    r = tarnwick::have_avx2() ? tarnwick::find_byte_avx2(s + avx2_lead, rest, c)
                              : find_byte<Sse2>(s + avx2_lead, rest, c);
    return r < 0 ? -1 : avx2_lead + r;
}

// How many of the positions s[0 .. 16 * blocks - 1] pass test (a vector
// test of 16 positions), counted up to 2.
template <class Test>
inline uint32_t count_to_two(const u8 *s, int32_t blocks, Test test)
{
    uint32_t seen = 0;
    for (int32_t i = 0; i < 16 * blocks && seen < 2; i += 16)
        for (uint32_t m = Sse2::mask(test(s + i)); m != 0 && seen < 2; m &= m - 1)
            ++seen;
    return seen;
}

// True when more than one of the 64 positions from s passes the test on
// key[0] and key[j2]: a small alphabet, worth a third byte in the filter.
// Needs s[0 .. 63 + j2].
inline bool crowded(const u8 *s, const u8 *key, int32_t j2)
{
    const Sse2::reg first = Sse2::splat(key[0]);
    const Sse2::reg other = Sse2::splat(key[j2]);
    return count_to_two(s, 4, [&](const u8 *q) {
               return Sse2::both(Sse2::eq(Sse2::load(q), first), Sse2::eq(Sse2::load(q + j2), other));
           }) >= 2;
}

// Lowest position of key (k bytes, k >= 2) in s[0 .. n-1], k <= n, or -1,
// by the vector prefilter on key[0] and key[j2], and on a third byte half
// way between when the text's first 64 positions give many candidates.
int32_t find_filtered(const u8 *s, int32_t n, const u8 *key, int32_t k, int32_t j2)
{
    const int32_t last = n - k;  // highest position a match can start at
    if (last + 1 < Sse2::width) {
        // Fewer than 16 candidates: test them one by one.
        for (int32_t p = 0; p <= last; ++p)
            if (s[p] == key[0] && s[p + j2] == key[j2] && mismatch(s + p, key, 1, k) == k)
                return p;
        return -1;
    }
    const int32_t j1 = j2 >= 2 && last >= 63 && crowded(s, key, j2) ? j2 / 2 : 0;  // 0: no third byte

    int32_t base = 0;    // the scan that answered r started at this position
    int32_t resume = 0;  // after gave_up: first position not ruled out, from base
    int32_t r;
    if (last + 1 < 2 * avx2_lead) {
        r = find_pair_any<Sse2>(s, n, key, k, j1, j2, &resume);
    } else {
        // Candidates 0 .. avx2_lead-1 with SSE2, the rest as wide as allowed.
        r = find_pair_any<Sse2>(s, avx2_lead + k - 1, key, k, j1, j2, &resume);
        if (r == tarnwick::not_found) {
            base = avx2_lead;
            // 32-byte compares leave room for the third byte in any text:
            // it costs less than the candidates it saves.
            const int32_t wide_j1 = j2 >= 2 ? j2 / 2 : 0;
            r = tarnwick::have_avx2() ? tarnwick::find_pair_avx2(s + base, n - base, key, k, wide_j1, j2, &resume)
                                      : find_pair_any<Sse2>(s + base, n - base, key, k, j1, j2, &resume);
        }
    }
    if (r == tarnwick::gave_up) {
        const int32_t from = base + resume;
        const int32_t q = from <= last ? two_way(s + from, n - from, key, k) : -1;
        return q < 0 ? -1 : from + q;
    }
    return r < 0 ? -1 : base + r;
}

// True when byte c shows up at most once in the 128 bytes at s: then it is
// likely rare, and scanning for it alone runs at memchr speed.
inline bool looks_rare(const u8 *s, u8 c)
{
    const Sse2::reg cv = Sse2::splat(c);
    return count_to_two(s, 8, [&](const u8 *q) { return Sse2::eq(Sse2::load(q), cv); }) < 2;
}

// Lowest position of key (k bytes, k >= 2) in s[0 .. n-1], k <= n, or -1.
// Work is O(n + k): each scan passes a position once, verifying is held to
// verify_budget() bytes, and past it Two-Way makes at most 2n comparisons.
int32_t find_key(const u8 *s, int32_t n, const u8 *key, int32_t k)
{
    // The second byte to test: the last one that differs from the first, so
    // that runs of the first byte in both text and key give no candidates.
    int32_t j2 = k - 1;
    while (j2 > 1 && key[j2] == key[0])
        --j2;

    const int32_t last = n - k;  // highest position a match can start at
    int32_t i = 0;               // no match starts before i
    if (last >= 127 && looks_rare(s, key[0])) {
        // A rare first byte: find each one like memchr and verify it, until
        // they turn out frequent (more than one per 512 bytes after the
        // first) or their verification costly; then the prefilter takes
        // over from i.
        int32_t hits = 0;   // first bytes found
        int64_t spent = 0;  // bytes compared verifying them
        int32_t wide = -1;  // AVX2 allowed: 1 yes, 0 no, -1 not asked yet
        for (;;) {
            // Each scan here ends early, too early to ask for AVX2 on its
            // own; the hunt asks once, when it has passed avx2_lead bytes
            // and as many are left.
            const int32_t left = last + 1 - i;  // positions still to scan
            if (wide < 0 && i >= avx2_lead && left >= avx2_lead)
                wide = tarnwick::have_avx2() ? 1 : 0;
            const int32_t r = wide == 1 && left >= 32 ? tarnwick::find_byte_avx2(s + i, left, key[0])
                                                      : find_byte_any(s + i, left, key[0]);
            if (r < 0)
                return -1;
            const int32_t p = i + r;
            const int32_t j = mismatch(s + p, key, 1, k);
            if (j == k)
                return p;
            i = p + 1;
            if (i > last)
                return -1;
            spent += j;
            if (++hits > 1 + (i >> 9) || spent > verify_budget(i))
                break;
        }
    }
    const int32_t q = find_filtered(s + i, n - i, key, k, j2);
    return q < 0 ? -1 : i + q;
}

// str_find's checks and search; *k receives the keyword's length, so that
// str_replace need not measure it a second time.
int32_t find_checked(const char *text, const char *keyword, int32_t length, int32_t start, int32_t *k)
{
    // Calls that break the caller's obligations (negative start, null
    // pointers) answer -1 rather than reading outside the caller's memory.
    if (keyword == nullptr || start < 0 || length <= 0 || start >= length || text == nullptr)
        return -1;

    *k = measure(keyword);
    if (*k <= 0 || *k > length - start)
        return -1;

    const u8 *s = reinterpret_cast<const u8 *>(text) + start;
    const u8 *key = reinterpret_cast<const u8 *>(keyword);
    const int32_t p = *k == 1 ? find_byte_any(s, length - start, key[0]) : find_key(s, length - start, key, *k);
    return p < 0 ? -1 : start + p;
}

} // namespace

extern "C" TARNWICK32_API int32_t TARNWICK32_CALL
str_find(const char *text, const char *keyword, int32_t length, int32_t start)
{
    int32_t k;
    return find_checked(text, keyword, length, start, &k);
}

extern "C" TARNWICK32_API int32_t TARNWICK32_CALL
str_replace(char *text, const char *keyword, const char *replacement,
            int32_t length, int32_t start, int32_t *new_length)
{
    if (replacement == nullptr || new_length == nullptr)
        return -1;
    int32_t k;  // the keyword's length, once found
    const int32_t p = find_checked(text, keyword, length, start, &k);
    if (p < 0)
        return -1;

    const int32_t r = measure(replacement);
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
