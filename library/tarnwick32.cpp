// The search library: str_find and str_replace over caller-owned buffers,
// and the search plan that picks a kernel for each call.  Built freestanding
// for Windows (no C runtime, no imports), so nothing here may call into a
// library, and plain byte loops must not be turned into memmove/memset calls
// by the compiler (see the build flags).
//
// str_find tests one or two of the keyword's rarest bytes (byte_ranks.h)
// at many positions at once, as wide as the CPU gate (cpu.h) allows from
// the first byte, and verifies the candidates lowest first.  When the bytes
// tested let too many through it tests more, up to four; when candidates keep
// failing late it hands over to Two-Way (two_way.h), so the work stays
// linear in the text's length.  No table is built, nothing is allocated, a
// few fixed locals; no byte outside text[start .. length-1] is ever read.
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

// Bytes before the first NUL.  Returns -1 for a string longer than any
// 32-bit length can express.
inline int32_t measure(const char *s)
{
    // Sixteen bytes per bound check; i + 15 <= INT32_MAX while i <=
    // INT32_MAX, as i is a multiple of 16.  A byte is read only once every
    // byte before it was seen to be no NUL: nothing past the NUL is read.
    for (uint32_t i = 0; i <= static_cast<uint32_t>(INT32_MAX); i += 16) {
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

// Offsets the prefilter may test: the first 65536 bytes of the keyword, so
// that an offset fits beside a rank in 32 bits.
constexpr int32_t probe_span = 1 << 16;
// The first bytes come from this many at the keyword's start: a pass
// over a long keyword would cost each call more than the better pair saves
// (about a nanosecond a byte, as long as scanning a KiB).
constexpr int32_t pair_window = 16;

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

// The offset of the rarest value of key[0 .. n-1] other than the values
// ranked ra, rb and rc, at its first offset; -1 when there is none.  As in
// rarest_two, the branch taken seldom is the only one that depends on the
// byte.
inline int32_t rarest_other(const u8 *key, int32_t n, int32_t ra, int32_t rb, int32_t rc)
{
    int32_t best = -1, rank = 256;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t r = byte_rank[key[i]];
        if (r < rank && r != ra && r != rb && r != rc)
            best = i, rank = r;
    }
    return best;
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

// The bytes the prefilter tests: the rarest two values of the keyword's
// first pair_window bytes (kernels.h, Probe).  Distinct values, so that a
// run of one byte in text and keyword gives no candidates.  Where that
// window holds one value, the first other byte and the run's byte before
// it.  A third byte is chosen when even the rarest is a common letter
// (find_key_past_few) or when two turn out crowded, and a fourth only when
// three do (rarest_besides).
//
// Fills *probe field by field: on i686 GCC copied a returned Probe as one
// 16-byte load of four 4-byte stores, which stalls store forwarding every
// call.
void choose_probe(const u8 *key, int32_t k, Probe *probe)
{
    probe->c = -2;
    probe->d = -2;
    rarest_two(key, k < pair_window ? k : pair_window, &probe->a, &probe->b);
    if (probe->b >= 0)
        return;
    const int32_t other = k > pair_window ? first_other(key, pair_window, k) : k;
    if (other < k) {
        probe->a = other;
        probe->b = other - 1;
        return;
    }
    // One byte throughout: offsets spread over it, since a text's runs of
    // that byte are mostly shorter than the keyword.
    probe->a = 0;
    probe->b = k - 1;
    probe->c = k >= 3 ? k / 2 : -1;
    probe->d = k >= 4 ? k / 4 : -1;
}

// The offset of the rarest value of the whole keyword besides those at
// probe.a, probe.b and (when used >= 3) probe.c; where it holds no other
// value, another offset of a tested one; -1 when every offset is tested.
inline int32_t rarest_besides(const Probe &probe, int used, const u8 *key, int32_t k)
{
    const int32_t span = k < probe_span ? k : probe_span;
    const int32_t ra = byte_rank[key[probe.a]];
    const int32_t rb = byte_rank[key[probe.b]];
    const int32_t rc = used >= 3 ? byte_rank[key[probe.c]] : ra;
    const int32_t other = rarest_other(key, span, ra, rb, rc);
    if (other >= 0)
        return other;
    // No other value ("   X" in indented code): in a short keyword, a value
    // already tested, at the untested offset nearest the rarest byte; the
    // text's runs of it end there sooner than the keyword's.  A long one of
    // two values is periodic, where more offsets pass as often: Two-Way.
    if (k > pair_window)
        return -1;
    const int32_t c = used >= 3 ? probe.c : -1;
    const auto free_offset = [&](int32_t i) {
        return i >= 0 && i < span && i != probe.b && i != c;
    };
    for (int32_t d = 1; d < span; ++d) {
        if (free_offset(probe.a - d))
            return probe.a - d;
        if (free_offset(probe.a + d))
            return probe.a + d;
    }
    return -1;
}

// Bytes ranked below this (control bytes, the capitals J K Q V W Z, some
// digits and punctuation, 'j', 'q' and 'z', most bytes above 0x7F) are rare
// enough in text to be scanned for alone.
constexpr int32_t rare_rank = 128;

// Bytes ranked at or above this are the space, the line end, the commonest
// lower-case letters (a c d e f g h i l m n o p r s t u), a few capitals and
// punctuation, and UTF-8's commonest bytes in Russian and Chinese: two of
// them together may still pass every few hundred positions.
constexpr int32_t common_rank = 224;

// Positions the near scan covers before the plan chooses its bytes.
constexpr int32_t near_span = 2048;

// Texts with fewer candidates than this are short (find_key).
constexpr int32_t short_text_positions = 64;

// find_key over the Few (16 or 32) candidates from `from` only (fewer where
// the text ends sooner), by probe.a and probe.b, one or two 16-byte loads
// per tested byte.  With 16 candidates or more, the first load starts at
// the first candidate's byte and a second, for up to 16 more, at the last
// one's: both lie inside the text.  With fewer, the one load starts as late
// as the text allows (bytes before `from` are the caller's too) and its
// mask is shifted to candidate order.
template <int32_t Few>
__attribute__((always_inline)) inline int32_t find_few(const u8 *s, int32_t n, const u8 *key,
                                                       int32_t k, const Probe &probe, int32_t from)
{
    static_assert(Few == Sse2::width || Few == 2 * Sse2::width, "one or two loads per byte");
    constexpr int32_t w = Sse2::width;
    const int32_t last = n - k;  // highest position a match can start at
    if (n < w) {
        for (int32_t p = from; p <= last; ++p)
            if (s[p + probe.a] == key[probe.a] && s[p + probe.b] == key[probe.b] &&
                mismatch(s + p, key, 0, k) == k)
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
    for (uint32_t m = passing(probe.a) & passing(probe.b); m; m &= m - 1) {
        const int32_t p = from + static_cast<int32_t>(lowest_bit(m));
        if (mismatch(s + p, key, 0, k) == k)
            return p;
    }
    return -1;
}

// The prefilter 16 bytes wide, out of line like its AVX2 twin, so that
// neither adds to the frame of its callers.
__attribute__((noinline)) int32_t find_candidates_sse2(const u8 *s, int32_t n, const u8 *key,
                                                       int32_t k, const Probe &probe, int bytes,
                                                       int32_t *resume)
{
    return find_testing_bytes<Sse2>(s, n, key, k, probe, bytes, resume);
}

// The prefilter as wide as allowed; as find_candidates in kernels.h.
inline int32_t find_candidates_widest(const u8 *s, int32_t n, const u8 *key, int32_t k,
                                      const Probe &probe, int bytes, int32_t *resume)
{
    if (n - k + 1 >= 32 && tarnwick::wide_vectors_allowed())
        return tarnwick::find_candidates_avx2(s, n, key, k, probe, bytes, resume);
    return find_candidates_sse2(s, n, key, k, probe, bytes, resume);
}

// find_key from position i on, with the prefilter testing `bytes` of
// probe's bytes: the scan that goes on after the first pass reported
// crowded or gave up.  Out of line, as the first pass's callers seldom
// need it.
__attribute__((noinline)) int32_t find_key_from(const u8 *s, int32_t n, const u8 *key, int32_t k,
                                                Probe probe, int bytes, int32_t i, int32_t r)
{
    for (;;) {
        if (r == tarnwick::crowded) {
            // One byte more, while the keyword has another value to test;
            // two more after a byte ranked rare: a text where that one
            // crowds does not follow the ranks, and would likely crowd a
            // pair too.
            if (bytes <= 2 && probe.c == -2)
                probe.c = rarest_besides(probe, 2, key, k);
            else if (bytes == 3 && probe.d == -2)
                probe.d = rarest_besides(probe, 3, key, k);
            if (bytes == 1)
                bytes = probe.c >= 0 ? 3 : 2;
            else if ((bytes == 2 ? probe.c : probe.d) >= 0)
                ++bytes;
        } else {
            // gave_up
            if (i > n - k)
                return -1;
            const int32_t q = tarnwick::wide_vectors_allowed()
                                  ? tarnwick::two_way_avx2(s + i, n - i, key, k)
                                  : two_way<Sse2>(s + i, n - i, key, k);
            return q < 0 ? -1 : i + q;
        }
        if (n - i - k + 1 <= 2 * Sse2::width)
            return find_few<2 * Sse2::width>(s, n, key, k, probe, i);
        int32_t resume = 0;
        r = find_candidates_widest(s + i, n - i, key, k, probe, bytes, &resume);
        if (r >= 0)
            return i + r;
        if (r == tarnwick::not_found)
            return -1;
        i += resume;
    }
}

// find_key past the first 16 candidates of a text with more than 32
// (find_key).  Out of line: its locals would cost every call the saving of
// more registers and a larger frame, also the calls answered before it.
__attribute__((noinline)) int32_t find_key_past_few(const u8 *s, int32_t n, const u8 *key,
                                                    int32_t k, const int32_t i)
{
    const bool short_text = n - k < short_text_positions && key[0] != key[k - 1];
    Probe probe;
    if (short_text) {
        probe.a = 0;
        probe.b = k - 1;
        probe.c = probe.d = -2;
    } else {
        choose_probe(key, k, &probe);
    }
    // How many of probe's bytes the prefilter tests: one alone while it is
    // likely rare enough, three when even the rarest is a common letter;
    // more when they turn out crowded (kernels.h, crowd_start).
    int bytes = 2;
    const int32_t ra = byte_rank[key[probe.a]];
    if (!short_text && ra < rare_rank) {
        bytes = 1;
    } else if (!short_text && ra >= common_rank) {
        // Even the rarest is a common letter: a third from the same window.
        if (probe.c == -2) {
            const int32_t c = rarest_other(key, k < pair_window ? k : pair_window, ra,
                                           byte_rank[key[probe.b]], ra);
            if (c >= 0)
                probe.c = c;
        }
        if (probe.c >= 0)
            bytes = 3;
    }
    if (n - i - k + 1 <= 2 * Sse2::width)
        return find_few<2 * Sse2::width>(s, n, key, k, probe, i);
    int32_t resume = 0;
    const int32_t r = find_candidates_widest(s + i, n - i, key, k, probe, bytes, &resume);
    if (r >= 0)
        return i + r;
    if (r == tarnwick::not_found)
        return -1;
    return find_key_from(s, n, key, k, probe, bytes, i + resume, r);
}

// Lowest position of key (k bytes, k >= 2) in s[0 .. n-1], k <= n, or -1.
// Work is O(n + k): each scan passes a position once (a crowded prefilter
// hands over to one testing a byte more, at most three times), verifying
// is held to verify_budget() bytes, and past it Two-Way makes at most 2n
// comparisons.
int32_t find_key(const u8 *s, int32_t n, const u8 *key, int32_t k)
{
    // The keyword's first and last bytes need no pass over it: they answer
    // a text of up to 32 candidates, and the first 16 of a longer one,
    // where a caller walking through dense matches finds most.  Short texts
    // have too few candidates to repay the pass either, unless those two
    // bytes are one value.
    const Probe ends{0, k - 1, -2, -2};
    if (n - k + 1 <= 2 * Sse2::width)
        return find_few<2 * Sse2::width>(s, n, key, k, ends, 0);
    if (n - k + 1 <= 4 * Sse2::width) {
        const int32_t p = find_few<2 * Sse2::width>(s, n, key, k, ends, 0);
        return p >= 0 ? p : find_few<2 * Sse2::width>(s, n, key, k, ends, 2 * Sse2::width);
    }
    const int32_t near = find_few<Sse2::width>(s, n, key, k, ends, 0);
    if (near >= 0)
        return near;
    constexpr int32_t i = Sse2::width;  // no match starts before i
    if (n - i - k + 1 >= 32 && tarnwick::wide_vectors_allowed()) {
        int32_t resume = 0;
        const int32_t r = tarnwick::find_near_avx2(s + i, n - i, key, k, near_middle(key, k),
                                                   near_span, &resume);
        if (r != tarnwick::passed)
            return r < 0 ? r : i + r;
        return find_key_past_few(s, n, key, k, i + resume);
    }
    return find_key_past_few(s, n, key, k, Sse2::width);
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

    *k = measure(keyword);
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
