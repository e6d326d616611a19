// The main window: its state at start, layout, look, tab order and menus,
// the caret label, and the keyword box's focus and key-press behaviour.
#include "gui_harness.h"

#include "resource.h"

#include <windowsx.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

using gui::DemoWindowTest;

TEST_F(DemoWindowTest, StartsWithTheDesignedStateAndTheFocusInTheStatusLine)
{
    Form1 &f = form();
    EXPECT_NE(f.Caption().find("Tarnwick.DLL"), std::string::npos) << f.Caption();
    EXPECT_NE(f.Caption().find("0.1"), std::string::npos) << f.Caption();
    EXPECT_EQ(f.Label1.Caption(), "Label1");
    EXPECT_EQ(f.Label2.Caption(), "Q7");
    EXPECT_TRUE(f.Text2.HasFocus());
    for (const forms::TextBox *box : {&f.Text1, &f.Text2, &f.Text3, &f.Text4})
        EXPECT_EQ(box->Text(), "");
    EXPECT_EQ(f.Command10.Caption(), "&FIND");
    EXPECT_EQ(f.Command11.Caption(), "REPLACE way &1");
    EXPECT_EQ(f.Command1.Caption(), "REPLACE way &2");
    EXPECT_EQ(f.Command4.Caption(), "REPLACE way &3");
    EXPECT_EQ(f.Check10.Value(), 1);
    EXPECT_EQ(f.Check11.Value(), 0);
    EXPECT_EQ(f.search.new_search(), -1);
    EXPECT_EQ(f.crlf, "\r\n");
    EXPECT_EQ(f.search.next_start(), 0);
    EXPECT_EQ(f.search.found_pos(), 0);
    EXPECT_EQ(f.dll_found, 0);
    EXPECT_EQ(f.pressed_half, 0);
}

// Converts a designed length to pixels at the screen's resolution, 1440 twips being one inch.
// MulDiv rounds to the nearest pixel and multiplies in 64 bits, so the product cannot overflow: at
// 96 dpi, 1620 twips give 1620 * 96 / 1440 = 108.
int Pixels(int twips)
{
    return MulDiv(twips, forms::ScreenDpi(), 1440);
}

TEST_F(DemoWindowTest, ControlsStandAtTheirDesignedPlaces)
{
    Form1 &f = form();
    POINT origin{0, 0};
    // The designed place is that of the client area, so its corner is taken to screen coordinates;
    // the window rectangle would include the frame, title and menu bar.
    ClientToScreen(f.hWnd(), &origin);
    EXPECT_EQ(origin.x, Pixels(1620));
    EXPECT_EQ(origin.y, Pixels(1740));
    RECT client{};
    GetClientRect(f.hWnd(), &client);
    EXPECT_EQ(client.right, Pixels(6300));
    EXPECT_EQ(client.bottom, Pixels(6360));

    const struct {
        const char *name;
        const forms::Control *control;
        int left, top, width, height;  // twips
    } designed[] = {
        {"Text1", &f.Text1, 0, 0, 6270, 4650},
        {"Text2", &f.Text2, 0, 4680, 6285, 390},
        {"Command10", &f.Command10, 0, 5115, 1695, 300},
        {"Text3", &f.Text3, 1800, 5115, 3660, 345},
        {"Label1", &f.Label1, 5670, 5100, 615, 285},
        {"Command11", &f.Command11, 0, 5430, 1695, 300},
        {"Label2", &f.Label2, 5520, 5400, 735, 675},
        {"Check11", &f.Check11, 4050, 5610, 1410, 225},
        {"Check10", &f.Check10, 1845, 5640, 1380, 195},
        {"Command1", &f.Command1, 0, 5730, 1695, 285},
        {"Text4", &f.Text4, 1800, 6000, 3660, 330},
        {"Command4", &f.Command4, 0, 6030, 1695, 285},
    };
    // Right and bottom edges are converted from the sum in twips, not by adding two rounded pixel
    // values, which can differ by one. At 120 dpi Check11 has its left edge at 337.5 and a width
    // of 117.5, rounded 338 + 118 = 456, while its right edge is 5460 * 120 / 1440 = 455.
    for (const auto &d : designed) {
        const RECT r = gui::ControlRect(*d.control);
        EXPECT_EQ(r.left, Pixels(d.left)) << d.name;
        EXPECT_EQ(r.top, Pixels(d.top)) << d.name;
        EXPECT_EQ(r.right, Pixels(d.left + d.width)) << d.name;
        EXPECT_EQ(r.bottom, Pixels(d.top + d.height)) << d.name;
    }
    // The width in twips, as the pressed-half test of REPLACE way 3 reads it.
    EXPECT_NEAR(f.Command4.Width(), 1695, 1440.0 / forms::ScreenDpi());
}

