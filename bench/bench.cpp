// Times str_find and str_replace against their peers, all in one run, and
// prints each contender's figure (GB/s, or ns per call where the call's own
// cost is most of it), medians of repeated runs, with ratios to the best
// peer and to the bandwidth ceiling.
//
//   tarnwick_bench [--size BYTES] [--reps N] [--only TEXT] [--corpus DIR]
//                  [--part synthetic|real|calls|all]
//
// --size sets the large texts (default 16 MiB; the adversarial ones are a
// sixteenth of it); --only keeps the rows whose label holds TEXT; --corpus
// names a directory of real texts (bench/make-corpus: whichever are there),
// each searched at its own size, at its first 64 KiB and repeated to
// --size, and walked through its common words.  Every row walks all
// occurrences from position 0, each call starting where its row says after
// the previous match (one past its start, or at its end), so a contender with
// costly setup per call pays it per occurrence.  Each contender's answers
// are checked against ours; a disagreement ends the run with status 1.
#include "byte_ranks.h"
#include "reference.h"
#include "repeated.h"
#include "tarnwick32.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <immintrin.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sched.h>
#define HAVE_MEMMEM 1
#endif

#if TARNWICK_HAVE_MEMCHR_CRATE
// bench/memchr_glue: the Rust memchr crate's memmem::Finder.
extern "C" {
struct MemchrFinder;
MemchrFinder *memchr_glue_new(const unsigned char *needle, size_t len);
int64_t memchr_glue_find(const MemchrFinder *finder, const unsigned char *text, size_t len,
                         size_t start);
void memchr_glue_free(MemchrFinder *finder);
// The crate's one-shot memmem::find: its searcher built on every call.
int64_t memchr_glue_find_once(const unsigned char *needle, size_t needle_len,
                              const unsigned char *text, size_t len, size_t start);
}
#endif
#if TARNWICK_HAVE_HYPERSCAN
#include <hs/hs.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

bool have_avx2()
{
    static const bool yes = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return yes;
}

// The bandwidth ceiling: one pass over the text for a byte it lacks.
// glibc's memchr is that natively; msvcrt's (what Wine gives a Windows
// program) tests a byte at a time, about 4 GB/s, so a Windows build scans
// with its own 32-byte loop, as wide as glibc's.
#if defined(_WIN32)
__attribute__((target("avx2"))) const void *scan_avx2(const char *s, size_t n, char c)
{
    // Aligned loads from the first 32-byte boundary on, as glibc's: no load
    // splits across two cache lines.
    const size_t head = std::min(n, (32 - reinterpret_cast<uintptr_t>(s) % 32) % 32);
    if (const void *p = std::memchr(s, c, head))
        return p;
    const __m256i v = _mm256_set1_epi8(c);
    size_t i = head;
    for (; i + 128 <= n; i += 128) {
        const __m256i *w = reinterpret_cast<const __m256i *>(s + i);
        const __m256i x = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_load_si256(w), v),
                                          _mm256_cmpeq_epi8(_mm256_load_si256(w + 1), v));
        const __m256i y = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_load_si256(w + 2), v),
                                          _mm256_cmpeq_epi8(_mm256_load_si256(w + 3), v));
        if (_mm256_movemask_epi8(_mm256_or_si256(x, y)))
            break;  // the first match is in this block: the byte loop finds it
    }
    return std::memchr(s + i, c, n - i);
}
const char *ceiling_name()
{
    return have_avx2() ? "avx2 scan" : "memchr";
}
const void *ceiling(const char *s, size_t n, char c)
{
    return have_avx2() ? scan_avx2(s, n, c) : std::memchr(s, c, n);
}
#else
const char *ceiling_name()
{
    return "memchr";
}
const void *ceiling(const char *s, size_t n, char c)
{
    return std::memchr(s, c, n);
}
#endif

// The first-and-last-byte scan of W. Muła's "SIMD-friendly algorithms for
// substring searching" (the generic AVX2 variant), written here from that
// description: the keyword's first and last bytes broadcast, 32 positions
// compared at once on both, and each position where both match checked
// with memcmp.  One shot: nothing is built or kept, not even a table.
bool middle_matches(const char *s, int32_t p, const char *key, int32_t k)
{
    return k <= 2 || std::memcmp(s + p + 1, key + 1, static_cast<size_t>(k - 2)) == 0;
}
// The same a position at a time, from i on: the AVX2 scan's tail, and all
// of it on a CPU without AVX2.
int32_t first_last_bytes(const char *s, int32_t n, const char *key, int32_t k, int32_t i)
{
    for (; i <= n - k; ++i)
        if (s[i] == key[0] && s[i + k - 1] == key[k - 1] && middle_matches(s, i, key, k))
            return i;
    return -1;
}
__attribute__((target("avx2"))) int32_t first_last_avx2(const char *s, int32_t n, const char *key,
                                                        int32_t k, int32_t i)
{
    const __m256i first = _mm256_set1_epi8(key[0]);
    const __m256i end = _mm256_set1_epi8(key[k - 1]);
    // Positions i .. i + 31 all start at or before n - k, the last a match
    // can start at: both loads end inside the text.
    for (; i + 31 <= n - k; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i + k - 1));
        uint32_t m = static_cast<uint32_t>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, end))));
        for (; m; m &= m - 1) {
            const int32_t p = i + __builtin_ctz(m);
            if (middle_matches(s, p, key, k))
                return p;
        }
    }
    return first_last_bytes(s, n, key, k, i);
}
int32_t first_last(const char *s, int32_t n, const char *key, int32_t k, int32_t start)
{
    return have_avx2() ? first_last_avx2(s, n, key, k, start)
                       : first_last_bytes(s, n, key, k, start);
}

