// The FIND button: walking through the matches, case handling, the end of
// the search and the empty keyword.
#include "commands_fixture.h"

namespace {

using commands_test::CommandsTest;
using commands_test::kDone;

// The search steps one character on from each match, not past its end, so "aa" in "aaaa" is found
// at 0, 1 and 2. The fourth click starts at 3, where one letter is left, and finds nothing.
TEST_F(CommandsTest, FindWalksThroughOverlappingMatchesThenFinishes)
{
    Form1 &f = form();
    Prepare("aaaa", "aa");
    for (int expected : {0, 1, 2}) {
        gui::Click(f.Command10);
        EXPECT_EQ(f.Text1.SelStart(), expected);
        EXPECT_EQ(f.Text1.SelLength(), 2);
        EXPECT_EQ(f.Label1.Caption(), " " + std::to_string(expected));
        EXPECT_EQ(f.Command10.Caption(), "FIND next...");
        EXPECT_EQ(f.search.next_start(), expected + 1);
        EXPECT_EQ(f.Text2.Text(), "");
        EXPECT_TRUE(f.Text1.HasFocus());
    }
    gui::Click(f.Command10);
    EXPECT_EQ(f.Command10.Caption(), "FINISH");
    EXPECT_EQ(f.Text2.Text(), kDone);
    EXPECT_EQ(f.search.found_pos(), -1);
    // A failed search leaves next_start alone: it still holds 3, one past the last match at 2.
    EXPECT_EQ(f.search.next_start(), 3);
    EXPECT_EQ(f.Text1.SelStart(), 2);  // the last match stays selected
    EXPECT_EQ(f.Label1.Caption(), " 2");
    ExpectNoMessageBox();
}

struct CaseRow {
    int check10;        // 0 unchecked, 1 checked, 2 grayed
    int first, second;  // the first two matches of "The", -1 for none
};

class FindCaseTest : public CommandsTest, public testing::WithParamInterface<CaseRow> {};

// With case ignored, the first two matches of "The" are at 0 and 4. With case kept, the only match
// is at 8, so the second click gives -1.
TEST_P(FindCaseTest, OnlyUncheckedIgnoresCase)
{
    Form1 &f = form();
    Prepare("the THE The", "The");
    f.Check10.SetValue(GetParam().check10);
    for (int expected : {GetParam().first, GetParam().second}) {
        gui::Click(f.Command10);
        EXPECT_EQ(f.search.found_pos(), expected);
        // After a failed search the previous match stays selected, so the selection is checked
        // only for a real position.
        if (expected >= 0) {
            EXPECT_EQ(f.Text1.SelStart(), expected);
            EXPECT_EQ(f.Text1.SelLength(), 3);
        }
    }
    EXPECT_EQ(f.Text1.Text(), "the THE The");  // lower-casing works on a copy
}

INSTANTIATE_TEST_SUITE_P(Check10, FindCaseTest,
                         testing::Values(CaseRow{0, 0, 4}, CaseRow{1, 8, -1}, CaseRow{2, 8, -1}));

TEST_F(CommandsTest, FindInAnEmptyDocumentFinishesAtOnce)
{
    Form1 &f = form();
    Prepare("", "x");
    gui::Click(f.Command10);
    EXPECT_EQ(f.Command10.Caption(), "FINISH");
    EXPECT_EQ(f.Text2.Text(), kDone);
}

TEST_F(CommandsTest, FindWithoutKeywordOnlyShowsTheBox)
{
    Form1 &f = form();
    Prepare("abc", "");
    // The caret is put at a place other than 0, so that the check below can tell an untouched
    // selection from one that was reset.
    f.Text1.SetSelStart(1);
    gui::Click(f.Command10);
    ExpectMessageBox(demo::kDemoTitle, "There is no keyword to search for !!");
    EXPECT_EQ(f.Command10.Caption(), "FIND");
    EXPECT_EQ(f.search.new_search(), -1);
    EXPECT_EQ(f.search.next_start(), 0);
    EXPECT_EQ(f.search.found_pos(), 0);
    EXPECT_EQ(f.Text1.SelStart(), 1);
    EXPECT_EQ(f.Text2.Text(), "");
    EXPECT_EQ(f.dll_found, 1);
}

TEST_F(CommandsTest, AfterFinishFindGoesOnFromNextStartOrFromZeroAfterTheKeywordBox)
{
    Form1 &f = form();
    Prepare("ab ab", "ab");
    // "ab ab" matches at 0 and 3, so the third click is the one that finishes, with next_start at
    // 4.
    for (int i = 0; i < 3; ++i)
        gui::Click(f.Command10);
    ASSERT_EQ(f.Command10.Caption(), "FINISH");
    gui::Click(f.Command10);  // unchanged document: finished again
    EXPECT_EQ(f.Command10.Caption(), "FINISH");

    f.Text1.SetText("ab ab ab");  // an occurrence typed after next_start
    // The search resumes at 4 in the longer text, so it finds the match at 6 and does not begin
    // again at 0.
    gui::Click(f.Command10);
    EXPECT_EQ(f.search.found_pos(), 6);

    gui::Click(f.Text3);  // a new search, same keyword
    gui::Click(f.Command10);
    EXPECT_EQ(f.search.found_pos(), 0);
    EXPECT_EQ(f.Command10.Caption(), "FIND next...");
}

TEST_F(CommandsTest, FindInAShortenedDocumentFinishes)
{
    Form1 &f = form();
    Prepare("xxab", "ab");
    gui::Click(f.Command10);
    ASSERT_EQ(f.search.next_start(), 3);
    // "abc" does contain "ab" at 0, but the search goes on from 3, the length of the new text,
    // where nothing is left.
    f.Text1.SetText("abc");  // no longer than next_start
    gui::Click(f.Command10);
    EXPECT_EQ(f.Command10.Caption(), "FINISH");
}

}  // namespace
