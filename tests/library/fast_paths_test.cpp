// The library's fast paths against the reference on long texts: the vector
// prefilter's heads and tails, the scan for a rare first byte and its switch
// to the prefilter, the widest kernels' whole rounds over half a megabyte and
// more, the Two-Way handover when candidates fail late, block moves of long
// tails at every alignment, and the vector state the wide kernels leave
// behind.  Short texts are the library tests' business.
#include "guarded_pages.h"
#include "reference.h"
#include "repeated.h"
#include "rng.h"
#include "tarnwick32.h"

#include <cpuid.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Walks every occurrence of key from position 0, each search starting one
// past the previous match, as a caller does; each step must agree with the
// reference.
void ExpectSameWalk(const std::string &text, const char *key)
{
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t start = 0; start >= 0 && start < length;) {
        const int32_t want = reference::find(text.data(), key, length, start);
        ASSERT_EQ(str_find(text.data(), key, length, start), want) << "start " << start;
        start = want < 0 ? -1 : want + 1;
    }
}

struct LongCase {
    const char *what;
    size_t size;           // text length
    std::string alphabet;  // text bytes, or the unit a periodic text repeats
    bool periodic;
    size_t k;  // keyword length
};

// Sizes straddle the thresholds: 16 and 64 positions and the 1 KiB head start
// of the verification budget; the longest run the kernels' whole rounds for
// long stretches, where the crowd limit and the budget (both grow with the
// position) are far past their head starts.
const LongCase kLongCases[] = {
    {"small alphabet, short keys", 5000, "ab", false, 3},
    {"small alphabet, key of 17", 5000, "abc", false, 17},
    {"four letters, key of 8", 70000, "ACGT", false, 8},
    {"four letters, key of 33", 70000, "ACGT", false, 33},
    {"periodic, fails late", 20000, "ab", true, 64},
    {"periodic, long key", 20000, "aab", true, 700},
    {"one letter, key of 1000", 30000, "a", true, 1000},
    {"half a megabyte, short key", 600000, "abcd", false, 5},
    {"half a megabyte, one byte", 600000, "abcd", false, 1},
    {"half a megabyte, periodic", 600000, "ab", true, 40},
};

TEST(LongTexts, FindAgreesWithReference)
{
    Rng rng(515);
    for (const LongCase &c : kLongCases) {
        for (int round = 0; round < 12; ++round) {
            std::string text =
                c.periodic ? repeated(c.alphabet, c.size) : rng.bytes(c.size, c.alphabet);
            // A keyword from the text's own bytes, broken in the middle
            // (or at its end) so that candidates pass the prefilter and fail.
            std::string key = c.periodic ? repeated(c.alphabet, c.k) : rng.bytes(c.k, c.alphabet);
            if (round % 3 != 2)
                key[round % 3 == 0 ? c.k / 2 : c.k - 1] = 'z';
            // Plant it once, anywhere, or not at all.
            if (round % 4 != 3) {
                const size_t at =
                    static_cast<size_t>(rng.in(0, static_cast<int32_t>(c.size - c.k)));
                text.replace(at, c.k, key);
            }
            const int32_t length = static_cast<int32_t>(text.size());
            for (int32_t start : {0, 1, 15, 63, rng.in(0, length)}) {
                SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round) + ", start " +
                             std::to_string(start));
                ASSERT_EQ(str_find(text.data(), key.c_str(), length, start),
                          reference::find(text.data(), key.c_str(), length, start));
            }
        }
    }
}

// A rare first byte is hunted alone until it turns frequent; the switch to
// the prefilter must neither skip nor repeat a position.
TEST(LongTexts, RareFirstByteThenFrequent)
{
    Rng rng(77);
    for (size_t quiet : {0, 100, 1000, 5000}) {
        // 'Q' absent for `quiet` bytes, then every few bytes.
        std::string text = rng.bytes(quiet, "abc");
        while (text.size() < quiet + 4000)
            text += "Q" + rng.bytes(static_cast<size_t>(rng.in(0, 6)), "abc");
        for (const char *key : {"Qab", "Qabcab", "Qz", "Qccccccccccccccccccccccc"}) {
            SCOPED_TRACE(std::string("quiet ") + std::to_string(quiet) + " key " + key);
            ExpectSameWalk(text, key);
        }
    }
}

