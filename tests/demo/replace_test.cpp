// The three replace ways: single and replace-all runs, their counts,
// captions and selections, and the bounds on a run that keeps growing.
#include "commands_fixture.h"

#include "resource.h"

#include <functional>

namespace {

using commands_test::CommandsTest;
using commands_test::kBoxEmpty;
using commands_test::kDone;

// The no-room box of a run that would outgrow what one click may add.
void ExpectNoRoomBox(const std::vector<gui::MessageBoxSeen> &boxes)
{
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, demo::kDemoTitle);
    EXPECT_EQ(boxes[0].style, demo::kDemoBoxStyle);
    EXPECT_NE(boxes[0].text.find("no more room"), std::string::npos) << boxes[0].text;
}

// --- Replace way 1 -------------------------------------------------------

TEST_F(CommandsTest, Way1ReplaceAllReplacesEveryMatchAndCounts)
{
    Form1 &f = form();
    Prepare("cat cat cat", "cat", "dog");
    ReplaceAll(1);
    gui::Click(f.Command11);
    EXPECT_EQ(f.Text1.Text(), "dog dog dog");
    EXPECT_EQ(f.Text2.Text(), "There were  3 changes !");
    EXPECT_EQ(f.Command10.Caption(), "FINISH");
    ExpectNoMessageBox();
}

// Single mode: the Find command selects the next match (after any FIND
// clicks made first), the document box replaces it.
struct Way1SingleRow {
    const char *name;
    const char *document, *keyword, *replacement;
    int finds_first;      // FIND clicks before the replace clicks
    int clicks;           // REPLACE way 1 clicks
    const char *text;     // the document afterwards
    const char *caption;  // FIND's caption afterwards; nullptr: not looked at
    const char *status;   // the status line afterwards; nullptr: not looked at
};

class Way1SingleTest : public CommandsTest, public testing::WithParamInterface<Way1SingleRow> {};