// One contender for a find row.  prepare takes the keyword once per row
// (untimed: a peer that compiles its keyword gets it compiled once) and
// gives the search: the position of the first match at or after start in
// the whole text, or -1.
using Search = std::function<int32_t(const std::string &text, int32_t start)>;
struct Finder {
    const char *name;
    std::function<Search(const std::string &key)> prepare;
};

#if TARNWICK_HAVE_HYPERSCAN
// A literal database and its scratch space, made once per keyword.
struct HyperscanLiteral {
    hs_database_t *db = nullptr;
    hs_scratch_t *scratch = nullptr;
    explicit HyperscanLiteral(const std::string &key)
    {
        hs_compile_error_t *error = nullptr;
        if (hs_compile_lit(key.data(), HS_FLAG_SOM_LEFTMOST, key.size(), HS_MODE_BLOCK, nullptr,
                           &db, &error) != HS_SUCCESS) {
            std::fprintf(stderr, "hyperscan: %s\n", error ? error->message : "compile failed");
            hs_free_compile_error(error);
            std::exit(1);
        }
        if (hs_alloc_scratch(db, &scratch) != HS_SUCCESS) {
            std::fprintf(stderr, "hyperscan: no scratch\n");
            std::exit(1);
        }
    }
    ~HyperscanLiteral()
    {
        hs_free_scratch(scratch);
        hs_free_database(db);
    }
    HyperscanLiteral(const HyperscanLiteral &) = delete;
    HyperscanLiteral &operator=(const HyperscanLiteral &) = delete;

    // Matches come lowest end first, and all have the keyword's length:
    // the first one reported is the leftmost.  Stop there.
    static int on_match(unsigned, unsigned long long from, unsigned long long, unsigned, void *ctx)
    {
        *static_cast<unsigned long long *>(ctx) = from;
        return 1;
    }
    int32_t find(const std::string &t, int32_t s) const
    {
        unsigned long long from = ~0ull;
        hs_scan(db, t.data() + s, static_cast<unsigned>(t.size() - static_cast<size_t>(s)), 0,
                scratch, on_match, &from);
        return from == ~0ull ? -1 : s + static_cast<int32_t>(from);
    }
};
#endif

std::vector<Finder> finders()
{
    std::vector<Finder> f;
    f.push_back({"ours", [](const std::string &k) -> Search {
                     return [k](const std::string &t, int32_t s) {
                         return str_find(t.data(), k.c_str(), static_cast<int32_t>(t.size()), s);
                     };
                 }});
#if HAVE_MEMMEM
    f.push_back({"memmem", [](const std::string &k) -> Search {
                     return [k](const std::string &t, int32_t s) {
                         const void *p = memmem(t.data() + s, t.size() - static_cast<size_t>(s),
                                                k.data(), k.size());
                         return p ? static_cast<int32_t>(static_cast<const char *>(p) - t.data())
                                  : -1;
                     };
                 }});
#endif
    f.push_back({"sv::find", [](const std::string &k) -> Search {
                     return [k](const std::string &t, int32_t s) {
                         const size_t p =
                             std::string_view(t).find(std::string_view(k), static_cast<size_t>(s));
                         return p == std::string_view::npos ? -1 : static_cast<int32_t>(p);
                     };
                 }});
    f.push_back({"bmh", [](const std::string &k) -> Search {
                     return [k](const std::string &t, int32_t s) {
                         // The searcher is built per call, as a caller of a
                         // find function with this interface would have to.
                         const std::boyer_moore_horspool_searcher<std::string::const_iterator> bmh(
                             k.begin(), k.end());
                         const auto it = std::search(t.begin() + s, t.end(), bmh);
                         return it == t.end() ? -1 : static_cast<int32_t>(it - t.begin());
                     };
                 }});
    // The plain forward scan the tests take as their reference.
    f.push_back({"plain", [](const std::string &k) -> Search {
                     return [k](const std::string &t, int32_t s) {
                         return reference::find(t.data(), k.c_str(), static_cast<int32_t>(t.size()),
                                                s);
                     };
                 }});
    f.push_back({"firstlast", [](const std::string &k) -> Search {
                     return [k](const std::string &t, int32_t s) {
                         return first_last(t.data(), static_cast<int32_t>(t.size()), k.data(),
                                           static_cast<int32_t>(k.size()), s);
                     };
                 }});
#if TARNWICK_HAVE_MEMCHR_CRATE
    f.push_back(
        {"crate", [](const std::string &k) -> Search {
             std::shared_ptr<MemchrFinder> finder(
                 memchr_glue_new(reinterpret_cast<const unsigned char *>(k.data()), k.size()),
                 memchr_glue_free);
             return [finder](const std::string &t, int32_t s) {
                 return static_cast<int32_t>(memchr_glue_find(
                     finder.get(), reinterpret_cast<const unsigned char *>(t.data()), t.size(),
                     static_cast<size_t>(s)));
             };
         }});
    f.push_back({"crate1", [](const std::string &k) -> Search {
                     return [k](const std::string &t, int32_t s) {
                         return static_cast<int32_t>(memchr_glue_find_once(
                             reinterpret_cast<const unsigned char *>(k.data()), k.size(),
                             reinterpret_cast<const unsigned char *>(t.data()), t.size(),
                             static_cast<size_t>(s)));
                     };
                 }});
#endif
#if TARNWICK_HAVE_HYPERSCAN
    f.push_back({"hyperscan", [](const std::string &k) -> Search {
                     auto lit = std::make_shared<HyperscanLiteral>(k);
                     return [lit](const std::string &t, int32_t s) { return lit->find(t, s); };
                 }});
#endif
    return f;
}

