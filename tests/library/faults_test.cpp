// Calls that break the caller's side of the contract and would otherwise
// read or write outside the caller's memory answer -1, read nothing that
// lies outside it and write nothing at all.
#include "guarded_pages.h"
#include "tarnwick32.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kUntouched = 0x5A5A5A5A;

// The text begins right after a no-access page: position -1 faults.
class CallerFaults : public ::testing::Test {
protected:
    void SetUp() override { std::memcpy(text(), "abcabc~~~~", 10); }
    char *text() const { return pages_.begin(); }
    bool text_unchanged() const { return std::memcmp(text(), "abcabc~~~~", 10) == 0; }

    GuardedPages pages_{1};
    int32_t n_ = kUntouched;
};

TEST_F(CallerFaults, NegativeStartReadsNothing)
{
    for (int32_t start : {-1, -2, -3, -6, -1000, INT32_MIN}) {
        SCOPED_TRACE(start);
        // 'abc' would be found at 0, and 'ca' at 2, if the scan began early.
        EXPECT_EQ(str_find(text(), "abc", 6, start), -1);
        EXPECT_EQ(str_find(text(), "ca", 6, start), -1);
        EXPECT_EQ(str_find(text(), "c", 6, start), -1);
        EXPECT_EQ(str_replace(text(), "abc", "XYZW", 6, start, &n_), -1);
        EXPECT_EQ(str_replace(text(), "c", "", 6, start, &n_), -1);
    }
    EXPECT_EQ(n_, kUntouched);
    EXPECT_TRUE(text_unchanged());
}

TEST_F(CallerFaults, NullPointersWriteNothing)
{
    EXPECT_EQ(str_find(nullptr, "a", 5, 0), -1);
    EXPECT_EQ(str_find(nullptr, "a", 0, 0), -1);
    EXPECT_EQ(str_find(text(), nullptr, 6, 0), -1);
    EXPECT_EQ(str_replace(nullptr, "a", "b", 5, 0, &n_), -1);
    EXPECT_EQ(str_replace(text(), nullptr, "b", 6, 0, &n_), -1);
    EXPECT_EQ(n_, kUntouched);
    // A keyword that is found, but nowhere to put the result.
    EXPECT_EQ(str_replace(text(), "b", nullptr, 6, 0, &n_), -1);
    EXPECT_EQ(n_, kUntouched);
    EXPECT_EQ(str_replace(text(), "b", "XY", 6, 0, nullptr), -1);
    EXPECT_TRUE(text_unchanged());
}

// Texts at the top of the 32-bit range: only the positions from `start` on
// exist in memory, so position 0 lies far before the mapping.
class HugeLength : public ::testing::Test {
protected:
    // Text whose positions top-2, top-1 hold "kk", followed by '~' slack.
    char *text_ending_at(int32_t top)
    {
        char *at = pages_.begin() + 64;
        std::memset(pages_.begin(), '~', pages_.size());
        at[0] = 'k';
        at[1] = 'k';
        return GuardedPages::shifted(at, int64_t{top} - 2);
    }
    char *slack() const { return pages_.begin() + 64; }

    GuardedPages pages_{1};
    int32_t n_ = kUntouched;
};

TEST_F(HugeLength, NewLengthBeyondInt32IsRefused)
{
    char *text = text_ending_at(INT32_MAX);
    EXPECT_EQ(str_find(text, "kk", INT32_MAX, INT32_MAX - 2), INT32_MAX - 2);
    // One byte more than a 32-bit length can say.
    EXPECT_EQ(str_replace(text, "k", "xy", INT32_MAX, INT32_MAX - 1, &n_), -1);
    EXPECT_EQ(str_replace(text, "kk", "xyzw", INT32_MAX, INT32_MAX - 2, &n_), -1);
    EXPECT_EQ(n_, kUntouched);
    EXPECT_EQ(std::string(slack(), 4), "kk~~");
}

TEST_F(HugeLength, NewLengthAtInt32MaxIsReplaced)
{
    char *text = text_ending_at(INT32_MAX - 1);
    EXPECT_EQ(str_replace(text, "k", "xy", INT32_MAX - 1, INT32_MAX - 2, &n_), INT32_MAX - 2);
    EXPECT_EQ(n_, INT32_MAX);
    EXPECT_EQ(std::string(slack(), 5), std::string("kxy\0~", 5));
}

TEST_F(HugeLength, ShrinkingAtTheTopStaysExact)
{
    char *text = text_ending_at(INT32_MAX);
    EXPECT_EQ(str_replace(text, "kk", "", INT32_MAX, INT32_MAX - 2, &n_), INT32_MAX - 2);
    EXPECT_EQ(n_, INT32_MAX - 2);
    EXPECT_EQ(std::string(slack(), 3), std::string("\0k~", 3));
}

}  // namespace
