// Replace way 2's text processing against the real library, without the
// window: what a run leaves in the document, and what it reports.
#include "text_rewrite.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using demo::Rewrite;

std::string Repeat(char c, size_t n) { return std::string(n, c); }

struct Case {
    const char *name;
    std::string document, keyword, replacement;
    int32_t start;
    std::string text;  // the document afterwards
    int32_t changes;
    bool out_of_room;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class RewriteAllTest : public testing::TestWithParam<Case> {};

TEST_P(RewriteAllTest, LeavesTheDocumentAndCount)
{
    const Case &c = GetParam();
    const Rewrite run = demo::RewriteAll(&str_replace, c.document, c.keyword, c.replacement, c.start);
    EXPECT_EQ(run.text, c.text);
    EXPECT_EQ(run.changes, c.changes);
    EXPECT_EQ(run.out_of_room, c.out_of_room);
}

const std::string kLong = "a" + Repeat('b', 2000);  // grows by 2000, no new match inside

INSTANTIATE_TEST_SUITE_P(Runs, RewriteAllTest, testing::Values(
    Case{"every_match", "one two one", "one", "three", 0, "three two three", 2, false},
    Case{"nothing_found_only_trailing_spaces_go", "  abc  ", "q", "x", 0, "  abc", 0, false},
    Case{"matches_before_start_stay", "one one", "one", "1", 1, "one 1", 1, false},
    Case{"overlapping_shrink", "aaaa", "aa", "a", 0, "aa", 2, false},
    Case{"case_matters", "One one", "one", "1", 0, "One 1", 1, false},
    Case{"line_break_at_end_kept", "ab\r\n  ", "b", "c", 0, "ac\r\n", 1, false},
    // The room is not text: spaces match only in the document itself.
    Case{"spaces_keyword_not_in_room", "a b", " ", "_", 0, "a_b", 1, false},
    // Self-feeding replacement: it stops when the room is used up, and the
    // document's last character survives.
    Case{"self_feeding_stops_keeping_text", "a", "a", "ba", 0, Repeat('b', 5000) + "a", 5000, true},
    // Two long replacements fit, the third would not: it is not made.
    Case{"growth_past_room_stops_before", "a a a", "a", kLong, 0, kLong + " " + kLong + " a", 2, true},
    // Growth of exactly the room fits.
    Case{"growth_of_exactly_the_room", "xa", "a", "a" + Repeat('b', 5000), 0,
         "xa" + Repeat('b', 5000), 1, false}),
    [](const testing::TestParamInfo<Case> &param_info) { return std::string(param_info.param.name); });

TEST(RewriteOne, KeepsLeadingSpacesSoThePositionPointsAtTheReplacement)
{
    const Rewrite one = demo::RewriteOne(&str_replace, "   one two ", "two", "2", 0);
    EXPECT_EQ(one.text, "   one 2");
    EXPECT_EQ(one.found_pos, 7);
    EXPECT_EQ(one.text.substr(7, 1), "2");
    EXPECT_FALSE(one.out_of_room);
}

TEST(RewriteOne, ReplacesOnlyTheFirstMatchFromStart)
{
    const Rewrite one = demo::RewriteOne(&str_replace, "cat cat cat", "cat", "dog", 1);
    EXPECT_EQ(one.text, "cat dog cat");
    EXPECT_EQ(one.found_pos, 4);
}

TEST(RewriteOne, NoMatchLeavesTextWithoutTrailingSpaces)
{
    const Rewrite one = demo::RewriteOne(&str_replace, "abc   ", "abc", "x", 1);
    EXPECT_EQ(one.text, "abc");
    EXPECT_EQ(one.found_pos, -1);
    EXPECT_FALSE(one.out_of_room);
}

TEST(RewriteOne, AReplacementThatDoesNotFitIsNotMade)
{
    const std::string document = "xay";
    const Rewrite one = demo::RewriteOne(&str_replace, document, "a", Repeat('r', 5002), 0);
    EXPECT_EQ(one.text, document);
    EXPECT_EQ(one.found_pos, -1);
    EXPECT_TRUE(one.out_of_room);
}

// A system directory longer than any fixed buffer.
const std::string kLongDirectory = "C:\\" + Repeat('d', 400);

UINT WINAPI LongSystemDirectory(LPSTR buffer, UINT size)
{
    if (size <= kLongDirectory.size())
        return static_cast<UINT>(kLongDirectory.size() + 1);
    kLongDirectory.copy(buffer, kLongDirectory.size());
    buffer[kLongDirectory.size()] = '\0';
    return static_cast<UINT>(kLongDirectory.size());
}

UINT WINAPI FailingSystemDirectory(LPSTR, UINT) { return 0; }

TEST(SystemDirectory, ALongPathIsNoFailure)
{
    EXPECT_EQ(demo::SystemDirectory(LongSystemDirectory), kLongDirectory);
}

TEST(SystemDirectory, AFailedCallGivesNoPath)
{
    EXPECT_EQ(demo::SystemDirectory(FailingSystemDirectory), "");
}

} // namespace
