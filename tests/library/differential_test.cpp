// Randomized comparison with the reference over small alphabets, where
// partial matches are common, on short and on long texts, and the same
// calls made from several threads.
#include "differential.h"
#include "guarded_pages.h"
#include "rng.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using differential::Call;

int32_t random_start(Rng &rng, int32_t length)
{
    switch (rng.in(0, 9)) {
    case 0: return rng.in(-4, -1);
    case 1: return rng.chance(50) ? INT32_MIN : INT32_MAX;
    case 2: return std::max(length, 0) + rng.in(0, 3);  // at or beyond the end
    default: return rng.in(0, std::max(length, 0));
    }
}

// A string of up to 8 bytes, sometimes followed by a NUL and bytes that
// must never be read.
std::string random_pattern(Rng &rng, const std::string &alphabet)
{
    std::string s = rng.bytes(static_cast<size_t>(rng.in(0, 8)), alphabet);
    if (rng.chance(20))
        s += '\0' + rng.bytes(static_cast<size_t>(rng.in(1, 4)), alphabet);
    return s;
}

Call random_call(Rng &rng)
{
    static const std::string kTextAlphabets[] = {"ab", "abc", std::string("a\0b", 3), "a\xFF", "a"};
    const std::string &alphabet = kTextAlphabets[rng.in(0, 4)];
    std::string letters = alphabet;
    letters.erase(std::remove(letters.begin(), letters.end(), '\0'), letters.end());

    Call c;
    const int32_t size = rng.in(0, 24);
    // Bytes beyond the length come from the same alphabet, so they would
    // complete matches that must not be found.
    c.buffer = rng.bytes(static_cast<size_t>(size + rng.in(0, 6)), alphabet);
    switch (rng.in(0, 9)) {
    case 0: c.length = rng.in(-5, 0); break;
    case 1: c.length = rng.in(0, size); break;
    default: c.length = size;
    }
    c.keyword = random_pattern(rng, letters);
    if (rng.chance(30) && c.length > 0) {
        // A piece of the text, maybe running past its end.
        const int32_t from = rng.in(0, c.length - 1);
        c.keyword = c.buffer.substr(static_cast<size_t>(from), static_cast<size_t>(rng.in(1, 8)));
    }
    c.replacement = random_pattern(rng, rng.chance(50) ? letters : std::string("xyz"));
    c.start = random_start(rng, c.length);
    differential::ensure_room(
        c, alphabet[static_cast<size_t>(rng.in(0, static_cast<int32_t>(alphabet.size()) - 1))]);
    return c;
}

TEST(Differential, FindAgreesWithReference)
{
    Rng rng(20261222);
    for (int i = 0; i < 200000; ++i) {
        const std::string problem = differential::check_find(random_call(rng));
        ASSERT_EQ(problem, "") << "call " << i;
    }
}

TEST(Differential, ReplaceAgreesWithReference)
{
    Rng rng(1222026);
    for (int i = 0; i < 200000; ++i) {
        const std::string problem = differential::check_replace(random_call(rng));
        ASSERT_EQ(problem, "") << "call " << i;
    }
}

// Texts up to 256 KiB and keywords up to 1000 bytes: the vector scans
// tails and strides, the hand-over to Two-Way on long keywords.
TEST(Differential, LongTextsAgreeWithReference)
{
    Rng rng(20261224);
    for (int i = 0; i < 5000; ++i) {
        const Call c = differential::long_call(rng);
        std::string problem = differential::check_find(c);
        if (problem.empty())
            problem = differential::check_replace(c);
        ASSERT_EQ(problem, "") << "call " << i;
    }
}

