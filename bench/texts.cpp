// The benchmark's texts and keywords, all from fixed seeds or from the
// corpus that bench/make-corpus writes; and the family of periodic texts
// built against prefilters.
#include "bench.h"
#include "byte_ranks.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>

namespace bench {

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

namespace {

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string corpus_text(const std::string &corpus, const std::string &name)
{
    std::string t = corpus.empty() ? std::string() : read_file(corpus + "/" + name + ".txt");
    return t.size() >= 4096 ? t : std::string();
}

namespace {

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

}  // namespace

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

std::string by_rank(std::string set)
{
    std::sort(set.begin(), set.end(), [](char a, char b) {
        return byte_rank[static_cast<unsigned char>(a)] < byte_rank[static_cast<unsigned char>(b)];
    });
    return set;
}

std::vector<std::string> corpus_words(const std::string &corpus)
{
    std::vector<std::string> words;
    if (corpus.empty())
        return words;
    std::ifstream in(corpus + "/words.txt");
    for (std::string w; std::getline(in, w);)
        if (!w.empty())
            words.push_back(w);
    return words;
}

// --- the adversary ------------------------------------------------------------
//
// Periodic texts whose every byte a prefilter may test passes at every
// period.  A period is the L - 1 letters that byte_ranks.h ranks rarest, in
// rank order, and one of the commonest after them, read forwards or
// backwards (L = 2 to 8).  The keyword is cut from the period at a phase:
// half a period of it, then the next letter stretched to a run of 50, then
// the letter after that, so that its rare bytes all lie in its first few,
// each in step with the text, while the run fails at its second byte
// against the text.  The text starts at that phase.  One or two bytes of the run may be changed to
// the letter the text holds there when the keyword is in phase: more bytes that pass.  One copy is
// written near the end, in phase with the period or a byte off it.

namespace {

constexpr int periods = 7;  // L = 2 .. 8
constexpr char commons_used = 2;
constexpr int phases = 2, changes = 3, placements = 2;
constexpr int run_length = 50;

// Member `index` of every combination, some of them alike (for L = 2 the
// period read backwards is the other phase of it read forwards).
AdversaryMember any_member(int index, size_t n)
{
    const std::string lower = by_rank("abcdefghijklmnopqrstuvwxyz");
    // The commonest letter, and the fourth commonest ('e' and 'a' by today's
    // table).
    const char common[commons_used] = {lower.back(), lower[lower.size() - 4]};
    int i = index;
    const int placement = i % placements;
    i /= placements;
    const int changed = i % changes;
    i /= changes;
    const int phase_choice = i % phases;
    i /= phases;
    const bool backwards = i % 2;
    i /= 2;
    const char c = common[i % commons_used];
    const size_t L = static_cast<size_t>(2 + i / commons_used);

    std::string period = lower.substr(0, L - 1) + c;
    if (backwards)
        std::reverse(period.begin(), period.end());
    // The text starts at the keyword's phase.
    std::rotate(period.begin(), period.begin() + (phase_choice ? L / 2 : 0), period.end());
    const auto at = [&](size_t offset) { return period[offset % L]; };
    const size_t head = L / 2;
    std::string key;
    for (size_t j = 0; j < head; ++j)
        key += at(j);
    key += std::string(run_length, at(head));
    key += at(head + 1);
    for (int j = 1; j <= changed; ++j) {
        size_t q = head + run_length * static_cast<size_t>(j) / 3;
        while (at(q) == at(head))
            ++q;
        key[q] = at(q);
    }

    AdversaryMember m;
    m.text.reserve(n);
    while (m.text.size() < n)
        m.text += period;
    m.text.resize(n);
    // The copy near the end: at a position of the keyword's phase (in), or
    // one past it (out).
    size_t p = n - key.size() - 2 * L;
    p -= p % L;
    p += static_cast<size_t>(placement);
    std::memcpy(&m.text[p], key.data(), key.size());

    std::string shape;
    for (size_t j = 0; j < head; ++j)
        shape += at(j);
    shape += "+" + std::string(1, at(head)) + std::to_string(run_length) + "+" + at(head + 1);
    m.name = "(" + period + ")* " + shape + (changed ? " ~" + std::to_string(changed) : "") +
             (placement ? " out" : " in");
    m.key = std::move(key);
    return m;
}

// The combinations that make a member no other one makes.
const std::vector<int> &distinct_members()
{
    static const std::vector<int> members = [] {
        std::vector<int> keep;
        std::set<std::string> seen;
        for (int i = 0; i < periods * commons_used * 2 * phases * changes * placements; ++i)
            if (seen.insert(any_member(i, 256).name).second)
                keep.push_back(i);
        return keep;
    }();
    return members;
}

}  // namespace

int adversary_count()
{
    return static_cast<int>(distinct_members().size());
}

AdversaryMember adversary_member(int index, size_t n)
{
    return any_member(distinct_members()[static_cast<size_t>(index)], n);
}

}  // namespace bench
