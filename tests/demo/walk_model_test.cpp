// Rules of the walk's model, as tables: a wrong model would have the walk
// report the program wrong, or miss what it does wrong.
#include "walk_model.h"

#include <gtest/gtest.h>

namespace {

using walk::Action;
using walk::Model;

// Names each case of a table after its row.
struct RowName {
    // Works for each row struct with a `name` member. GoogleTest builds the test's name from the
    // returned text, so names must be unique within a table and hold no spaces or punctuation.
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row> &row) const
    {
        return row.param.name;
    }
};

// `number` and `text` default to what a new Action holds, so a plain click needs only its kind.
Action Do(Action::Kind kind, int number = 0, std::string text = {})
{
    Action a;
    a.kind = kind;
    a.number = number;
    a.text = std::move(text);
    return a;
}

// A window with the document typed in and the keyword and replacement
// typed into their boxes: the next search starts at 0.
Model Prepared(const std::string &document, const std::string &keyword,
               const std::string &replacement = "")
{
    // The one file, number 0 for kOpenFile, has a lone LF and no final line end, so it loads as
    // "ab\r\nba\r\n", not as its bytes stand.
    Model m({{"C:\\walk.txt", "ab\nba"}}, 1695, 15);
    m.Apply(Do(Action::kTypeDocument, 0, document));
    if (!replacement.empty())
        m.Apply(Do(Action::kEditReplacement, 0, replacement));
    m.Apply(Do(Action::kEditKeyword, 0, keyword));
    return m;
}

struct FindRow {
    const char *name;
    const char *document, *keyword;
    bool case_sensitive;
    // Starts count CR and LF as one character each.
    std::vector<int> starts;  // the selections of successive FIND clicks; -1 FINISH
};

class WalkModelFind : public testing::TestWithParam<FindRow> {};

TEST_P(WalkModelFind, SelectsEachMatchThenFinishes)
{
    const FindRow &row = GetParam();
    Model m = Prepared(row.document, row.keyword);
    // A new window is case sensitive, so one toggle turns that off.
    if (!row.case_sensitive)
        m.Apply(Do(Action::kToggleCase));
    // Taken from the model, not from the row: a typed '\r' becomes CR LF, so the row's text can
    // differ from the document.
    const std::string document = m.Shown().document;
    // Stays -1 until a match is found; a row that finds nothing then makes no claim about the
    // selection.
    int last = -1;
    for (int start : row.starts) {
        m.Apply(Do(Action::kFind));
        const walk::View &v = m.Shown();
        if (start >= 0) {
            EXPECT_EQ(v.sel_start, start);
            EXPECT_EQ(v.sel_end - v.sel_start, static_cast<int>(std::string(row.keyword).size()));
            EXPECT_EQ(v.find_caption, "FIND next...");
            EXPECT_EQ(v.caret_label, " " + std::to_string(start));
            last = start;
        } else {
            EXPECT_EQ(v.find_caption, "FINISH");
            EXPECT_EQ(v.status, walk::kDone);
            if (last >= 0) {
                EXPECT_EQ(v.sel_start, last);  // the last match stays selected
            }
        }
    }
    EXPECT_EQ(m.Shown().document, document);  // finding folds a copy
}

// Each FIND goes on one past the last match's start, so "aa" in "aaaa" is met at 0, 1 and 2. The
// second -1 there checks that a click after FINISH finishes again. In AcrossLines the document is
// "ab\r\nba", which puts the second "b" at 4.
INSTANTIATE_TEST_SUITE_P(
    Rules, WalkModelFind,
    testing::Values(FindRow{"Overlapping", "aaaa", "aa", true, {0, 1, 2, -1, -1}},
                    FindRow{"CaseFolded", "the THE The", "The", false, {0, 4, 8, -1}},
                    FindRow{"CaseKept", "the THE The", "The", true, {8, -1}},
                    FindRow{"EmptyDocument", "", "a", true, {-1}},
                    FindRow{"AcrossLines", "ab\rba", "b", true, {1, 4, -1}}),
    RowName());