// The same calls with the text's readable bytes against a no-access page,
// at either end, and the keyword's NUL right before another.
TEST(Differential, LongTextsStayWithinTheirBytes)
{
    Rng rng(241226);
    for (int i = 0; i < 1500; ++i) {
        const Call c = differential::long_call(rng);
        if (c.start < 0 || c.start >= c.length)
            continue;  // such calls read nothing; the short cases cover them
        const std::string key =
            c.keyword.substr(0, static_cast<size_t>(differential::prefix_length(c.keyword)));
        GuardedPages key_pages(key.size() / 4096 + 1);
        char *keyword = key_pages.end() - key.size() - 1;
        std::memcpy(keyword, key.c_str(), key.size() + 1);

        // Positions start .. length-1 end at the upper guard, or begin at
        // the lower one with the buffer's later bytes after them.
        const size_t readable = static_cast<size_t>(c.length - c.start);
        const size_t after = c.buffer.size() - static_cast<size_t>(c.length);
        const bool at_end = rng.chance(50);
        GuardedPages pages((readable + (at_end ? 0 : after)) / 4096 + 1);
        char *first = at_end ? pages.end() - readable : pages.begin();
        std::memcpy(first, c.buffer.data() + c.start, readable + (at_end ? 0 : after));
        const char *text = GuardedPages::shifted(first, c.start);

        const int32_t expected =
            reference::find(c.buffer.data(), c.keyword.c_str(), c.length, c.start);
        ASSERT_EQ(str_find(text, keyword, c.length, c.start), expected)
            << "call " << i << ": " << differential::describe(c);
    }
}

// Replace every occurrence the way callers do, from each result plus 1,
// comparing after every step: lengths grow and shrink across calls.
TEST(Differential, ReplaceWalksAgreeWithReference)
{
    Rng rng(77);
    for (int walk = 0; walk < 3000; ++walk) {
        Call c = random_call(rng);
        c.start = 0;
        c.length = std::max(c.length, 0);
        c.buffer.resize(static_cast<size_t>(c.length) + 80, '~');
        std::vector<char> mine(c.buffer.begin(), c.buffer.end());
        std::vector<char> theirs = mine;
        int32_t my_length = c.length;
        int32_t their_length = c.length;
        for (int32_t at = 0, step = 0; step < 8; ++step) {
            const int32_t expected =
                reference::replace(theirs.data(), c.keyword.c_str(), c.replacement.c_str(),
                                   their_length, at, &their_length);
            const int32_t actual = str_replace(mine.data(), c.keyword.c_str(),
                                               c.replacement.c_str(), my_length, at, &my_length);
            ASSERT_EQ(actual, expected) << differential::describe(c) << " step " << step;
            ASSERT_EQ(my_length, their_length);
            ASSERT_EQ(mine, theirs);
            if (actual == -1)
                break;
            at = actual + 1;
        }
    }
}

// Calls on separate buffers from several threads give the results of the
// same calls made one after another.
TEST(Threads, SeparateBuffersMatchSequentialCalls)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 4000;
    struct Outcome {
        int32_t found, replaced, new_length;
        std::vector<char> buffer;
        bool operator==(const Outcome &o) const
        {
            return found == o.found && replaced == o.replaced && new_length == o.new_length &&
                   buffer == o.buffer;
        }
    };
    std::vector<std::vector<Call>> calls(kThreads);
    Rng rng(4242);
    for (auto &list : calls)
        for (int i = 0; i < kPerThread; ++i)
            list.push_back(random_call(rng));

    auto run = [](const std::vector<Call> &list, std::vector<Outcome> &out) {
        for (const Call &c : list) {
            Outcome o{0, 0, -7, std::vector<char>(c.buffer.begin(), c.buffer.end())};
            o.found = str_find(o.buffer.data(), c.keyword.c_str(), c.length, c.start);
            o.replaced = str_replace(o.buffer.data(), c.keyword.c_str(), c.replacement.c_str(),
                                     c.length, c.start, &o.new_length);
            out.push_back(std::move(o));
        }
    };

    std::vector<std::vector<Outcome>> sequential(kThreads), concurrent(kThreads);
    for (int t = 0; t < kThreads; ++t)
        run(calls[t], sequential[t]);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(run, std::cref(calls[t]), std::ref(concurrent[t]));
    for (std::thread &th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_TRUE(concurrent[t] == sequential[t]) << "thread " << t;
}

}  // namespace
