// No byte before `start` or at/after `length` is read, and nothing outside
// the replaced range P..N is written: the text is laid against no-access
// pages, and the whole usable range is compared with the reference's.
#include "guarded_pages.h"
#include "plan.h"
#include "reference.h"
#include "rng.h"
#include "tarnwick32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kUntouched = 0x5A5A5A5A;

// Which side of the text touches a guard page.
enum class Edge { BeforeStart, AtEnd };

struct GuardCase {
    std::string text;         // positions 0 .. length-1
    std::string keyword;      // NUL-free
    std::string replacement;  // NUL-free
    int32_t start;
};

class Guarded : public ::testing::Test {
protected:
    GuardedPages pages_{2};
    std::vector<char> mirror_ = std::vector<char>(pages_.size());
    // The keyword and the replacement each end right before a guard page,
    // so a read past their NUL faults too.
    GuardedPages keyword_page_{1}, replacement_page_{1};

    static const char *at_page_end(GuardedPages &page, const std::string &s)
    {
        return static_cast<const char *>(
            std::memcpy(page.end() - (s.size() + 1), s.c_str(), s.size() + 1));
    }

    // Lays the text out in the guarded range and an identical copy in
    // mirror_; returns the offset of text position 0 from begin(), which
    // may be negative.  `limit` is the position that must land on the
    // upper guard for Edge::AtEnd.
    int64_t lay_out(const GuardCase &c, Edge edge, int64_t limit)
    {
        const int64_t size = static_cast<int64_t>(pages_.size());
        const int64_t origin =
            edge == Edge::BeforeStart ? -static_cast<int64_t>(c.start) : size - limit;
        // Canary first, then whatever text positions fall inside the range.
        std::fill(pages_.begin(), pages_.end(), '#');
        for (int64_t i = 0; i < static_cast<int64_t>(c.text.size()); ++i) {
            const int64_t at = origin + i;
            if (at >= 0 && at < size)
                pages_.begin()[at] = c.text[static_cast<size_t>(i)];
        }
        std::copy(pages_.begin(), pages_.end(), mirror_.begin());
        return origin;
    }

    char *text_at(int64_t origin) const { return GuardedPages::shifted(pages_.begin(), -origin); }
    char *mirror_at(int64_t origin) { return GuardedPages::shifted(mirror_.data(), -origin); }

    bool range_matches_mirror() const
    {
        return std::equal(pages_.begin(), pages_.end(), mirror_.begin());
    }

    void check_find(const GuardCase &c, Edge edge)
    {
        const int32_t length = static_cast<int32_t>(c.text.size());
        const int64_t origin = lay_out(c, edge, length);
        const int32_t expected =
            reference::find(mirror_at(origin), c.keyword.c_str(), length, c.start);
        const char *keyword = at_page_end(keyword_page_, c.keyword);
        EXPECT_EQ(str_find(text_at(origin), keyword, length, c.start), expected);
        EXPECT_TRUE(range_matches_mirror()) << "str_find wrote into the text";
    }

    void check_replace(const GuardCase &c, Edge edge)
    {
        const int32_t length = static_cast<int32_t>(c.text.size());
        // Where the reference stops writing decides the upper guard: a
        // longer replacement legitimately writes up to N, beyond length.
        std::vector<char> probe(c.text.begin(), c.text.end());
        probe.resize(c.text.size() + c.replacement.size() + 1);
        int32_t n = -1;
        const bool found = reference::replace(probe.data(), c.keyword.c_str(),
                                              c.replacement.c_str(), length, c.start, &n) != -1;
        const int64_t limit = found ? std::max<int64_t>(length, int64_t{n} + 1) : length;

        const int64_t origin = lay_out(c, edge, limit);
        int32_t expected_n = kUntouched;
        const int32_t expected =
            reference::replace(mirror_at(origin), c.keyword.c_str(), c.replacement.c_str(), length,
                               c.start, &expected_n);
        int32_t actual_n = kUntouched;
        const char *keyword = at_page_end(keyword_page_, c.keyword);
        const char *replacement = at_page_end(replacement_page_, c.replacement);
        EXPECT_EQ(str_replace(text_at(origin), keyword, replacement, length, c.start, &actual_n),
                  expected);
        EXPECT_EQ(actual_n, expected_n);
        EXPECT_TRUE(range_matches_mirror()) << "bytes outside P..N differ from the reference";
    }
};