TEST_F(DemoWindowTest, StatusLineAndLogoUseTheirDesignedFonts)
{
    Form1 &f = form();
    const struct {
        const char *name;
        const forms::Control *control;
        const char *face;
        double points;
        std::vector<LONG> weights;  // Arial Black may be served by a bold stand-in
    } fonts[] = {
        {"Text2", &f.Text2, "Arial", 11.25, {FW_BOLD}},
        {"Label2", &f.Label2, "Arial Black", 24, {FW_NORMAL, FW_BOLD}},
    };
    for (const auto &font : fonts) {
        // Starts zeroed, and the size check below is an ASSERT: without a font handle GetObjectA
        // would fill nothing, and the later comparisons would merely report zeros.
        LOGFONTA lf{};
        // The handle still belongs to the control, so it is read here and not deleted.
        HFONT handle =
            reinterpret_cast<HFONT>(SendMessageA(font.control->hWnd(), WM_GETFONT, 0, 0));
        ASSERT_EQ(GetObjectA(handle, sizeof lf, &lf), static_cast<int>(sizeof lf)) << font.name;
        // This is the face name the font was created with; the font mapper may draw with another
        // face.
        EXPECT_STREQ(lf.lfFaceName, font.face) << font.name;
        // A negative height asks for the character height without internal leading. Points are
        // 1/72 inch and the 0.5 rounds: at 96 dpi 11.25 points give 15 + 0.5, cut to 15, so -15 is
        // expected, and 24 points give -32.
        EXPECT_EQ(lf.lfHeight, -static_cast<LONG>(font.points * forms::ScreenDpi() / 72 + 0.5))
            << font.name;
        EXPECT_NE(std::find(font.weights.begin(), font.weights.end(), lf.lfWeight),
                  font.weights.end())
            << font.name;
    }
}

// Looks for one pixel of exactly this colour in the client area, row by row, and stops at the
// first. Blended edge pixels of smoothed letters do not match, so text is found by a fully
// coloured pixel inside a stroke. A colour that is absent costs a read of the whole area.
bool ShowsColour(HWND window, COLORREF colour)
{
    RECT r{};
    GetClientRect(window, &r);
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            if (gui::ScreenPixel(window, POINT{x, y}) == colour)
                return true;
    return false;
}

TEST_F(DemoWindowTest, FindButtonIsRedAndTheStatusLineRedOnLightYellow)
{
    Form1 &f = form();
    // The status line starts empty, so without text there would be no red letters to find. Pumping
    // lets the new text be painted before pixels are read from the screen.
    f.Text2.SetText("READY");
    gui::Pump();
    // A point close to the corner reads the button's face and not a letter of its caption; the
    // status line's background is read near its corner for the same reason.
    EXPECT_EQ(gui::ScreenPixel(f.Command10.hWnd(), POINT{4, 4}), RGB(255, 0, 0));
    EXPECT_EQ(gui::ScreenPixel(f.Text2.hWnd(), POINT{2, 2}), RGB(255, 255, 128));
    EXPECT_TRUE(ShowsColour(f.Text2.hWnd(), RGB(255, 0, 0))) << "no red text in the status line";
    // The counter-check: a search that found red in just any box would make the line above
    // worthless.
    EXPECT_FALSE(ShowsColour(f.Text3.hWnd(), RGB(255, 0, 0))) << "red where it does not belong";
}

TEST_F(DemoWindowTest, TabKeyFollowsTheTabOrderBothWays)
{
    Form1 &f = form();
    // Text2 stands at both ends, so ten Tabs go once round and also prove the step from the last
    // control back to the first. The walk relies on the focus being in Text2 at the start.
    const std::vector<const forms::Control *> order = {
        &f.Text2,   &f.Command10, &f.Command11, &f.Text3,    &f.Text4, &f.Check10,
        &f.Check11, &f.Text1,     &f.Command1,  &f.Command4, &f.Text2};
    for (size_t i = 1; i < order.size(); ++i) {
        gui::PressKey(VK_TAB);
        EXPECT_TRUE(order[i]->HasFocus()) << "after Tab number " << i;
    }
    // The index is tested and then lowered, so the body sees 9 down to 0 and the unsigned value
    // never wraps inside it. Place 10 is left out because the focus is already there.
    for (size_t i = order.size() - 1; i-- > 0;) {
        gui::PressKey(VK_TAB, gui::kShift);
        EXPECT_TRUE(order[i]->HasFocus()) << "after Shift+Tab back to place " << i;
    }
}

// Tabbing into the document box keeps its caret and selection: a box that
// selected all its text there would give the whole document to the next
// key typed.
TEST_F(DemoWindowTest, TabbingIntoTheDocumentBoxKeepsItsSelection)
{
    Form1 &f = form();
    f.Text1.SetText("abc\r\ndef");
    // The two neighbours of the document box in the tab order: Tab enters it from Check11,
    // Shift+Tab from Command1. The pair type is written out because a braced list of bare braces
    // gives the loop no type to deduce.
    for (const auto &[from, modifiers] :
         {std::pair<const forms::Control *, unsigned>{&f.Check11, gui::kNoModifier},
          std::pair<const forms::Control *, unsigned>{&f.Command1, gui::kShift}}) {
        SCOPED_TRACE(modifiers);
        // Selects "bc" before the focus is put on the neighbour, so what is read after the Tab has
        // survived both the loss and the return of the focus.
        f.Text1.Select(1, 2);
        from->SetFocus();
        gui::Pump();
        gui::PressKey(VK_TAB, modifiers);
        ASSERT_TRUE(f.Text1.HasFocus());
        EXPECT_EQ(f.Text1.SelStart(), 1);
        EXPECT_EQ(f.Text1.SelLength(), 2);
        // Typing shows that the selection is the one the control really acts on: "bc" is replaced
        // by "x", giving "ax". With everything selected only "x" would remain.
        gui::TypeText("x");
        EXPECT_EQ(f.Text1.Text(), "ax\r\ndef");
        f.Text1.SetText("abc\r\ndef");
    }
}

