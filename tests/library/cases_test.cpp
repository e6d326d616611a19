// The library's documented cases, each checked against the whole buffer:
// the text, the NUL, the stale bytes and the slack behind them.
#include "tarnwick32.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Slack filled with this byte follows the text in every buffer, so a write
// beyond the new length shows up as a changed '~'.
constexpr char kSlack = '~';
constexpr size_t kSlackBytes = 4;

struct FindCase {
    std::string text;
    const char *keyword;
    int32_t start;
    int32_t expected;
    int32_t length = -99;  // -99: the text's own length
};

std::ostream &operator<<(std::ostream &os, const FindCase &c)
{
    return os << "find('" << c.text << "', '" << c.keyword << "', start " << c.start << ", length "
              << c.length << ")";
}

int32_t length_of(const FindCase &c)
{
    return c.length == -99 ? static_cast<int32_t>(c.text.size()) : c.length;
}

class FindCases : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindCases, ResultAndBufferUnchanged)
{
    const FindCase &c = GetParam();
    std::string buffer = c.text + std::string(kSlackBytes, kSlack);
    const std::string before = buffer;
    EXPECT_EQ(str_find(buffer.data(), c.keyword, length_of(c), c.start), c.expected);
    EXPECT_EQ(buffer, before);
}

const std::string kNulText = "ab\0cab"s;

INSTANTIATE_TEST_SUITE_P(
    Search, FindCases,
    ::testing::Values(FindCase{"abcabc", "ca", 0, 2},
                      // The 'c' at 5 would need an 'a' beyond the end.
                      FindCase{"abcabc", "ca", 3, -1}, FindCase{"abcabc", "bc", 0, 1},
                      FindCase{"abcabc", "bc", 1, 1}, FindCase{"abcabc", "bc", 2, 4},
                      FindCase{"abcabc", "abc", 1, 3},
                      // Overlapping occurrences, one by one.
                      FindCase{"aaaa", "aaa", 0, 0}, FindCase{"aaaa", "aaa", 1, 1},
                      FindCase{"aaaa", "aaa", 2, -1},
                      // A partial match failing at its second byte resumes one position on.
                      FindCase{"aab", "ab", 0, 1}, FindCase{"aaab", "aab", 0, 1},
                      FindCase{"abababc", "ababc", 0, 2},
                      // A partial match running into the end.
                      FindCase{"abcab", "abc", 1, -1}, FindCase{"abc", "abcd", 0, -1},
                      FindCase{"abc", "abc", 0, 0}, FindCase{"abc", "abc", 1, -1},
                      // The explicit length bounds the text, even where the bytes beyond match.
                      FindCase{"abcabc", "bc", 0, 1, 3}, FindCase{"abcabc", "bc", 0, -1, 2},
                      FindCase{"abcabc", "abc", 1, -1, 5}, FindCase{"abc", "c", 3, -1},
                      FindCase{"abc", "c", 5, -1}, FindCase{"abcabc", "c", 0, -1, 0},
                      FindCase{"abcabc", "c", 0, -1, -5}, FindCase{"abcabc", "c", 0, -1, INT32_MIN},
                      FindCase{"abc", "c", INT32_MAX, -1},
                      // Exact byte values: no case folding, high bytes are not negative.
                      FindCase{"ABC", "abc", 0, -1},
                      FindCase{"a\xE9"
                               "b\x80",
                               "\xE9"
                               "b\x80",
                               0, 1},
                      FindCase{"a\x7F", "\xFF", 0, -1},
                      // A NUL in the text neither ends it nor matches.
                      FindCase{kNulText, "ca", 0, 3}, FindCase{kNulText, "ab", 1, 4},
                      FindCase{kNulText, "b", 2, 5},
                      // Empty keyword: never found.
                      FindCase{"abc", "", 0, -1}, FindCase{kNulText, "", 2, -1},
                      FindCase{"", "", 0, -1, 0}, FindCase{"hello world", "o", 4, 4},
                      FindCase{"hello world", "o", 5, 7}, FindCase{"hello world", "o", 8, -1},
                      FindCase{"hello world", "world", 0, 6},
                      FindCase{"hello world", "d", 10, 10}));

struct ReplaceCase {
    std::string text;
    const char *keyword;
    const char *replacement;
    int32_t start;
    int32_t expected;
    int32_t expected_length;      // -1: new_length untouched
    std::string expected_buffer;  // the whole buffer afterwards, slack included
};

std::ostream &operator<<(std::ostream &os, const ReplaceCase &c)
{
    return os << "replace('" << c.text << "', '" << c.keyword << "', '" << c.replacement
              << "', start " << c.start << ")";
}

