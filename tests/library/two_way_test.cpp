// Two-Way and its long compare, called directly at both vector widths:
// through str_find they run only once the prefilter gives up, from wherever
// it gave up, so a wrong index, shift or known prefix there hides behind the
// prefilter's own answers.
#include "cpu.h"
#include "reference.h"
#include "repeated.h"
#include "rng.h"
#include "two_way.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace two_way_test {
// two_way_avx2.cpp, compiled with -mavx2.
int32_t mismatch_long_32(const unsigned char *a, const unsigned char *b, int32_t from, int32_t k);
int32_t two_way_32(const unsigned char *s, int32_t n, const unsigned char *key, int32_t k);
}  // namespace two_way_test

namespace {

struct Instance {
    const char *width;
    int32_t (*compare)(const unsigned char *, const unsigned char *, int32_t, int32_t);
    int32_t (*search)(const unsigned char *, int32_t, const unsigned char *, int32_t);
};

// The instances this CPU can run.
std::vector<Instance> Instances()
{
    std::vector<Instance> all = {{"16 bytes", mismatch_long<Sse2>, two_way<Sse2>}};
    if (tarnwick::wide_vectors_allowed())
        all.push_back({"32 bytes", two_way_test::mismatch_long_32, two_way_test::two_way_32});
    return all;
}

int32_t Search(const Instance &in, const std::string &text, const std::string &key)
{
    return in.search(
        reinterpret_cast<const unsigned char *>(text.data()), static_cast<int32_t>(text.size()),
        reinterpret_cast<const unsigned char *>(key.data()), static_cast<int32_t>(key.size()));
}

int32_t Reference(const std::string &text, const std::string &key)
{
    return reference::find(text.data(), key.c_str(), static_cast<int32_t>(text.size()), 0);
}

// The first difference of two k-byte strings, from several starts and at
// every position, alone or with a later one: the first 16 bytes, the
// four-vector rounds, the round that differs searched again, the single
// vectors and the overlapping tail must all name the first.
TEST(TwoWay, LongCompareNamesTheFirstDifference)
{
    for (const Instance &in : Instances()) {
        for (int32_t k = 1; k <= 300; ++k) {
            const std::string a =
                Rng(static_cast<uint64_t>(k)).bytes(static_cast<size_t>(k), "xyz");
            for (int32_t from : {0, 1, 15, 16, 17, 33, k / 2, k - 1}) {
                if (from >= k)
                    continue;
                for (int32_t p = from; p <= k; ++p) {
                    // Exactly k bytes each: a sanitizer sees any read past them.
                    std::vector<unsigned char> x(a.begin(), a.end()), y(a.begin(), a.end());
                    if (p < k)
                        y[static_cast<size_t>(p)] ^= 0x20;
                    ASSERT_EQ(in.compare(x.data(), y.data(), from, k), p)
                        << in.width << ", k " << k << " from " << from;
                    if (p + 1 < k) {
                        y[static_cast<size_t>(k - 1)] ^= 0x40;  // a later one must not win
                        ASSERT_EQ(in.compare(x.data(), y.data(), from, k), p)
                            << in.width << ", k " << k << " from " << from << ", and at " << k - 1;
                    }
                }
            }
        }
    }
}

struct KeyShape {
    const char *what;
    std::string unit;  // the keyword is this unit repeated, or
    bool periodic;     // random bytes of it when false
};

// Keywords with one byte changed at every position (each side of the
// critical factorization's cut), in texts made of the unchanged keyword's
// pieces: windows match long stretches of either half and fail late, and
// the keyword itself is planted near the end or not at all.
TEST(TwoWay, AgreesWithReferenceOnNearMisses)
{
    const KeyShape shapes[] = {
        {"period 2", "ab", true},
        {"period 3", "aab", true},
        {"period 7", "abcabda", true},
        {"two letters, random", "ab", false},
    };
    for (const Instance &in : Instances()) {
        Rng rng(8024);
        for (const KeyShape &shape : shapes) {
            for (int32_t k : {2, 17, 33, 64, 65, 130, 257, 700}) {
                const std::string base = shape.periodic
                                             ? repeated(shape.unit, static_cast<size_t>(k))
                                             : rng.bytes(static_cast<size_t>(k), shape.unit);
                for (int32_t c = 0; c < k; c += (k < 70 ? 1 : 11)) {
                    std::string key = base;
                    char &changed = key[static_cast<size_t>(c)];
                    changed = changed == 'b' ? 'a' : 'b';
                    std::string text;
                    while (text.size() < 4 * static_cast<size_t>(k) + 200)
                        text += base.substr(static_cast<size_t>(rng.in(0, k - 1)));
                    if (rng.chance(60))
                        text.replace(text.size() - key.size() - static_cast<size_t>(rng.in(0, 40)),
                                     key.size(), key);
                    ASSERT_EQ(Search(in, text, key), Reference(text, key))
                        << in.width << ", " << shape.what << ", k " << k << ", changed at " << c;
                }
            }
        }
    }
}

// After a periodic keyword's right half matched and its left half failed,
// the window moves by the period and only the keyword's first k - period
// bytes are known to match: the next byte must still be compared.  The
// text is the keyword with its first byte spoiled, then one more period
// whose first byte differs; a search that takes one byte too many as known
// reports a match one period in.
TEST(TwoWay, PeriodicShiftComparesThePeriodAfterWhatItKnows)
{
    for (const Instance &in : Instances()) {
        for (const std::string unit : {"ab", "abc", "aab", "abcdefghijklmnopq"}) {
            const int32_t u = static_cast<int32_t>(unit.size());
            for (int32_t k : {2 * u, 3 * u + 1, 40, 100, 1000}) {
                const std::string key = repeated(unit, static_cast<size_t>(k));
                std::string text = "#" + key.substr(1) + key.substr(static_cast<size_t>(k - u));
                text[static_cast<size_t>(k)] = '#';
                ASSERT_EQ(Search(in, text, key), Reference(text, key))
                    << in.width << ", " << unit << ", k " << k;
            }
        }
    }
}

}  // namespace
