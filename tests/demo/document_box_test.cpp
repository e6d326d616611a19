// Writing a rewritten text into the document box: ShowText writes only what
// changed, and must leave the box as setting its whole text leaves it, in
// everything that can be seen or that the next command reads.
#include "document_box.h"
#include "gui_harness.h"

#include <random>

namespace {

using gui::DemoWindowTest;

// The box before the text goes in.
struct Start {
    std::string before, after;
    int sel_start = 0, sel_length = 0;
    int limit = 0;  // the box's text limit; 0: the window's own
};

// What the box shows afterwards.
struct Seen {
    std::string text;
    int sel_start = 0, sel_length = 0;
    int first_visible_line = 0, horizontal_scroll = 0;
    bool can_undo = false, modified = false;

    bool operator==(const Seen &o) const
    {
        return text == o.text && sel_start == o.sel_start && sel_length == o.sel_length &&
               first_visible_line == o.first_visible_line &&
               horizontal_scroll == o.horizontal_scroll && can_undo == o.can_undo &&
               modified == o.modified;
    }
};

std::ostream &operator<<(std::ostream &os, const Seen &s)
{
    return os << "text of " << s.text.size() << " \"" << s.text.substr(0, 60) << "\", selection "
              << s.sel_start << "+" << s.sel_length << ", first line " << s.first_visible_line
              << ", scrolled " << s.horizontal_scroll << ", can undo " << s.can_undo
              << ", modified " << s.modified;
}

std::ostream &operator<<(std::ostream &os, const Start &s)
{
    return os << "before " << s.before.size() << " \"" << s.before.substr(0, 60) << "\", after "
              << s.after.size() << " \"" << s.after.substr(0, 60) << "\", selection " << s.sel_start
              << "+" << s.sel_length << ", limit " << s.limit;
}

class ShowTextTest : public DemoWindowTest {
protected:
    // Puts `before` into the box with a change that can be undone, the
    // selection given and the view scrolled to it; the focus elsewhere, as
    // after a click on a button.
    void SetUpBox(const Start &s)
    {
        Form1 &f = form();
        const HWND edit = f.Text1.hWnd();
        SendMessageA(edit, EM_SETLIMITTEXT, s.limit != 0 ? s.limit : demo::kDocumentLimit, 0);
        f.Text1.SetText(s.before + "~");
        const int n = static_cast<int>(s.before.size());
        SendMessageA(edit, EM_SETSEL, n, n + 1);
        SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
        const int start = std::min(s.sel_start, n);
        f.Text1.Select(start, std::min(s.sel_length, n - start));
        SetFocus(f.Command1.hWnd());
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
        s.first_visible_line = static_cast<int>(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
        s.horizontal_scroll = GetScrollPos(edit, SB_HORZ);
        s.can_undo = SendMessageA(edit, EM_CANUNDO, 0, 0) != 0;
        s.modified = SendMessageA(edit, EM_GETMODIFY, 0, 0) != 0;
        return s;
    }

    testing::AssertionResult SameAsSettingTheWholeText(const Start &start)
    {
        Form1 &f = form();
        SetUpBox(start);
        f.Text1.SetText(start.after);
        const Seen want = Observe();
        SetUpBox(start);
        demo::ShowText(f.Text1, start.before, start.after);
        const Seen got = Observe();
        if (got == want)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << start << "\n  got  " << got << "\n  want " << want;
    }

    void TearDown() override
    {
        SendMessageA(form().Text1.hWnd(), EM_SETLIMITTEXT, demo::kDocumentLimit, 0);
        DemoWindowTest::TearDown();
    }
};

std::string Lines(int count, const std::string &line)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

// A long document with one change far down and the view scrolled elsewhere.
const std::string kHead = Lines(600, "lorem ipsum dolor\r\n");
const std::string kTail = Lines(600, "sit amet consectetur\r\n");
const std::string kLong = kHead + "the needle here\r\n" + kTail;
// Dense changes: most of a long text rewritten, which goes in whole.
const std::string kDense = Lines(20000, "xy xy xy xy\r\n");
const std::string kDenseAfter = Lines(20000, "z z z z\r\n");

TEST_F(ShowTextTest, ChosenCases)
{
    const Start starts[] = {
        {"one two one", "three two one", 4, 2},
        {"   one two   ", "   one 2", 0, 0},  // spaces at the end taken off
        {"  \r\n one two\r\n  ", "  \r\n 1 two\r\n", 3, 0},
        {"ab   ", "abx", 0, 0},   // a change in the end's spaces
        {"ab cd", "ab c", 0, 0},  // a replacement ending in spaces, trimmed
        {"ab  cd", "ab", 0, 0},   // only spaces left behind, trimmed
        {"aaaa", "aaa", 0, 0},    // the change could lie elsewhere
        {kLong, kHead + "the thread here\r\n" + kTail, 20000, 3},
        {kLong + "   ", kHead + "the pin here\r\n" + kTail, 100, 0},
        {"one two", "one two", 2, 3},                     // nothing changed
        {"  one two  \r\n   ", "  one two  \r\n", 2, 3},  // only the end's spaces
        {"      ", "", 1, 2},                             // nothing left
        {"", "", 0, 0},
        {"", "new", 0, 0},
        {kLong + "  ", kLong, 15000, 4},
        {kDense, kDenseAfter, 500, 0},
        {kDense, Lines(20000, "xyz xyz xyz xyz\r\n"), 500, 0},
        // A box limit too small for the text: the whole text goes in, as
        // setting it ignores the limit.
        {"one two   ", "one three", 0, 0, 8},
        {"one two one", "three two three", 0, 0, 12},
    };
    for (const Start &s : starts)
        EXPECT_TRUE(SameAsSettingTheWholeText(s));
}

// Random texts over small alphabets with spaces at their ends, changed in
// one stretch and trimmed as a rewrite leaves them.
TEST_F(ShowTextTest, RandomCases)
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
        s.before = std::string(static_cast<size_t>(below(3) * below(4)), ' ') +
                   word(alphabet, below(40)) + std::string(static_cast<size_t>(below(4)), ' ');
        const size_t at = static_cast<size_t>(below(static_cast<int>(s.before.size()) + 1));
        const size_t cut = std::min(s.before.size() - at, static_cast<size_t>(below(5)));
        const std::string inserted =
            below(20) == 0 ? std::string(1000 + below(3000), 'r') : word(alphabet, below(5));
        s.after = s.before.substr(0, at) + inserted + s.before.substr(at + cut);
        while (!s.after.empty() && s.after.back() == ' ')
            s.after.pop_back();
        s.sel_start = below(static_cast<int>(s.before.size()) + 1);
        s.sel_length = below(3);
        ASSERT_TRUE(SameAsSettingTheWholeText(s)) << "trial " << trial;
    }
}

}  // namespace