class ReplaceCases : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceCases, ResultNewLengthAndWholeBuffer)
{
    const ReplaceCase &c = GetParam();
    std::string buffer = c.text + std::string(kSlackBytes, kSlack);
    ASSERT_EQ(buffer.size(), c.expected_buffer.size()) << "bad table row";
    constexpr int32_t kUntouched = 0x5A5A5A5A;
    int32_t new_length = kUntouched;
    EXPECT_EQ(str_replace(buffer.data(), c.keyword, c.replacement,
                          static_cast<int32_t>(c.text.size()), c.start, &new_length),
              c.expected);
    EXPECT_EQ(new_length, c.expected_length == -1 ? kUntouched : c.expected_length);
    EXPECT_EQ(buffer, c.expected_buffer);
}

INSTANTIATE_TEST_SUITE_P(
    Replace, ReplaceCases,
    ::testing::Values(
        // Equal lengths: the NUL still goes one byte behind the text.
        ReplaceCase{"abcabc", "bc", "XY", 0, 1, 6, "aXYabc\0~~~"s},
        ReplaceCase{"abcabc", "bc", "XY", 2, 4, 6, "abcaXY\0~~~"s},
        // Shorter: tail left, NUL at the new end, stale bytes behind it.
        ReplaceCase{"abcabc", "bc", "Z", 0, 1, 5, "aZabc\0~~~~"s},
        ReplaceCase{"abcabc", "bc", "", 0, 1, 4, "aabc\0c~~~~"s},
        ReplaceCase{"hello world", "hello", "hi", 0, 0, 8, "hi world\0ld~~~~"s},
        ReplaceCase{"abc", "abc", "", 0, 0, 0, "\0bc~~~~"s},
        ReplaceCase{"aaaa", "aa", "a", 0, 0, 3, "aaa\0~~~~"s},
        // Longer: tail right, every byte from P to N written.
        ReplaceCase{"abcabc", "bc", "WXYZ", 0, 1, 8, "aWXYZabc\0~"s},
        ReplaceCase{"abc", "c", "cde", 0, 2, 5, "abcde\0~"s},
        ReplaceCase{"abc", "a", "xyz", 0, 0, 5, "xyzbc\0~"s},
        ReplaceCase{"ab", "b", "bbb", 1, 1, 4, "abbb\0~"s},
        // The replacement is not searched again, even when it holds the keyword.
        ReplaceCase{"abab", "ab", "abab", 0, 0, 6, "ababab\0~"s},
        // NUL bytes in the tail move with it.
        ReplaceCase{"a\0bc\0d"s, "bc", "XYZ", 0, 2, 7, "a\0XYZ\0d\0~~"s},
        ReplaceCase{"a\0bc\0d"s, "bc", "", 0, 2, 4, "a\0\0d\0d~~~~"s},
        // Not found: nothing written, new_length untouched.
        ReplaceCase{"abcabc", "q", "XY", 0, -1, -1, "abcabc~~~~"s},
        ReplaceCase{"abcabc", "", "XY", 0, -1, -1, "abcabc~~~~"s},
        ReplaceCase{"abcabc", "bc", "XY", 5, -1, -1, "abcabc~~~~"s},
        ReplaceCase{"abc", "c", "XY", 3, -1, -1, "abc~~~~"s}));

// A length below the text's size: the bytes beyond it neither match nor move.
TEST(Replace, ExplicitLengthBoundsTheText)
{
    std::string buffer = "abcabc~~"s;
    int32_t new_length = 0;
    EXPECT_EQ(str_replace(buffer.data(), "ca", "Q", 3, 0, &new_length), -1);
    EXPECT_EQ(buffer, "abcabc~~"s);
    EXPECT_EQ(str_replace(buffer.data(), "b", "XYZ", 3, 0, &new_length), 1);
    EXPECT_EQ(new_length, 5);
    EXPECT_EQ(buffer, "aXYZc\0~~"s);
}

// Walking a text from each result plus 1 replaces every occurrence once.
TEST(Replace, CallerWalkFromResultPlusOne)
{
    std::string buffer = "a-a-a"s + std::string(kSlackBytes, kSlack);
    int32_t length = 5;
    std::vector<int32_t> positions;
    for (int32_t at = 0; (at = str_replace(buffer.data(), "a", "bb", length, at, &length)) != -1;
         ++at)
        positions.push_back(at);
    EXPECT_EQ(positions, (std::vector<int32_t>{0, 3, 6}));
    EXPECT_EQ(length, 8);
    EXPECT_EQ(buffer, "bb-bb-bb\0"s);
}

}  // namespace