// Keywords of many lengths, texts of many sizes and starts: partial matches
// over a two-letter alphabet run right up to both edges.
std::vector<GuardCase> guard_cases()
{
    std::vector<GuardCase> cases;
    Rng rng(0x7A2D);
    for (int k = 0; k <= 16; ++k) {
        for (int n = 0; n <= 40; n += (n < 12 ? 1 : 7)) {
            for (int s = 0; s <= n + 1; s += (s < 4 ? 1 : 5)) {
                GuardCase c;
                c.text = rng.bytes(static_cast<size_t>(n), rng.chance(30) ? "a" : "ab");
                c.keyword = rng.bytes(static_cast<size_t>(k), rng.chance(50) ? "a" : "ab");
                c.replacement = rng.bytes(static_cast<size_t>(rng.in(0, 9)), "xy");
                c.start = s;
                cases.push_back(c);
                // The keyword's head ends the text: a match that would run
                // past length must not be completed from beyond it.
                if (k > 1 && n >= k - 1) {
                    c.text.replace(static_cast<size_t>(n - (k - 1)), static_cast<size_t>(k - 1),
                                   c.keyword.substr(0, static_cast<size_t>(k - 1)));
                    cases.push_back(c);
                }
            }
        }
    }
    return cases;
}

TEST_F(Guarded, FindReadsOnlyStartToLength)
{
    for (const GuardCase &c : guard_cases()) {
        SCOPED_TRACE("text '" + c.text + "' keyword '" + c.keyword + "' start " +
                     std::to_string(c.start));
        check_find(c, Edge::BeforeStart);
        check_find(c, Edge::AtEnd);
        if (HasFailure())
            return;
    }
}

TEST_F(Guarded, ReplaceTouchesOnlyItsRange)
{
    for (const GuardCase &c : guard_cases()) {
        SCOPED_TRACE("text '" + c.text + "' keyword '" + c.keyword + "' replacement '" +
                     c.replacement + "' start " + std::to_string(c.start));
        check_replace(c, Edge::BeforeStart);
        check_replace(c, Edge::AtEnd);
        if (HasFailure())
            return;
    }
}

// The search picks its bytes by how rare they are and tests one to four of
// them, as many positions at once as a vector holds; these keywords and
// texts drive each choice (one rare byte, a pair, more bytes when a small
// alphabet crowds them, the whole keyword when its head holds one value,
// Two-Way when candidates fail late), with candidate counts either side of
// each vector width and matches planted where a vector's lanes end.
struct PlanCase {
    const char *what;
    std::string alphabet;  // text bytes
    std::string keyword;
};

