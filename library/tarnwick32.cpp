// The search library: str_find and str_replace over caller-owned buffers,
// and the search plan that picks a kernel for each call.  Built freestanding
// for Windows (no C runtime, no imports), so nothing here may call into a
// library, and plain byte loops must not be turned into memmove/memset calls
// by the compiler (see the build flags).
//
// str_find tests a few of the keyword's bytes at many positions at once and
// verifies the candidates lowest first: first the keyword's ends over the
// first positions, then the near scan (kernels.h, find_near) of the ends and
// one middle byte, as wide as the CPU gate (cpu.h) allows, and past it the
// plan (find_planned): one or two of the keyword's rarest bytes by rank
// (byte_ranks.h), chosen again by counting the text's own bytes when they
// crowd, more bytes up to four when they still do, and Two-Way (two_way.h)
// when candidates keep failing late, so the work stays linear in the
// text's length.  No table is built, nothing is allocated, a few fixed
// locals; no byte outside text[start .. length-1] is ever read.
#include "tarnwick32.h"

#include "avx2.h"
#include "byte_ranks.h"
#include "cpu.h"
#include "kernels.h"
#include "two_way.h"
#include "vector.h"

#include <stdint.h>

namespace {

using tarnwick::Probe;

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

// Lowest position of byte c in s[0 .. n-1], or -1, as wide as allowed.
int32_t find_byte_widest(const u8 *s, int32_t n, u8 c)
{
    if (n < Sse2::width) {
        for (int32_t i = 0; i < n; ++i)
            if (s[i] == c)
                return i;
        return -1;
    }
    // The first 16 bytes answer a caller walking dense matches before the
    // gate is asked or a kernel called.
    constexpr int32_t w = Sse2::width;
    const Sse2::reg cv = Sse2::splat(c);
    const uint32_t head = Sse2::mask(Sse2::eq(Sse2::load(s), cv));
    if (head)
        return static_cast<int32_t>(lowest_bit(head));
    if (n - w < w) {
        // The last 16 bytes, overlapping some seen already.
        const uint32_t m = Sse2::mask(Sse2::eq(Sse2::load(s + n - w), cv));
        return m ? n - w + static_cast<int32_t>(lowest_bit(m)) : -1;
    }
    const int32_t p = n - w >= 2 * 32 && tarnwick::wide_vectors_allowed()
                          ? tarnwick::find_byte_avx2(s + w, n - w, c)
                          : find_byte<Sse2>(s + w, n - w, c);
    return p < 0 ? -1 : w + p;
}

// Offsets the plan may choose from: the first 65536 bytes of the keyword.
constexpr int32_t probe_span = 1 << 16;

// Offsets of the two rarest byte values of key[0 .. n-1] by byte_rank,
// rarest first, each at its first offset, into *a and *b; *b < 0 when key
// holds one value.  Ranks are distinct, so a rank tells the value.  One
// branch per byte mostly: a walk calls this for every match, with the same
// keyword, where predicted branches beat a chain of selects.
inline void rarest_two(const u8 *key, int32_t n, int32_t *a, int32_t *b)
{
    int32_t oa = 0, ob = -1;
    int32_t ra = byte_rank[key[0]], rb = 256;
    for (int32_t i = 1; i < n; ++i) {
        const int32_t r = byte_rank[key[i]];
        if (r < rb) {
            if (r < ra) {
                ob = oa, rb = ra;
                oa = i, ra = r;
            } else if (r != ra) {
                ob = i, rb = r;
            }
        }
    }
    *a = oa;
    *b = ob;
}

// Whether probe already tests or has chosen the value key[i].
inline bool value_chosen(const Probe &probe, const u8 *key, int32_t i)
{
    for (int32_t j = 0; j < probe.chosen; ++j)
        if (key[probe.at[j]] == key[i])
            return true;
    return false;
}

// Whether probe has chosen offset i.
inline bool offset_chosen(const Probe &probe, int32_t i)
{
    for (int32_t j = 0; j < probe.chosen; ++j)
        if (probe.at[j] == i)
            return true;
    return false;
}

// The offset of the rarest value of the keyword's first probe_span bytes
// that probe has not chosen, at its first offset.  Where there is none, in
// a short keyword the offset nearest at[0] not chosen yet, of a value
// already tested: the text's runs of it end there sooner than the
// keyword's ("   X" in indented code).  A long keyword of chosen values
// only is periodic, where more offsets pass as often: none (-1), and
// Two-Way takes over when verifying costs too much.
inline int32_t rarest_besides(const Probe &probe, const u8 *key, int32_t k)
{
    const int32_t span = k < probe_span ? k : probe_span;
    int32_t best = -1, rank = 256;
    for (int32_t i = 0; i < span; ++i) {
        const int32_t r = byte_rank[key[i]];
        if (r < rank && !value_chosen(probe, key, i))
            best = i, rank = r;
    }
    if (best >= 0 || k > tarnwick::pair_window)
        return best;
    const int32_t a = probe.at[0];
    for (int32_t d = 1; d < k; ++d) {
        if (a - d >= 0 && !offset_chosen(probe, a - d))
            return a - d;
        if (a + d < k && !offset_chosen(probe, a + d))
            return a + d;
    }
    return -1;
}

// Sets *probe to test `bytes` of the offsets at[0 .. chosen-1].
inline void set_probe(Probe *probe, int32_t chosen, int32_t bytes, bool exhausted)
{
    probe->chosen = chosen;
    probe->bytes = bytes;
    probe->exhausted = exhausted;
    probe->counted = false;
}

// The first offset from `from` on (from >= 16) where key[0 .. k-1] holds
// another byte than key[0], 16 bytes at a time; k when there is none.
inline int32_t first_other(const u8 *key, int32_t from, int32_t k)
{
    const Sse2::reg run = Sse2::splat(key[0]);
    for (int32_t i = from; i < k; i += Sse2::width) {
        // The last load ends at the keyword's end, overlapping bytes seen.
        const int32_t at = k - i < Sse2::width ? k - Sse2::width : i;
        const uint32_t m = Sse2::mask(Sse2::eq(Sse2::load(key + at), run)) ^ Sse2::all;
        if (m)
            return at + static_cast<int32_t>(lowest_bit(m));
    }
    return k;
}

// The plan's first choice for a text of `positions` candidates: the two
// rarest values of the keyword's first pair_window bytes, tested alone
// while the rarest is ranked rare, with a third from the same window while
// even the rarest is a common letter.  Distinct values, so that a run of
// one byte in text and keyword gives no candidates; where that window
// holds one value, the first other byte and the run's byte before it; where
// the keyword holds one value, offsets spread over it, since a text's runs
// of it are mostly shorter.  A short text has too few candidates to repay
// the pass: its ends, unless they are one value.
//
// Fills *probe field by field: on i686 GCC copied a returned Probe by
// loads of its 4-byte stores, which stalls store forwarding every call.
void choose_probe(const u8 *key, int32_t k, int32_t positions, Probe *probe)
{
    if (positions <= tarnwick::short_text_positions && key[0] != key[k - 1]) {
        probe->at[0] = 0;
        probe->at[1] = k - 1;
        set_probe(probe, 2, 2, false);
        return;
    }
    const int32_t window = k < tarnwick::pair_window ? k : tarnwick::pair_window;
    rarest_two(key, window, &probe->at[0], &probe->at[1]);
    if (probe->at[1] < 0) {
        const int32_t other = k > tarnwick::pair_window ? first_other(key, window, k) : k;
        if (other == k) {
            probe->at[0] = 0;
            probe->at[1] = k - 1;
            probe->at[2] = k / 2;
            probe->at[3] = k / 4;
            const int32_t spread = k >= 4 ? 4 : k;
            set_probe(probe, spread, 2, true);
            return;
        }
        probe->at[0] = other;
        probe->at[1] = other - 1;
    }
    set_probe(probe, 2, 2, false);
    const int32_t ra = byte_rank[key[probe->at[0]]];
    if (ra < tarnwick::rare_rank) {
        probe->bytes = 1;
    } else if (ra >= tarnwick::common_rank) {
        // The rarest of the window's other values, if any.
        int32_t best = -1, rank = 256;
        for (int32_t i = 0; i < window; ++i) {
            const int32_t r = byte_rank[key[i]];
            if (r < rank && !value_chosen(*probe, key, i))
                best = i, rank = r;
        }
        if (best >= 0) {
            probe->at[2] = best;
            probe->chosen = probe->bytes = 3;
        }
    }
}

// Occurrences of c in s[0 .. n-1], n a multiple of 16.
inline int32_t count_byte(const u8 *s, int32_t n, u8 c)
{
    const Sse2::reg cv = Sse2::splat(c);
    uint32_t count = 0;
    for (int32_t i = 0; i < n; i += Sse2::width)
        count += bit_count(Sse2::mask(Sse2::eq(Sse2::load(s + i), cv)));
    return static_cast<int32_t>(count);
}

// The answer to the first crowded report: the bytes tested do not follow
// the ranks in this text, so choose again by counting, in count_window
// bytes of it from position q (or its last ones), each value of the
// keyword's first pair_window bytes and of the offsets chosen: the fewest
// first, ties by rank.  The two best are tested, the best alone when it is
// rare there.  Reads s[0 .. n-1] only; a text too short to count keeps its
// probe.
void choose_by_count(const u8 *s, int32_t n, int32_t q, const u8 *key, int32_t k, Probe *probe)
{
    probe->counted = true;
    int32_t len =
        n - q < tarnwick::count_window ? (n - q) & ~(Sse2::width - 1) : tarnwick::count_window;
    if (len < 4 * Sse2::width) {
        if (n < 4 * Sse2::width)
            return;
        q = n - 4 * Sse2::width;
        len = 4 * Sse2::width;
    }
    // Each candidate offset: the window's, then the chosen ones beyond it.
    const int32_t window = k < tarnwick::pair_window ? k : tarnwick::pair_window;
    int32_t best = -1, second = -1;  // offsets, fewest occurrences first
    int32_t best_count = 0, second_count = 0;
    for (int32_t j = 0; j < window + probe->chosen; ++j) {
        const int32_t i = j < window ? j : probe->at[j - window];
        bool seen = false;  // the value was counted at an earlier offset
        for (int32_t e = 0; e < j && !seen; ++e)
            seen = key[e < window ? e : probe->at[e - window]] == key[i];
        if (seen)
            continue;
        const int32_t c = count_byte(s + q, len, key[i]);
        const auto fewer = [&](int32_t other, int32_t other_count) {
            return other < 0 || c < other_count ||
                   (c == other_count && byte_rank[key[i]] < byte_rank[key[other]]);
        };
        if (fewer(best, best_count)) {
            second = best, second_count = best_count;
            best = i, best_count = c;
        } else if (fewer(second, second_count)) {
            second = i, second_count = c;
        }
    }
    if (second < 0)
        return;  // one value: the spread offsets stay
    probe->at[0] = best;
    probe->at[1] = second;
    probe->chosen = 2;
    probe->exhausted = false;
    probe->bytes = best_count << tarnwick::count_alone_log2 < len ? 1 : 2;
}

// The answer to later crowded reports: one byte more, two more after a
// byte alone, since a text where one crowds would likely crowd a pair too.
// The keyword's last byte first, the farthest from the others and so the
// least likely to pass with them in the text's common strings ("talk-chinese
// absent K=16"); then by rank.
void add_byte(const u8 *key, int32_t k, Probe *probe)
{
    const int32_t want = probe->bytes == 1 ? 3 : probe->bytes + 1;
    while (probe->chosen < want && !probe->exhausted) {
        const int32_t o = value_chosen(*probe, key, k - 1) ? rarest_besides(*probe, key, k) : k - 1;
        if (o < 0)
            probe->exhausted = true;
        else
            probe->at[probe->chosen++] = o;
    }
    probe->bytes = want < probe->chosen ? want : probe->chosen;
}

// A third byte for the near scan beside the first and the last, without a
// pass over the keyword (a pass costs a dependent compare per byte, more
// than a tiny text's whole search): the rarer of key[1] and key[k-2], and
// of the one in the middle; 0, a tested byte again, when k is 2.
inline int32_t near_middle(const u8 *key, int32_t k)
{
    if (k < 3)
        return 0;
    const int32_t m = k / 2;
    const int32_t r1 = byte_rank[key[1]], rm = byte_rank[key[m]], rl = byte_rank[key[k - 2]];
    const int32_t o1 = r1 <= rl ? 1 : k - 2;
    return (r1 <= rl ? r1 : rl) <= rm ? o1 : m;
}

// find_key over the Few (16 or 32) candidates from `from` only (fewer where
// the text ends sooner), by key[oa] and key[ob], one or two 16-byte loads
// per tested byte.  With 16 candidates or more, the first load starts at
// the first candidate's byte and a second, for up to 16 more, at the last
// one's: both lie inside the text.  With fewer, the one load starts as late
// as the text allows (bytes before `from` are the caller's too) and its
// mask is shifted to candidate order.
template <int32_t Few>
__attribute__((always_inline)) inline int32_t
find_few(const u8 *s, int32_t n, const u8 *key, int32_t k, int32_t oa, int32_t ob, int32_t from)
{
    static_assert(Few == Sse2::width || Few == 2 * Sse2::width, "one or two loads per byte");
    constexpr int32_t w = Sse2::width;
    const int32_t last = n - k;  // highest position a match can start at
    if (n < w) {
        for (int32_t p = from; p <= last; ++p)
            if (s[p + oa] == key[oa] && s[p + ob] == key[ob] && mismatch(s + p, key, 0, k) == k)
                return p;
        return -1;
    }
    const int32_t count = last - from + 1 < Few ? last - from + 1 : Few;
    if (count <= 0)
        return -1;
    // Bit t: s[from + t + j] == key[j].
    const auto passing = [&](int32_t j) {
        const Sse2::reg kj = Sse2::splat(key[j]);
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
        if (mismatch(s + p, key, 0, k) == k)
            return p;
    }
    return -1;
}

// The 16-byte kernels out of line like their AVX2 twins, so that neither
// adds to the frame of its callers.
__attribute__((noinline)) int32_t find_candidates_sse2(const u8 *s, int32_t n, const u8 *key,
                                                       int32_t k, const Probe &probe,
                                                       int32_t *resume)
{
    return find_testing_bytes<Sse2>(s, n, key, k, probe, resume);
}
__attribute__((noinline)) int32_t find_near_sse2(const u8 *s, int32_t n, const u8 *key, int32_t k,
                                                 int32_t om, int32_t span, int32_t *resume)
{
    return find_near<Sse2>(s, n, key, k, om, span, resume);
}

// Lowest position of key in s[i .. n-1] by the plan, k <= n - i, or -1:
// the search once the near scan has passed.  Out of line, so that its
// locals cost nothing to the calls answered before it.
__attribute__((noinline)) int32_t find_planned(const u8 *s, int32_t n, const u8 *key, int32_t k,
                                               int32_t i)
{
    Probe probe;
    choose_probe(key, k, n - i - k + 1, &probe);
    const bool wide = tarnwick::wide_vectors_allowed();
    // Invariant: no match starts before i.  The loop ends: a turn returns
    // unless its kernel reported crowded, which it does only while
    // may_add(probe) holds, and each answer changes the probe for good
    // (counted once, then a byte more or none left: at most five turns);
    // or gave up, where Two-Way finishes in linear time.
    for (;;) {
        if (n - i - k + 1 <= 2 * Sse2::width)
            return find_few<2 * Sse2::width>(s, n, key, k, probe.at[0], probe.at[1], i);
        int32_t resume = 0;
        const int32_t r = wide
                              ? tarnwick::find_candidates_avx2(s + i, n - i, key, k, probe, &resume)
                              : find_candidates_sse2(s + i, n - i, key, k, probe, &resume);
        if (r >= 0)
            return i + r;
        if (r == tarnwick::not_found)
            return -1;
        i += resume;
        if (r == tarnwick::gave_up) {
            if (i > n - k)
                return -1;
            const int32_t q = wide ? tarnwick::two_way_avx2(s + i, n - i, key, k)
                                   : two_way<Sse2>(s + i, n - i, key, k);
            return q < 0 ? -1 : i + q;
        }
        if (!probe.counted)
            choose_by_count(s, n, i, key, k, &probe);
        else
            add_byte(key, k, &probe);
    }
}

// Lowest position of key (k bytes, k >= 2) in s[0 .. n-1], k <= n, or -1.
// Work is O(n + k): each scan passes a position once (the near scan, then
// at most five kernels, see find_planned), verifying is held to
// verify_budget() bytes, and past it Two-Way makes at most 2n comparisons.
__attribute__((always_inline)) inline int32_t find_key(const u8 *s, int32_t n, const u8 *key,
                                                       int32_t k)
{
    // The keyword's first and last bytes need no pass over it: they answer
    // a text of up to 64 candidates ("16-64-byte texts"), and the first 16
    // of a longer one, where a walk through dense matches finds most
    // ("walk, match every 10 bytes").
    const int32_t positions = n - k + 1;
    constexpr int32_t few = 2 * Sse2::width;
    if (positions <= few)
        return find_few<few>(s, n, key, k, 0, k - 1, 0);
    if (positions <= 2 * few) {
        const int32_t p = find_few<few>(s, n, key, k, 0, k - 1, 0);
        return p >= 0 ? p : find_few<few>(s, n, key, k, 0, k - 1, few);
    }
    const int32_t head = find_few<Sse2::width>(s, n, key, k, 0, k - 1, 0);
    if (head >= 0)
        return head;
    // Then the near scan from 16 (positions - 16 > 2 * few: wide enough).
    constexpr int32_t i = Sse2::width;  // no match starts before i
    int32_t resume = 0;
    const int32_t om = near_middle(key, k);
    const int32_t r =
        tarnwick::wide_vectors_allowed()
            ? tarnwick::find_near_avx2(s + i, n - i, key, k, om, tarnwick::near_span, &resume)
            : find_near_sse2(s + i, n - i, key, k, om, tarnwick::near_span, &resume);
    if (r != tarnwick::passed)
        return r < 0 ? -1 : i + r;
    return find_planned(s, n, key, k, i + resume);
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
    if (n >= 32 && tarnwick::wide_vectors_allowed())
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

// str_find's checks and search; *k receives the keyword's length, so that
// str_replace need not measure it a second time.
int32_t find_checked(const char *text, const char *keyword, int32_t length, int32_t start,
                     int32_t *k)
{
    // Calls that break the caller's obligations (negative start, null
    // pointers) answer -1 rather than reading outside the caller's memory.
    if (keyword == nullptr || start < 0 || length <= 0 || start >= length || text == nullptr)
        return -1;

    *k = measure(keyword, length - start);
    if (*k <= 0 || *k > length - start)
        return -1;

    const u8 *s = reinterpret_cast<const u8 *>(text) + start;
    const u8 *key = reinterpret_cast<const u8 *>(keyword);
    const int32_t p = *k == 1 ? find_byte_widest(s, length - start, key[0])
                              : find_key(s, length - start, key, *k);
    return p < 0 ? -1 : start + p;
}

}  // namespace

extern "C" TARNWICK32_API int32_t TARNWICK32_CALL str_find(const char *text, const char *keyword,
                                                           int32_t length, int32_t start)
{
    int32_t k;
    return find_checked(text, keyword, length, start, &k);
}

extern "C" TARNWICK32_API int32_t TARNWICK32_CALL str_replace(char *text, const char *keyword,
                                                              const char *replacement,
                                                              int32_t length, int32_t start,
                                                              int32_t *new_length)
{
    if (replacement == nullptr || new_length == nullptr)
        return -1;
    int32_t k;  // the keyword's length, once found
    const int32_t p = find_checked(text, keyword, length, start, &k);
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
