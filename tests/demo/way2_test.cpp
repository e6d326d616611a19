// Replace way 2 writes only what changed into the document box: after every
// click the window must be as the whole-text path (way2_whole_text.h) leaves
// it, in everything that can be seen or that the next command reads.
#include "commands_fixture.h"
#include "way2_whole_text.h"

#include <random>
#include <sstream>

namespace {

using commands_test::CommandsTest;

// The window before a click.
struct Start {
    std::string document, keyword, replacement;
    int check11 = 0;
    int32_t new_search = 0, next_start = 0;
    int sel_start = 0, sel_length = 0;
    int limit = 0;  // the document box's text limit; 0: the window's own
};

// What a click leaves.
struct Seen {
    std::string text;
    int sel_start = 0, sel_length = 0;
    std::string caret_label, status;
    int32_t new_search = 0, next_start = 0, found_pos = 0;
    bool document_has_focus = false;
    int first_visible_line = 0, horizontal_scroll = 0;
    bool can_undo = false, modified = false;
    std::vector<std::string> boxes;

    bool operator==(const Seen &o) const
    {
        return text == o.text && sel_start == o.sel_start && sel_length == o.sel_length &&
               caret_label == o.caret_label && status == o.status && new_search == o.new_search &&
               next_start == o.next_start && found_pos == o.found_pos &&
               document_has_focus == o.document_has_focus &&
               first_visible_line == o.first_visible_line &&
               horizontal_scroll == o.horizontal_scroll && can_undo == o.can_undo &&
               modified == o.modified && boxes == o.boxes;
    }
};

std::ostream &operator<<(std::ostream &os, const Seen &s)
{
    os << "text of " << s.text.size() << " \"" << s.text.substr(0, 60) << "\", selection "
       << s.sel_start << "+" << s.sel_length << ", label \"" << s.caret_label << "\", status \""
       << s.status << "\", new_search " << s.new_search << ", next_start " << s.next_start
       << ", found_pos " << s.found_pos << ", focus in document " << s.document_has_focus
       << ", first line " << s.first_visible_line << ", scrolled " << s.horizontal_scroll
       << ", can undo " << s.can_undo << ", modified " << s.modified << ", boxes";
    for (const std::string &b : s.boxes)
        os << " \"" << b.substr(0, 30) << "\"";
    return os;
}

std::ostream &operator<<(std::ostream &os, const Start &s)
{
    return os << "document of " << s.document.size() << " \"" << s.document.substr(0, 60)
              << "\", keyword \"" << s.keyword << "\", replacement of " << s.replacement.size()
              << " \"" << s.replacement.substr(0, 20) << "\", Replace ALL " << s.check11
              << ", new_search " << s.new_search << ", next_start " << s.next_start
              << ", selection " << s.sel_start << "+" << s.sel_length << ", limit " << s.limit;
}

class Way2DifferentialTest : public CommandsTest {
protected:
    // Puts the window into the state `s` describes, with a change that can
    // be undone and a view scrolled to the selection.
    void SetUpWindow(const Start &s)
    {
        Form1 &f = form();
        const HWND edit = f.Text1.hWnd();
        SendMessageA(edit, EM_SETLIMITTEXT, s.limit != 0 ? s.limit : Form1::kDocumentLimit, 0);
        f.Text1.SetText(s.document + "~");
        const int n = static_cast<int>(s.document.size());
        SendMessageA(edit, EM_SETSEL, n, n + 1);
        SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
        f.Text1.Select(std::min(s.sel_start, n),
                       std::min(s.sel_length, n - std::min(s.sel_start, n)));
        f.Text3.SetText(s.keyword);
        f.Text4.SetText(s.replacement);
        f.Check11.SetValue(s.check11);
        f.search = demo::SearchState(s.new_search, s.next_start, 12345);
        f.Label1.SetCaption("untouched");
        f.Text2.SetText("status before");
        SetFocus(f.Command1.hWnd());  // where a click on the button puts it
        forms::DoEvents();
    }