// A rare first byte spread thin over 700,000 bytes: the scan for it alone
// runs whole rounds between hits, far past the crowd limit's head start,
// and must still stop at every first byte, hit or miss.
TEST(LongTexts, RareFirstByteSpreadThin)
{
    Rng rng(78);
    std::string text = rng.bytes(700000, "abc");
    for (size_t at = 1000; at + 3 < text.size(); at += static_cast<size_t>(rng.in(1000, 5000)))
        text.replace(at, 3, rng.chance(80) ? "Qaz" : "Qab");
    text.replace(600001, 3, "Qzz");  // found by a single scan from the start
    for (const char *key : {"Qab", "Qaz", "Qzz", "Qabz"}) {
        SCOPED_TRACE(std::string("key ") + key);
        ExpectSameWalk(text, key);
    }
}

// Where candidates crowd, the near scan hands over to the plan at the
// next position, neither skipping nor repeating one: every start of texts
// where its three bytes pass every few positions and a match may follow a
// failed candidate right away.
TEST(LongTexts, EveryStartAcrossHandovers)
{
    Rng rng(80);
    std::vector<std::string> texts = {
        // A match one past the candidate at which the near scan crowds,
        // from start 125.
        "bbbababbbbbaabbabababbbababababaabbabaabaaaabbabbbbbaabbabaabbabaaabbbbbbbbabbabaabbb"
        "aabbbbbaabaabbabbaaaaabaabaaaaaabaaaaabbbabbbbbabbabbaabbabbaabbbbaabbbbaaaabbaaabbab"
        "abababaaaabaabbaabbaaaaabbbbaabababbbaababbbabbababaaaabaaabb"};
    for (int i = 0; i < 6; ++i)
        texts.push_back(rng.bytes(400, i % 2 ? "ab" : "aab"));
    for (const std::string &text : texts) {
        const int32_t length = static_cast<int32_t>(text.size());
        for (const char *key : {"baaaaabbb", "abbbbbaaa", "aabbaabba", "aaaaab", "abaab"}) {
            for (int32_t start = 0; start < length; ++start) {
                SCOPED_TRACE(text.substr(0, 20) + "..., key " + key + ", start " +
                             std::to_string(start));
                ASSERT_EQ(str_find(text.data(), key, length, start),
                          reference::find(text.data(), key, length, start));
            }
        }
    }
}

// Texts that defeat the byte ranks: one almost only of the rarest-ranked
// letter, against keywords of a common letter the text lacks and that one;
// and a period of rare letters in phase with a keyword of a common letter
// that holds them, where every rare byte passes at every period.  The plan
// counts the text's bytes and chooses again; each walk must still stop at
// every match, near the text's end too, where the count's window moves
// back inside the text.
TEST(LongTexts, CrowdedBytesChosenAgainByCount)
{
    Rng rng(79);
    std::string in_phase_key(50, 'e');
    for (size_t o : {0, 5, 10, 15, 27, 38, 49})
        in_phase_key[o] = "jqzk"[o % 4];
    const struct {
        const char *what;
        std::string text;
        std::string key;
    } cases[] = {
        {"rarest letter, K = 2", repeated(std::string(63, 'J') + "\n", 20000), "eJ"},
        {"rarest letter, K = 4", repeated(std::string(63, 'J') + "\n", 20000), "eJJJ"},
        {"rare letters in phase", repeated("jqzk", 30000), in_phase_key},
        {"rare letters in phase, short key", repeated("jqzk", 30000), in_phase_key.substr(0, 24)},
        // Every byte a plan may choose passes at every period, and the
        // candidates all fail where a run of one letter meets the period.
        {"period cut around a run", repeated("qjaz", 30000), "qj" + std::string(50, 'a') + "z"},
        {"period cut around a run, ends in phase", repeated("vwwvyno", 20000),
         "no" + std::string(45, 'v') + "nvvvvw"},
    };
    for (const auto &c : cases) {
        for (int round = 0; round < 4; ++round) {
            std::string text = c.text;
            // None planted, then a few, one near the very end.
            for (int i = 0; i < round * 3; ++i)
                text.replace(static_cast<size_t>(
                                 rng.in(0, static_cast<int32_t>(text.size() - c.key.size()))),
                             c.key.size(), c.key);
            if (round == 3)
                text.replace(text.size() - c.key.size() - 1, c.key.size(), c.key);
            SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
            ExpectSameWalk(text, c.key.c_str());
            const int32_t length = static_cast<int32_t>(text.size());
            for (int32_t start : {length - 3000, length - 300, length - 100, length - 70}) {
                SCOPED_TRACE("start " + std::to_string(start));
                ASSERT_EQ(str_find(text.data(), c.key.c_str(), length, start),
                          reference::find(text.data(), c.key.c_str(), length, start));
            }
        }
    }
}

