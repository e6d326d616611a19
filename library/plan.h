// The search plan's one home: the text and the keyword a search works on,
// what a scan reports, the tuning block, and the Probe, the bytes the
// prefilter tests, whose transitions below are its only writers.
//
// Termination: a kernel reports crowded only while may_add() holds, and
// each answer to it (recount, then add_byte) lowers potential() for good,
// so a search answers at most a handful of crowded reports; gave_up hands
// the rest to Two-Way, which is linear.  The sanitizer and fuzzing builds
// check the fall of potential() at every answer.
#ifndef TARNWICK32_PLAN_H
#define TARNWICK32_PLAN_H

#include <stdint.h>

#include "byte_ranks.h"
#include "vector.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNWICK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TARNWICK_CHECKED 1
#endif

namespace tarnwick {

// The bytes searched: s[0 .. n-1].
struct Text {
    const u8 *s;
    int32_t n;
};

// The keyword: s[0 .. k-1], k >= 1, measured once per call.
struct Key {
    const u8 *s;
    int32_t k;
};

// Why a scan stopped.  With each, `at` in Found is the lowest position not
// ruled out: no match starts below it, so the caller resumes there.
enum class Stop : int32_t {
    match,    // a match starts at `at`
    none,     // no match in all that was scanned
    crowded,  // the bytes tested pass too often, or fail late, and the plan may answer
    gave_up,  // candidates kept failing late, the plan has no answer: Two-Way carries on
    passed,   // the near scan ended its span, or crowded, without a match
};

struct Found {
    Stop why;
    int32_t at;
};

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
// The near scan (the keyword's first and last bytes, no choice made)
// covers near_span positions before the plan chooses its bytes, a vector
// at a time over the first near_singles: a walk whose next match lies
// within it pays no choice ("english \"the\" +K", "russian", "chinese",
// "code").  Past near_ends_crowd_start failed candidates plus one per
// 2^near_ends_crowd_spacing_log2 positions it tests a third byte too, a
// cycle a vector against some twenty a failed candidate (the common
// keywords of "talk-russian" and "talk-english", and their dense walks of
// не and of that between spaces), and hands over to the plan past
// near_crowd_start plus one per 2^near_crowd_spacing_log2.
constexpr int32_t near_span = 2048;
constexpr int32_t near_singles = 256;
constexpr int32_t near_ends_crowd_start = 0;
constexpr int32_t near_ends_crowd_spacing_log2 = 8;
constexpr int32_t near_crowd_start = 4;
constexpr int32_t near_crowd_spacing_log2 = 5;
// A crowded plan counts each candidate byte over count_window text bytes
// once, and tests a byte alone when it occurs less than once per
// count_alone_log2 bytes there ("J* 1 KiB", "(jqzk)* in phase").
constexpr int32_t count_window = 256;
constexpr int32_t count_alone_log2 = 6;
// The plan's first bytes come from the keyword's first pair_window bytes: a
// pass over a long keyword costs each call about a nanosecond a byte (the
// K = 1000 rows of "a* with a*b").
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
// Texts of fewer than wide_from candidates are searched 16 bytes at a
// time: a 32-byte kernel's set-up costs more than it saves there
// ("teeny").
constexpr int32_t wide_from = 64;

// The offsets the plan may choose from: the first 65536 bytes of the keyword.
constexpr int32_t probe_span = 1 << 16;

// The bytes the prefilter tests, and what the plan may still choose.  One
// per call, on the caller's stack; the kernels only read it.
class Probe {
public:
    // Offset into the keyword of the j-th byte tested, j < chosen().
    int32_t at(int32_t j) const { return at_[j]; }
    // The kernel tests key[at(0)] .. key[at(bytes()-1)].
    int32_t bytes() const { return bytes_; }
    int32_t chosen() const { return chosen_; }

    // The one rule for reporting crowded: only while the plan can answer
    // it, by counting the text's bytes once or by testing one byte more.
    bool may_add() const { return !counted_ || (bytes_ < 4 && (bytes_ < chosen_ || !exhausted_)); }

    // Falls at every answer to a crowded report; never below 0.
    int32_t potential() const
    {
        return (counted_ ? 0 : 8) + 2 * (4 - bytes_) + (exhausted_ ? 0 : 1);
    }

    void choose(const Key &key, int32_t positions);
    // The answer to a crowded report at position q of t, a candidate.
    void answer_crowded(const Text &t, int32_t q, const Key &key)
    {
#if defined(TARNWICK_CHECKED)
        const int32_t before = potential();
        if (!may_add())
            __builtin_trap();
#endif
        // Where the text at the crowded candidate differs from the
        // keyword: in a periodic text the candidates fail there alike.
        int32_t differs = 0;
        while (differs < key.k && t.s[q + differs] == key.s[differs])
            ++differs;
        if (!counted_)
            recount(t, q, key, differs);
        else
            add_byte(key, differs);
#if defined(TARNWICK_CHECKED)
        if (potential() >= before || potential() < 0)
            __builtin_trap();
#endif
    }

private:
    void set(int32_t chosen, int32_t bytes, bool exhausted)
    {
        chosen_ = chosen;
        bytes_ = bytes;
        exhausted_ = exhausted;
        counted_ = false;
    }
    void recount(const Text &t, int32_t q, const Key &key, int32_t differs);
    void add_byte(const Key &key, int32_t differs);
    bool value_chosen(const Key &key, int32_t i) const;
    bool offset_chosen(int32_t i) const;
    int32_t rarest_besides(const Key &key) const;

