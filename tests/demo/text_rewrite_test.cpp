// Replace way 2's text processing against the real library: what a run
// leaves in the document, and what it reports, also beside the literal
// loop.  Builds natively.
#include "text_rewrite.h"

#include "literal_rewrite.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using demo::Rewrite;

std::string Repeat(char c, size_t n)
{
    return std::string(n, c);
}

// One run of RewriteAll with the full growth room, and all it should report except the position.
struct Case {
    const char *name;
    std::string document, keyword, replacement;
    // Zero-based position where the search begins. A match that begins before it stays: from 1,
    // "one one" has just its second word replaced.
    int32_t start;
    std::string text;  // the document afterwards
    // Replacements made, including those of matches that earlier replacements brought about.
    int32_t changes;
    // Set when a match was found whose replacement would not fit. Using up the room exactly does
    // not set it as long as no growing match follows.
    bool out_of_room;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it, failures would show the raw bytes of the struct.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class RewriteAllTest : public testing::TestWithParam<Case> {};

TEST_P(RewriteAllTest, LeavesTheDocumentAndCount)
{
    const Case &c = GetParam();
    const Rewrite run = demo::RewriteAll(&str_replace, c.document, c.keyword, c.replacement,
                                         c.start, demo::kGrowthRoom);
    EXPECT_EQ(run.text, c.text);
    EXPECT_EQ(run.changes, c.changes);
    EXPECT_EQ(run.out_of_room, c.out_of_room);
}

// Replaces the one character "a". Two of these use 4000 of the 5000 characters of room; a third
// would need 6000.
const std::string kLong = "a" + Repeat('b', 2000);  // grows by 2000, no new match inside

// Each search goes on one character after the last match's start, in the changed text. "aaaa" with
// aa to a becomes "aaa" after the match at 0, then "aa" after the match at 1, and from 2 nothing
// is left. In "cat cat" the first "cats" is not matched again because the search resumes at its
// second letter.
INSTANTIATE_TEST_SUITE_P(
    Runs, RewriteAllTest,
    testing::Values(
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
        Case{"self_feeding_stops_keeping_text", "a", "a", "ba", 0, Repeat('b', 5000) + "a", 5000,
             true},
        // Two long replacements fit, the third would not: it is not made.
        Case{"growth_past_room_stops_before", "a a a", "a", kLong, 0, kLong + " " + kLong + " a", 2,
             true},
        // Growth of exactly the room fits.
        Case{"growth_of_exactly_the_room", "xa", "a", "a" + Repeat('b', 5000), 0,
             "xa" + Repeat('b', 5000), 1, false},
        // The search goes on one character after the replacement's start.
        Case{"shrink_makes_no_new_match_behind_the_start", "aab", "ab", "b", 0, "ab", 1, false},
        Case{"replacement_starting_with_the_keyword", "cat cat", "cat", "cats", 0, "cats cats", 2,
             false},
        Case{"keyword_longer_than_the_document", "ab", "abc", "x", 0, "ab", 0, false}),
    [](const testing::TestParamInfo<Case> &param_info) {
        // GoogleTest accepts letters, digits and underscores in a parameter name and refuses
        // duplicates, so a new case's name has to keep to that.
        return std::string(param_info.param.name);
    });

TEST(RewriteOne, KeepsLeadingSpacesSoThePositionPointsAtTheReplacement)
{
    const Rewrite one =
        demo::RewriteOne(&str_replace, "   one two ", "two", "2", 0, demo::kGrowthRoom);
    EXPECT_EQ(one.text, "   one 2");
    // Three spaces and "one " come before the match, so it is at 7. Cutting spaces from the front
    // as well would make the position point past the replacement.
    EXPECT_EQ(one.found_pos, 7);
    EXPECT_EQ(one.text.substr(7, 1), "2");
    EXPECT_FALSE(one.out_of_room);
}

// Start 1 lies inside the first "cat", so the first match from there is the one at 4, and the
// third word stays.
TEST(RewriteOne, ReplacesOnlyTheFirstMatchFromStart)
{
    const Rewrite one =
        demo::RewriteOne(&str_replace, "cat cat cat", "cat", "dog", 1, demo::kGrowthRoom);
    EXPECT_EQ(one.text, "cat dog cat");
    EXPECT_EQ(one.found_pos, 4);
}

TEST(RewriteOne, NoMatchLeavesTextWithoutTrailingSpaces)
{
    // The keyword stands at 0, before the start of 1. The trailing spaces go although nothing is
    // replaced.
    const Rewrite one = demo::RewriteOne(&str_replace, "abc   ", "abc", "x", 1, demo::kGrowthRoom);
    EXPECT_EQ(one.text, "abc");
    EXPECT_EQ(one.found_pos, -1);
    EXPECT_FALSE(one.out_of_room);
}

TEST(RewriteOne, AReplacementThatDoesNotFitIsNotMade)
{
    const std::string document = "xay";
    // Growth is 5002 - 1 = 5001, one more than the room holds. The position is -1 as for no match,
    // so out_of_room is what tells the two apart.
    const Rewrite one =
        demo::RewriteOne(&str_replace, document, "a", Repeat('r', 5002), 0, demo::kGrowthRoom);
    EXPECT_EQ(one.text, document);
    EXPECT_EQ(one.found_pos, -1);
    EXPECT_TRUE(one.out_of_room);
}

// The room given is the whole bound: near the document box's limit it is
// less than the growth room, and none at all still lets replacements that
// do not grow the text go in.
TEST(RewriteAll, StopsWhereTheRoomGivenEnds)
{
    // Putting "bb" for "a" grows the text by 1 each time. A room of 2 takes two of the three
    // matches and the third sets out_of_room; a replacement of the same length needs no room, so
    // all three go in even with 0.
    const struct {
        const char *name;
        const char *replacement;
        long long room;
        const char *text;
        int32_t changes;
        bool out_of_room;
    } cases[] = {
        {"room_for_two", "bb", 2, "bb bb a", 2, true},
        {"room_for_all", "bb", 3, "bb bb bb", 3, false},
        {"no_room_growing", "bb", 0, "a a a", 0, true},
        {"no_room_same_length", "b", 0, "b b b", 3, false},
    };
    for (const auto &c : cases) {
        const Rewrite run = demo::RewriteAll(&str_replace, "a a a", "a", c.replacement, 0, c.room);
        EXPECT_EQ(run.text, c.text) << c.name;
        EXPECT_EQ(run.changes, c.changes) << c.name;
        EXPECT_EQ(run.out_of_room, c.out_of_room) << c.name;
    }
}

// --- The run against the literal loop --------------------------------------

// Equal in everything a run reports.
testing::AssertionResult SameRun(const Rewrite &got, const Rewrite &want)
{
    if (got.text == want.text && got.changes == want.changes && got.found_pos == want.found_pos &&
        got.out_of_room == want.out_of_room)
        return testing::AssertionSuccess();
    // Lengths stand in for the texts, which run to megabytes in the sparse test.
    return testing::AssertionFailure()
           << "got " << got.changes << " changes, last at " << got.found_pos << ", out of room "
           << got.out_of_room << ", " << got.text.size() << " bytes; the literal loop "
           << want.changes << ", " << want.found_pos << ", " << want.out_of_room << ", "
           << want.text.size() << " bytes" << (got.text == want.text ? "" : ", texts differ");
}

struct Trial {
    std::string document, keyword, replacement;
    int32_t start;
};

// Lets assertions print a trial with << t. Only the first 40 characters of the document are shown;
// the keyword, the replacement and the start are complete.
std::ostream &operator<<(std::ostream &os, const Trial &t)
{
    return os << "document of " << t.document.size() << " bytes \"" << t.document.substr(0, 40)
              << "\", keyword \"" << t.keyword << "\", replacement \"" << t.replacement
              << "\", start " << t.start;
}

// Random words over a small alphabet, so that matches, overlaps and
// cascades are common; sometimes long enough to use up the room.
class TrialMaker {
public:
    // Each call to Below uses up random numbers, so adding, removing or reordering one changes the
    // trials that follow.
    Trial Next()
    {
        // A small alphabet makes matches frequent. The ones with a space also produce trailing
        // spaces to cut, and the one with CR and LF puts line breaks into matches.
        static const char *const kAlphabets[] = {"a", "ab", "abc", "a b", "xy\r\n", "ab "};
        const std::string alphabet = kAlphabets[Below(std::size(kAlphabets))];
        Trial t;
        // One document in eight may have up to 5999 characters, the others up to 699; both may be
        // empty.
        const size_t length = Below(8) == 0 ? Below(6000) : Below(700);
        t.document = Word(alphabet, length);
        t.keyword = Word(alphabet, 1 + Below(8));
        t.replacement = Word(alphabet, 1 + Below(8));
        const int32_t end = static_cast<int32_t>(length);
        // One trial in four begins at a random place from 0 to two past the end, so starts at
        // which no search can succeed come up too.
        t.start = Below(4) == 0 ? static_cast<int32_t>(Below(static_cast<size_t>(end) + 3)) : 0;
        return t;
    }

private:
    // Gives 0 to n - 1. n must not be 0, because n - 1 would wrap round to the largest size_t.
    size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