// Every keyword length up to 70 at every alignment, against both edges of
// guarded pages: no load may reach below start or to length and beyond.
TEST(LongTexts, GuardedAtEveryAlignment)
{
    GuardedPages pages(1);
    Rng rng(0x51);
    for (int32_t k = 1; k <= 70; ++k) {
        // Half the keywords end in a byte the text lacks: those scans run
        // to the very end of the text.
        std::string key = rng.bytes(static_cast<size_t>(k), "ab");
        if (k % 2)
            key[static_cast<size_t>(k - 1)] = 'z';
        for (int32_t n : {k, k + 15, k + 16, k + 31, k + 63, k + 64, 300}) {
            for (int32_t shift = 0; shift < 64; shift += (k < 20 ? 1 : 7)) {
                // Text that ends `shift` bytes below the upper guard, holding
                // the keyword's head right at its end so that a match would
                // need bytes beyond it.
                std::string text = rng.bytes(static_cast<size_t>(n), "ab");
                if (k > 1)
                    text.replace(static_cast<size_t>(n - (k - 1)), static_cast<size_t>(k - 1), key,
                                 0, static_cast<size_t>(k - 1));
                // The `shift` bytes between its end and the guard repeat the
                // keyword: a wide load that reads them would find it there.
                char *at_end = pages.end() - n - shift;
                std::memcpy(at_end, text.data(), static_cast<size_t>(n));
                for (int32_t i = 0; i < shift; ++i)
                    at_end[n + i] = key[static_cast<size_t>(i % k)];
                SCOPED_TRACE("k " + std::to_string(k) + " n " + std::to_string(n) + " shift " +
                             std::to_string(shift));
                ASSERT_EQ(str_find(at_end, key.c_str(), n, 0),
                          reference::find(text.data(), key.c_str(), n, 0));
                // Text whose position `shift` is the first usable byte.
                char *origin = GuardedPages::shifted(pages.begin(), shift);
                std::memcpy(pages.begin(), text.data(), static_cast<size_t>(n));
                std::string shadow = std::string(static_cast<size_t>(shift), '#') + text;
                ASSERT_EQ(str_find(origin, key.c_str(), n + shift, shift),
                          reference::find(shadow.data(), key.c_str(), n + shift, shift));
            }
        }
    }
}

// Long tails moved by every small distance, both ways, from every
// alignment: the whole buffer must equal the reference's.
TEST(LongTexts, ReplaceMovesLongTails)
{
    Rng rng(9);
    for (int32_t tail : {15, 16, 17, 63, 64, 65, 1000, 4099}) {
        for (int32_t r = 0; r <= 40; ++r) {
            const int32_t offset = rng.in(0, 31);
            std::string text = rng.bytes(static_cast<size_t>(offset), "xy") + "KEYWORD!" +
                               rng.bytes(static_cast<size_t>(tail), "abcdefgh");
            const std::string replacement = rng.bytes(static_cast<size_t>(r), "PQRS");
            const int32_t length = static_cast<int32_t>(text.size());
            std::vector<char> mine(text.begin(), text.end());
            mine.resize(text.size() + 50, '~');
            std::vector<char> theirs = mine;
            int32_t my_n = -7, their_n = -7;
            SCOPED_TRACE("tail " + std::to_string(tail) + " r " + std::to_string(r));
            ASSERT_EQ(str_replace(mine.data(), "KEYWORD!", replacement.c_str(), length, 0, &my_n),
                      reference::replace(theirs.data(), "KEYWORD!", replacement.c_str(), length, 0,
                                         &their_n));
            ASSERT_EQ(my_n, their_n);
            ASSERT_EQ(mine, theirs);
        }
    }
}