    int32_t at_[4];   // offsets into the keyword; at_[0 .. chosen_-1] are set
    int32_t chosen_;  // offsets set so far, bytes_ <= chosen_ <= 4
    int32_t bytes_;   // bytes tested
    bool exhausted_;  // the keyword has no offset left beyond at_[0 .. chosen_-1]
    bool counted_;    // at_ was chosen by counting the text's own bytes
};

}  // namespace tarnwick

namespace {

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

// Occurrences of c in s[0 .. n-1], n a multiple of 16.
inline int32_t count_byte(const u8 *s, int32_t n, u8 c)
{
    const Sse2::reg cv = Sse2::splat(c);
    uint32_t count = 0;
    for (int32_t i = 0; i < n; i += Sse2::width)
        count += bit_count(Sse2::mask(Sse2::eq(Sse2::load(s + i), cv)));
    return static_cast<int32_t>(count);
}

// Positions p in s[0 .. n-1], n a multiple of 16, where s[p + i] ==
// key[i] and s[p + j] == key[j]; reads s up to n - 1 + max(i, j).
inline int32_t count_pair(const u8 *s, int32_t n, const u8 *key, int32_t i, int32_t j)
{
    const Sse2::reg ci = Sse2::splat(key[i]);
    const Sse2::reg cj = Sse2::splat(key[j]);
    uint32_t count = 0;
    for (int32_t p = 0; p < n; p += Sse2::width)
        count += bit_count(Sse2::mask(
            Sse2::both(Sse2::eq(Sse2::load(s + p + i), ci), Sse2::eq(Sse2::load(s + p + j), cj))));
    return static_cast<int32_t>(count);
}

}  // namespace

