// Times str_find and str_replace against their peers, all in one run, and
// prints each contender's figure (GB/s, or ns per call where the call's own
// cost is most of it), medians of repeated runs, with ratios to the best
// peer and to the bandwidth ceiling.
//
//   tarnwick_bench [--size BYTES] [--reps N] [--only TEXT] [--corpus DIR]
//                  [--part synthetic|real|calls|adversary|all]
//
// --size sets the large texts (default 16 MiB; the adversarial ones are a
// sixteenth of it, the adversary family's a 24th); --only keeps the rows
// whose label holds TEXT; --corpus names a directory of real texts
// (bench/make-corpus: whichever are there), each searched at its own size,
// at its first 64 KiB and repeated to --size, and walked through its common
// words.  Every walk row goes through all occurrences from position 0, each
// call starting where its row says after the previous match (one past its
// start, or at its end), so a contender with costly setup per call pays it
// per occurrence.  Each contender's answers are checked against ours; a
// disagreement ends the run with status 1.  So does a row that the
// library's tuning block names when no row of this program carries it.
// Lines that start with "target:" are the figures docs/performance.md
// leads with.
#include "bench.h"
#include "repeated.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sched.h>
#endif

using namespace bench;

namespace {

// Texts the cases point at; never moved once made.
struct Texts {
    std::vector<std::unique_ptr<std::string>> all;
    const std::string *keep(std::string t)
    {
        all.push_back(std::make_unique<std::string>(std::move(t)));
        return all.back().get();
    }
};

const Row *find_row(const std::vector<Row> &rows, const std::string &label, size_t k)
{
    for (const Row &r : rows)
        if (r.label == label && r.k == k)
            return &r;
    return nullptr;
}

// Geometric mean and lowest of ours against a column (or, with col < 0,
// the best peer of each row) over the rows of a group; n = 0 when none.
struct Ratios {
    double mean = 0, lowest = 0;
    const Row *worst = nullptr;
    int n = 0, below = 0;  // below: rows under `floor`
};
Ratios ratios(const std::vector<Row> &rows, const std::string &group, int col, double floor = 0)
{
    Ratios q;
    double log_sum = 0;
    for (const Row &r : rows)
        if (r.group == group) {
            const double x = col < 0 ? r.vs_best() : r.ours_over(static_cast<size_t>(col));
            log_sum += std::log(x);
            if (!q.worst || x < q.lowest)
                q.lowest = x, q.worst = &r;
            q.below += x < floor;
            ++q.n;
        }
    if (q.n)
        q.mean = std::exp(log_sum / q.n);
    return q;
}

// --- the replace table ---------------------------------------------------------

bool run_replaces(const std::string &base, int reps)
{
    const std::string key = absent_key(base, 8, 0, 7);
    std::string text = base;
    const int32_t at = 100;  // the occurrence, near the start
    std::memcpy(&text[at], key.data(), key.size());
    const int32_t length = static_cast<int32_t>(text.size());

    std::printf("\n%-24s %5s %11s %11s %9s %9s %9s\n", "replace: case", "R", "ours us",
                "memmove us", "ours", "memmove", "ours/mmv");
    bool ok = true;
    const struct {
        const char *label;
        size_t r;
    } cases[] = {{"shorter (K=8)", 4}, {"equal (K=8)", 8}, {"longer (K=8)", 12}};
    std::vector<char> buf(text.size() + 64);
    double lowest = 1e30;
    for (const auto &c : cases) {
        const std::string rep(c.r, 'X');
        const auto restore = [&] { std::memcpy(buf.data(), text.data(), text.size()); };
        int32_t n = 0, p = 0;
        // The peer moves the same tail (for an equal replacement there is
        // none: it copies the R bytes instead).
        const size_t tail = c.r == 8 ? c.r : text.size() - at - 8;
        char *dst = buf.data() + at + (c.r == 8 ? 0 : c.r);
        const char *src = c.r == 8 ? rep.data() : buf.data() + at + 8;
        const std::vector<double> secs = median_seconds_each(
            reps,
            {[&] { p = str_replace(buf.data(), key.c_str(), rep.c_str(), length, 0, &n); },
             [&] { std::memmove(dst, src, tail); }},
            restore);
        const double ours = secs[0], mmv = secs[1];
        if (p != at || n != length - 8 + static_cast<int32_t>(c.r)) {
            std::printf("str_replace gave %d, new length %d\n", p, n);
            ok = false;
        }
        const double moved = static_cast<double>(tail);
        std::printf("%-24s %5zu %11.2f %11.2f %9.2f %9.2f %9.2f\n", c.label, c.r, ours * 1e6,
                    mmv * 1e6, moved / ours / 1e9, moved / mmv / 1e9, mmv / ours);
        if (c.r != 8)
            lowest = std::min(lowest, mmv / ours);
    }
    std::printf("target: str_replace against memmove of the same tail: lowest %.2f (shorter and "
                "longer)\n",
                lowest);
    return ok;
}

// --- synthetic -----------------------------------------------------------------

void synthetic_summary(const Table &t, const std::vector<Row> &rows)
{
    std::printf("\nratios behind the targets\n");
    const int mm = t.column("memmem");
    if (mm >= 0)
        for (const Row &r : rows)
            if (r.k >= 2 || r.label.rfind("english", 0) != 0)
                std::printf("  %-22s K=%-4zu vs memmem %.2f\n", r.label.c_str(), r.k,
                            r.ours_over(static_cast<size_t>(mm)));
    double ceiling_low = 1e30;
    for (const Row &r : rows)
        if (r.label == "english absent" || r.label == "english rare first") {
            std::printf("  %-22s K=%-4zu vs %s %.2f\n", r.label.c_str(), r.k, ceiling().name,
                        r.vs_ceiling());
            ceiling_low = std::min(ceiling_low, r.vs_ceiling());
        }
    if (ceiling_low < 1e30)
        std::printf("target: absent and rare-first rows against one %s pass: lowest %.2f\n",
                    ceiling().name, ceiling_low);
    for (const Row &r : rows)
        if (r.label == "english every 4 KiB")
            if (const Row *a = find_row(rows, "english absent", r.k))
                std::printf("  every 4 KiB / absent  K=%-4zu %.2f\n", r.k, r.gbps(0) / a->gbps(0));
    double k_worst = 0;
    for (const Row &r : rows)
        if (r.k == 1000)
            if (const Row *a = find_row(rows, r.label, 64)) {
                std::printf("  %-22s time K=1000 / K=64 %.2f\n", r.label.c_str(),
                            a->gbps(0) / r.gbps(0));
                k_worst = std::max(k_worst, a->gbps(0) / r.gbps(0));
            }
    if (k_worst > 0)
        std::printf("target: time at K=1000 against K=64 (adversarial rows): highest %.2f\n",
                    k_worst);
    double linear_low = 1e30;
    for (const Row &r : rows)
        if (r.group == "worst")
            linear_low = std::min(linear_low, r.gbps(0));
    if (linear_low < 1e30)
        std::printf("target: adversarial worst cases (a*, (ab)*): ours at %.2f GB/s or more\n",
                    linear_low);
    for (const char *peer : std::initializer_list<const char *>{"sv::find", "crate", nullptr})
        t.against(rows, "rank", peer);
}

bool run_synthetic(const Table &t, size_t size, const std::string &only)
{
    Texts texts;
    const std::string *text = texts.keep(english(size, 1));
    const size_t small = size / 16;
    const std::string *dna = texts.keep(acgt(size, 2));
    const std::string *as = texts.keep(std::string(small, 'a'));
    const std::string *abab = texts.keep(repeated("ab", small));

    std::vector<Case> cases;
    for (size_t k : {1, 2, 4, 8, 16, 64})
        cases.push_back(
            {"english absent",
             {text},
             k == 1 ? std::string("~") : absent_key(*text, k, 0, 10 + static_cast<uint32_t>(k))});
    for (size_t k : {2, 4, 8, 16, 64})
        cases.push_back({"english rare first",
                         {text},
                         absent_key(*text, k, 'Q', 20 + static_cast<uint32_t>(k))});
    for (size_t k : {1, 2, 4, 8, 16, 64}) {
        const std::string key =
            k == 1 ? std::string("~") : absent_key(*text, k, 0, 10 + static_cast<uint32_t>(k));
        cases.push_back({"english every 4 KiB", {texts.keep(planted(*text, key))}, key});
    }
    std::mt19937 rng(3);
    for (size_t k : {8, 32}) {
        std::string key(k, 'A');
        for (char &c : key)
            c = "ACGT"[rng() & 3];
        cases.push_back({"acgt", {dna}, key});
    }
    for (size_t k : {64, 1000}) {
        cases.push_back({"a* with a*b", {as}, std::string(k - 1, 'a') + "b", 1, "worst"});
        cases.push_back({"a* fail in middle",
                         {as},
                         std::string(k / 2 - 1, 'a') + "b" + std::string(k / 2, 'a'),
                         1,
                         "worst"});
        // Every other position passes the first/last byte test and fails
        // half way: the case the linear-time fallback exists for.
        cases.push_back({"(ab)* fail in middle",
                         {abab},
                         repeated("ab", k / 2 - 2) + "bb" + repeated("ab", k / 2),
                         1,
                         "worst"});
    }

    // Texts that defeat a prefilter testing bytes by byte_ranks.h.  One is
    // made almost only of the letter it ranks rarest, against absent
    // keywords of that letter after the commonest one, which the text
    // lacks: a candidate at every position for the rarest byte, none for the
    // first.
    const std::string letters = by_rank("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const char rarest = letters.front(), commonest = letters.back();
    for (size_t n : {1024, 500 * 1024}) {
        const std::string *r = texts.keep(repeated(std::string(63, rarest) + "\n", n));
        for (size_t k : {2, 4})
            cases.push_back({std::string(1, rarest) + "* " + std::to_string(n >> 10) + " KiB",
                             {r},
                             commonest + std::string(k - 1, rarest),
                             1,
                             "rank"});
    }
    // The other repeats the four lower-case letters it ranks rarest, against
    // long keywords of the commonest letter that hold those four at offsets
    // in phase with the text's period: every byte the prefilter may test
    // matches at every period, and each candidate fails on the first common
    // letter.
    const std::string period = by_rank("abcdefghijklmnopqrstuvwxyz").substr(0, 4);
    const std::string *in_phase = texts.keep(repeated(period, small));
    for (size_t k : {24, 50}) {
        std::string key(k, commonest);
        for (size_t o :
             {size_t{0}, size_t{5}, size_t{10}, size_t{15}, size_t{27}, size_t{38}, k - 1})
            if (o < k)
                key[o] = period[o % period.size()];
        cases.push_back({"(" + period + ")* in phase", {in_phase}, key, 1, "rank"});
    }

    std::printf("GB/s, medians of %d runs; texts of %zu bytes (adversarial %zu)\n\n", t.reps, size,
                small);
    std::vector<Row> rows;
    bool ok = t.run(matching(cases, only), Unit::gbps, rows);
    ok = run_replaces(*text, t.reps) && ok;
    synthetic_summary(t, rows);
    return ok;
}

// --- real texts ------------------------------------------------------------------

// The texts of the corpus the real rows use.
const char *const corpus_names[] = {"english",      "russian",      "chinese",     "code",
                                    "talk-english", "talk-russian", "talk-chinese"};

// The real-text rows: each text at its own size, its first 64 KiB and
// repeated to `size`, with keywords taken from it.
bool run_real(const Table &t, const std::string &corpus, size_t size, const std::string &only)
{
    std::vector<std::pair<std::string, std::string>> texts;
    for (const char *name : corpus_names)
        if (std::string s = corpus_text(corpus, name); !s.empty())
            texts.emplace_back(name, std::move(s));
    texts.emplace_back("qjxzkv", rare_letters(1 << 20, 5));

    struct Sized {
        const char *label;
        std::vector<Row> rows;
    };
    std::vector<Sized> sizes = {{"own size", {}}, {"64 KiB", {}}, {"repeated", {}}};
    bool ok = true;
    std::printf(
        "\nreal texts: GB/s, medians of %d runs; own size, first 64 KiB, repeated to %zu bytes\n\n",
        t.reps, size);
    for (const auto &[name, text] : texts) {
        const std::string whole = repeated(text, std::max(size, text.size()));
        std::vector<std::string> versions = {text, text.substr(0, 64 * 1024), repeated(text, size)};
        const std::vector<std::pair<std::string, std::string>> keys = keywords_from(text, whole);
        for (size_t v = 0; v < versions.size(); ++v) {
            std::vector<Case> cases;
            const std::string prefix = name + " " + std::to_string(versions[v].size() >> 10) + "K ";
            for (const auto &[kind, key] : keys)
                cases.push_back({prefix + kind, {&versions[v]}, key, 1, "real"});
            cases = matching(cases, only);
            if (cases.empty())
                continue;
            ok = t.run(cases, Unit::gbps, sizes[v].rows) && ok;
            std::printf("\n");
        }
    }

    std::printf("ours against the best peer (not memchr), by size\n");
    for (const Sized &z : sizes) {
        if (z.rows.empty())
            continue;
        std::vector<const Row *> worst;
        for (const Row &r : z.rows)
            worst.push_back(&r);
        std::sort(worst.begin(), worst.end(),
                  [](const Row *a, const Row *b) { return a->vs_best() < b->vs_best(); });
        const Ratios q = ratios(z.rows, "real", -1);
        std::printf("target: real texts, %s: geometric mean of ours/best %.2f over %d rows; "
                    "lowest:",
                    z.label, q.mean, q.n);
        for (size_t i = 0; i < worst.size() && i < 4; ++i)
            std::printf("%s %s K=%zu %.2f (%s)", i ? "," : "", worst[i]->label.c_str(), worst[i]->k,
                        worst[i]->vs_best(), t.fs[worst[i]->best()].name);
        std::printf("\n");
    }
    return ok;
}

// --- per call ----------------------------------------------------------------------

// Common words of conversational text and code, each walked through its
// text: a match every 100 to 3000 bytes, where what a call costs beside
// its scan decides.  The synthetic text is there without a corpus too.
struct DenseText {
    const char *name;  // in the corpus; null for the synthetic English
    const char *tag;
    const char *words[7];
};
const DenseText dense_texts[] = {
    {nullptr, "english", {"the", "that"}},
    {"talk-english", "talk-en", {"I", "to", "you", "that", " the ", " that "}},
    {"talk-russian", "talk-ru", {"я", "не", " не ", "что"}},
    {"talk-chinese", "talk-zh", {"，", "的", "一个"}},
    {"code", "code", {"(", "fn", "let", "self", "&self", "return"}},
};

// `count` pieces of 16 to 64 bytes cut from text at random, key written
// into every fourth.
std::vector<std::string> tiny_pieces(const std::string &text, const std::string &key, int count,
                                     uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<std::string> pieces;
    for (int i = 0; i < count; ++i) {
        const size_t n = 16 + rng() % 49;
        std::string p = text.substr(rng() % (text.size() - n), n);
        if (i % 4 == 0 && key.size() <= n)
            p.replace(rng() % (n - key.size() + 1), key.size(), key);
        pieces.push_back(std::move(p));
    }
    return pieces;
}

// What the loop costs a call: the empty contender walked over a text a
// position at a time, and a bare call and return.
void loop_cost(int reps)
{
    Texts texts;
    const std::string *text = texts.keep(std::string(1 << 20, 'x'));
    Table t{{empty_contender()}, reps, {}};
    std::vector<Row> rows;
    std::printf("the loop alone: a contender that returns at once (ns per call)\n");
    t.run({{"empty contender", {text}, "y", 1}}, Unit::ns_per_call, rows);
    std::vector<double> bare;
    for (int r = 0; r < reps; ++r)
        bare.push_back(bare_call_ns(1 << 22));
    std::sort(bare.begin(), bare.end());
    std::printf("target: the loop's own cost per call (an empty contender): %.2f ns; a bare call "
                "and return alone %.2f ns\n\n",
                rows[0].ns(0), bare[bare.size() / 2]);
}

// Nanoseconds per call where the call's own cost is most of it: dense walks
// (per match, from the match's end and, as the demo does, from one past
// its start), tiny and teeny texts, and every word of a list searched in
// the others.
bool run_calls(const Table &t, const std::string &corpus, size_t size, const std::string &only)
{
    std::vector<Case> cases;
    Texts texts;

    const std::string *every10 = texts.keep(repeated("a cat sat.", 1 << 20));
    for (const char *key : {"s", "sat", " cat sat.a"})
        cases.push_back({"walk, match every 10 bytes", {every10}, key});
    const std::string *tiny = texts.keep("The quick brown fox jumps ov");  // 28 bytes
    for (const char *key : {"x", "fax", "jumps up"})
        cases.push_back({"28-byte text, no match", {tiny}, key});

    for (const DenseText &d : dense_texts) {
        std::string s = d.name ? corpus_text(corpus, d.name) : english(1 << 20, 4);
        if (s.empty())
            continue;
        s.resize(std::min(s.size(), size));
        const std::string *text = texts.keep(std::move(s));
        for (const char *const *w = d.words; w < std::end(d.words) && *w; ++w) {
            const std::string key = *w;
            const std::string label = std::string(d.tag) + " \"" + key + "\"";
            const int32_t k = static_cast<int32_t>(key.size());
            cases.push_back({label + " +K", {text}, key, k, "dense"});
            if (k > 1)
                cases.push_back({label + " +1", {text}, key, 1, "dense"});
        }
    }

    const std::string source = [&] {
        const std::string s = corpus_text(corpus, "talk-english");
        return s.empty() ? english(1 << 20, 6) : s;
    }();
    std::vector<std::vector<std::string>> pieces;  // each row's tiny texts
    pieces.reserve(4);
    std::mt19937 rng(8);
    for (size_t k : {4, 8, 16, 24}) {
        const std::string key = source.substr(rng() % (source.size() - k), k);
        pieces.push_back(tiny_pieces(source, key, 4096, 9 + static_cast<uint32_t>(k)));
        std::vector<const std::string *> row;
        for (const std::string &p : pieces.back())
            row.push_back(&p);
        cases.push_back({"16-64-byte texts, 1/4 hold it", row, key, 1, "tiny"});
    }

    // Teeny: one text of 28 to 42 bytes searched for an absent keyword,
    // over and over (64 calls a pass, each from 0).
    for (size_t n : {28, 35, 42}) {
        const std::string *text = texts.keep(source.substr(source.size() / 3 + 97 * n, n));
        for (size_t k : {3, 7}) {
            const std::string key = absent_key(*text, k, 0, 30 + static_cast<uint32_t>(n + k));
            cases.push_back({"teeny " + std::to_string(n) + " B, absent",
                             std::vector<const std::string *>(64, text), key, 1, "teeny"});
        }
    }
    // 1,001 bytes of the letters ranked rarest, an absent 7-byte keyword of
    // common ones.
    {
        const std::string rare = by_rank("abcdefghijklmnopqrstuvwxyz");
        const std::string *text = texts.keep(repeated(rare.substr(0, 6), 1001));
        const std::string common(rare.rbegin(), rare.rbegin() + 7);
        cases.push_back({"1001 B of rare letters, absent", {text}, common, 1, "short"});
    }

    // Needles in needles: every word of the list, longest first, searched
    // in each longer word before it.
    std::vector<std::string> words = corpus_words(corpus);
    std::stable_sort(words.begin(), words.end(), [](const std::string &a, const std::string &b) {
        return a.size() > b.size();
    });
    // A smaller run takes every m-th word, so the lengths keep their mix.
    const size_t keep_words = std::max<size_t>(size / 256, 16);
    std::vector<const std::string *> list;
    const size_t stride = (words.size() + keep_words - 1) / std::max<size_t>(keep_words, 1);
    for (size_t i = 0; i < words.size(); i += std::max<size_t>(stride, 1))
        list.push_back(&words[i]);
    if (list.size() >= 2) {
        Case c{"needles in needles, " + std::to_string(list.size()) + " words", list, "", 1,
               "needles"};
        c.needles = true;
        cases.push_back(c);
    }

    loop_cost(t.reps);
    std::printf("per call: ns, medians of %d runs; B/call is the text's bytes per call; "
                "+K: each call from the end of the previous match, +1: from one past its start\n\n",
                t.reps);
    std::vector<Row> rows;
    const bool ok = t.run(matching(cases, only), Unit::ns_per_call, rows);
    std::printf("\nours against the peers, speed per call\n");
    for (const char *peer :
         std::initializer_list<const char *>{"firstlast", "crate1", "crate", nullptr})
        t.against(rows, "dense", peer);
    for (const char *group : {"tiny", "teeny", "short", "needles"})
        for (const char *peer : std::initializer_list<const char *>{"sv::find", nullptr})
            t.against(rows, group, peer);

    // floor: the lowest ratio a row of the group is to reach.
    const auto line = [&](const char *what, const char *group, const char *peer, double floor) {
        const int col = peer ? t.column(peer) : -1;
        if (peer && col < 0)
            return;
        const Ratios q = ratios(rows, group, col, floor);
        if (!q.n)
            return;
        std::printf("target: %s vs %s: ", what, peer ? peer : "the best peer");
        if (q.n > 1)
            std::printf("geometric mean %.2f over %d rows, lowest %.2f (%s K=%zu)", q.mean, q.n,
                        q.lowest, q.worst->label.c_str(), q.worst->k);
        else
            std::printf("%.2f", q.mean);
        if (floor > 0)
            std::printf(", %d %s below %.1f", q.below, q.below == 1 ? "row" : "rows", floor);
        std::printf("\n");
    };
    line("dense walks", "dense", "firstlast", 0.9);
    line("dense walks", "dense", "crate1", 1.0);
    line("dense walks", "dense", nullptr, 0);
    line("needles in needles", "needles", "sv::find", 0.6);
    line("teeny", "teeny", nullptr, 0.9);
    line("1001 B of rare letters", "short", "sv::find", 0);
    return ok;
}

// --- the adversary ---------------------------------------------------------------

bool run_adversary(const Table &t, size_t size, const std::string &only)
{
    const size_t n = std::max<size_t>(size / 24, 1024);
    std::printf("\nthe adversary: %d periodic texts of %zu bytes, GB/s, medians of %d runs\n\n",
                adversary_count(), n, t.reps);
    std::vector<Row> rows;
    bool ok = true;
    bool header = true;
    for (int i = 0; i < adversary_count(); ++i) {
        const AdversaryMember m = adversary_member(i, n);
        const std::vector<Case> one = matching({{m.name, {&m.text}, m.key, 1, "adversary"}}, only);
        if (one.empty())
            continue;
        // One header for the whole family.
        std::vector<Row> row;
        ok = t.run(one, Unit::gbps, row, header) && ok;
        header = false;
        rows.insert(rows.end(), row.begin(), row.end());
    }
    if (rows.empty())
        return ok;
    std::vector<const Row *> worst;
    for (const Row &r : rows)
        worst.push_back(&r);
    std::sort(worst.begin(), worst.end(),
              [](const Row *a, const Row *b) { return a->vs_best() < b->vs_best(); });
    const Ratios q = ratios(rows, "adversary", -1, 0.5);
    std::printf("\ntarget: the adversary vs the best peer: geometric mean %.2f over %d members, "
                "worst %.2f, %d %s below 0.5; the worst:",
                q.mean, q.n, q.lowest, q.below, q.below == 1 ? "member" : "members");
    for (size_t i = 0; i < worst.size() && i < 5; ++i)
        std::printf("%s %s K=%zu %.2f (%s)", i ? "," : "", worst[i]->label.c_str(), worst[i]->k,
                    worst[i]->vs_best(), t.fs[worst[i]->best()].name);
    std::printf("\n");
    for (const char *peer : {"firstlast", "crate", "sv::find"})
        t.against(rows, "adversary", peer);
    return ok;
}

// --- the tuning block's rows ----------------------------------------------------------

// The library's tuning block, read from its header when this program was
// built (bench/tuning-block.cmake).
const char tuning_block[] =
#include "tuning_block.inc"
    ;

// The rows the block names: every "quoted" string in its comments (with
// \" inside; a name may go on over a line break of the comment).
std::vector<std::string> tuning_rows()
{
    std::vector<std::string> names;
    const std::string b = tuning_block;
    for (size_t i = 0; (i = b.find('"', i)) != std::string::npos;) {
        std::string name;
        size_t j = i + 1;
        for (; j < b.size() && b[j] != '"' && name.size() < 80; ++j)
            if (b[j] == '\\' && j + 1 < b.size() && b[j + 1] == '"')
                name += b[++j];
            else if (b[j] == '\n') {
                j = b.find_first_not_of(" /", j + 1) - 1;
                if (!name.empty() && name.back() != ' ')
                    name += ' ';
            } else
                name += b[j];
        if (j < b.size() && b[j] == '"')
            names.push_back(name);
        i = j + 1;
    }
    return names;
}

// Every row name the tuning block gives must begin some row's label.  A
// name of a corpus text this run lacks, by its name or its tag, is not
// checked.
bool check_tuning_rows(const std::vector<std::string> &labels, const std::string &corpus)
{
    const std::vector<std::string> names = tuning_rows();
    bool ok = !names.empty();
    if (names.empty())
        std::printf("the library's tuning block names no bench rows (or was not found)\n");
    for (const std::string &name : names) {
        bool found = false;
        for (const std::string &l : labels)
            found = found || l.rfind(name, 0) == 0;
        bool unchecked = false;
        for (const char *text : corpus_names)
            unchecked =
                unchecked || (name.rfind(text, 0) == 0 && corpus_text(corpus, text).empty());
        // The per-call rows label a corpus text by its short tag.
        for (const DenseText &d : dense_texts)
            unchecked = unchecked || (d.name && name.rfind(d.tag, 0) == 0 &&
                                      corpus_text(corpus, d.name).empty());
        if (!found && !unchecked) {
            std::printf("the tuning block names \"%s\": no row of the bench is called that\n",
                        name.c_str());
            ok = false;
        }
    }
    return ok;
}

void pin_to_one_core()
{
#if defined(_WIN32)
    SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR(1) << GetCurrentProcessorNumber());
#else
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cpu = sched_getcpu();
    CPU_SET(cpu < 0 ? 0 : cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
#endif
}

}  // namespace

int main(int argc, char **argv)
{
    size_t size = 16u << 20;
    int reps = 11;
    std::string only, corpus, part = "all";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--size") == 0)
            size = std::strtoul(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--reps") == 0)
            reps = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--only") == 0)
            only = argv[i + 1];
        else if (std::strcmp(argv[i], "--corpus") == 0)
            corpus = argv[i + 1];
        else if (std::strcmp(argv[i], "--part") == 0)
            part = argv[i + 1];
    }
    const bool all = part == "all";
    const bool synthetic = all || part == "synthetic";
    const bool real = all || part == "real";
    const bool calls = all || part == "calls";
    const bool adversary = all || part == "adversary";
    if (size < 4096 || reps < 1 || !(synthetic || real || calls || adversary)) {
        std::fprintf(stderr, "usage: tarnwick_bench [--size BYTES >= 4096] [--reps N >= 1] [--only "
                             "TEXT] [--corpus DIR]"
                             " [--part synthetic|real|calls|adversary|all]\n");
        return 2;
    }
    pin_to_one_core();
    const Table t{contenders(), reps, {}};
    bool ok = true;

    if (synthetic)
        ok = run_synthetic(t, size, only) && ok;
    if (real)
        ok = run_real(t, corpus, size, only) && ok;
    if (calls)
        ok = run_calls(t, corpus, size, only) && ok;
    if (adversary)
        ok = run_adversary(t, size, only) && ok;
    if (all && only.empty())
        ok = check_tuning_rows(t.labels, corpus) && ok;
    return ok ? 0 : 1;
}