// Whether this CPU reports which register states are in use (XGETBV with
// ECX = 1) and has the YMM state to report on.
bool YmmInUseReadable()
{
    unsigned a, b, c, d;
    if (__get_cpuid_max(0, nullptr) < 0xd)
        return false;
    __cpuid(1, a, b, c, d);
    if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0)
        return false;
    __cpuid_count(0xd, 1, a, b, c, d);
    return (a & 4u) != 0;
}

// True while the upper halves of the YMM registers hold anything.
bool YmmUpperInUse()
{
    unsigned lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    (void)hi;
    return (lo & 4u) != 0;
}

// The 32-byte kernels must hand back the upper vector halves cleared on
// every way out: left in use, each legacy-SSE instruction after them (the
// library's own Two-Way, the caller's code) runs several times slower.
TEST(LongTexts, WideKernelsLeaveUpperHalvesClear)
{
    if (!YmmInUseReadable())
        GTEST_SKIP() << "the CPU does not report the YMM state in use";
    Rng rng(0x7e);
    const std::string periodic = repeated("ab", 100000);
    const std::string dna = rng.bytes(100000, "ACGT");
    std::string planted = rng.bytes(100000, "abcdefgh");
    planted.replace(70000, 9, "QUIETWORD");
    const struct {
        const char *what;
        const std::string &text;
        std::string key;
    } cases[] = {
        // Candidates fail late: the prefilter gives up and Two-Way runs.
        {"gave up", periodic, repeated("ab", 60) + "bb" + repeated("ab", 64)},
        // Two bytes pass too often: the prefilter returns for a third.
        {"crowded", dna, dna.substr(90000, 12)},
        {"found by the prefilter", planted, "QUIETWORD"},
        {"absent", planted, "QUIETWORX"},
        {"one byte", planted, "Q"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        __asm__ volatile("vzeroupper");
        const int32_t length = static_cast<int32_t>(c.text.size());
        ASSERT_EQ(str_find(c.text.data(), c.key.c_str(), length, 0),
                  reference::find(c.text.data(), c.key.c_str(), length, 0));
        EXPECT_FALSE(YmmUpperInUse());
    }
    // A long tail moved by str_replace.
    std::vector<char> buffer(planted.begin(), planted.end());
    buffer.resize(buffer.size() + 16);
    int32_t n = 0;
    __asm__ volatile("vzeroupper");
    ASSERT_EQ(str_replace(buffer.data(), "abc", "", static_cast<int32_t>(planted.size()), 0, &n),
              static_cast<int32_t>(planted.find("abc")));
    EXPECT_FALSE(YmmUpperInUse());
}

// A replacement that lies in the buffer itself is read after the tail has
// moved and copied first byte first, as a byte loop would: where it starts
// just below its destination, the copy repeats its own first bytes.
TEST(LongTexts, ReplacementInsideTheBuffer)
{
    const struct {
        int32_t replacement_at;  // where the replacement string starts in the buffer
        const char *text;
    } cases[] = {
        {0, "aKEYbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"},  // overlaps its destination from
                                                                   // below
        {0, "KEYccccccccccccccccccccccccccccccccccccccccccccccccc"},  // starts at its destination
        {10, "xxKEYdddddddddddddddddddddddddddddddddddddddddddddd"},  // lies in the moved tail
    };
    for (const auto &c : cases) {
        const int32_t length = static_cast<int32_t>(std::strlen(c.text));
        std::vector<char> mine(c.text, c.text + length);
        mine.resize(mine.size() + 80, '\0');
        std::vector<char> theirs = mine;
        int32_t my_n = -7, their_n = -7;
        SCOPED_TRACE(c.text);
        ASSERT_EQ(str_replace(mine.data(), "KEY", mine.data() + c.replacement_at, length, 0, &my_n),
                  reference::replace(theirs.data(), "KEY", theirs.data() + c.replacement_at, length,
                                     0, &their_n));
        EXPECT_EQ(my_n, their_n);
        EXPECT_EQ(mine, theirs);
    }
}

}  // namespace