struct KeyPressRow {
    const char *name;
    const char *before;
    int backspaces;
    const char *typed;
    const char *status;  // after the last key
};

class WalkModelKeyPress : public testing::TestWithParam<KeyPressRow> {};

// Each key sets the status from the keyword as it stood before that key. RetypedAfterClearing: the
// Backspaces see "ab" and "a", then "c" sees an empty box, so the status ends empty.
// BackspaceOfTheLast sees "a" and ends READY, though the box is then empty.
TEST_P(WalkModelKeyPress, StatusSeesTheKeywordBeforeTheKey)
{
    const KeyPressRow &row = GetParam();
    Model m({}, 1695, 15);
    m.Apply(Do(Action::kEditKeyword, 0, row.before));
    m.Apply(Do(Action::kEditKeyword, row.backspaces, row.typed));
    EXPECT_EQ(m.Shown().status, row.status);
}

INSTANTIATE_TEST_SUITE_P(Rules, WalkModelKeyPress,
                         testing::Values(KeyPressRow{"FirstCharacter", "", 0, "a", ""},
                                         KeyPressRow{"SecondCharacter", "a", 0, "b", "READY"},
                                         KeyPressRow{"BackspaceOfTheLast", "a", 1, "", "READY"},
                                         KeyPressRow{"BackspaceInAnEmptyBox", "", 1, "", ""},
                                         KeyPressRow{"RetypedAfterClearing", "ab", 2, "c", ""}),
                         RowName());

TEST(WalkModel, Way3HalvesFollowTheRoundedHalfWidth)
{
    // 1695 twips: the half rounds to 848; at 15 twips a pixel, x = 56 px
    // (840) lies left of it and x = 57 px (855) right of it.
    for (const auto &[x, document] :
         std::vector<std::pair<int, std::string>>{{56, "Xb"}, {57, "ab"}}) {
        // A new model for each x, since a YES changes the document.
        Model m = Prepared("ab", "a", "X");
        // The first click only finds the match and offers the choice; the second one's position
        // answers it.
        m.Apply(Do(Action::kWay3, x));
        EXPECT_EQ(m.Shown().way3_caption, "YES    |     NO");
        m.Apply(Do(Action::kWay3, x));
        EXPECT_EQ(m.Shown().document, document) << x;
        EXPECT_EQ(m.Shown().way3_caption, "REPLACE next");
        EXPECT_EQ(m.Shown().sel_start, m.Shown().sel_end);
    }
    // A click from the keyboard before any press answers NO.
    Model m = Prepared("ab", "a", "X");
    m.Apply(Do(Action::kWay3Key));
    m.Apply(Do(Action::kWay3Key));
    EXPECT_EQ(m.Shown().document, "ab");
    EXPECT_EQ(m.Shown().sel_start, 0);
}

struct ReplaceAllRow {
    const char *name;
    Action::Kind way;
    const char *document, *keyword, *replacement;
    // A std::string, as the room rows build results of thousands of characters.
    std::string result;
    int changes;
    bool out_of_room;
};

class WalkModelReplaceAll : public testing::TestWithParam<ReplaceAllRow> {};

// Replace ALL starts off, so one toggle turns it on, and a single click then makes all the
// changes.
TEST_P(WalkModelReplaceAll, CountsAndKeepsToTheRoom)
{
    const ReplaceAllRow &row = GetParam();
    Model m = Prepared(row.document, row.keyword, row.replacement);
    m.Apply(Do(Action::kToggleAll));
    m.Apply(Do(row.way));
    const walk::View &v = m.Shown();
    EXPECT_EQ(v.document, row.result);
    EXPECT_EQ(v.status, "There were  " + std::to_string(row.changes) + " changes !");
    EXPECT_EQ(v.boxes.size(), row.out_of_room ? 1u : 0u);
    if (row.out_of_room) {
        EXPECT_EQ(v.boxes[0].text, walk::kNoRoom);
    }
}