    Seen Observe()
    {
        Form1 &f = form();
        forms::DoEvents();
        const HWND edit = f.Text1.hWnd();
        Seen s;
        s.text = f.Text1.Text();
        s.sel_start = f.Text1.SelStart();
        s.sel_length = f.Text1.SelLength();
        s.caret_label = f.Label1.Caption();
        s.status = f.Text2.Text();
        s.new_search = f.search.new_search();
        s.next_start = f.search.next_start();
        s.found_pos = f.search.found_pos();
        s.document_has_focus = GetFocus() == edit;
        s.first_visible_line = static_cast<int>(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
        s.horizontal_scroll = GetScrollPos(edit, SB_HORZ);
        s.can_undo = SendMessageA(edit, EM_CANUNDO, 0, 0) != 0;
        s.modified = SendMessageA(edit, EM_GETMODIFY, 0, 0) != 0;
        for (const gui::MessageBoxSeen &b : TakeMessageBoxes())
            s.boxes.push_back(b.text);
        return s;
    }

    // The same start, clicked once through each path.
    testing::AssertionResult SameAsTheWholeText(const Start &start)
    {
        Form1 &f = form();
        SetUpWindow(start);
        way2_whole_text::Click(f);
        const Seen want = Observe();
        SetUpWindow(start);
        f.Command1_Click();
        const Seen got = Observe();
        if (got == want)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << start << "\n  got  " << got << "\n  want " << want;
    }

    void TearDown() override
    {
        SendMessageA(form().Text1.hWnd(), EM_SETLIMITTEXT, Form1::kDocumentLimit, 0);
        CommandsTest::TearDown();
    }
};

std::string Lines(int count, const std::string &line)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

// A long document with one match far down and the view scrolled elsewhere.
const std::string kLongDocument = Lines(600, "lorem ipsum dolor\r\n") + "the needle here\r\n" +
                                  Lines(600, "sit amet consectetur\r\n");
const int kNeedle = 600 * 19 + 4;
// Dense matches: rewriting most of a long text, which goes in whole.
const std::string kDense = Lines(20000, "xy xy xy xy\r\n");

TEST_F(Way2DifferentialTest, ChosenCases)
{
    const std::string wide(5002, 'w');
    const std::string grow = "a" + std::string(2000, 'b');
    const Start starts[] = {
        // Single replacements.
        {"one two one", "one", "three", 0, -1, 0, 4, 2},
        {"   one two   ", "two", "2", 0, 0, 0, 0, 0},          // spaces at both ends
        {"  \r\n one two\r\n  ", "one", "1", 0, -1, 0, 3, 0},  // spaces around line breaks
        {"ab   ", " ", "x", 0, -1, 0, 0, 0},                   // a match in the end's spaces
        {"ab cd", "cd", "c  ", 0, -1, 0, 0, 0},                // a replacement ending in spaces
        {"ab  cd", "cd", "  ", 0, -1, 0, 0, 0},                // ... that leaves only spaces behind
        {"aaaa", "aa", "a", 0, -1, 0, 0, 0},                   // the change could lie elsewhere
        {"one one one", "one", "1", 0, 0, 5, 0, 0},            // goes on from next_start
        {kLongDocument, "needle", "thread", 0, -1, 0, 20000, 3},
        {kLongDocument + "   ", "needle", "pin", 0, -1, 0, 100, 0},
        // Nothing found.
        {"one two", "three", "3", 0, -1, 0, 2, 3},
        {"  one two  \r\n   ", "three", "3", 0, -1, 0, 2, 3},
        {"      ", "a", "b", 0, -1, 0, 1, 2},
        {"", "a", "b", 0, -1, 0, 0, 0},
        {"one two", "one", "1", 0, 0, 3, 0, 0},  // the match lies before next_start
        {kLongDocument + "  ", "haystack", "x", 0, -1, 0, 15000, 4},
        {"abc  ", "q", "x", 1, -1, 0, 1, 1},
        {kLongDocument, "haystack", "x", 1, -1, 0, 15000, 4},
        // Replace ALL.
        {"one two one  ", "one", "three", 1, -1, 0, 0, 0},
        {"  a  ", "a", "b", 1, -1, 0, 0, 0},
        {kLongDocument, "needle", "thread", 1, -1, 0, 20000, 3},
        {kDense, "xy", "z", 1, -1, 0, 500, 0},
        {kDense, "xy", "xyz", 1, -1, 0, 500, 0},
        // The room runs out.
        {"xay  ", "a", wide, 0, -1, 0, 1, 1},
        {"a a a!  ", "a", grow, 1, -1, 0, 0, 0},
        {"a", "a", "ba", 1, -1, 0, 0, 0},
        // A box limit too small for the text: the whole text goes in, as
        // setting it ignores the limit.
        {"one two   ", "two", "three", 0, -1, 0, 0, 0, 8},
        {"one two   ", "two", "2", 0, -1, 0, 0, 0, 8},
        {"one two one", "one", "three", 1, -1, 0, 0, 0, 12},
    };
    for (const Start &s : starts)
        EXPECT_TRUE(SameAsTheWholeText(s));
}

// Random documents over small alphabets with spaces at their ends, so that
// matches, spaces trimmed and the room's end are common.
TEST_F(Way2DifferentialTest, RandomCases)
{
    std::mt19937 random(20261226);
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    static const char *const kAlphabets[] = {"ab ", "a b\r\n", "ab", " a"};
    auto word = [&](const std::string &alphabet, int length) {
        std::string w;
        for (int i = 0; i < length; ++i)
            w += alphabet[static_cast<size_t>(below(static_cast<int>(alphabet.size())))];
        return w;
    };
    for (int trial = 0; trial < 120; ++trial) {
        const std::string alphabet = kAlphabets[below(4)];
        Start s;
        s.document = std::string(static_cast<size_t>(below(3) * below(4)), ' ') +
                     word(alphabet, below(40)) + std::string(static_cast<size_t>(below(4)), ' ');
        s.keyword = word(alphabet, 1 + below(3));
        s.replacement =
            below(20) == 0 ? std::string(1000 + below(3000), 'r') : word(alphabet, 1 + below(4));
        s.check11 = below(3) == 0 ? 1 : 0;
        s.new_search = below(2) == 0 ? -1 : 0;
        s.next_start = below(static_cast<int>(s.document.size()) + 2);
        s.sel_start = below(static_cast<int>(s.document.size()) + 1);
        s.sel_length = below(3);
        ASSERT_TRUE(SameAsTheWholeText(s)) << "trial " << trial;
    }
}

}  // namespace