const PlanCase kPlanCases[] = {
    {"two common letters", "abcdefgh ", "fadeh"},
    {"rare byte alone, then crowded", "abcQ ", "Quacbaba"},
    {"rare byte of two", "etaoin ", "xQ"},
    {"four letters: up to four bytes", "ACGT", "ACGTTGCAACGTAGCT"},
    {"three values: no fourth byte", "ACG", "ACACAGACACAC"},
    {"two values, fails late", "ab", "abababbbababab"},
    {"two values: more offsets of one", "   \nx", "       \n"},
    {"head of one value, rare tail", "aaaaaaaab", "aaaaaaaaaaaaaaaaaaab"},
    {"one value throughout", "aaaaaaaaaab", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
    {"rarest byte past the head", "etaoinshrdlucmfwyZ", "etaoinshrdlucmfwyZe"},
    // The ranks defeated: the byte ranked rarest crowds, the text lacks the
    // common one, and the plan counts the text's bytes to choose again.
    {"rarest byte crowds, first one absent", "J", "eJJ"},
    {"rare letters crowd, a common one absent", "jqzk", "ejeeeqeeeezeeeek"},
    // The near scan's three bytes crowd before its span ends.
    {"near scan crowded", "ab", "abaab"},
};

TEST_F(Guarded, SearchPlanEdges)
{
    Rng rng(0x51A7);
    for (const PlanCase &pc : kPlanCases) {
        const int k = static_cast<int>(pc.keyword.size());
        // Candidates (n - k + 1) either side of the vector widths, of the
        // short texts' 32 and 64, of the near scan's single vectors and
        // its span, then longer.
        constexpr int singles = tarnwick::near_singles, span = tarnwick::near_span;
        for (int candidates :
             {1,   15,  16,       17,   31,       32,          33,      63,
              64,  65,  80,       97,   129,      singles - 1, singles, singles + 1,
              400, 700, span - 1, span, span + 1, span + 40,   6000}) {
            const int n = candidates + k - 1;
            const std::string base = rng.bytes(static_cast<size_t>(n), pc.alphabet);
            // Nowhere planted, first and last position, the lanes' ends,
            // the near scan's edges, and the keyword's head cut off by the
            // text's end.
            for (int at : {-1, 0, n - k, 15, 16, 31, 32, 47, 48, 63, 64, singles - 1, singles,
                           span - 1, span, n - k / 2}) {
                GuardCase c{base, pc.keyword, "", 0};
                if (at >= 0 && at + k <= n)
                    c.text.replace(static_cast<size_t>(at), static_cast<size_t>(k), pc.keyword);
                else if (at > n - k && at < n)
                    c.text.replace(static_cast<size_t>(at), static_cast<size_t>(n - at),
                                   pc.keyword.substr(0, static_cast<size_t>(n - at)));
                for (int32_t start : {0, 1, n / 2}) {
                    c.start = start;
                    SCOPED_TRACE(std::string(pc.what) + ": " + std::to_string(n) +
                                 " bytes, planted at " + std::to_string(at) + ", start " +
                                 std::to_string(start));
                    check_find(c, Edge::BeforeStart);
                    check_find(c, Edge::AtEnd);
                    if (HasFailure())
                        return;
                }
            }
        }
    }
}

// A whole page of text with both guards at once: start at the lower guard,
// length at the upper one.
TEST_F(Guarded, FullRangeBothEdges)
{
    GuardedPages one(1);
    const int32_t size = static_cast<int32_t>(one.size());
    std::memset(one.begin(), 'a', one.size());
    EXPECT_EQ(str_find(one.begin(), "aab", size, 0), -1);
    EXPECT_EQ(str_find(one.begin(), "aaaaaaab", size, 0), -1);
    EXPECT_EQ(str_find(one.begin(), "aa", size, size - 2), size - 2);
    EXPECT_EQ(str_find(one.begin(), "aa", size, size - 1), -1);
    EXPECT_EQ(str_find(one.begin(), "a", size, size), -1);
    // Starting mid-page: the text origin lies before the page.
    char *origin = GuardedPages::shifted(one.begin(), 1000);
    EXPECT_EQ(str_find(origin, "aaa", size + 1000, 1000), 1000);
    EXPECT_EQ(str_find(origin, "ab", size + 1000, 1000), -1);
    int32_t n = kUntouched;
    EXPECT_EQ(str_replace(one.begin(), "ab", "x", size, 0, &n), -1);
    EXPECT_EQ(n, kUntouched);
    // A shorter replacement at the very end writes its NUL inside the page.
    EXPECT_EQ(str_replace(one.begin(), "aa", "b", size, size - 2, &n), size - 2);
    EXPECT_EQ(n, size - 1);
    EXPECT_EQ(one.end()[-2], 'b');
    EXPECT_EQ(one.end()[-1], '\0');
}

// When nothing is found the replacement is not read at all: here it is a
// no-access byte.
TEST_F(Guarded, ReplacementUnreadWhenNothingIsFound)
{
    const char *unreadable = replacement_page_.end();
    std::string text = "xxabcabc~~~~";
    int32_t n = kUntouched;
    EXPECT_EQ(str_replace(text.data(), "q", unreadable, 8, 0, &n), -1);
    EXPECT_EQ(str_replace(text.data(), "abc", unreadable, 8, 6, &n), -1);
    EXPECT_EQ(str_replace(text.data(), "", unreadable, 8, 0, &n), -1);
    EXPECT_EQ(str_replace(text.data(), "abc", unreadable, 0, 0, &n), -1);
    EXPECT_EQ(str_replace(text.data(), "abc", unreadable, 8, -1, &n), -1);
    EXPECT_EQ(n, kUntouched);
    EXPECT_EQ(text, "xxabcabc~~~~");
}

// Without a text to search (no length, or start at or beyond it) nothing
// is read: the text pointer itself is a no-access byte.
TEST_F(Guarded, NoTextNoRead)
{
    char *unreadable = pages_.end();
    int32_t n = kUntouched;
    for (int32_t length : {0, -1, -5, INT32_MIN}) {
        for (int32_t start : {0, 1, 3}) {
            EXPECT_EQ(str_find(unreadable, "a", length, start), -1) << length << ", " << start;
            EXPECT_EQ(str_replace(unreadable, "a", "bb", length, start, &n), -1)
                << length << ", " << start;
        }
    }
    EXPECT_EQ(n, kUntouched);
}

}  // namespace