// Unlike FIND, way 1 doesn't count overlaps: "aaaa" becomes "baa", then "bb". In the room rows the
// replacement holds the keyword, which is matched again until the room ends. Way2Room grows by 1 a
// change: growth of exactly 5000 is allowed, and the 5001st change is refused.
INSTANTIATE_TEST_SUITE_P(
    Rules, WalkModelReplaceAll,
    testing::Values(
        ReplaceAllRow{"Way1", Action::kWay1, "cat cat cat", "cat", "dog", "dog dog dog", 3, false},
        ReplaceAllRow{"Way1Overlapping", Action::kWay1, "aaaa", "aa", "b", "bb", 2, false},
        // Each change grows the text by 3: the 1667th would pass 5000.
        ReplaceAllRow{"Way1Room", Action::kWay1, "a", "a", "bbba", std::string(1666 * 3, 'b') + "a",
                      1666, true},
        ReplaceAllRow{"Way2", Action::kWay2, "one two one", "one", "three", "three two three", 2,
                      false},
        ReplaceAllRow{"Way2TrailingSpacesGo", Action::kWay2, " ab  ", "b", "a", " aa", 1, false},
        ReplaceAllRow{"Way2Room", Action::kWay2, "a", "a", "ba", std::string(5000, 'b') + "a", 5000,
                      true}),
    RowName());

// What a selection left standing meets: way 1 and way 3's YES replace only
// an occurrence of the keyword.
struct SelectionRow {
    const char *name;
    Action::Kind way;  // kWay1 (single or, with `all`, replace-all) or kWay3 (YES)
    bool all, case_sensitive;
    int from, to;          // the selection made before the replacing click
    const char *document;  // afterwards
    const char *status;    // afterwards
};

class WalkModelSelection : public testing::TestWithParam<SelectionRow> {};

TEST_P(WalkModelSelection, OnlyAMatchIsReplaced)
{
    const SelectionRow &row = GetParam();
    Model m = Prepared("one fox two Fox", "fox", "X");
    if (row.all)
        m.Apply(Do(Action::kToggleAll));
    if (!row.case_sensitive)
        m.Apply(Do(Action::kToggleCase));
    if (row.way == Action::kWay3) {
        m.Apply(Do(Action::kWay3, 1));  // a press on the left half: the search
        ASSERT_EQ(m.Shown().way3_caption, "YES    |     NO");
    } else {
        // FIND selects the last match, the search goes on past it.
        m.Apply(Do(Action::kFind));
        if (!row.case_sensitive)
            m.Apply(Do(Action::kFind));
        ASSERT_EQ(m.Shown().find_caption, "FIND next...");
    }
    m.Apply(Do(Action::kClickDocument, row.from));
    m.Apply(Do(Action::kSelectDocument, row.to));
    m.Apply(Do(row.way, 1));
    EXPECT_EQ(m.Shown().document, row.document);
    EXPECT_EQ(m.Shown().status, row.status);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, WalkModelSelection,
    testing::Values(
        SelectionRow{"Way1OtherWord", Action::kWay1, false, true, 4, 8, "one fox two Fox",
                     walk::kDone},
        SelectionRow{"Way1Match", Action::kWay1, false, true, 4, 7, "one X two Fox", walk::kDone},
        SelectionRow{"Way1OtherCase", Action::kWay1, false, true, 12, 15, "one fox two Fox",
                     walk::kDone},
        SelectionRow{"Way1OtherCaseFolded", Action::kWay1, false, false, 15, 12, "one fox two X",
                     walk::kDone},
        SelectionRow{"Way1AllOtherWord", Action::kWay1, true, true, 0, 3, "one fox two Fox",
                     "There were  0 changes !"},
        SelectionRow{"Way1AllMatch", Action::kWay1, true, false, 4, 7, "one X two Fox",
                     "There were  1 changes !"},
        SelectionRow{"Way3Caret", Action::kWay3, false, true, 2, 2, "one fox two Fox", "READY"},
        SelectionRow{"Way3OtherWord", Action::kWay3, false, true, 8, 11, "one fox two Fox",
                     "READY"},
        SelectionRow{"Way3OtherMatch", Action::kWay3, false, true, 4, 7, "one X two Fox", "READY"},
        SelectionRow{"Way3OtherCase", Action::kWay3, false, false, 12, 15, "one fox two Fox",
                     "READY"}),
    RowName());