// The peers' column of a contender, or -1 when it was not built.
int column_of(const std::vector<Finder> &fs, const char *name)
{
    for (size_t i = 0; i < fs.size(); ++i)
        if (std::strcmp(fs[i].name, name) == 0)
            return static_cast<int>(i);
    return -1;
}

// Median seconds of each of runs, over up to reps rounds in which each
// runs once, in turn.  A run whose total passes a second (the quadratic
// contenders on adversarial rows) drops out of later rounds.  Before each
// timed run, prepare runs untimed if given, else the run itself.
std::vector<double> median_seconds_each(int reps, const std::vector<std::function<void()>> &runs,
                                        const std::function<void()> &prepare = {})
{
    std::vector<std::vector<double>> t(runs.size());
    std::vector<double> total(runs.size());
    for (int r = 0; r < reps; ++r)
        for (size_t j = 0; j < runs.size(); ++j) {
            // Each round starts with the next run, so that none always
            // follows the same one.
            const size_t i = (j + static_cast<size_t>(r)) % runs.size();
            if (r > 0 && total[i] > 1.0)
                continue;
            if (prepare)
                prepare();
            else
                runs[i]();  // untimed: each timed run finds the caches as it leaves them
            const auto a = Clock::now();
            runs[i]();
            const double s = std::chrono::duration<double>(Clock::now() - a).count();
            t[i].push_back(s);
            total[i] += s;
        }
    std::vector<double> med;
    for (std::vector<double> &v : t) {
        std::sort(v.begin(), v.end());
        med.push_back(v[v.size() / 2]);
    }
    return med;
}

// --- inputs, all from fixed seeds -------------------------------------------

std::string english(size_t n, uint32_t seed)
{
    static const char *const words[] = {
        "the",       "of",        "and",      "to",         "in",       "a",         "is",
        "that",      "for",       "it",       "as",         "was",      "with",      "be",
        "by",        "on",        "not",      "he",         "this",     "are",       "or",
        "his",       "from",      "at",       "which",      "but",      "have",      "an",
        "had",       "they",      "you",      "were",       "their",    "one",       "all",
        "we",        "can",       "her",      "has",        "there",    "been",      "if",
        "more",      "when",      "will",     "would",      "who",      "so",        "no",
        "time",      "people",    "water",    "made",       "little",   "world",     "very",
        "still",     "number",    "between",  "through",    "house",    "country",   "morning",
        "small",     "system",    "question", "government", "evening",  "light",     "window",
        "market",    "letter",    "river",    "mountain",   "garden",   "history",   "children",
        "something", "important", "together", "quickly",    "business", "knowledge", "yesterday",
        "beautiful", "remember",  "language", "possible",   "journey"};
    const size_t nw = sizeof words / sizeof words[0];
    std::mt19937 rng(seed);
    // Zipf-like: word i drawn with weight 1 / (i + 1).
    std::vector<double> weight(nw);
    for (size_t i = 0; i < nw; ++i)
        weight[i] = 1.0 / static_cast<double>(i + 1);
    std::discrete_distribution<size_t> pick(weight.begin(), weight.end());
    std::uniform_int_distribution<int> die(0, 99);
    std::string s;
    s.reserve(n + 32);
    bool sentence_start = true;
    while (s.size() < n) {
        std::string w = words[pick(rng)];
        if (sentence_start)
            w[0] = static_cast<char>(w[0] - 'a' + 'A');
        s += w;
        const int d = die(rng);
        sentence_start = d < 7;
        s += d < 5 ? ". " : d < 7 ? ".\r\n" : d < 12 ? ", " : " ";
    }
    s.resize(n);
    return s;
}