namespace tarnwick {

// Whether the probe already tests or has chosen the value key[i].
inline bool Probe::value_chosen(const Key &key, int32_t i) const
{
    for (int32_t j = 0; j < chosen_; ++j)
        if (key.s[at_[j]] == key.s[i])
            return true;
    return false;
}

// Whether the probe has chosen offset i.
inline bool Probe::offset_chosen(int32_t i) const
{
    for (int32_t j = 0; j < chosen_; ++j)
        if (at_[j] == i)
            return true;
    return false;
}

// The offset of the rarest value of the keyword's first probe_span bytes
// not chosen yet, at its first offset.  Where there is none, in a short
// keyword the offset nearest at_[0] not chosen yet, of a value already
// tested: the text's runs of it end there sooner than the keyword's ("   X"
// in indented code).  A long keyword of chosen values only is periodic,
// where more offsets pass as often: none (-1), and Two-Way takes over when
// verifying costs too much.
inline int32_t Probe::rarest_besides(const Key &key) const
{
    const int32_t k = key.k;
    const int32_t span = k < probe_span ? k : probe_span;
    int32_t best = -1, rank = 256;
    for (int32_t i = 0; i < span; ++i) {
        const int32_t r = byte_rank[key.s[i]];
        if (r < rank && !value_chosen(key, i))
            best = i, rank = r;
    }
    if (best >= 0 || k > pair_window)
        return best;
    const int32_t a = at_[0];
    for (int32_t d = 1; d < k; ++d) {
        if (a - d >= 0 && !offset_chosen(a - d))
            return a - d;
        if (a + d < k && !offset_chosen(a + d))
            return a + d;
    }
    return -1;
}

// The first choice for a text of `positions` candidates: the two rarest
// values of the keyword's first pair_window bytes, tested alone while the
// rarest is ranked rare, with a third from the same window while even the
// rarest is a common letter.  Distinct values, so that a run of one byte in
// text and keyword gives no candidates; where that window holds one value,
// the first other byte and the run's byte before it; where the keyword
// holds one value, offsets spread over it, since a text's runs of it are
// mostly shorter.  A short text has too few candidates to repay the pass:
// its ends, unless they are one value.
//
// Compiler note: fields are written one by one; on i686 GCC copied a
// returned Probe by loads of its 4-byte stores, which stalls store
// forwarding every call.
inline void Probe::choose(const Key &key, int32_t positions)
{
    const u8 *s = key.s;
    const int32_t k = key.k;
    if (positions <= short_text_positions && s[0] != s[k - 1]) {
        at_[0] = 0;
        at_[1] = k - 1;
        set(2, 2, false);
        return;
    }
    const int32_t window = k < pair_window ? k : pair_window;
    rarest_two(s, window, &at_[0], &at_[1]);
    if (at_[1] < 0) {
        const int32_t other = k > pair_window ? first_other(s, window, k) : k;
        if (other == k) {
            at_[0] = 0;
            at_[1] = k - 1;
            at_[2] = k / 2;
            at_[3] = k / 4;
            set(k >= 4 ? 4 : k, 2, true);
            return;
        }
        at_[0] = other;
        at_[1] = other - 1;
    }
    set(2, 2, false);
    const int32_t ra = byte_rank[s[at_[0]]];
    if (ra < rare_rank) {
        bytes_ = 1;
    } else if (ra >= common_rank) {
        // The rarest of the window's other values, if any.
        int32_t best = -1, rank = 256;
        for (int32_t i = 0; i < window; ++i) {
            const int32_t r = byte_rank[s[i]];
            if (r < rank && !value_chosen(key, i))
                best = i, rank = r;
        }
        if (best >= 0) {
            at_[2] = best;
            chosen_ = bytes_ = 3;
        }
    }
}

// The answer to the first crowded report: the bytes tested do not follow
// the ranks in this text, so choose again by counting, in count_window
// bytes of it from position q (or its last ones), each value of the
// keyword's first pair_window bytes and of the offsets chosen: the fewest
// first, ties by rank.  The two best are tested, the best alone when it is
// rare there.  Reads t.s[0 .. t.n-1] only; a text too short to count
// keeps its bytes.
inline void Probe::recount(const Text &t, int32_t q, const Key &key, int32_t differs)
{
    counted_ = true;
    const int32_t n = t.n;
    int32_t len = n - q < count_window ? (n - q) & ~(Sse2::width - 1) : count_window;
    if (len < 4 * Sse2::width) {
        if (n < 4 * Sse2::width)
            return;
        q = n - 4 * Sse2::width;
        len = 4 * Sse2::width;
    }
    // Each candidate offset: the window's, then the chosen ones beyond it.
    const u8 *s = key.s;
    const int32_t window = key.k < pair_window ? key.k : pair_window;
    int32_t best = -1, second = -1;  // offsets, fewest occurrences first
    int32_t best_count = 0, second_count = 0;
    for (int32_t j = 0; j < window + chosen_; ++j) {
        const int32_t i = j < window ? j : at_[j - window];
        bool seen = false;  // the value was counted at an earlier offset
        for (int32_t e = 0; e < j && !seen; ++e)
            seen = s[e < window ? e : at_[e - window]] == s[i];
        if (seen)
            continue;
        const int32_t c = count_byte(t.s + q, len, s[i]);
        const auto fewer = [&](int32_t other, int32_t other_count) {
            return other < 0 || c < other_count ||
                   (c == other_count && byte_rank[s[i]] < byte_rank[s[other]]);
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
    at_[0] = best;
    at_[1] = second;
    chosen_ = 2;
    exhausted_ = false;
    bytes_ = best_count << count_alone_log2 < len ? 1 : 2;
    if (bytes_ == 1)
        return;
    // Bytes that each pass often may still seldom pass together, and the
    // other way round: in a periodic text a pair in phase with the period
    // passes at every period, however rare its bytes (the adversary's
    // rows).  Two other pairs are tried over the text's next candidates:
    // the keyword's ends, far apart, and the best byte with the offset
    // where the crowded candidate differed; the pair that passes least
    // often is kept.
    const int32_t pairs = (t.n - key.k + 1 - q) & ~(Sse2::width - 1);
    const int32_t plen = pairs < count_window ? pairs : count_window;
    if (plen < 4 * Sse2::width)
        return;
    int32_t passing = count_pair(t.s + q, plen, s, best, second);
    const auto try_pair = [&](int32_t i, int32_t j) {
        if (passing == 0 || i == j || j >= key.k)
            return;
        const int32_t c = count_pair(t.s + q, plen, s, i, j);
        if (c < passing) {
            passing = c;
            at_[0] = i;
            at_[1] = j;
        }
    };
    try_pair(best, differs);
    try_pair(0, key.k - 1);
}

// The answer to later crowded reports: one byte more, two more after a
// byte alone, since a text where one crowds would likely crowd a pair too.
// First the offset where the crowded candidate differed, if not chosen;
// then the keyword's last byte, the farthest from the others and so the
// least likely to pass with them in the text's common strings ("talk-chinese
// absent K=16"); then by rank.
inline void Probe::add_byte(const Key &key, int32_t differs)
{
    const int32_t want = bytes_ == 1 ? 3 : bytes_ + 1;
    if (chosen_ < want && differs < key.k && !offset_chosen(differs))
        at_[chosen_++] = differs;
    while (chosen_ < want && !exhausted_) {
        const int32_t o = value_chosen(key, key.k - 1) ? rarest_besides(key) : key.k - 1;
        if (o < 0)
            exhausted_ = true;
        else
            at_[chosen_++] = o;
    }
    bytes_ = want < chosen_ ? want : chosen_;
}

}  // namespace tarnwick

#endif
