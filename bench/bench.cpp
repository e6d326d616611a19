// Times str_find and str_replace against their peers on fixed inputs and
// prints GB/s per contender, medians of repeated runs.
//
//   tarnwick_bench [--size BYTES] [--reps N] [--only TEXT]
//
// --size sets the large texts (default 16 MiB; the adversarial ones are a
// sixteenth of it); --only keeps the find rows whose label holds TEXT.  Every find row walks all occurrences from position 0,
// each call starting one past the previous hit, so a contender with costly
// setup per call pays it per occurrence.  Each contender's answers are
// checked against ours; a disagreement ends the run with status 1.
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
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <sched.h>
#  define HAVE_MEMMEM 1
#endif

namespace {

using Clock = std::chrono::steady_clock;

// One contender for a find row: the position of the first match at or
// after start in text[0 .. length-1], or -1.
struct Finder {
    const char *name;
    std::function<int32_t(const std::string &text, const std::string &key, int32_t start)> find;
};

std::vector<Finder> finders()
{
    std::vector<Finder> f;
    f.push_back({"ours", [](const std::string &t, const std::string &k, int32_t s) {
                     return str_find(t.data(), k.c_str(), static_cast<int32_t>(t.size()), s);
                 }});
#if HAVE_MEMMEM
    f.push_back({"memmem", [](const std::string &t, const std::string &k, int32_t s) {
                     const void *p = memmem(t.data() + s, t.size() - s, k.data(), k.size());
                     return p ? static_cast<int32_t>(static_cast<const char *>(p) - t.data()) : -1;
                 }});
#endif
    f.push_back({"sv::find", [](const std::string &t, const std::string &k, int32_t s) {
                     const size_t p = std::string_view(t).find(std::string_view(k), static_cast<size_t>(s));
                     return p == std::string_view::npos ? -1 : static_cast<int32_t>(p);
                 }});
    f.push_back({"bmh", [](const std::string &t, const std::string &k, int32_t s) {
                     // The searcher is built per call, as a caller of a find
                     // function with this interface would have to.
                     const std::boyer_moore_horspool_searcher<std::string::const_iterator> bmh(k.begin(), k.end());
                     const auto it = std::search(t.begin() + s, t.end(), bmh);
                     return it == t.end() ? -1 : static_cast<int32_t>(it - t.begin());
                 }});
    // The plain forward scan the tests take as their reference.
    f.push_back({"plain", [](const std::string &t, const std::string &k, int32_t s) {
                     return reference::find(t.data(), k.c_str(), static_cast<int32_t>(t.size()), s);
                 }});
    return f;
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
        "the", "of", "and", "to", "in", "a", "is", "that", "for", "it", "as", "was", "with", "be", "by",
        "on", "not", "he", "this", "are", "or", "his", "from", "at", "which", "but", "have", "an", "had",
        "they", "you", "were", "their", "one", "all", "we", "can", "her", "has", "there", "been", "if",
        "more", "when", "will", "would", "who", "so", "no", "time", "people", "water", "made", "little",
        "world", "very", "still", "number", "between", "through", "house", "country", "morning", "small",
        "system", "question", "government", "evening", "light", "window", "market", "letter", "river",
        "mountain", "garden", "history", "children", "something", "important", "together", "quickly",
        "business", "knowledge", "yesterday", "beautiful", "remember", "language", "possible", "journey"};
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

// --- the find table -----------------------------------------------------------

struct FindCase {
    std::string label;
    const std::string *text;
    std::string key;
};

// Walks every occurrence; returns the number found plus the last position,
// which each contender must reproduce.
int64_t walk(const Finder &f, const FindCase &c)
{
    int64_t found = 0, last = -1;
    for (int32_t s = 0;;) {
        const int32_t p = f.find(*c.text, c.key, s);
        if (p < 0)
            break;
        ++found;
        last = p;
        s = p + 1;
        if (s >= static_cast<int32_t>(c.text->size()))
            break;
    }
    return found * 1000000007LL + last;
}

// Results kept for the summary of targets.
struct Row {
    std::string label;
    size_t k;
    double ours, memmem_rate, memchr_rate, best_peer;
};

bool run_finds(const std::vector<FindCase> &cases, int reps, std::vector<Row> &rows)
{
    const std::vector<Finder> fs = finders();
    std::printf("%-24s %5s", "find: case", "K");
    for (const Finder &f : fs)
        std::printf(" %9s", f.name);
    std::printf(" %9s %9s %9s\n", "memchr", "ours/best", "ours/mchr");
    bool ok = true;
    for (const FindCase &c : cases) {
        const double bytes = static_cast<double>(c.text->size());
        const char *t = c.text->data();
        const size_t n = c.text->size();
        std::printf("%-24s %5zu", c.label.c_str(), c.key.size());
        const int64_t want = walk(fs[0], c);
        for (size_t i = 1; i < fs.size(); ++i)
            if (walk(fs[i], c) != want) {
                std::printf("\n%s disagrees with ours on %s\n", fs[i].name, c.label.c_str());
                ok = false;
            }
        // Contenders take turns within each round, so that a noisy
        // neighbour slows all of them alike, and each timed run follows an
        // untimed run of itself, so that none inherits the cache state that
        // another left.  The last run is the bandwidth ceiling, one pass of
        // memchr for a byte the text lacks.
        std::vector<std::function<void()>> runs;
        int64_t sink = 0;
        for (const Finder &f : fs)
            runs.push_back([&, f] { sink += walk(f, c); });
        runs.push_back([&] { sink += std::memchr(t, '\x01', n) != nullptr; });
        const std::vector<double> secs = median_seconds_each(reps, runs);
        std::vector<double> rate;
        for (double s : secs)
            rate.push_back(bytes / s / 1e9);
        for (size_t i = 0; i < fs.size(); ++i)
            std::printf(" %9.2f", rate[i]);
        const double mchr = rate.back();
        const double best = *std::max_element(rate.begin() + 1, rate.end() - 1);
        std::printf(" %9.2f %9.2f %9.2f\n", mchr, rate[0] / best, rate[0] / mchr);
        std::fflush(stdout);
        if (sink == 42)
            std::printf(" ");
#if HAVE_MEMMEM
        const double mm = rate[1];
#else
        const double mm = 0;
#endif
        rows.push_back({c.label, c.key.size(), rate[0], mm, mchr, best});
    }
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

    std::printf("\n%-24s %5s %11s %11s %9s %9s %9s\n", "replace: case", "R", "ours us", "memmove us",
                "ours", "memmove", "ours/mmv");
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
            reps, {[&] { p = str_replace(buf.data(), key.c_str(), rep.c_str(), length, 0, &n); },
                   [&] { std::memmove(dst, src, tail); }},
            restore);
        const double ours = secs[0], mmv = secs[1];
        if (p != at || n != length - 8 + static_cast<int32_t>(c.r)) {
            std::printf("str_replace gave %d, new length %d\n", p, n);
            ok = false;
        }
        const double moved = static_cast<double>(tail);
        std::printf("%-24s %5zu %11.2f %11.2f %9.2f %9.2f %9.2f\n", c.label, c.r, ours * 1e6, mmv * 1e6,
                    moved / ours / 1e9, moved / mmv / 1e9, mmv / ours);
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

void summary(const std::vector<Row> &rows)
{
    std::printf("\nratios behind the targets\n");
#if HAVE_MEMMEM
    double log_sum = 0;
    int n = 0;
    double worst = 1e9;
    for (const Row &r : rows)
        if (r.label.rfind("english", 0) == 0 && r.k >= 2) {
            log_sum += std::log(r.ours / r.memmem_rate);
            worst = std::min(worst, r.ours / r.memmem_rate);
            ++n;
        }
    if (n)
        std::printf("  english K>=2 vs memmem: lowest %.2f, geometric mean %.2f\n", worst, std::exp(log_sum / n));
    for (const Row &r : rows)
        if (r.k >= 2 || r.label.rfind("english", 0) != 0)
            std::printf("  %-22s K=%-4zu vs memmem %.2f\n", r.label.c_str(), r.k, r.ours / r.memmem_rate);
#endif
    for (const Row &r : rows)
        if ((r.label.rfind("english", 0) == 0 && r.k == 1) || r.label == "english rare first")
            std::printf("  %-22s K=%-4zu vs memchr %.2f\n", r.label.c_str(), r.k, r.ours / r.memchr_rate);
    for (const Row &r : rows)
        if (r.label == "english every 4 KiB")
            if (const Row *a = find_row(rows, "english absent", r.k))
                std::printf("  every 4 KiB / absent  K=%-4zu %.2f\n", r.k, r.ours / a->ours);
    for (const Row &r : rows)
        if (r.k == 1000)
            if (const Row *a = find_row(rows, r.label, 64))
                std::printf("  %-22s time K=1000 / K=64 %.2f\n", r.label.c_str(), a->ours / r.ours);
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

} // namespace

int main(int argc, char **argv)
{
    size_t size = 16u << 20;
    int reps = 11;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--size") == 0)
            size = std::strtoul(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--reps") == 0)
            reps = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--only") == 0)
            only = argv[i + 1];
    }
    if (size < 4096 || reps < 1) {
        std::fprintf(stderr, "usage: tarnwick_bench [--size BYTES >= 4096] [--reps N >= 1]\n");
        return 2;
    }
    pin_to_one_core();

    const std::string text = english(size, 1);
    const std::string dna = acgt(size, 2);
    const size_t small = size / 16;
    const std::string as(small, 'a');
    const std::string abab = repeated("ab", small);

    std::vector<FindCase> cases;
    std::vector<std::string> keep;  // texts the cases point at; never reallocated
    keep.reserve(8);
    for (size_t k : {1, 2, 4, 8, 16, 64})
        cases.push_back({"english absent", &text, k == 1 ? std::string("~") : absent_key(text, k, 0, 10 + static_cast<uint32_t>(k))});
    for (size_t k : {2, 4, 8, 16, 64})
        cases.push_back({"english rare first", &text, absent_key(text, k, 'Q', 20 + static_cast<uint32_t>(k))});
    for (size_t k : {1, 2, 4, 8, 16, 64}) {
        const std::string key = k == 1 ? std::string("~") : absent_key(text, k, 0, 10 + static_cast<uint32_t>(k));
        keep.push_back(planted(text, key));
        cases.push_back({"english every 4 KiB", &keep.back(), key});
    }
    std::mt19937 rng(3);
    for (size_t k : {8, 32}) {
        std::string key(k, 'A');
        for (char &c : key)
            c = "ACGT"[rng() & 3];
        cases.push_back({"acgt", &dna, key});
    }
    for (size_t k : {64, 1000}) {
        cases.push_back({"a* with a*b", &as, std::string(k - 1, 'a') + "b"});
        cases.push_back({"a* fail in middle", &as, std::string(k / 2 - 1, 'a') + "b" + std::string(k / 2, 'a')});
        // Every other position passes the first/last byte test and fails
        // half way: the case the linear-time fallback exists for.
        cases.push_back({"(ab)* fail in middle", &abab, repeated("ab", k / 2 - 2) + "bb" + repeated("ab", k / 2)});
    }

    if (!only.empty())
        cases.erase(std::remove_if(cases.begin(), cases.end(),
                                   [&](const FindCase &c) { return c.label.find(only) == std::string::npos; }),
                    cases.end());
    std::printf("GB/s, medians of %d runs; texts of %zu bytes (adversarial %zu)\n\n", reps, size, small);
    std::vector<Row> rows;
    bool ok = run_finds(cases, reps, rows);
    ok = run_replaces(text, reps) && ok;
    summary(rows);
    return ok ? 0 : 1;
}
