// The benchmark's pieces: the contenders (peers.cpp, firstlast.h), the
// loop that calls them and the tables it prints (harness.cpp), and the
// texts and keywords it is run on (texts.cpp).  bench.cpp puts them
// together into the parts a run prints.
#ifndef TARNWICK_BENCH_H
#define TARNWICK_BENCH_H

#include "tarnwick32.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// --- contenders ------------------------------------------------------------

// A keyword as a peer gets it: its bytes (NUL-terminated), its length, and
// whatever the peer built from it once, untimed, before the row (a crate
// finder, a Hyperscan database), or null.
struct Needle {
    const char *s;
    int32_t k;
    const void *built;
};

// Every contender has str_find's shape and convention and is called
// through a pointer of this type by one loop: ours is str_find itself, as
// its callers call it.  A peer is given in place of the keyword a Needle
// (the keyword with its length), which it reads back with needle().
using FindFn = int32_t(TARNWICK32_CALL *)(const char *text, const char *keyword, int32_t length,
                                          int32_t start);
inline const Needle *needle(const char *keyword)
{
    return reinterpret_cast<const Needle *>(keyword);
}

struct Contender {
    const char *name;
    FindFn find;
    bool takes_needle;                           // false: the keyword itself (ours)
    void *(*build)(const char *key, int32_t k);  // may be null
    void (*release)(void *built);
};

// Ours first, then the peers present in this build; the ceiling apart.
// Every CPU gate is resolved here, once: the pointers are the paths that
// run on this machine.
std::vector<Contender> contenders();
// One pass over the text for a byte it lacks, shaped as a peer so that the
// same loop runs it: the machine's ceiling, never counted as a peer.
Contender ceiling();
// A function that returns at once (its start, so that a walk steps on as
// after a match): what the loop itself costs a call.
Contender empty_contender();
// The same empty function called directly in a loop that does nothing
// else: what one call and return cost on this machine, the floor.
double bare_call_ns(int64_t calls);
bool have_avx2();
// The published first-and-last-byte scan (firstlast.h), each width.
int32_t TARNWICK32_CALL firstlast_avx2(const char *s, const char *key, int32_t n, int32_t start);
int32_t TARNWICK32_CALL firstlast_sse2(const char *s, const char *key, int32_t n, int32_t start);

// --- texts -----------------------------------------------------------------

std::string english(size_t n, uint32_t seed);
std::string acgt(size_t n, uint32_t seed);
std::string absent_key(const std::string &text, size_t k, char first, uint32_t seed);
std::string planted(std::string text, const std::string &key);
std::string rare_letters(size_t n, uint32_t seed);
// The letters of `set` in the order byte_ranks.h ranks them, rarest first.
std::string by_rank(std::string set);
// A text of the corpus, or "" when it is missing or too short to count.
std::string corpus_text(const std::string &corpus, const std::string &name);
// The corpus's word list, one word a line, or none.
std::vector<std::string> corpus_words(const std::string &corpus);
std::vector<std::pair<std::string, std::string>> keywords_from(const std::string &text,
                                                               const std::string &whole);

// One member of the family of periodic texts built against prefilters.
struct AdversaryMember {
    std::string name;
    std::string text;  // the period repeated, the keyword once near the end
    std::string key;
};
// Every member, each text of about n bytes.  Generated one at a time by
// index, so that a run holds one text at once.
int adversary_count();
AdversaryMember adversary_member(int index, size_t n);

// --- the harness -----------------------------------------------------------

// One row.  A walk row passes over each of its texts in turn with one
// keyword, every call after a match starting at the match + step; a
// needles row takes every word of a list as the keyword, longest first,
// and searches it in each longer word before it, from 0.
struct Case {
    std::string label;
    std::vector<const std::string *> texts;  // walk: the texts; needles: the words
    std::string key;                         // walk only
    int32_t step = 1;
    std::string group = {};  // the summary this row counts in, or none
    bool needles = false;
};

// One row's results: seconds per pass over its texts, every contender's,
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
    size_t best() const;  // the fastest of the others: not ours, not the ceiling
    double vs_best() const { return ours_over(best()); }
};

enum class Unit { gbps, ns_per_call };

struct Table {
    std::vector<Contender> fs;
    int reps;
    mutable std::vector<std::string> labels;  // of every row run
    // Checks every contender against ours on each case and times them,
    // printing a line a case; false if one disagrees.
    // header: print the column names first.
    bool run(const std::vector<Case> &cases, Unit unit, std::vector<Row> &rows,
             bool header = true) const;
    int column(const char *name) const;  // -1 when not built
    // Ours against one peer (or, with peer null, the best of each row) over
    // the rows of a group: the lowest ratio and the geometric mean.
    void against(const std::vector<Row> &rows, const char *group, const char *peer) const;
};

// The cases whose label holds `only` (all when it is empty).
std::vector<Case> matching(std::vector<Case> cases, const std::string &only);
// Median seconds of each run over up to reps rounds in which each runs
// once, in turn (a run, not a call: nothing here is paid per call).
std::vector<double> median_seconds_each(int reps, const std::vector<std::function<void()>> &runs,
                                        const std::function<void()> &prepare = {});
void print_label(const std::string &s, size_t width);

}  // namespace bench

#endif