TEST_F(DemoWindowTest, MenusHaveTheirCaptionsAccessKeysAndShortcut)
{
    HMENU bar = GetMenu(form().hWnd());
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    const struct {
        int position;
        const char *caption;
        std::vector<std::pair<UINT, std::string>> items;  // ID 0: separator
    } menus[] = {
        {0,
         "&File",
         {{IDM_OPEN_NEW_FILE, "Open New file...\tCtrl+O"}, {0, ""}, {IDM_EXIT, "E&xit"}}},
        {1, "Help", {{IDM_ABOUT, "About"}}},
    };
    for (const auto &m : menus) {
        char caption[64] = {};
        // The text comes back with its ampersand, so the comparison covers the access key as well
        // as the words.
        GetMenuStringA(bar, static_cast<UINT>(m.position), caption, sizeof caption, MF_BYPOSITION);
        EXPECT_STREQ(caption, m.caption);
        HMENU popup = GetSubMenu(bar, m.position);
        ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(m.items.size())) << m.caption;
        for (size_t i = 0; i < m.items.size(); ++i) {
            // The state is asked by position because a separator has no command ID to look it up
            // by. Its row ends here, as neither ID nor caption applies to it.
            const UINT state = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
            if (m.items[i].first == 0) {
                EXPECT_NE(state & MF_SEPARATOR, 0u) << m.caption << " item " << i;
                continue;
            }
            EXPECT_EQ(GetMenuItemID(popup, static_cast<int>(i)), m.items[i].first)
                << m.caption << " item " << i;
            // Looks the item up by its command ID, after the check above has tied that ID to its
            // position. The part behind the tab character is the shortcut shown to the user.
            EXPECT_EQ(gui::MenuItemCaption(form().hWnd(), m.items[i].first), m.items[i].second);
        }
    }
}

// Caret label updates: a click or a key released in the document box.
struct CaretCase {
    const char *name;
    int caret;  // placed by the program first (no event); -1 leaves it
    std::function<void(Form1 &)> act;
    const char *label;
};

// Clicks just before the character with this index, where CR and LF count as one each: in
// "abc\r\ndef" index 5 is the "d". The edit control answers with client coordinates packed into
// one value, x low and y high. The small offsets move the point into the glyph but keep it in its
// left part, so the caret lands in front of it. The index must be that of an existing character,
// since the control answers -1 beyond the last.
void ClickAtCharacter(Form1 &f, int position)
{
    const LRESULT at =
        SendMessageA(f.Text1.hWnd(), EM_POSFROMCHAR, static_cast<WPARAM>(position), 0);
    gui::ClickAt(f.Text1.hWnd(), POINT{GET_X_LPARAM(at) + 1, GET_Y_LPARAM(at) + 3});
}

TEST_F(DemoWindowTest, CaretLabelShowsTheSelectionStartAfterAClickOrAKey)
{
    // The expected labels have a space before the number. Shift alone moves nothing and still
    // updates the label, so the update hangs on the key's release and not on a caret move. From 5,
    // End goes past "def" to 8, and a letter typed at 8 leaves the caret at 9.
    const CaretCase cases[] = {
        {"click_at_the_start", -1, [](Form1 &f) { ClickAtCharacter(f, 0); }, " 0"},
        {"click_at_the_second_line", -1, [](Form1 &f) { ClickAtCharacter(f, 5); }, " 5"},
        {"shift_alone", 3, [](Form1 &) { gui::PressKey(VK_SHIFT); }, " 3"},
        {"right_arrow", 0, [](Form1 &) { gui::PressKey(VK_RIGHT); }, " 1"},
        {"end_of_the_second_line", 5, [](Form1 &) { gui::PressKey(VK_END); }, " 8"},
        {"ctrl_home", 7, [](Form1 &) { gui::PressKey(VK_HOME, gui::kCtrl); }, " 0"},
        {"typing", 8, [](Form1 &) { gui::TypeText("g"); }, " 9"},
    };
    Form1 &f = form();
    for (const CaretCase &c : cases) {
        SCOPED_TRACE(c.name);
        f.Text1.SetText("abc\r\ndef");
        // Put back in each round, so a number left by the previous case cannot pass for a fresh
        // update.
        f.Label1.SetCaption("Label1");
        // The click cases skip this, as the click itself brings both focus and caret.
        if (c.caret >= 0) {
            f.Text1.SetFocus();
            f.Text1.SetSelStart(c.caret);
            gui::Pump();
            EXPECT_EQ(f.Label1.Caption(), "Label1") << "moving the caret by program is no event";
        }
        c.act(f);
        EXPECT_EQ(f.Label1.Caption(), c.label);
    }
}