std::string acgt(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::string s(n, 'A');
    for (char &c : s)
        c = "ACGT"[rng() & 3];
    return s;
}

// A keyword of k bytes that the text does not hold, starting with first
// (or any lower-case letter when first is 0), the rest lower-case letters.
std::string absent_key(const std::string &text, size_t k, char first, uint32_t seed)
{
    std::mt19937 rng(seed);
    for (;;) {
        std::string key(k, 'a');
        for (char &c : key)
            c = "etaoinshrdlucmfwypvbgk"[rng() % 22];
        if (first)
            key[0] = first;
        if (text.find(key) == std::string::npos)
            return key;
    }
}

// The text with key written every 4096 bytes.
std::string planted(std::string text, const std::string &key)
{
    for (size_t p = 1000; p + key.size() <= text.size(); p += 4096)
        std::memcpy(&text[p], key.data(), key.size());
    return text;
}

// --- the tables ---------------------------------------------------------------

// One row: the texts its walk goes through in turn (one, or many tiny
// ones), the keyword, where the next call starts after a match, and the
// target the row is read against (summaries).
struct FindCase {
    std::string label;
    std::vector<const std::string *> texts;
    std::string key;
    int32_t step = 1;        // the next call starts at the match + step
    std::string group = {};  // "dense", "tiny", "rank" or none
};

// Every occurrence walked, in each text; check hashes every answer in order,
// which each contender must reproduce.
struct Walk {
    uint64_t check = 0;
    int64_t calls = 0;
};

Walk walk(const Search &find, const FindCase &c)
{
    Walk w;
    for (const std::string *t : c.texts) {
        const int32_t n = static_cast<int32_t>(t->size());
        for (int32_t s = 0;;) {
            const int32_t p = find(*t, s);
            ++w.calls;
            w.check = (w.check ^ static_cast<uint32_t>(p + 1)) * 0x100000001b3ull;
            if (p < 0)
                break;
            s = p + c.step;
            if (s >= n)
                break;
        }
    }
    return w;
}

// Every contender's search for the case, each walk checked against ours
// (*want); *ok turns false when one disagrees.
std::vector<Search> prepared(const std::vector<Finder> &fs, const FindCase &c, Walk *want, bool *ok)
{
    std::vector<Search> searches;
    for (const Finder &f : fs)
        searches.push_back(f.prepare(c.key));
    *want = walk(searches[0], c);
    for (size_t i = 1; i < fs.size(); ++i)
        if (walk(searches[i], c).check != want->check) {
            std::printf("\n%s disagrees with ours on %s K=%zu\n", fs[i].name, c.label.c_str(),
                        c.key.size());
            *ok = false;
        }
    return searches;
}

// One row's times, seconds per pass over its texts: every contender's,
// then the ceiling's.
struct Row {
    std::string label, group;
    size_t k;
    double bytes, calls;  // per pass
    std::vector<double> secs;
    double gbps(size_t i) const { return bytes / secs[i] / 1e9; }
    double ns(size_t i) const { return secs[i] / calls * 1e9; }
    // Speed ratios: above 1, ours is faster.
    double ours_over(size_t i) const { return secs[i] / secs[0]; }
    double vs_ceiling() const { return ours_over(secs.size() - 1); }
    // The best of the others: every contender but ours and the ceiling.
    size_t best() const
    {
        return static_cast<size_t>(std::min_element(secs.begin() + 1, secs.end() - 1) -
                                   secs.begin());
    }
    double vs_best() const { return ours_over(best()); }
};

// Columns a label takes on a terminal: a CJK character (three bytes of
// UTF-8) two, any other character one.
void print_label(const std::string &s, size_t width)
{
    size_t columns = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            columns += c >= 0xE0 ? 2 : 1;
    std::printf("%s%*s", s.c_str(), static_cast<int>(width > columns ? width - columns : 0), "");
}

enum class Unit { gbps, ns_per_call };

// Each timed run passes over a row's texts this many bytes' worth at least,
// so that a row of small texts runs long enough for the clock.
constexpr double min_bytes_per_run = 1 << 20;