// Inputs that come while a way 1 run lets events run after its first
// replacement: Escape and File > Open stop it, clicks on commands are
// refused.
struct InterruptRow {
    const char *name;
    const char *inputs;
    const char *document;  // afterwards
    int changes;
    walk::Focus focus;
};

class WalkModelInterrupt : public testing::TestWithParam<InterruptRow> {};

TEST_P(WalkModelInterrupt, StopsOrRefuses)
{
    const InterruptRow &row = GetParam();
    Model m = Prepared("cat cat cat", "cat", "dog");
    m.Apply(Do(Action::kToggleAll));
    m.Apply(Do(Action::kWay1Interrupted, 0, row.inputs));
    EXPECT_TRUE(m.InterruptsDelivered());
    const walk::View &v = m.Shown();
    EXPECT_EQ(v.document, row.document);
    EXPECT_EQ(v.status, "There were  " + std::to_string(row.changes) + " changes !");
    EXPECT_EQ(v.focus, row.focus);
    EXPECT_TRUE(v.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, WalkModelInterrupt,
    testing::Values(InterruptRow{"Escape", "E", "dog cat cat", 1, walk::Focus::Text1},
                    InterruptRow{"RefusedClicks", "F123", "dog dog dog", 3, walk::Focus::Text1},
                    InterruptRow{"EscapeAfterAClick", "2E", "dog cat cat", 1,
                                 walk::Focus::Command1},
                    // The run ends before the file shows: its text is kept.
                    InterruptRow{"OpenFile", "O", "ab\r\nba\r\n", 1, walk::Focus::Text1}),
    RowName());

TEST(WalkModel, InterruptsNeedARunThatLetsEventsRun)
{
    Model m = Prepared("cat", "dog", "cow");
    m.Apply(Do(Action::kToggleAll));
    m.Apply(Do(Action::kWay1Interrupted, 0, "E"));
    EXPECT_FALSE(m.InterruptsDelivered());  // no match: the run ends before
}

// CR LF counts as one line end, an empty line is kept, and an empty file stays empty, without a CR
// LF added.
TEST(WalkModel, LoadedTextEndsEveryLineWithCrLf)
{
    const std::pair<std::string, std::string> rows[] = {
        {"one\r\ntwo\r\nthree\r\n", "one\r\ntwo\r\nthree\r\n"},
        {"one\r\ntwo\r\nthree", "one\r\ntwo\r\nthree\r\n"},
        {"a\n\nb", "a\r\n\r\nb\r\n"},
        {"b\rAA", "b\r\nAA\r\n"},
        {"", ""},
    };
    for (const auto &[bytes, text] : rows)
        EXPECT_EQ(walk::LoadedText(bytes), text) << bytes;
}

// The first FIND matches at 1, so the next starts from 2. The loaded text has "b" at 1 and 4: a
// search begun afresh would select 1, and only one that goes on selects 4.
TEST(WalkModel, LoadingKeepsTheSearchGoing)
{
    Model m = Prepared("ab", "b");
    m.Apply(Do(Action::kFind));
    m.Apply(Do(Action::kOpenFile, 0));
    EXPECT_EQ(m.Shown().document, "ab\r\nba\r\n");
    EXPECT_EQ(m.Shown().window_caption, "C:\\walk.txt");
    EXPECT_EQ(m.Shown().find_caption, "FIND next...");
    m.Apply(Do(Action::kFind));  // goes on from one past the last match's start
    EXPECT_EQ(m.Shown().sel_start, 4);
}

}  // namespace