// How wide the label's caption is drawn, in its font now, in pixels.
LONG CaptionWidth(const forms::Label &label)
{
    HDC dc = GetDC(label.hWnd());
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(label.hWnd(), WM_GETFONT, 0, 0)));
    const std::string caption = label.Caption();
    SIZE size{};
    GetTextExtentPoint32A(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(label.hWnd(), dc);
    return size.cx;
}

// Every position up to 8 digits reads in full where the caret label
// stands, on one line: in the designed font while it fits, in a smaller
// size of it when not.
TEST_F(DemoWindowTest, CaretLabelShowsEightDigitsInFull)
{
    Form1 &f = form();
    const HFONT designed = reinterpret_cast<HFONT>(SendMessageA(f.Text3.hWnd(), WM_GETFONT, 0, 0));
    EXPECT_EQ(GetWindowLongA(f.Label1.hWnd(), GWL_STYLE) & SS_TYPEMASK, SS_LEFTNOWORDWRAP)
        << "the label must not wrap";
    RECT client{};
    GetClientRect(f.Label1.hWnd(), &client);
    for (const char *caption : {" 5", " 12345", " 1234567", " 67108864", " 99999999", " 5"}) {
        SCOPED_TRACE(caption);
        f.Label1.SetCaption(caption);
        EXPECT_EQ(f.Label1.Caption(), caption);
        EXPECT_LE(CaptionWidth(f.Label1), client.right);
        if (std::string(caption).size() <= 6) {
            EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(f.Label1.hWnd(), WM_GETFONT, 0, 0)),
                      designed)
                << "a short position keeps the designed font";
        }
    }

    // Through the document box: the caret past ten million characters.
    std::string document;
    while (document.size() < 10'000'000)
        document += std::string(30000, '\t') + "\r\n";
    f.Text1.SetText(document);
    gui::Click(f.Text1);
    gui::PressKey(VK_END, gui::kCtrl);
    EXPECT_EQ(f.Label1.Caption(), demo::NumberText(static_cast<int32_t>(document.size())));
    EXPECT_LE(CaptionWidth(f.Label1), client.right);
    f.Text1.SetText("");
}

// Pasted text goes into the keyword and the replacement box whole, far past
// an edit box's default 30,000 characters.
TEST_F(DemoWindowTest, KeywordAndReplacementBoxesTakeALongPasteWhole)
{
    Form1 &f = form();
    const std::string pasted(100000, 'p');
    for (const forms::TextBox *box : {&f.Text3, &f.Text4}) {
        ASSERT_TRUE(OpenClipboard(f.hWnd()));
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, pasted.size() + 1);
        memcpy(GlobalLock(memory), pasted.c_str(), pasted.size() + 1);
        GlobalUnlock(memory);
        SetClipboardData(CF_TEXT, memory);
        CloseClipboard();
        gui::Click(*box);
        gui::PressKey('V', gui::kCtrl);
        EXPECT_EQ(box->Text(), pasted);
    }
}

// Key presses in the keyword box: the status line shows "READY" when the
// box held text before the key, and is cleared when it was empty.
struct KeyPressCase {
    const char *name;
    const char *typed_before;
    std::function<void()> press;
    const char *status;  // after the key; "old" is what stood there before
    const char *keyword;
};

TEST_F(DemoWindowTest, KeywordBoxKeyPressSetsTheStatusLineBeforeTheKeyActs)
{
    // The status depends on the text before the key, so Backspace on "a" gives "READY" although
    // the box ends empty. Backspace, Enter, Escape and Ctrl+B arrive as characters; Delete and the
    // arrows do not, and Tab is used up by moving the focus, so these leave "old" standing.
    const KeyPressCase cases[] = {
        {"first_character", "", [] { gui::TypeText("a"); }, "", "a"},
        {"second_character", "a", [] { gui::TypeText("b"); }, "READY", "ab"},
        {"backspace_removing_the_last", "a", [] { gui::PressKey(VK_BACK); }, "READY", ""},
        {"backspace_in_an_empty_box", "", [] { gui::PressKey(VK_BACK); }, "", ""},
        {"delete_makes_no_character", "a",
         [] {
             // Home puts the caret before the "a"; at the end of the text Delete would have
             // nothing to remove.
             gui::PressKey(VK_HOME);
             gui::PressKey(VK_DELETE);
         },
         "old", ""},
        {"arrow_makes_no_character", "ab", [] { gui::PressKey(VK_LEFT); }, "old", "ab"},
        {"enter", "a", [] { gui::PressKey(VK_RETURN); }, "READY", "a"},
        {"escape", "a", [] { gui::PressKey(VK_ESCAPE); }, "READY", "a"},
        {"ctrl_letter", "a", [] { gui::PressKey('B', gui::kCtrl); }, "READY", "a"},
        {"tab_moves_on", "a", [] { gui::PressKey(VK_TAB); }, "old", "a"},
    };
    Form1 &f = form();
    for (const KeyPressCase &c : cases) {
        SCOPED_TRACE(c.name);
        f.Text3.SetText("");
        gui::Click(f.Text3);
        gui::TypeText(c.typed_before);
        // Must come after the typing above, because those characters are key presses too and write
        // to the status line themselves.
        f.Text2.SetText("old");
        c.press();
        EXPECT_EQ(f.Text2.Text(), c.status);
        EXPECT_EQ(f.Text3.Text(), c.keyword);
    }
}