// Checks and times every contender on each case, printing one line each in
// the unit given; false if any disagrees.
bool run_rows(const std::vector<Finder> &fs, const std::vector<FindCase> &cases, int reps,
              Unit unit, std::vector<Row> &rows)
{
    std::printf("%-30s %4s", "case", "K");
    if (unit == Unit::ns_per_call)
        std::printf(" %7s", "B/call");
    for (const Finder &f : fs)
        std::printf(" %9s", f.name);
    std::printf(" %9s %9s %9s  best\n", ceiling_name(), "ours/best", "ours/mchr");
    bool ok = true;
    for (const FindCase &c : cases) {
        double bytes = 0;
        for (const std::string *t : c.texts)
            bytes += static_cast<double>(t->size());
        const int passes = static_cast<int>(std::ceil(min_bytes_per_run / bytes));
        Walk want;
        const std::vector<Search> searches = prepared(fs, c, &want, &ok);
        // Contenders take turns within each round, so that a noisy
        // neighbour slows all of them alike, and each timed run follows an
        // untimed run of itself, so that none inherits the cache state that
        // another left.  The last run is the bandwidth ceiling, one pass
        // for a byte the text lacks (ceiling above).
        std::vector<std::function<void()>> runs;
        uint64_t sink = 0;
        for (const Search &s : searches)
            runs.push_back([&, s] {
                for (int i = 0; i < passes; ++i)
                    sink += walk(s, c).check;
            });
        runs.push_back([&] {
            for (int i = 0; i < passes; ++i)
                for (const std::string *t : c.texts)
                    sink += ceiling(t->data(), t->size(), '\x01') != nullptr;
        });
        Row row{c.label, c.group, c.key.size(), bytes, static_cast<double>(want.calls), {}};
        for (double sec : median_seconds_each(reps, runs))
            row.secs.push_back(sec / passes);
        print_label(c.label, 30);
        std::printf(" %4zu", row.k);
        if (unit == Unit::ns_per_call)
            std::printf(" %7.0f", row.bytes / row.calls);
        for (size_t i = 0; i < row.secs.size(); ++i)
            std::printf(" %9.2f", unit == Unit::gbps ? row.gbps(i) : row.ns(i));
        std::printf(" %9.2f %9.2f  %s\n", row.vs_best(), row.vs_ceiling(), fs[row.best()].name);
        std::fflush(stdout);
        if (sink == 42)
            std::printf(" ");
        rows.push_back(row);
    }
    return ok;
}

// The cases whose label holds `only` (all when it is empty).
std::vector<FindCase> matching(std::vector<FindCase> cases, const std::string &only)
{
    cases.erase(
        std::remove_if(cases.begin(), cases.end(),
                       [&](const FindCase &c) { return c.label.find(only) == std::string::npos; }),
        cases.end());
    return cases;
}

// Ours against one peer (or, with peer null, the best) over the rows of a
// group: the lowest speed ratio and the geometric mean.
void against(const std::vector<Finder> &fs, const std::vector<Row> &rows, const char *group,
             const char *peer)
{
    const int col = peer ? column_of(fs, peer) : 0;
    if (col < 0)
        return;
    double log_sum = 0, lowest = 1e30;
    const Row *worst = nullptr;
    int n = 0;
    for (const Row &r : rows)
        if (r.group == group) {
            const double q = peer ? r.ours_over(static_cast<size_t>(col)) : r.vs_best();
            log_sum += std::log(q);
            ++n;
            if (q < lowest)
                lowest = q, worst = &r;
        }
    if (n)
        std::printf("  %-6s vs %-9s lowest %.2f (%s K=%zu), geometric mean %.2f over %d rows\n",
                    group, peer ? peer : "best", lowest, worst->label.c_str(), worst->k,
                    std::exp(log_sum / n), n);
}

// --- real texts -----------------------------------------------------------------

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A text of the corpus, or "" when it is missing or too short to count.
std::string corpus_text(const std::string &corpus, const std::string &name)
{
    std::string t = corpus.empty() ? std::string() : read_file(corpus + "/" + name + ".txt");
    return t.size() >= 4096 ? t : std::string();
}

// The number of times each k-byte string occurs in w, and the positions in
// order of first occurrence.
struct Grams {
    std::unordered_map<std::string_view, int> count;
    std::vector<std::string_view> order;
};

Grams grams(std::string_view w, size_t k)
{
    Grams g;
    for (size_t i = 0; i + k <= w.size(); ++i)
        if (g.count[w.substr(i, k)]++ == 0)
            g.order.push_back(w.substr(i, k));
    return g;
}

