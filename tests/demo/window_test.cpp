// The main window: its state at start, layout, look, tab order and menus,
// the caret label, and the keyword box's focus and key-press behaviour.
#include "gui_harness.h"

#include "resource.h"

#include <windowsx.h>

namespace {

using gui::DemoWindowTest;

TEST_F(DemoWindowTest, StartsWithTheDesignedStateAndTheFocusInTheStatusLine) {
    Form1 &f = form();
    EXPECT_NE(f.Caption().find("Tarnwick.DLL"), std::string::npos) << f.Caption();
    EXPECT_NE(f.Caption().find("0.1"), std::string::npos) << f.Caption();
    EXPECT_EQ(f.Label1.Caption(), "Label1");
    EXPECT_EQ(f.Label2.Caption(), "Q7");
    EXPECT_TRUE(f.Text2.HasFocus());
    for (const forms::TextBox *box : {&f.Text1, &f.Text2, &f.Text3, &f.Text4}) EXPECT_EQ(box->Text(), "");
    EXPECT_EQ(f.Command10.Caption(), "&FIND");
    EXPECT_EQ(f.Command11.Caption(), "REPLACE way &1");
    EXPECT_EQ(f.Command1.Caption(), "REPLACE way &2");
    EXPECT_EQ(f.Command4.Caption(), "REPLACE way &3");
    EXPECT_EQ(f.Check10.Value(), 1);
    EXPECT_EQ(f.Check11.Value(), 0);
    EXPECT_EQ(f.new_search, -1);
    EXPECT_EQ(f.crlf, "\r\n");
    EXPECT_EQ(f.next_start, 0);
    EXPECT_EQ(f.found_pos, 0);
    EXPECT_EQ(f.dll_found, 0);
    EXPECT_EQ(f.pressed_half, 0);
}

} // namespace

namespace {

using gui::DemoWindowTest;

TEST_F(DemoWindowTest, TabKeyFollowsTheTabOrderBothWays) {
    Form1 &f = form();
    const std::vector<const forms::Control *> order = {&f.Text2, &f.Command10, &f.Command11, &f.Text3,
                                                       &f.Text4, &f.Check10,   &f.Check11,   &f.Text1,
                                                       &f.Command1, &f.Command4, &f.Text2};
    for (size_t i = 1; i < order.size(); ++i) {
        gui::PressKey(VK_TAB);
        EXPECT_TRUE(order[i]->HasFocus()) << "after Tab number " << i;
    }
    for (size_t i = order.size() - 1; i-- > 0;) {
        gui::PressKey(VK_TAB, gui::kShift);
        EXPECT_TRUE(order[i]->HasFocus()) << "after Shift+Tab back to place " << i;
    }
}

TEST_F(DemoWindowTest, KeyPressInTheKeywordBoxShowsReadyFromTheSecondCharacter) {
    Form1 &f = form();
    gui::Click(f.Text3);
    gui::TypeText("a");
    EXPECT_EQ(f.Text2.Text(), "");
    gui::TypeText("b");
    EXPECT_EQ(f.Text2.Text(), "READY");
    EXPECT_EQ(f.Text3.Text(), "ab");
}

TEST_F(DemoWindowTest, CaretLabelAfterAClickInTheDocument) {
    Form1 &f = form();
    f.Text1.SetText("abc\r\ndef");
    const LRESULT at = SendMessageA(f.Text1.hWnd(), EM_POSFROMCHAR, 5, 0);
    gui::ClickAt(f.Text1.hWnd(), POINT{GET_X_LPARAM(at) + 1, GET_Y_LPARAM(at) + 3});
    EXPECT_EQ(f.Label1.Caption(), " 5");
}

} // namespace