// The keyword box getting the focus, in any way, restarts the search.
TEST_F(DemoWindowTest, KeywordBoxFocusResetsTheCaptionsAndMarksANewSearch)
{
    const std::pair<const char *, std::function<void(Form1 &)>> ways[] = {
        {"mouse click", [](Form1 &f) { gui::Click(f.Text3); }},
        {"Tab key",
         [](Form1 &f) {
             f.Command11.SetFocus();
             gui::PressKey(VK_TAB);
         }},
        {"Shift+Tab key",
         [](Form1 &f) {
             f.Text4.SetFocus();
             gui::PressKey(VK_TAB, gui::kShift);
         }},
        {"by program",
         [](Form1 &f) {
             f.Text3.SetFocus();
             gui::Pump();
         }},
    };
    Form1 &f = form();
    for (const auto &way : ways) {
        SCOPED_TRACE(way.first);
        f.Text2.SetFocus();
        f.Command10.SetCaption("FINISH");
        f.Command4.SetCaption("YES    |     NO");
        f.Command11.SetCaption("REPLACE way &1");
        f.Text3.SetText("key");
        f.Text1.SetText("a key and a key");
        SendMessageA(f.Text1.hWnd(), EM_SETSEL, 2, 5);
        f.search = demo::SearchState(0, 3, 2);
        gui::Pump();
        way.second(f);
        EXPECT_TRUE(f.Text3.HasFocus());
        EXPECT_EQ(f.Command10.Caption(), "FIND");
        EXPECT_EQ(f.Command4.Caption(), "REPLACE way 3");
        EXPECT_EQ(f.search.new_search(), -1);
        EXPECT_EQ(f.Command11.Caption(), "REPLACE way &1");
        EXPECT_EQ(f.Command1.Caption(), "REPLACE way &2");
        EXPECT_EQ(f.search.next_start(), 3);
        EXPECT_EQ(f.search.found_pos(), 2);
        EXPECT_EQ(f.Text3.Text(), "key");
        EXPECT_EQ(f.Text1.SelStart(), 2);
        EXPECT_EQ(f.Text1.SelLength(), 3);
    }
}

// Focus that comes back to the keyword box with its window, after a modal
// dialog, is no new focus: it must not restart the search.
TEST_F(DemoWindowTest, KeywordBoxRegainingTheFocusWithItsWindowIsNoNewSearch)
{
    const std::pair<const char *, std::function<void()>> dialogs[] = {
        {"About box",
         [&] {
             gui::ChooseMenuItem(form().hWnd(), IDM_ABOUT);
             TakeMessageBoxes();
         }},
        {"cancelled open dialog",
         [&] {
             CancelNextOpenDialog();
             gui::PressKey('O', gui::kCtrl);
         }},
    };
    Form1 &f = form();
    gui::Click(f.Text3);
    for (const auto &dialog : dialogs) {
        SCOPED_TRACE(dialog.first);
        f.Command10.SetCaption("FIND next...");
        f.search = demo::SearchState(0, f.search.next_start(), f.search.found_pos());
        dialog.second();
        EXPECT_TRUE(f.Text3.HasFocus());
        EXPECT_EQ(f.Command10.Caption(), "FIND next...");
        EXPECT_EQ(f.search.new_search(), 0);
    }
}

// Alt+F is claimed by the File menu and by the designed caption "&FIND";
// while both stand, the button's access key is served.
TEST_F(DemoWindowTest, AltFWorksTheFindButtonWhileItsCaptionHasTheAccessKey)
{
    Form1 &f = form();
    // Starts from Text4 and not from the keyword box, whose focus would already have removed the
    // ampersand this test depends on.
    f.Text4.SetFocus();
    gui::PressKey('F', gui::kAlt);
    EXPECT_TRUE(f.Command10.HasFocus());
    TakeMessageBoxes();  // whatever the command itself shows
}

TEST_F(DemoWindowTest, AccessKeyOfReplaceWay3IsGoneOnceTheKeywordBoxHadTheFocus)
{
    Form1 &f = form();
    f.Text4.SetFocus();
    gui::PressKey('3', gui::kAlt);
    EXPECT_TRUE(f.Command4.HasFocus()) << "Alt+3 works the button at start";
    TakeMessageBoxes();  // whatever the command itself shows

    // This focus rewrites the caption of Command4 without its ampersand, so the same key that
    // worked above now finds no button and the focus stays put.
    gui::Click(f.Text3);
    gui::PressKey('3', gui::kAlt);
    EXPECT_TRUE(f.Text3.HasFocus()) << "Alt+3 must no longer work the button";
    TakeMessageBoxes();
}

TEST_F(DemoWindowTest, EnterWorksTheFocusedButton)
{
    Form1 &f = form();
    // The keyword box is empty from the start and stays so, which gives both buttons the same
    // refusal. Taking the boxes also clears them, so the second round again counts exactly one.
    for (const forms::CommandButton *button : {&f.Command10, &f.Command11}) {
        button->SetFocus();
        gui::PressKey(VK_RETURN);
        // Both commands refuse an empty keyword box with a box of their own.
        EXPECT_EQ(TakeMessageBoxes().size(), 1u) << button->Caption();
        EXPECT_TRUE(button->HasFocus());
    }
}