// Keywords taken from a text: its most common k-byte strings, ones that
// occur once in its first 64 KiB, and absent ones that start like the
// common ones (so a first-byte filter keeps stopping) but end differently.
// `whole` is the longest text the keyword is searched in.
std::vector<std::pair<std::string, std::string>> keywords_from(const std::string &text,
                                                               const std::string &whole)
{
    const std::string_view w =
        std::string_view(text).substr(0, std::min<size_t>(text.size(), 64 * 1024));
    std::vector<std::pair<std::string, std::string>> keys;
    auto most_common = [&](size_t k) {
        const Grams g = grams(w, k);
        std::string_view best;
        int most = 0;
        for (std::string_view s : g.order)
            if (g.count.at(s) > most) {
                most = g.count.at(s);
                best = s;
            }
        return std::string(best);
    };
    for (size_t k : {1, 2, 4, 8})
        keys.emplace_back("common", most_common(k));
    for (size_t k : {1, 4, 16, 64}) {
        // The first string after the middle of the window that the window
        // holds once; failing that, the least common one.
        const Grams g = grams(w, k);
        std::string_view pick;
        int least = INT32_MAX;
        for (size_t i = w.size() / 2; i + k <= w.size(); ++i) {
            const int n = g.count.at(w.substr(i, k));
            if (n < least) {
                least = n;
                pick = w.substr(i, k);
                if (n == 1)
                    break;
            }
        }
        keys.emplace_back("rare", std::string(pick));
    }
    // Every byte value but NUL, those most frequent in the window first.
    std::vector<char> by_count(255);
    {
        std::vector<int> count(256);
        for (char c : w)
            ++count[static_cast<unsigned char>(c)];
        for (int b = 1; b < 256; ++b)
            by_count[static_cast<size_t>(b - 1)] = static_cast<char>(b);
        std::stable_sort(by_count.begin(), by_count.end(), [&](char a, char b) {
            return count[static_cast<unsigned char>(a)] > count[static_cast<unsigned char>(b)];
        });
    }
    for (size_t k : {1, 2, 4, 8, 16, 32, 64}) {
        std::string key = most_common(std::min<size_t>(k, 8));
        // Grow it from the text after one of its occurrences.
        if (k > key.size()) {
            const size_t at = text.find(key, w.size() / 3);
            key = text.substr(at == std::string::npos ? 0 : at, k);
        }
        // The last byte changed until no text holds it, trying the text's
        // own bytes most frequent first: a byte the text lacks would make
        // the keyword easy for a prefilter that picks its rarest byte.
        for (size_t b = 0; b < by_count.size() && whole.find(key) != std::string::npos; ++b)
            key.back() = by_count[b];
        if (key.size() == k && whole.find(key) == std::string::npos)
            keys.emplace_back("absent", key);
    }
    return keys;
}

// A text built against a prefilter that ranks bytes by their frequency in
// English: only the rarest letters, and keywords of them.
std::string rare_letters(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::string s(n, 'q');
    for (char &c : s)
        c = "qjxzkv"[rng() % 6];
    return s;
}