    std::string Word(const std::string &alphabet, size_t length)
    {
        std::string w(length, ' ');
        for (char &c : w)
            c = alphabet[Below(alphabet.size())];
        return w;
    }

    // The fixed seed makes a failing trial come up again on the next run with the same standard
    // library; the distribution's results may differ between libraries.
    std::mt19937 random_{20261224};
};

TEST(RewriteAgainstTheLiteralLoop, RandomDocuments)
{
    TrialMaker maker;
    // Both are counted from the literal loop's result, to show at the end that the random trials
    // reached these paths.
    int out_of_room = 0, cascades = 0;
    for (int i = 0; i < 6000; ++i) {
        const Trial t = maker.Next();
        const Rewrite want = literal_rewrite::RewriteAll(&str_replace, t.document, t.keyword,
                                                         t.replacement, t.start, demo::kGrowthRoom);
        ASSERT_TRUE(SameRun(demo::RewriteAll(&str_replace, t.document, t.keyword, t.replacement,
                                             t.start, demo::kGrowthRoom),
                            want))
            << t;
        ASSERT_TRUE(SameRun(demo::RewriteOne(&str_replace, t.document, t.keyword, t.replacement,
                                             t.start, demo::kGrowthRoom),
                            literal_rewrite::RewriteOne(&str_replace, t.document, t.keyword,
                                                        t.replacement, t.start, demo::kGrowthRoom)))
            << t;
        out_of_room += want.out_of_room ? 1 : 0;
        // More changes than the document had characters can only come from matches inside text
        // that replacements brought in.
        cascades += want.changes > static_cast<int32_t>(t.document.size()) ? 1 : 0;
    }
    // The trials reach the paths that matter.
    EXPECT_GT(out_of_room, 50);
    // Without these bounds, a change to TrialMaker that made such trials rare would leave the test
    // passing with little checked.
    EXPECT_GT(cascades, 50);
}

// Long documents with few matches: windows that grow while nothing is found.
TEST(RewriteAgainstTheLiteralLoop, SparseMatchesInALongDocument)
{
    std::string document(3 << 20, 'a');
    // Matches at the very start, at growing distances and in the last two characters. Two
    // characters replace two, so the positions listed hold and the length stays 3 MiB.
    for (size_t at : {size_t{0}, size_t{300}, size_t{70000}, size_t{1} << 21, document.size() - 2})
        document.replace(at, 2, "xy");
    for (const char *replacement : {"z", "xy", "xyzw"}) {
        // 1 and 301 begin one character into a match, which must then be skipped; 2 << 20 is the
        // same number as size_t{1} << 21, so that start is exactly on a match, which must be
        // taken.
        for (int32_t start : {0, 1, 301, 2 << 20}) {
            ASSERT_TRUE(SameRun(demo::RewriteAll(&str_replace, document, "xy", replacement, start,
                                                 demo::kGrowthRoom),
                                literal_rewrite::RewriteAll(&str_replace, document, "xy",
                                                            replacement, start, demo::kGrowthRoom)))
                << replacement << " from " << start;
        }
    }
}

TEST(RewriteAgainstTheLiteralLoop, NoSearchCanSucceed)
{
    // In turn: an empty keyword, a negative start, a start one past the end of "abc", and an empty
    // document.
    for (const Trial &t : {Trial{"  abc  ", "", "x", 0}, Trial{"abc", "b", "x", -1},
                           Trial{"abc", "b", "x", 4}, Trial{"", "b", "x", 0}}) {
        EXPECT_TRUE(SameRun(demo::RewriteAll(&str_replace, t.document, t.keyword, t.replacement,
                                             t.start, demo::kGrowthRoom),
                            literal_rewrite::RewriteAll(&str_replace, t.document, t.keyword,
                                                        t.replacement, t.start, demo::kGrowthRoom)))
            << t;
    }
}

// --- The changes that put a rewritten text into the document box ---------

std::string Applied(std::string text, const std::vector<demo::TextEdit> &edits)
{
    // Each edit's start counts in the text as the edits before it left it, so they have to be
    // applied in the order given.
    for (const demo::TextEdit &e : edits)
        text.replace(static_cast<size_t>(e.start), static_cast<size_t>(e.length), e.text);
    return text;
}

// Writes an edit as [start+length "text"], with the text cut to 20 characters to keep failures
// short.
std::string Described(const std::vector<demo::TextEdit> &edits)
{
    std::string out;
    for (const demo::TextEdit &e : edits)
        out += "[" + std::to_string(e.start) + "+" + std::to_string(e.length) + " \"" +
               e.text.substr(0, 20) + "\"]";
    return out;
}

struct EditCase {
    const char *name;
    std::string before, after;
    std::string edits;  // as Described gives them
};

// Around the 4096-byte blocks the comparison takes at a time.
const std::string kLongA = Repeat('a', 10000), kLongB = Repeat('b', 9000);

TEST(EditsBetween, ChangeOnlyWhatDiffers)
{
    // Spaces off the end come first, as their own edit, so that the second edit's position is not
    // moved by it. "   x  " loses 2 characters at 4 and becomes "   x"; then 1 character at 3
    // gives way to "yy". In the long case the spaces begin at 10000 + 2 + 9000 = 19002.
    const EditCase cases[] = {
        {"same_text", "abc", "abc", ""},
        {"both_empty", "", "", ""},
        {"spaces_off_the_end", "abc  ", "abc", "[3+2 \"\"]"},
        {"one_replacement", "a one b", "a 1 b", "[2+3 \"1\"]"},
        {"replacement_and_spaces_off_the_end", "   x  ", "   yy", "[4+2 \"\"][3+1 \"yy\"]"},
        {"a_match_in_the_spaces_at_the_end", "ab   ", "abx", "[2+3 \"\"][2+0 \"x\"]"},
        {"only_spaces", "    ", "", "[0+4 \"\"]"},
        {"from_nothing", "", "ab", "[0+0 \"ab\"]"},
        {"spaces_that_stay", "ab", "ab  ", "[2+0 \"  \"]"},
        {"where_the_texts_differ_first", "aaaa", "aa", "[2+2 \"\"]"},
        {"line_breaks_stay", "a\r\nb\r\n  ", "a\r\nc\r\n", "[6+2 \"\"][3+1 \"c\"]"},
        {"far_into_a_long_text", kLongA + "xy" + kLongB + "  ", kLongA + "z" + kLongB,
         "[19002+2 \"\"][10000+2 \"z\"]"},
        {"at_a_block_boundary", kLongA.substr(0, 4096) + "x" + kLongB,
         kLongA.substr(0, 4096) + "y" + kLongB, "[4096+1 \"y\"]"},
    };
    for (const EditCase &c : cases) {
        const std::vector<demo::TextEdit> edits = demo::EditsBetween(c.before, c.after);
        // Applying the edits would also succeed if one edit replaced the whole text, so the exact
        // edits are compared as well.
        EXPECT_EQ(Described(edits), c.edits) << c.name;
        EXPECT_EQ(Applied(c.before, edits), c.after) << c.name;
    }
}

// What every rewrite makes of a document, with spaces at its ends.
TEST(EditsBetween, TurnEveryRewriteIntoItsText)
{
    TrialMaker maker;
    for (int i = 0; i < 3000; ++i) {
        Trial t = maker.Next();
        // 0 to 2 spaces in front and 0 to 3 behind, in all 12 combinations. The start is not moved
        // along, so it may now fall on an earlier character of the random text.
        t.document = Repeat(' ', static_cast<size_t>(i % 3)) + t.document +
                     Repeat(' ', static_cast<size_t>(i % 4));
        for (const Rewrite &run : {demo::RewriteAll(&str_replace, t.document, t.keyword,
                                                    t.replacement, t.start, demo::kGrowthRoom),
                                   demo::RewriteOne(&str_replace, t.document, t.keyword,
                                                    t.replacement, t.start, demo::kGrowthRoom)}) {
            const std::vector<demo::TextEdit> edits = demo::EditsBetween(t.document, run.text);
            ASSERT_EQ(Applied(t.document, edits), run.text) << t << Described(edits);
        }
    }
}

}  // namespace