// Enter and Escape reach the keyword box as characters (KeyPress sees them)
// and do nothing else: the document's selection and the focus stay.
TEST_F(DemoWindowTest, EnterAndEscapeInTheKeywordBoxDoNothingVisible)
{
    Form1 &f = form();
    f.Text1.SetText("abc def");
    for (const WORD key : {WORD{VK_RETURN}, WORD{VK_ESCAPE}}) {
        SCOPED_TRACE(key);
        f.Text1.SetSelStart(2);
        f.Text3.SetText("");
        gui::Click(f.Text3);
        // The second character already sets "READY", so the status line is overwritten with "old"
        // next; the "READY" checked below can then only come from Enter or Escape.
        gui::TypeText("ab");
        f.Text2.SetText("old");
        gui::PressKey(key);
        EXPECT_EQ(f.Text2.Text(), "READY");
        EXPECT_EQ(f.Text3.Text(), "ab");
        EXPECT_TRUE(f.Text3.HasFocus());
        EXPECT_EQ(f.Text1.SelStart(), 2);
        EXPECT_EQ(f.Text1.SelLength(), 0);
    }
    ExpectNoMessageBox();
}

TEST_F(DemoWindowTest, CheckBoxesHoldThreeValuesAndClicksToggleTwo)
{
    const struct {
        // The third value, 2, is reached here by program alone; a click on it leads to 0, and
        // further clicks alternate between 0 and 1.
        int before;
        int after_click;
    } cases[] = {{0, 1}, {1, 0}, {2, 0}};
    Form1 &f = form();
    for (const forms::CheckBox *box : {&f.Check10, &f.Check11}) {
        for (const auto &c : cases) {
            box->SetValue(c.before);
            EXPECT_EQ(box->Value(), c.before);
            gui::Click(*box);
            EXPECT_EQ(box->Value(), c.after_click) << "from " << c.before;
        }
    }
    f.Check10.SetFocus();
    f.Check10.SetValue(0);
    gui::PressKey(VK_SPACE);
    EXPECT_EQ(f.Check10.Value(), 1) << "the space key clicks as well";
}

