// The loop that calls the contenders, and the tables it prints.  Every
// contender runs in the same loop: a call through a plain function pointer,
// a sum and a compare, nothing else per call.
#include "bench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// What a pass returns: the sum of the positions found and the number of
// calls (cheap enough to add per call), or, when checking, a hash of every
// answer in order.
struct Tally {
    int64_t sum = 0, calls = 0;
    uint64_t check = 0;
};

// The per-call bookkeeping, in locals of the loop (registers), written
// to the Tally once at the end.  32 bits each: on i686 a 64-bit sum is two registers more, which
// the loop has not got, and its spill costs every contender alike.
template <bool check>
struct Count {
    uint32_t sum = 0;  // a sink for the answers; it may wrap
    int32_t calls = 0;
    uint64_t hash = 0;
    void add(int32_t p)
    {
        ++calls;
        sum += static_cast<uint32_t>(p);
        if constexpr (check)
            hash = (hash ^ static_cast<uint32_t>(p + 1)) * 0x100000001b3ull;
    }
    Tally tally() const { return {sum, calls, hash}; }
};

// A walk: each text in turn, from 0, each call after a match from the match
// + step.
template <bool check>
__attribute__((noinline)) Tally walk(FindFn f, const char *k, const std::string *const *texts,
                                     size_t count_of_texts, int32_t step)
{
    Count<check> t;
    for (size_t i = 0; i < count_of_texts; ++i) {
        const char *const s = texts[i]->data();
        const int32_t n = static_cast<int32_t>(texts[i]->size());
        for (int32_t at = 0;;) {
            const int32_t p = f(s, k, n, at);
            t.add(p);
            if (p < 0)
                break;
            at = p + step;
            if (at >= n)
                break;
        }
    }
    return t.tally();
}

// Needles in needles: every word h as the text, every later (not longer)
// word as the keyword, each call from 0.
struct Word {
    const char *s;
    int32_t n;
};
template <bool check>
__attribute__((noinline)) Tally needles(FindFn f, const Word *words, const char *const *keys,
                                        int32_t n)
{
    Count<check> t;
    for (int32_t h = 0; h < n; ++h) {
        const char *const s = words[h].s;
        const int32_t length = words[h].n;
        for (int32_t j = h + 1; j < n; ++j)
            t.add(f(s, keys[j], length, 0));
    }
    return t.tally();
}

// One contender made ready for one case: its keywords built.
struct Ready {
    const Contender *c;
    std::vector<Needle> built;     // a peer's keywords
    std::vector<const char *> as;  // what the contender is handed for each
    std::vector<Word> words;

    Ready(const Contender &contender, const Case &cs) : c(&contender)
    {
        std::vector<const std::string *> keys = {&cs.key};
        if (cs.needles)
            keys = cs.texts;
        built.reserve(keys.size());  // never moved: `as` points into it
        for (const std::string *k : keys) {
            const int32_t len = static_cast<int32_t>(k->size());
            built.push_back({k->c_str(), len, c->build ? c->build(k->c_str(), len) : nullptr});
            as.push_back(c->takes_needle ? reinterpret_cast<const char *>(&built.back())
                                         : k->c_str());
            words.push_back({k->data(), len});
        }
    }
    ~Ready()
    {
        if (c->release)
            for (const Needle &n : built)
                c->release(const_cast<void *>(n.built));
    }
    Ready(const Ready &) = delete;
    Ready &operator=(const Ready &) = delete;

    template <bool check>
    Tally pass(const Case &cs) const
    {
        if (cs.needles)
            return needles<check>(c->find, words.data(), as.data(),
                                  static_cast<int32_t>(words.size()));
        return walk<check>(c->find, as[0], cs.texts.data(), cs.texts.size(), cs.step);
    }
};

// Each timed run passes over a row's texts this many bytes' worth (and, in
// the per-call rows, this many calls) at least, so that a row of small
// texts runs long enough for the clock.
constexpr double min_bytes_per_run = 1 << 20;
constexpr double min_calls_per_run = 200000;
constexpr double max_bytes_for_calls = 16 << 20;  // not for rows of few calls on long texts

}  // namespace