TEST_P(Way1SingleTest, ReplacesTheMatchTheFindCommandSelects)
{
    Form1 &f = form();
    const Way1SingleRow &row = GetParam();
    Prepare(row.document, row.keyword, row.replacement);
    for (int i = 0; i < row.finds_first; ++i)
        gui::Click(f.Command10);
    for (int i = 0; i < row.clicks; ++i)
        gui::Click(f.Command11);
    EXPECT_EQ(f.Text1.Text(), row.text);
    if (row.caption != nullptr) {
        EXPECT_EQ(f.Command10.Caption(), row.caption);
    }
    if (row.status != nullptr) {
        EXPECT_EQ(f.Text2.Text(), row.status);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Way1, Way1SingleTest,
    testing::Values(
        Way1SingleRow{"first_click_the_first_match", "cat cat cat", "cat", "dog", 0, 1,
                      "dog cat cat", nullptr, nullptr},
        Way1SingleRow{"second_click_the_second", "cat cat cat", "cat", "dog", 0, 2, "dog dog cat",
                      nullptr, nullptr},
        Way1SingleRow{"third_click_the_third", "cat cat cat", "cat", "dog", 0, 3, "dog dog dog",
                      nullptr, nullptr},
        // Nothing found, nothing selected: nothing replaced.
        Way1SingleRow{"fourth_click_finds_nothing", "cat cat cat", "cat", "dog", 0, 4,
                      "dog dog dog", "FINISH", kDone},
        // The Find command finds nothing further; the match it had selected is replaced.
        Way1SingleRow{"after_find_selected_the_last_match", "cat dog", "cat", "cow", 1, 1,
                      "cow dog", "FINISH", kDone},
        Way1SingleRow{"after_find_the_following_match", "cat cat", "cat", "dog", 1, 1, "cat dog",
                      nullptr, nullptr}),
    commands_test::RowName());

TEST_F(CommandsTest, Way1SingleDoesNothingAtAllAtFinish)
{
    Form1 &f = form();
    Prepare("no match", "cat", "dog");
    gui::Click(f.Command11);  // finds nothing: FINISH
    ASSERT_EQ(f.Command10.Caption(), "FINISH");
    f.Text2.SetText("");
    f.Text1.SetText("cat");
    gui::Click(f.Command11);
    EXPECT_EQ(f.Text1.Text(), "cat");
    EXPECT_EQ(f.Text2.Text(), "");
}

// What way 1 meets when its search finds nothing: the selection left
// standing is replaced only when it is an occurrence of the keyword as FIND
// compares it (exactly, or in lower case with "Case sensitive" unticked).
struct LeftSelectionRow {
    const char *name;
    const char *document, *keyword;
    int case_sensitive;         // Check10
    int replace_all;            // Check11
    int finds_first;            // FIND clicks before the selection is made
    int sel_start, sel_length;  // the selection then
    const char *text;           // the document afterwards
    const char *status;
};

class Way1LeftSelectionTest : public CommandsTest,
                              public testing::WithParamInterface<LeftSelectionRow> {};

TEST_P(Way1LeftSelectionTest, ReplacesItOnlyWhenItIsAMatch)
{
    Form1 &f = form();
    const LeftSelectionRow &row = GetParam();
    Prepare(row.document, row.keyword, "X");
    f.Check10.SetValue(row.case_sensitive);
    for (int i = 0; i < row.finds_first; ++i)
        gui::Click(f.Command10);
    ReplaceAll(row.replace_all);
    f.Text1.Select(row.sel_start, row.sel_length);
    gui::Click(f.Command11);
    EXPECT_EQ(f.Text1.Text(), row.text);
    EXPECT_EQ(f.Text2.Text(), row.status);
    EXPECT_EQ(f.Command10.Caption(), "FINISH");
}

constexpr char kNone[] = "There were  0 changes !";
constexpr char kOne[] = "There were  1 changes !";

INSTANTIATE_TEST_SUITE_P(
    Way1, Way1LeftSelectionTest,
    testing::Values(
        LeftSelectionRow{"all_nothing_selected", "hello world", "zzz", 1, 1, 0, 0, 0, "hello world",
                         kNone},
        // A word the user selected is no match: kept, and not counted.
        LeftSelectionRow{"all_other_word", "hello world", "zzz", 1, 1, 0, 6, 5, "hello world",
                         kNone},
        LeftSelectionRow{"all_other_word_case_off", "hello world", "zzz", 0, 1, 0, 6, 5,
                         "hello world", kNone},
        LeftSelectionRow{"single_other_word", "hello world", "zzz", 1, 0, 0, 6, 5, "hello world",
                         kDone},
        LeftSelectionRow{"single_other_word_case_off", "hello world", "zzz", 0, 0, 0, 6, 5,
                         "hello world", kDone},
        // The keyword's letters in another case match only with the case
        // box unticked.
        LeftSelectionRow{"all_other_case", "Zzz zzz", "zzz", 1, 1, 1, 0, 3, "Zzz zzz", kNone},
        LeftSelectionRow{"single_other_case", "Zzz zzz", "zzz", 1, 0, 1, 0, 3, "Zzz zzz", kDone},
        LeftSelectionRow{"all_other_case_case_off", "Zzz ab", "zzz", 0, 1, 1, 0, 3, "X ab", kOne},
        LeftSelectionRow{"single_other_case_case_off", "Zzz ab", "zzz", 0, 0, 1, 0, 3, "X ab",
                         kDone},
        // A match that begins before next_start is one all the same.
        LeftSelectionRow{"all_match_behind_the_search", "zzz ab", "zzz", 1, 1, 1, 0, 3, "X ab",
                         kOne},
        // Longer than the keyword, though it begins with it.
        LeftSelectionRow{"all_match_and_more", "zzzz", "zzz", 1, 1, 2, 0, 4, "zzzz", kNone}),
    commands_test::RowName());

TEST_F(CommandsTest, Way1IgnoresCaseWhenUncheckedAndInsertsTheReplacementAsTyped)
{
    Form1 &f = form();
    Prepare("Cat CAT cat", "cat", "Dog");
    f.Check10.SetValue(0);
    ReplaceAll(1);
    gui::Click(f.Command11);
    EXPECT_EQ(f.Text1.Text(), "Dog Dog Dog");
    EXPECT_EQ(f.Text2.Text(), "There were  3 changes !");
}

TEST_F(CommandsTest, Way1ReplaceAllGoesOnInsideTheChangedText)
{
    Form1 &f = form();
    Prepare("aaaa", "aa", "b");
    ReplaceAll(1);
    gui::Click(f.Command11);
    EXPECT_EQ(f.Text1.Text(), "bb");
    EXPECT_EQ(f.Text2.Text(), "There were  2 changes !");
}

// What a timer saw when it first fired after the document had changed.
struct MidRun {
    Form1 *form = nullptr;
    std::string before;  // the document before the run
    std::string seen;    // the document when the timer fired in the run
    UINT_PTR timer = 0;
    std::string way3_caption;  // REPLACE way 3's caption then
};
MidRun g_mid_run;

void CALLBACK DuringTheRun(HWND, UINT, UINT_PTR, DWORD)
{
    Form1 &f = *g_mid_run.form;
    if (!g_mid_run.seen.empty() || f.Text1.Text() == g_mid_run.before)
        return;  // not yet running
    g_mid_run.seen = f.Text1.Text();
    g_mid_run.way3_caption = f.Command4.Caption();
    f.Text3.SetFocus();  // the user clicks into the keyword box meanwhile
    KillTimer(nullptr, g_mid_run.timer);
}

TEST_F(CommandsTest, Way1ReplaceAllLetsEventsRunBetweenReplacements)
{
    Form1 &f = form();
    Prepare("cat cat cat", "cat", "dog");
    ReplaceAll(1);
    g_mid_run = MidRun{&f, f.Text1.Text(), "", SetTimer(nullptr, 0, 1, DuringTheRun), ""};
    gui::Click(f.Command11);
    KillTimer(nullptr, g_mid_run.timer);
    EXPECT_EQ(g_mid_run.seen, "dog cat cat");  // a handler ran after the first replacement
    // The keyword box's focus made the next pass a new search; the run
    // still ends with every match replaced.
    EXPECT_EQ(f.Text1.Text(), "dog dog dog");
    EXPECT_EQ(f.Text2.Text(), "There were  3 changes !");
}

// Something the user does while a way 1 run lets events run: done once,
// from a timer, as soon as the run has made a replacement.
struct DuringRun {
    Form1 *form = nullptr;
    std::string before;         // the document before the run
    std::function<void()> act;  // what the user does
    std::string seen;           // the document when the user did it
    UINT_PTR timer = 0;
};
DuringRun g_during_run;

void CALLBACK ActDuringTheRun(HWND, UINT, UINT_PTR, DWORD)
{
    DuringRun &run = g_during_run;
    if (!run.seen.empty() || run.form->Text1.Text() == run.before)
        return;  // done, or not yet running
    run.seen = run.form->Text1.Text();
    KillTimer(nullptr, run.timer);
    run.act();
}

// Starts a way 1 run over `document` with `act` done during it; the
// document as the user saw it then.
std::string RunWithDuring(Form1 &form, const std::function<void()> &act)
{
    g_during_run = DuringRun{&form, form.Text1.Text(), act, "", 0};
    g_during_run.timer = SetTimer(nullptr, 0, 1, ActDuringTheRun);
    gui::Click(form.Command11);
    KillTimer(nullptr, g_during_run.timer);
    EXPECT_FALSE(g_during_run.seen.empty()) << "the run ended first";
    return g_during_run.seen;
}

size_t Count(const std::string &text, const std::string &word)
{
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

std::string Words(const char *word, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += word;
    return text;
}

// Escape stops a run after the replacement in hand, in whichever control it
// is pressed; what was made stays and the count says so.  The window stays.
TEST_F(CommandsTest, Way1ReplaceAllStopsOnEscapeInEveryControl)
{
    Form1 &f = form();
    const forms::Control *controls[] = {&f.Text2,    &f.Command10, &f.Command11, &f.Text3,
                                        &f.Text4,    &f.Check10,   &f.Check11,   &f.Text1,
                                        &f.Command1, &f.Command4};
    for (const forms::Control *control : controls) {
        SCOPED_TRACE(GetDlgCtrlID(control->hWnd()));
        Prepare(Words("cat ", 50), "cat", "dog");
        ReplaceAll(1);
        const std::string seen = RunWithDuring(f, [&] {
            control->SetFocus();
            gui::PressKey(VK_ESCAPE);
        });
        ASSERT_TRUE(IsWindow(f.hWnd())) << "the window was closed";
        EXPECT_FALSE(QuitRequested());
        EXPECT_EQ(f.Text1.Text(), seen);
        EXPECT_EQ(f.Text2.Text(), demo::ChangesText(static_cast<int32_t>(Count(seen, "dog"))));
        EXPECT_FALSE(f.Way1Running());
    }
    ExpectNoMessageBox();
}

// A click on a command while a run goes on is refused: no second run, no
// search, no answer; the run ends as if nothing had been clicked.
TEST_F(CommandsTest, Way1ReplaceAllRefusesCommandsWhileItRuns)
{
    Form1 &f = form();
    const forms::CommandButton *buttons[] = {&f.Command10, &f.Command11, &f.Command1, &f.Command4};
    for (const forms::CommandButton *button : buttons) {
        SCOPED_TRACE(button->Caption());
        Prepare(Words("cat ", 20), "cat", "dog");
        ReplaceAll(1);
        RunWithDuring(f, [&] { gui::ClickAtTwips(*button, 200); });
        EXPECT_EQ(f.Text1.Text(), Words("dog ", 20));
        EXPECT_EQ(f.Text2.Text(), "There were  20 changes !");
        EXPECT_EQ(f.Command10.Caption(), "FINISH");
        EXPECT_EQ(f.Command4.Caption(), "REPLACE way 3");
        EXPECT_EQ(f.pressed_half, 0);  // a refused press is no answer either
    }
    ExpectNoMessageBox();
}

// File > Open (menu or Ctrl+O) during a run ends the run first; the file
// loads after it and keeps its text.
TEST_F(CommandsTest, Way1OpeningAFileEndsTheRunBeforeTheFileShows)
{
    Form1 &f = form();
    const std::string path = gui::WriteTempFile("cats.txt", "cat cat");
    for (bool by_menu : {true, false}) {
        SCOPED_TRACE(by_menu ? "menu" : "Ctrl+O");
        Prepare(Words("cat ", 50), "cat", "dog");
        ReplaceAll(1);
        AnswerNextOpenDialog(path);
        const std::string seen = RunWithDuring(f, [&] {
            if (by_menu)
                gui::ChooseMenuItem(f.hWnd(), IDM_OPEN_NEW_FILE);
            else
                gui::PressKey('O', gui::kCtrl);
        });
        EXPECT_EQ(f.Text1.Text(), "cat cat\r\n");
        EXPECT_EQ(f.Caption(), path);
        EXPECT_EQ(f.Text2.Text(), demo::ChangesText(static_cast<int32_t>(Count(seen, "dog"))));
        EXPECT_FALSE(f.Way1Running());
    }
    EXPECT_EQ(OpenDialogsShown(), 2);
    ExpectNoMessageBox();
}

TEST_F(CommandsTest, Way1ReplaceAllRunsOnFromNextStartAfterFinish)
{
    Form1 &f = form();
    Prepare("cat", "cat", "dog");
    gui::Click(f.Command10);
    gui::Click(f.Command10);
    ASSERT_EQ(f.Command10.Caption(), "FINISH");
    f.Text1.SetText("cat cat");  // a match typed after next_start
    f.Text1.SetSelStart(0);
    ReplaceAll(1);
    gui::Click(f.Command11);
    EXPECT_EQ(f.Text1.Text(), "cat dog");
    EXPECT_EQ(f.Text2.Text(), "There were  1 changes !");
}

// --- Both library-free and library replace-all modes --------------------

struct ModeRow {
    const char *name;
    int way;      // 1 or 2
    int check11;  // 2 (grayed) counts as unchecked
};

class GrayedReplaceAllTest : public CommandsTest, public testing::WithParamInterface<ModeRow> {};

TEST_P(GrayedReplaceAllTest, ReplacesOneMatchOnly)
{
    Form1 &f = form();
    Prepare("cat cat", "cat", "dog");
    ReplaceAll(GetParam().check11);
    gui::Click(GetParam().way == 1 ? f.Command11 : f.Command1);
    EXPECT_EQ(f.Text1.Text(), "dog cat");
    EXPECT_EQ(f.Text2.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, GrayedReplaceAllTest,
                         testing::Values(ModeRow{"way1", 1, 2}, ModeRow{"way2", 2, 2}),
                         commands_test::RowName());

// A replacement that holds the keyword after its first character makes a
// new match with every replacement.  Each way stops before a replacement
// that would grow the document past 5000 characters, keeps the document's
// own text, says so and reports the count; 100 b's per pass make it quick.
struct GrowingRow {
    const char *name;
    int way;  // 1 or 2
    std::string replacement;
    std::string text;  // the document afterwards
    int changes;
};

class GrowingRunTest : public CommandsTest, public testing::WithParamInterface<GrowingRow> {};

TEST_P(GrowingRunTest, StopsBeforeGrowingPast5000KeepingTheText)
{
    Form1 &f = form();
    const GrowingRow &row = GetParam();
    Prepare("a", "a", row.replacement);
    ReplaceAll(1);
    gui::Click(row.way == 1 ? f.Command11 : f.Command1);
    ExpectNoRoomBox(TakeMessageBoxes());
    EXPECT_EQ(f.Text1.Text(), row.text);
    EXPECT_EQ(f.Text2.Text(), demo::ChangesText(row.changes));
}

// The room filled exactly, and a room that the next replacement no longer
// fits: 33 changes of 149 more characters make 4917, the 34th would make
// 5066.  Keyword a, replacement bbba: 1666 changes of 3, the 1667th would
// make 5001 (in way 1 that run takes over a minute under Wine, so its row
// has the larger steps).
INSTANTIATE_TEST_SUITE_P(
    Ways, GrowingRunTest,
    testing::Values(GrowingRow{"way1_fills_the_room", 1, std::string(100, 'b') + "a",
                               std::string(5000, 'b') + "a", 50},
                    GrowingRow{"way2_fills_the_room", 2, std::string(100, 'b') + "a",
                               std::string(5000, 'b') + "a", 50},
                    GrowingRow{"way1_next_would_overflow", 1, std::string(149, 'b') + "a",
                               std::string(33 * 149, 'b') + "a", 33},
                    GrowingRow{"way2_next_would_overflow", 2, std::string(149, 'b') + "a",
                               std::string(33 * 149, 'b') + "a", 33},
                    GrowingRow{"way2_next_would_overflow_by_one", 2, "bbba",
                               std::string(4998, 'b') + "a", 1666}),
    commands_test::RowName());

// --- The document box's limit ---------------------------------------------

// At the document box's limit no way puts in part of a replacement or takes
// the text past the limit: a replacement that does not fit is refused with
// its box, a run stops there and keeps what it made.  One document near
// the limit serves every step (filling the box takes seconds under Wine;
// lines of tabs are the quickest to fill): 150 characters of room, and six
// matches at its end.
TEST_F(CommandsTest, NoWayTakesTheDocumentPastTheBoxLimit)
{
    Form1 &f = form();
    const std::string matches = "k k k k k k\r\n";
    std::string document;
    const size_t size = demo::kDocumentLimit - 150;
    document.reserve(size);
    while (document.size() + 30002 + matches.size() <= size)
        document += std::string(30000, '\t') + "\r\n";
    document += std::string(size - document.size() - matches.size(), '\t') + matches;
    ASSERT_EQ(document.size(), size);
    const std::string head = document.substr(0, size - matches.size());
    const std::string r60(60, 'r'), r20(20, 'r');
    Prepare(document, "k", std::string(200, 'r'));
    const std::string box_full = demo::NoRoomText(true);

    // Single replacements that would not fit: nothing changes.
    for (const forms::CommandButton *way : {&f.Command11, &f.Command1}) {
        SCOPED_TRACE(way == &f.Command11 ? "way 1 single" : "way 2 single");
        gui::Click(f.Text3);
        gui::Click(*way);
        ExpectMessageBox(demo::kDemoTitle, box_full);
        EXPECT_EQ(f.Text1.Text(), document);
    }

    // Way 2 runs on while each growth of 59 fits: two of them.
    f.Text4.SetText(r60);
    ReplaceAll(1);
    gui::Click(f.Text3);
    gui::Click(f.Command1);
    ExpectMessageBox(demo::kDemoTitle, box_full);
    EXPECT_EQ(f.Text2.Text(), demo::ChangesText(2));
    const std::string after_way2 = head + r60 + " " + r60 + " k k k k\r\n";
    EXPECT_EQ(f.Text1.Text(), after_way2);

    // Way 1 in the 32 characters left: one growth of 19.
    f.Text4.SetText(r20);
    gui::Click(f.Text3);
    gui::Click(f.Command11);
    ExpectMessageBox(demo::kDemoTitle, box_full);
    EXPECT_EQ(f.Text2.Text(), demo::ChangesText(1));
    const std::string after_way1 = head + r60 + " " + r60 + " " + r20 + " k k k\r\n";
    EXPECT_EQ(f.Text1.Text(), after_way1);
    EXPECT_EQ(f.Text1.StoredLength(), demo::kDocumentLimit - 13);

    // Way 3's YES in the 13 left: refused, the question stands.
    gui::Click(f.Text3);
    gui::Click(f.Command4);
    ASSERT_EQ(f.Command4.Caption(), demo::kWay3AnswerCaption);
    gui::ClickAtTwips(f.Command4, 100);  // the left half: YES
    ExpectMessageBox(demo::kDemoTitle, box_full);
    EXPECT_EQ(f.Text1.Text(), after_way1);
    EXPECT_EQ(f.Command4.Caption(), demo::kWay3AnswerCaption);
    f.Text1.SetText("");
}

// --- Long work -------------------------------------------------------------

// Searching and rewriting a long document take a while under Wine: the
// wait cursor shows while they work, and the cursor before it afterwards.
// A short document shows none, which would only flicker.
struct WaitRow {
    const char *name;
    int way;  // 0 FIND, 2 or 3 a replace way
    size_t document_size;
    bool waits;
};

class WaitCursorTest : public CommandsTest, public testing::WithParamInterface<WaitRow> {};

TEST_P(WaitCursorTest, ShowsWhileTheCommandWorks)
{
    Form1 &f = form();
    const WaitRow &row = GetParam();
    std::string document;
    while (document.size() < row.document_size)
        document += std::string(30000, '\t') + "\r\n";
    Prepare(document + "needle\r\n", "needle", "thread");
    const HCURSOR wait = LoadCursorA(nullptr, MAKEINTRESOURCEA(32514));  // IDC_WAIT
    const forms::CommandButton *buttons[] = {&f.Command10, nullptr, &f.Command1, &f.Command4};
    {
        // Every command selects the match or the replacement at its end.
        const gui::MessageWatch watch(f.Text1.hWnd(), {EM_SETSEL});
        gui::Click(*buttons[row.way]);
        ASSERT_FALSE(watch.seen().empty());
        EXPECT_EQ(watch.seen().back().cursor == wait, row.waits);
    }
    EXPECT_NE(GetCursor(), wait);
    EXPECT_EQ(Selected(), row.way == 2 ? "thread" : "needle");
    f.Text1.SetText("");
}

INSTANTIATE_TEST_SUITE_P(Commands, WaitCursorTest,
                         testing::Values(WaitRow{"find_large", 0, 5'000'000, true},
                                         WaitRow{"find_short", 0, 1000, false},
                                         WaitRow{"way2_large", 2, 5'000'000, true},
                                         WaitRow{"way3_large", 3, 5'000'000, true}),
                         commands_test::RowName());

// --- Either box empty, for every replace way ----------------------------

struct EmptyBoxRow {
    const char *name;
    int way;  // 1, 2 or 3
    const char *keyword, *replacement;
};

class EmptyBoxTest : public CommandsTest, public testing::WithParamInterface<EmptyBoxRow> {};

TEST_P(EmptyBoxTest, OnlyShowsTheBox)
{
    Form1 &f = form();
    const EmptyBoxRow &row = GetParam();
    Prepare("cat cat  ", row.keyword, row.replacement);
    const forms::CommandButton *buttons[] = {nullptr, &f.Command11, &f.Command1, &f.Command4};
    gui::Click(*buttons[row.way]);
    ExpectMessageBox(demo::kDemoTitle, kBoxEmpty);
    EXPECT_EQ(f.Text1.Text(), "cat cat  ");  // no slack, no trimming
    EXPECT_EQ(f.search.new_search(), -1);
    EXPECT_EQ(f.Command10.Caption(), "FIND");
    EXPECT_EQ(f.Command4.Caption(), "REPLACE way 3");
}

INSTANTIATE_TEST_SUITE_P(Ways, EmptyBoxTest,
                         testing::Values(EmptyBoxRow{"way1_no_keyword", 1, "", "dog"},
                                         EmptyBoxRow{"way1_no_replacement", 1, "cat", ""},
                                         EmptyBoxRow{"way2_no_keyword", 2, "", "dog"},
                                         EmptyBoxRow{"way2_no_replacement", 2, "cat", ""},
                                         EmptyBoxRow{"way3_no_keyword", 3, "", "dog"},
                                         EmptyBoxRow{"way3_no_replacement", 3, "cat", ""}),
                         commands_test::RowName());

// --- Replace way 2 -------------------------------------------------------

TEST_F(CommandsTest, Way2ReplaceAllRewritesTheDocumentAndStartsOver)
{
    Form1 &f = form();
    Prepare("one two one", "one", "three");
    ReplaceAll(1);
    gui::Click(f.Command1);
    EXPECT_EQ(f.Text1.Text(), "three two three");
    EXPECT_EQ(f.Text2.Text(), "There were  2 changes !");
    EXPECT_EQ(f.search.found_pos(), -1);
    EXPECT_EQ(f.search.next_start(), 0);
    EXPECT_EQ(f.search.new_search(), 0);
}

TEST_F(CommandsTest, Way2ReplaceAllAfterAFindLeavesEarlierMatches)
{
    Form1 &f = form();
    Prepare("one one one", "one", "1");
    gui::Click(f.Command10);
    gui::Click(f.Command10);  // found at 4
    ReplaceAll(1);
    gui::Click(f.Command1);
    EXPECT_EQ(f.Text1.Text(), "one one 1");
    EXPECT_EQ(f.Text2.Text(), "There were  1 changes !");
}

struct Way2Row {
    const char *name;
    std::string document, keyword, replacement;
    int check11;
    std::string text;  // the document afterwards
    int sel_start;     // the selection of a single replacement, -1 for none
    int next_start;
};

class Way2Test : public CommandsTest, public testing::WithParamInterface<Way2Row> {};

TEST_P(Way2Test, LeavesTheDocumentTheSelectionAndTheNextStart)
{
    Form1 &f = form();
    const Way2Row &row = GetParam();
    Prepare(row.document, row.keyword, row.replacement);
    f.Check10.SetValue(0);  // plays no part: always case-sensitive
    f.Label1.SetCaption("untouched");
    ReplaceAll(row.check11);
    gui::Click(f.Command1);
    EXPECT_EQ(f.Text1.Text(), row.text);
    if (row.sel_start >= 0) {
        EXPECT_EQ(f.Text1.SelStart(), row.sel_start);
        EXPECT_EQ(Selected(), row.replacement);
    }
    EXPECT_EQ(f.search.next_start(), row.next_start);
    EXPECT_EQ(f.Label1.Caption(), "untouched");
    ExpectNoMessageBox();
}

INSTANTIATE_TEST_SUITE_P(
    Way2, Way2Test,
    testing::Values(
        Way2Row{"single_selects_the_replacement", "One one one", "one", "three", 0, "One three one",
                4, 5},
        Way2Row{"single_nothing_found_trims_the_end", "abc  \r\n  ", "q", "x", 0, "abc  \r\n", -1,
                0},
        Way2Row{"all_nothing_found_trims_the_end", "abc  ", "q", "x", 1, "abc", -1, 0},
        Way2Row{"shorter_replacement_leaves_no_spaces", "abcabc", "bc", "Z", 1, "aZaZ", -1, 0},
        Way2Row{"line_break_at_the_end_stays", "ab\r\n", "b", "c", 1, "ac\r\n", -1, 0},
        // Leading spaces are the document's own: they stay, and the selection
        // and the next start point at the replacement.
        Way2Row{"leading_spaces_stay_single", "   ab ab", "ab", "xyz", 0, "   xyz ab", 3, 4},
        Way2Row{"leading_spaces_stay_all", "  a", "a", "b", 1, "  b", -1, 0},
        // Only the document's own text is searched: a keyword of spaces does
        // not match in the room behind it.
        Way2Row{"spaces_keyword_matches_only_the_document", "a b", " ", "_", 1, "a_b", -1, 0}),
    commands_test::RowName());

TEST_F(CommandsTest, Way2SingleThatFindsNothingChangesNothingMore)
{
    Form1 &f = form();
    Prepare("one", "one", "1");
    gui::Click(f.Command1);
    ASSERT_EQ(f.Text1.Text(), "1");
    ASSERT_EQ(f.search.next_start(), 1);
    for (int i = 0; i < 2; ++i) {
        gui::Click(f.Command1);
        EXPECT_EQ(f.Text1.Text(), "1");
        EXPECT_EQ(f.search.next_start(), 1);
        EXPECT_EQ(f.search.found_pos(), -1);
    }
    ExpectNoMessageBox();
}

TEST_F(CommandsTest, Way2SingleReplacementThatDoesNotFitIsNotMade)
{
    Form1 &f = form();
    Prepare("xay", "a", std::string(5002, 'r'));
    gui::Click(f.Command1);
    ExpectNoRoomBox(TakeMessageBoxes());
    EXPECT_EQ(f.Text1.Text(), "xay");
    EXPECT_EQ(f.search.next_start(), 0);
}

TEST_F(CommandsTest, Way2GrowthPastTheRoomKeepsEveryCharacter)
{
    Form1 &f = form();
    const std::string big = "a" + std::string(2000, 'b');
    Prepare("a a a!", "a", big);
    ReplaceAll(1);
    gui::Click(f.Command1);
    ExpectNoRoomBox(TakeMessageBoxes());
    EXPECT_EQ(f.Text1.Text(), big + " " + big + " a!");
    EXPECT_EQ(f.Text2.Text(), "There were  2 changes !");
}

// --- Replace way 3 -------------------------------------------------------

struct HalfRow {
    const char *name;
    double x;  // twips from the button's left edge
    int half;  // pressed_half afterwards, starting from 0
};

class Way3HalfTest : public CommandsTest, public testing::WithParamInterface<HalfRow> {};

TEST_P(Way3HalfTest, RecordsThePressedHalf)
{
    Form1 &f = form();
    ASSERT_DOUBLE_EQ(f.Command4.Width(), 1695.0);  // half of it rounds to 848
    f.Command4_MouseDown(1, 0, static_cast<float>(GetParam().x), 10.0f);
    EXPECT_EQ(f.pressed_half, GetParam().half);
}

INSTANTIATE_TEST_SUITE_P(Way3, Way3HalfTest,
                         testing::Values(HalfRow{"left", 100, 1},
                                         HalfRow{"just_left_of_the_rounded_half", 847.5, 1},
                                         HalfRow{"right", 1600, 2}, HalfRow{"just_right", 848.5, 2},
                                         HalfRow{"exactly_the_middle_keeps", 848, 0}),
                         commands_test::RowName());

TEST_F(CommandsTest, Way3PressExactlyAtTheMiddleKeepsThePreviousAnswer)
{
    Form1 &f = form();
    f.Command4_MouseDown(1, 0, 100.0f, 10.0f);
    f.Command4_MouseDown(2, 0, 848.0f, 10.0f);
    EXPECT_EQ(f.pressed_half, 1);
}

TEST_F(CommandsTest, Way3YesReplacesAndNoSkips)
{
    Form1 &f = form();
    Prepare("ab ab ab", "ab", "X");
    f.Check10.SetValue(0);
    ReplaceAll(1);  // plays no part: one match per click
    gui::Click(f.Command4);
    EXPECT_EQ(f.Command4.Caption(), "YES    |     NO");
    EXPECT_EQ(Selected(), "ab");
    EXPECT_EQ(f.Label1.Caption(), " 0");

    gui::ClickAtTwips(f.Command4, 200);  // YES
    EXPECT_EQ(f.pressed_half, 1);
    EXPECT_EQ(f.Text1.Text(), "X ab ab");
    EXPECT_EQ(f.Command4.Caption(), "REPLACE next");
    EXPECT_EQ(f.Text1.SelLength(), 0);

    gui::Click(f.Command4);  // in search mode either half searches
    EXPECT_EQ(f.search.found_pos(), 2);
    gui::ClickAtTwips(f.Command4, 1500);  // NO
    EXPECT_EQ(f.pressed_half, 2);
    EXPECT_EQ(f.Text1.Text(), "X ab ab");
    EXPECT_EQ(f.Text1.SelStart(), 2);  // the caret at the skipped match
    EXPECT_EQ(f.Text1.SelLength(), 0);
    EXPECT_EQ(f.Command4.Caption(), "REPLACE next");

    gui::Click(f.Command4);
    EXPECT_EQ(f.search.found_pos(), 5);
    gui::Click(f.Command4);
    gui::Click(f.Command4);  // no further match
    EXPECT_EQ(f.Command4.Caption(), "REPLACE way 3");
    EXPECT_EQ(f.Text2.Text(), kDone);
    gui::Click(f.Command4);  // and again
    EXPECT_EQ(f.Command4.Caption(), "REPLACE way 3");
    EXPECT_EQ(f.Text2.Text(), kDone);
    ExpectNoMessageBox();
}

TEST_F(CommandsTest, Way3MatchesExactlyWhateverTheCaseBox)
{
    Form1 &f = form();
    Prepare("AB ab", "ab", "X");
    f.Check10.SetValue(0);
    gui::Click(f.Command4);
    EXPECT_EQ(f.search.found_pos(), 3);
}

TEST_F(CommandsTest, Way3AnswerBeforeAnyPressCountsAsNo)
{
    Form1 &f = form();
    Prepare("ab", "ab", "X");
    f.Command4.SetFocus();
    gui::PressKey(VK_SPACE);  // search, from the keyboard
    ASSERT_EQ(f.Command4.Caption(), "YES    |     NO");
    f.Command4.SetFocus();
    gui::PressKey(VK_SPACE);  // answer with no press recorded
    EXPECT_EQ(f.pressed_half, 0);
    EXPECT_EQ(f.Text1.Text(), "ab");
    EXPECT_EQ(f.Command4.Caption(), "REPLACE next");
}

TEST_F(CommandsTest, Way3YesLetsEventsRunBeforeTheCaptionChanges)
{
    Form1 &f = form();
    Prepare("ab", "ab", "X");
    gui::Click(f.Command4);
    g_mid_run = MidRun{&f, f.Text1.Text(), "", SetTimer(nullptr, 0, 1, DuringTheRun), ""};
    gui::ClickAtTwips(f.Command4, 200);
    KillTimer(nullptr, g_mid_run.timer);
    EXPECT_EQ(g_mid_run.seen, "X");
    EXPECT_EQ(g_mid_run.way3_caption, "YES    |     NO");
    // The keyword box took the focus in between; the answer still ends.
    EXPECT_EQ(f.Command4.Caption(), "REPLACE next");
}

// YES after the user has moved the selection: only an occurrence of the
// keyword (exactly) is replaced, with the replacement as it reads now;
// anything else is answered as NO.
struct MovedSelectionRow {
    const char *name;
    int sel_start, sel_length;  // the user's selection before YES
    const char *text;           // the document afterwards
    int caret;                  // where the caret stands afterwards
};

class Way3MovedSelectionTest : public CommandsTest,
                               public testing::WithParamInterface<MovedSelectionRow> {};

TEST_P(Way3MovedSelectionTest, YesReplacesOnlyAMatch)
{
    Form1 &f = form();
    const MovedSelectionRow &row = GetParam();
    Prepare("one fox two fox FOX", "fox", "CAT");
    gui::Click(f.Command4);
    ASSERT_EQ(f.Command4.Caption(), "YES    |     NO");
    f.Text1.Select(row.sel_start, row.sel_length);
    f.Text4.SetText("DOG");
    gui::ClickAtTwips(f.Command4, 200);
    EXPECT_EQ(f.Text1.Text(), row.text);
    EXPECT_EQ(f.Text1.SelStart(), row.caret);
    EXPECT_EQ(f.Text1.SelLength(), 0);
    EXPECT_EQ(f.Command4.Caption(), "REPLACE next");
    EXPECT_EQ(f.search.next_start(), 5);  // one past the match asked about, either way
}

INSTANTIATE_TEST_SUITE_P(
    Way3, Way3MovedSelectionTest,
    testing::Values(MovedSelectionRow{"match_kept", 4, 3, "one DOG two fox FOX", 7},
                    MovedSelectionRow{"caret_elsewhere", 12, 0, "one fox two fox FOX", 12},
                    MovedSelectionRow{"other_word", 8, 3, "one fox two fox FOX", 8},
                    MovedSelectionRow{"other_match", 12, 3, "one fox two DOG FOX", 15},
                    MovedSelectionRow{"other_case", 16, 3, "one fox two fox FOX", 16},
                    MovedSelectionRow{"match_and_more", 4, 4, "one fox two fox FOX", 4}),
    commands_test::RowName());

TEST_F(CommandsTest, Way3YesAfterLoadingAFileChangesNothing)
{
    Form1 &f = form();
    Prepare("one fox", "fox", "CAT");
    gui::Click(f.Command4);
    ASSERT_EQ(f.Command4.Caption(), "YES    |     NO");
    AnswerNextOpenDialog(gui::WriteTempFile("loaded.txt", "one two"));
    gui::ChooseMenuItem(f.hWnd(), IDM_OPEN_NEW_FILE);
    gui::ClickAtTwips(f.Command4, 200);
    EXPECT_EQ(f.Text1.Text(), "one two\r\n");
    EXPECT_EQ(f.Command4.Caption(), "REPLACE next");
}

TEST_F(CommandsTest, Way3FindsTheKeywordInsideItsOwnReplacement)
{
    Form1 &f = form();
    Prepare("a", "a", "ba");
    gui::Click(f.Command4);
    gui::ClickAtTwips(f.Command4, 200);
    ASSERT_EQ(f.Text1.Text(), "ba");
    gui::Click(f.Command4);
    EXPECT_EQ(f.search.found_pos(), 1);
}

TEST_F(CommandsTest, Way3ReplacementEmptiedWhileAskingKeepsTheQuestion)
{
    Form1 &f = form();
    Prepare("xab", "ab", "X");
    gui::Click(f.Command4);
    f.Text4.SetText("");
    gui::ClickAtTwips(f.Command4, 200);
    ExpectMessageBox(demo::kDemoTitle, kBoxEmpty);
    EXPECT_EQ(f.Command4.Caption(), "YES    |     NO");
    EXPECT_EQ(f.Text1.SelStart(), 1);
    EXPECT_EQ(f.Text1.SelLength(), 2);
    EXPECT_EQ(f.Text1.Text(), "xab");
}

TEST_F(CommandsTest, ClickIntoTheKeywordBoxTurnsAQuestionBackIntoASearch)
{
    Form1 &f = form();
    Prepare("ab ab", "ab", "X");
    gui::Click(f.Command4);
    gui::ClickAtTwips(f.Command4, 1500);  // NO
    gui::Click(f.Command4);
    ASSERT_EQ(f.search.found_pos(), 3);
    gui::Click(f.Text3);
    EXPECT_EQ(f.Command4.Caption(), "REPLACE way 3");
    gui::Click(f.Command4);
    EXPECT_EQ(f.search.found_pos(), 0);
}

}  // namespace