TEST_F(DemoWindowTest, DocumentBoxTakesEnterKeepsLongLinesAndHoldsMegabytes)
{
    Form1 &f = form();
    gui::Click(f.Text1);
    gui::TypeText("ab");
    gui::PressKey(VK_RETURN);
    gui::TypeText("c");
    EXPECT_EQ(f.Text1.Text(), "ab\r\nc");

    // The line count includes lines made by wrapping, so a single line for 3000 characters shows
    // that the box scrolls sideways instead.
    f.Text1.SetText(std::string(3000, 'x'));
    EXPECT_EQ(SendMessageA(f.Text1.hWnd(), EM_GETLINECOUNT, 0, 0), 1)
        << "a long line must not wrap";

    // Past the edit control's default limit, replacing must still work.
    std::string big;
    // Whole lines of 43 bytes are added until 5 MiB is reached, ending at 121928 lines or 5242904
    // bytes.
    while (big.size() < 5u * 1024 * 1024)
        big += "a line of a document of several megabytes\r\n";
    f.Text1.SetText(big);
    // With the caret at the very end the replacement is an insertion, so the length must grow by
    // exactly the three letters of "end". A text limit would cut them off, whereas setting the
    // text as a whole is not held to that limit.
    f.Text1.SetSelStart(static_cast<int>(big.size()));
    SendMessageA(f.Text1.hWnd(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("end"));
    EXPECT_EQ(f.Text1.TextLength(), static_cast<int>(big.size()) + 3);
}

// What a key that must change nothing could change: every box's text, the
// captions, the check boxes, the document's selection and the focus.
struct WindowState {
    std::vector<std::string> texts;
    std::vector<int> checks;
    int sel_start, sel_length;
    // As GetFocus reports it for the calling thread; null when none of its windows has the focus.
    HWND focus;
};

// Copies the values, so a snapshot stays as it was while the window changes. Take it after the
// focus has been placed and messages are pumped: focusing the keyword box alone changes two
// captions.
WindowState StateOf(const Form1 &f)
{
    return {{f.Text1.Text(), f.Text2.Text(), f.Text3.Text(), f.Text4.Text(), f.Command10.Caption(),
             f.Command11.Caption(), f.Command1.Caption(), f.Command4.Caption(), f.Label1.Caption()},
            {f.Check10.Value(), f.Check11.Value()},
            f.Text1.SelStart(),
            f.Text1.SelLength(),
            GetFocus()};
}

// Uses EXPECT throughout, so one run reports all differences. Failures point into this helper; the
// caller's SCOPED_TRACE tells which case they belong to.
void ExpectSameState(const WindowState &now, const WindowState &before)
{
    EXPECT_EQ(now.texts, before.texts);
    EXPECT_EQ(now.checks, before.checks);
    EXPECT_EQ(now.sel_start, before.sel_start);
    EXPECT_EQ(now.sel_length, before.sel_length);
    EXPECT_EQ(now.focus, before.focus);
}

// Escape, in any control, and Enter, where it is no line break and works no
// button, do nothing: above all they do not close the window, which would
// lose the document.  In the keyword box KeyPress sees them; with text in
// the box it keeps "READY" standing.
TEST_F(DemoWindowTest, EscapeAndEnterLeaveTheWindowAsItWas)
{
    Form1 &f = form();
    // The controls that take the focus, in tab order. The list for Enter leaves out the document
    // box, where it breaks the line, and the four buttons, which it works.
    const std::vector<const forms::Control *> every = {
        &f.Text2,   &f.Command10, &f.Command11, &f.Text3,    &f.Text4,
        &f.Check10, &f.Check11,   &f.Text1,     &f.Command1, &f.Command4};
    const struct {
        const char *name;
        WORD key;
        std::vector<const forms::Control *> controls;
    } keys[] = {
        {"Escape", VK_ESCAPE, every},
        {"Enter", VK_RETURN, {&f.Text2, &f.Text3, &f.Text4, &f.Check10, &f.Check11}},
    };
    for (const auto &key : keys) {
        for (size_t i = 0; i < key.controls.size(); ++i) {
            SCOPED_TRACE(std::string(key.name) + " in control " + std::to_string(i) +
                         " of the list");
            f.Text1.SetText("typed text\r\nof two lines");
            f.Text1.Select(3, 4);
            f.Text2.SetText("READY");
            // Must not be empty: in an empty keyword box the key would clear the status line, and
            // the state would differ from the snapshot.
            f.Text3.SetText("key");
            f.Text4.SetText("new");
            // Matches the selection start of 3 set above, so the label update on the key's release
            // in the document box writes the same text again.
            f.Label1.SetCaption(" 3");  // what a key released in the document box shows
            key.controls[i]->SetFocus();
            gui::Pump();
            const WindowState before = StateOf(f);
            gui::PressKey(key.key);
            // An ASSERT, since reading the state of a closed window's controls would make no
            // sense.
            ASSERT_TRUE(IsWindow(f.hWnd())) << "the window was closed";
            ASSERT_FALSE(QuitRequested());
            ExpectSameState(StateOf(f), before);
            ExpectNoMessageBox();
        }
    }
}

// Access keys need Alt: a letter or digit typed while a button or a check
// box has the focus works no command.  The keyword and replacement boxes
// are empty, so any command that ran would show its refusal.
TEST_F(DemoWindowTest, PlainCharactersOnButtonsAndCheckBoxesWorkNoCommand)
{
    Form1 &f = form();
    f.Text1.SetText("1 2 3 f");
    const std::pair<const char *, const forms::Control *> controls[] = {
        {"FIND", &f.Command10},         {"REPLACE way 1", &f.Command11},
        {"Case sensitive", &f.Check10}, {"Replace ALL", &f.Check11},
        {"REPLACE way 2", &f.Command1}, {"REPLACE way 3", &f.Command4}};
    for (const auto &[name, control] : controls) {
        SCOPED_TRACE(name);
        control->SetFocus();
        gui::Pump();
        const WindowState before = StateOf(f);
        // Holds the access keys of all four command buttons: 1, 2 and 3 for the replacements and F
        // for FIND. The keyword box never gets the focus here, so the captions keep their
        // ampersands.
        gui::TypeText("123f");
        ExpectSameState(StateOf(f), before);
        EXPECT_TRUE(control->HasFocus());
        ExpectNoMessageBox();
    }
    // With Alt the same key still works its button.
    f.Command11.SetFocus();
    // Shows that the silence above means something: a command that does run, here the one of
    // Command1, is refused with a box the harness sees.
    gui::PressKey('2', gui::kAlt);
    ExpectMessageBox(demo::kDemoTitle, demo::kBoxEmptyText);
}

// The document box keeps the keys an editor has: Enter breaks the line,
// Ctrl with a letter edits, Tab and Shift+Tab move on in the tab order,
// Ctrl+Tab types a tab, Ctrl+O still opens a file.
TEST_F(DemoWindowTest, DocumentBoxKeepsTheEditingKeys)
{
    Form1 &f = form();
    // All cases start from "abc\r\ndef", 8 characters long with CR and LF counted singly. Enter
    // over the "b" leaves the caret behind the new line break, at 1 + 2 = 3.
    const struct {
        const char *name;
        int sel_start, sel_length;  // before the keys
        std::function<void()> keys;
        const char *text;
        int sel_start_after, sel_length_after;  // -1: not looked at
        const forms::Control *focus;
        int open_dialogs;
    } cases[] = {
        {"enter_replaces_the_selection", 1, 1, [] { gui::PressKey(VK_RETURN); }, "a\r\nc\r\ndef", 3,
         0, &f.Text1, 0},
        {"ctrl_a_selects_all", 2, 0, [] { gui::PressKey('A', gui::kCtrl); }, "abc\r\ndef", 0, 8,
         &f.Text1, 0},
        {"ctrl_c_then_ctrl_v", 0, 3,
         [] {
             // These keys go through the system clipboard and replace its content. Ctrl+End moves
             // to 8, so pasting three letters ends at 11; in the cut case the text has shrunk to 5
             // first, and the paste ends at 8.
             gui::PressKey('C', gui::kCtrl);
             gui::PressKey(VK_END, gui::kCtrl);
             gui::PressKey('V', gui::kCtrl);
         },
         "abc\r\ndefabc", 11, 0, &f.Text1, 0},
        {"ctrl_x_then_ctrl_v", 0, 3,
         [] {
             gui::PressKey('X', gui::kCtrl);
             gui::PressKey(VK_END, gui::kCtrl);
             gui::PressKey('V', gui::kCtrl);
         },
         "\r\ndefabc", 8, 0, &f.Text1, 0},
        {"ctrl_z_undoes_typing", 8, 0,
         [] {
             // Undo must bring back the text; where it leaves the caret is not part of the rule,
             // hence the -1 in this row.
             gui::TypeText("xy");
             gui::PressKey('Z', gui::kCtrl);
         },
         "abc\r\ndef", -1, -1, &f.Text1, 0},
        {"tab_moves_on", 2, 0, [] { gui::PressKey(VK_TAB); }, "abc\r\ndef", 2, 0, &f.Command1, 0},
        {"ctrl_tab_types_a_tab", 2, 0, [] { gui::PressKey(VK_TAB, gui::kCtrl); }, "ab\tc\r\ndef", 3,
         0, &f.Text1, 0},
        {"shift_tab_moves_back", 2, 0, [] { gui::PressKey(VK_TAB, gui::kShift); }, "abc\r\ndef", 2,
         0, &f.Check11, 0},
        {"ctrl_o_opens_a_file", 2, 0,
         [this] {
             CancelNextOpenDialog();
             gui::PressKey('O', gui::kCtrl);
         },
         "abc\r\ndef", 2, 0, &f.Text1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The harness keeps a running count over the whole test, so each case compares the
        // difference and not the total.
        const int dialogs = OpenDialogsShown();
        f.Text1.SetText("abc\r\ndef");
        f.Text1.SetFocus();
        // Set after the text and the focus, because new text would discard the selection.
        f.Text1.Select(c.sel_start, c.sel_length);
        gui::Pump();
        c.keys();
        ASSERT_TRUE(IsWindow(f.hWnd())) << "the window was closed";
        EXPECT_EQ(f.Text1.Text(), c.text);
        if (c.sel_start_after >= 0) {
            EXPECT_EQ(f.Text1.SelStart(), c.sel_start_after);
            EXPECT_EQ(f.Text1.SelLength(), c.sel_length_after);
        }
        EXPECT_TRUE(c.focus->HasFocus());
        EXPECT_EQ(OpenDialogsShown() - dialogs, c.open_dialogs);
        ExpectNoMessageBox();
    }
    EXPECT_FALSE(QuitRequested());
}

// The point of the window's frame where a click would hit the close box.
std::optional<POINT> CloseBoxPoint(HWND window)
{
    // Asks the window itself what lies at a point, by hit-test messages in screen coordinates,
    // without moving the mouse. The search covers the top 40 rows and goes left from the right
    // edge, so the first hit is the close box's upper right corner; the returned point is moved
    // two pixels inward from there. Without a hit the result is empty.
    RECT r{};
    GetWindowRect(window, &r);
    for (int y = r.top; y < r.top + 40; ++y)
        for (int x = r.right - 1; x > r.right - 80; --x)
            if (SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
                return POINT{x - 2, y + 2};
    return std::nullopt;
}

// What closes the window: Exit (see the file commands), the close box and
// the system's close keys.
struct CloseWay {
    const char *name;
    // A plain function pointer: it takes a function such as ClickTheCloseBox as well as a lambda
    // without captures.
    void (*close)(HWND window);
};

// Joins the window fixture with a parameter, so each way of closing runs as a test of its own with
// a fresh fixture object.
class CloseTest : public DemoWindowTest, public testing::WithParamInterface<CloseWay> {};

TEST_P(CloseTest, ClosesTheWindowWithoutAQuestion)
{
    form().Text1.SetText("unsaved text");
    // The close keys have to work while the document box, which handles many keys itself, has the
    // focus.
    form().Text1.SetFocus();
    // Kept in a local because the window is gone after the close, and the handle is still needed
    // to prove it.
    HWND window = form().hWnd();
    GetParam().close(window);
    ExpectNoMessageBox();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(QuitRequested());
}

void ClickTheCloseBox(HWND window)
{
    const std::optional<POINT> at = CloseBoxPoint(window);
    // ASSERT leaves just this helper, not the test; the caller then fails as well, since the
    // window is still open.
    ASSERT_TRUE(at.has_value()) << "no close box found";
    POINT client = *at;
    // The click helper expects client coordinates. The title bar lies above the client area, so y
    // becomes negative here.
    ScreenToClient(window, &client);
    gui::ClickAt(window, client);
}

// The last argument names each test after its row instead of a number. Such names must be unique
// and made of letters, digits and underscores, which a new row has to respect.
INSTANTIATE_TEST_SUITE_P(Window, CloseTest,
                         testing::Values(CloseWay{"alt_f4",
                                                  [](HWND) { gui::PressKey(VK_F4, gui::kAlt); }},
                                         CloseWay{"close_box", ClickTheCloseBox}),
                         [](const auto &row) { return std::string(row.param.name); });

}  // namespace