// The real-text rows: each text at its own size, its first 64 KiB and
// repeated to `size`, with keywords taken from it.
bool run_real(const std::vector<Finder> &fs, const std::string &corpus, size_t size, int reps,
              const std::string &only)
{
    std::vector<std::pair<std::string, std::string>> texts;
    for (const char *name :
         {"english", "russian", "chinese", "code", "talk-english", "talk-russian", "talk-chinese"})
        if (std::string t = corpus_text(corpus, name); !t.empty())
            texts.emplace_back(name, std::move(t));
    texts.emplace_back("qjxzkv", rare_letters(1 << 20, 5));

    struct Sized {
        const char *label;
        std::vector<Row> rows;
    };
    std::vector<Sized> sizes = {{"own size", {}}, {"64 KiB", {}}, {"repeated", {}}};
    bool ok = true;
    std::printf(
        "\nreal texts: GB/s, medians of %d runs; own size, first 64 KiB, repeated to %zu bytes\n\n",
        reps, size);
    for (const auto &[name, text] : texts) {
        const std::string whole = repeated(text, std::max(size, text.size()));
        std::vector<std::string> versions = {text, text.substr(0, 64 * 1024), repeated(text, size)};
        const std::vector<std::pair<std::string, std::string>> keys = keywords_from(text, whole);
        for (size_t v = 0; v < versions.size(); ++v) {
            std::vector<FindCase> cases;
            const std::string prefix = name + " " + std::to_string(versions[v].size() >> 10) + "K ";
            for (const auto &[kind, key] : keys)
                cases.push_back({prefix + kind, {&versions[v]}, key});
            cases = matching(cases, only);
            if (cases.empty())
                continue;
            ok = run_rows(fs, cases, reps, Unit::gbps, sizes[v].rows) && ok;
            std::printf("\n");
        }
    }

    std::printf("ours against the best peer (not memchr), by size\n");
    for (const Sized &z : sizes) {
        if (z.rows.empty())
            continue;
        double log_sum = 0;
        std::vector<std::pair<double, const Row *>> worst;
        for (const Row &r : z.rows) {
            const double q = r.vs_best();
            log_sum += std::log(q);
            worst.emplace_back(q, &r);
        }
        std::sort(worst.begin(), worst.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        std::printf("  %-9s geometric mean %.2f over %zu rows; lowest:", z.label,
                    std::exp(log_sum / static_cast<double>(z.rows.size())), z.rows.size());
        for (size_t i = 0; i < worst.size() && i < 4; ++i)
            std::printf("%s %s K=%zu %.2f (%s)", i ? "," : "", worst[i].second->label.c_str(),
                        worst[i].second->k, worst[i].first, fs[worst[i].second->best()].name);
        std::printf("\n");
    }
    return ok;
}

// --- per call ---------------------------------------------------------------------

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

// Nanoseconds per call where the call's own cost is most of it: dense walks
// (per match, from the match's end and, as the demo does, from one past
// its start), tiny texts, and two built shapes.
bool run_calls(const std::vector<Finder> &fs, const std::string &corpus, size_t size, int reps,
               const std::string &only)
{
    std::vector<FindCase> cases;
    std::vector<std::string> texts;  // what the cases point at; never reallocated
    texts.reserve(16);
    const auto keep = [&](std::string t) { return &texts.emplace_back(std::move(t)); };

    const std::string *every10 = keep(repeated("a cat sat.", 1 << 20));
    for (const char *key : {"s", "sat", " cat sat.a"})
        cases.push_back({"walk, match every 10 bytes", {every10}, key});
    const std::string *tiny = keep("The quick brown fox jumps ov");  // 28 bytes
    for (const char *key : {"x", "fax", "jumps up"})
        cases.push_back({"28-byte text, no match", {tiny}, key});

    for (const DenseText &d : dense_texts) {
        std::string t = d.name ? corpus_text(corpus, d.name) : english(1 << 20, 4);
        if (t.empty())
            continue;
        t.resize(std::min(t.size(), size));
        const std::string *text = keep(std::move(t));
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
        const std::string t = corpus_text(corpus, "talk-english");
        return t.empty() ? english(1 << 20, 6) : t;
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

    std::printf("\nper call: ns, medians of %d runs; B/call is the text's bytes per call; "
                "+K: each call from the end of the previous match, +1: from one past its start\n\n",
                reps);
    std::vector<Row> rows;
    const bool ok = run_rows(fs, matching(cases, only), reps, Unit::ns_per_call, rows);
    std::printf("\nours against the peers, speed per call\n");
    for (const char *peer :
         std::initializer_list<const char *>{"firstlast", "crate1", "crate", nullptr})
        against(fs, rows, "dense", peer);
    for (const char *peer : std::initializer_list<const char *>{"sv::find", nullptr})
        against(fs, rows, "tiny", peer);
    return ok;
}

// --- the replace table --------------------------------------------------------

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
    }
    return ok;
}

// --- targets ------------------------------------------------------------------

const Row *find_row(const std::vector<Row> &rows, const std::string &label, size_t k)
{
    for (const Row &r : rows)
        if (r.label == label && r.k == k)
            return &r;
    return nullptr;
}

void summary(const std::vector<Finder> &fs, const std::vector<Row> &rows)
{
    std::printf("\nratios behind the targets\n");
    const int mm = column_of(fs, "memmem");
    if (mm >= 0) {
        auto vs_memmem = [&](const Row &r) { return r.ours_over(static_cast<size_t>(mm)); };
        double log_sum = 0;
        int n = 0;
        double worst = 1e9;
        for (const Row &r : rows)
            if (r.label.rfind("english", 0) == 0 && r.k >= 2) {
                log_sum += std::log(vs_memmem(r));
                worst = std::min(worst, vs_memmem(r));
                ++n;
            }
        if (n)
            std::printf("  english K>=2 vs memmem: lowest %.2f, geometric mean %.2f\n", worst,
                        std::exp(log_sum / n));
        for (const Row &r : rows)
            if (r.k >= 2 || r.label.rfind("english", 0) != 0)
                std::printf("  %-22s K=%-4zu vs memmem %.2f\n", r.label.c_str(), r.k, vs_memmem(r));
    }
    for (const Row &r : rows)
        if ((r.label.rfind("english", 0) == 0 && r.k == 1) || r.label == "english rare first")
            std::printf("  %-22s K=%-4zu vs memchr %.2f\n", r.label.c_str(), r.k, r.vs_ceiling());
    for (const Row &r : rows)
        if (r.label == "english every 4 KiB")
            if (const Row *a = find_row(rows, "english absent", r.k))
                std::printf("  every 4 KiB / absent  K=%-4zu %.2f\n", r.k, r.gbps(0) / a->gbps(0));
    for (const Row &r : rows)
        if (r.k == 1000)
            if (const Row *a = find_row(rows, r.label, 64))
                std::printf("  %-22s time K=1000 / K=64 %.2f\n", r.label.c_str(),
                            a->gbps(0) / r.gbps(0));
    for (const char *peer : std::initializer_list<const char *>{"sv::find", "crate", nullptr})
        against(fs, rows, "rank", peer);
}