std::vector<double> median_seconds_each(int reps, const std::vector<std::function<void()>> &runs,
                                        const std::function<void()> &prepare)
{
    std::vector<std::vector<double>> t(runs.size());
    std::vector<double> total(runs.size());
    for (int r = 0; r < reps; ++r)
        for (size_t j = 0; j < runs.size(); ++j) {
            // Each round starts with the next run, so that none always
            // follows the same one.  A run whose total passes a second (the
            // quadratic contenders on adversarial rows) drops out.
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

size_t Row::best() const
{
    if (secs.size() <= 2)
        return 0;  // ours alone
    return static_cast<size_t>(std::min_element(secs.begin() + 1, secs.end() - 1) - secs.begin());
}

void print_label(const std::string &s, size_t width)
{
    // Columns on a terminal: a CJK character (three bytes of UTF-8) two,
    // any other character one.
    size_t columns = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            columns += c >= 0xE0 ? 2 : 1;
    std::printf("%s%*s", s.c_str(), static_cast<int>(width > columns ? width - columns : 0), "");
}

int Table::column(const char *name) const
{
    for (size_t i = 0; i < fs.size(); ++i)
        if (std::strcmp(fs[i].name, name) == 0)
            return static_cast<int>(i);
    return -1;
}

bool Table::run(const std::vector<Case> &cases, Unit unit, std::vector<Row> &rows,
                bool header) const
{
    const Contender top = ceiling();
    if (header) {
        std::printf("%-30s %4s", "case", "K");
        if (unit == Unit::ns_per_call)
            std::printf(" %7s", "B/call");
        for (const Contender &f : fs)
            std::printf(" %9s", f.name);
        std::printf(" %9s %9s %9s  best\n", top.name, "ours/best", "ours/mchr");
    }
    bool ok = true;
    for (const Case &c : cases) {
        std::vector<std::unique_ptr<Ready>> ready;
        for (const Contender &f : fs)
            ready.push_back(std::make_unique<Ready>(f, c));
        ready.push_back(std::make_unique<Ready>(top, c));

        // Every contender's answers against ours, untimed.
        const Tally want = ready[0]->pass<true>(c);
        for (size_t i = 1; i < fs.size(); ++i)
            if (ready[i]->pass<true>(c).check != want.check) {
                std::printf("\n%s disagrees with ours on %s K=%zu\n", fs[i].name, c.label.c_str(),
                            c.key.size());
                ok = false;
            }
        double bytes = 0;
        if (c.needles)
            for (size_t h = 0; h < c.texts.size(); ++h)
                bytes += static_cast<double>(c.texts[h]->size() * (c.texts.size() - h - 1));
        else
            for (const std::string *t : c.texts)
                bytes += static_cast<double>(t->size());
        const double by_calls = unit == Unit::ns_per_call
                                    ? std::min(min_calls_per_run / static_cast<double>(want.calls),
                                               max_bytes_for_calls / std::max(bytes, 1.0))
                                    : 0;
        const int passes = static_cast<int>(
            std::ceil(std::max(min_bytes_per_run / std::max(bytes, 1.0), by_calls)));

        // Contenders take turns within each round, so that a noisy
        // neighbour slows all of them alike, and each timed run follows an
        // untimed run of itself, so that none inherits the cache state that
        // another left.  The last run is the ceiling.
        std::vector<std::function<void()>> runs;
        int64_t sink = 0;
        for (const std::unique_ptr<Ready> &r : ready)
            runs.push_back([&, r = r.get()] {
                for (int i = 0; i < passes; ++i)
                    sink += r->pass<false>(c).sum;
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
        labels.push_back(c.label);
    }
    return ok;
}

std::vector<Case> matching(std::vector<Case> cases, const std::string &only)
{
    cases.erase(
        std::remove_if(cases.begin(), cases.end(),
                       [&](const Case &c) { return c.label.find(only) == std::string::npos; }),
        cases.end());
    return cases;
}

void Table::against(const std::vector<Row> &rows, const char *group, const char *peer) const
{
    const int col = peer ? column(peer) : 0;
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
        std::printf("  %-9s vs %-9s geometric mean %.2f over %d rows, lowest %.2f (%s K=%zu)\n",
                    group, peer ? peer : "best", std::exp(log_sum / n), n, lowest,
                    worst->label.c_str(), worst->k);
}

}  // namespace bench