// The letters of `set` in the order byte_ranks.h ranks them, rarest first.
std::string by_rank(std::string set)
{
    std::sort(set.begin(), set.end(), [](char a, char b) {
        return byte_rank[static_cast<unsigned char>(a)] < byte_rank[static_cast<unsigned char>(b)];
    });
    return set;
}

// The synthetic rows (GB/s), the replace table and the targets read from them.
bool run_synthetic(const std::vector<Finder> &fs, size_t size, int reps, const std::string &only)
{
    const std::string text = english(size, 1);
    const size_t small = size / 16;
    std::vector<std::string> texts;  // what the cases point at; never reallocated
    texts.reserve(16);
    const auto keep = [&](std::string t) { return &texts.emplace_back(std::move(t)); };
    const std::string *dna = keep(acgt(size, 2));
    const std::string *as = keep(std::string(small, 'a'));
    const std::string *abab = keep(repeated("ab", small));

    std::vector<FindCase> cases;
    for (size_t k : {1, 2, 4, 8, 16, 64})
        cases.push_back(
            {"english absent",
             {&text},
             k == 1 ? std::string("~") : absent_key(text, k, 0, 10 + static_cast<uint32_t>(k))});
    for (size_t k : {2, 4, 8, 16, 64})
        cases.push_back({"english rare first",
                         {&text},
                         absent_key(text, k, 'Q', 20 + static_cast<uint32_t>(k))});
    for (size_t k : {1, 2, 4, 8, 16, 64}) {
        const std::string key =
            k == 1 ? std::string("~") : absent_key(text, k, 0, 10 + static_cast<uint32_t>(k));
        cases.push_back({"english every 4 KiB", {keep(planted(text, key))}, key});
    }
    std::mt19937 rng(3);
    for (size_t k : {8, 32}) {
        std::string key(k, 'A');
        for (char &c : key)
            c = "ACGT"[rng() & 3];
        cases.push_back({"acgt", {dna}, key});
    }
    for (size_t k : {64, 1000}) {
        cases.push_back({"a* with a*b", {as}, std::string(k - 1, 'a') + "b"});
        cases.push_back({"a* fail in middle",
                         {as},
                         std::string(k / 2 - 1, 'a') + "b" + std::string(k / 2, 'a')});
        // Every other position passes the first/last byte test and fails
        // half way: the case the linear-time fallback exists for.
        cases.push_back({"(ab)* fail in middle",
                         {abab},
                         repeated("ab", k / 2 - 2) + "bb" + repeated("ab", k / 2)});
    }

    // Texts that defeat a prefilter testing bytes by byte_ranks.h.  One is
    // made almost only of the letter it ranks rarest, against absent
    // keywords of that letter after the commonest one, which the text
    // lacks: a candidate at every position for the rarest byte, none for the
    // first.
    const std::string letters = by_rank("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const char rarest = letters.front(), commonest = letters.back();
    for (size_t n : {1024, 500 * 1024}) {
        const std::string *t = keep(repeated(std::string(63, rarest) + "\n", n));
        for (size_t k : {2, 4})
            cases.push_back({std::string(1, rarest) + "* " + std::to_string(n >> 10) + " KiB",
                             {t},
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
    const std::string *in_phase = keep(repeated(period, small));
    for (size_t k : {24, 50}) {
        std::string key(k, commonest);
        for (size_t o :
             {size_t{0}, size_t{5}, size_t{10}, size_t{15}, size_t{27}, size_t{38}, k - 1})
            if (o < k)
                key[o] = period[o % period.size()];
        cases.push_back({"(" + period + ")* in phase", {in_phase}, key, 1, "rank"});
    }

    std::printf("GB/s, medians of %d runs; texts of %zu bytes (adversarial %zu)\n\n", reps, size,
                small);
    std::vector<Row> rows;
    bool ok = run_rows(fs, matching(cases, only), reps, Unit::gbps, rows);
    ok = run_replaces(text, reps) && ok;
    summary(fs, rows);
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
    const bool synthetic = part == "all" || part == "synthetic";
    const bool real = part == "all" || part == "real";
    const bool calls = part == "all" || part == "calls";
    if (size < 4096 || reps < 1 || !(synthetic || real || calls)) {
        std::fprintf(stderr, "usage: tarnwick_bench [--size BYTES >= 4096] [--reps N >= 1] [--only "
                             "TEXT] [--corpus DIR]"
                             " [--part synthetic|real|calls|all]\n");
        return 2;
    }
    pin_to_one_core();
    const std::vector<Finder> fs = finders();
    bool ok = true;

    if (synthetic)
        ok = run_synthetic(fs, size, reps, only) && ok;
    if (real)
        ok = run_real(fs, corpus, size, reps, only) && ok;
    if (calls)
        ok = run_calls(fs, corpus, size, reps, only) && ok;
    return ok ? 0 : 1;
}
