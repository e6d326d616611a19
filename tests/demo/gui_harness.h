// GUI test harness for the demo window.  Each test gets the real Form1
// window, created in this process and shown on the X display Wine runs on,
// and drives it as a user would: mouse clicks and key presses go in through
// SendInput, so they reach the controls through the system's input path and
// the program's own message path (accelerators, the dialog manager, then
// translate and dispatch).  Modal dialogs are caught while they are shown:
// message boxes are recorded and closed, and the open dialog is answered by
// typing a path into it.
#pragma once

#include "form1.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace gui {

// Modifier keys held during a key press.
enum Modifiers : unsigned { kNoModifier = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

// A message box as it was shown.
struct MessageBoxSeen {
    std::string title;
    std::string text;
    unsigned style;  // buttons and icon as MessageBox's style: 48 is OK with the exclamation icon
};

// Runs the program's message path until nothing is pending.
void Pump();

// Presses and releases a key, with modifiers held around it.
void PressKey(WORD vk, unsigned modifiers = kNoModifier);
// Types the characters of `text`, each with the keys that produce it.
void TypeText(const std::string &text);

// A left click at a point of a window's client area (pixels).
void ClickAt(HWND window, POINT client_point);
// A left click in the middle of a control.
void Click(const forms::Control &control);
// A left click on a button at x twips from its left edge, halfway down.
void ClickAtTwips(const forms::CommandButton &button, double x_twips);
// Presses and releases the given mouse button (MOUSEEVENTF_*DOWN flag) at a
// point of a window's client area.
void MouseClickAt(HWND window, POINT client_point, DWORD down_flag);

// Where a control lies in its parent's client area, in pixels.
RECT ControlRect(const forms::Control &control);
// The colour of a pixel of a window's client area as shown on the screen.
COLORREF ScreenPixel(HWND window, POINT client_point);

// Chooses a menu item of the window's menu bar as the menu does: with a
// WM_COMMAND from the menu.  Fails the test if no item of that ID exists
// or it is disabled.
void ChooseMenuItem(HWND window, UINT id);
// The caption of a menu item, access-key ampersand and shortcut hint included.
std::string MenuItemCaption(HWND window, UINT id);

// A file in a fresh directory of the Windows temp directory, removed at the
// end of the test; returns its full path.  The wide form takes any name.
std::string WriteTempFile(const std::string &name, const std::string &bytes);
std::wstring WriteTempFile(const std::wstring &name, const std::string &bytes);

// Watches the messages one window is sent while it lives, and records for
// each what the user saw then: the cursor, and whether any part of the
// top-level window around it still waited to be painted.
class MessageWatch {
public:
    MessageWatch(HWND window, std::vector<UINT> messages);
    ~MessageWatch();
    MessageWatch(const MessageWatch &) = delete;
    MessageWatch &operator=(const MessageWatch &) = delete;

    struct Seen {
        UINT message;
        HCURSOR cursor;
        bool unpainted;
    };
    const std::vector<Seen> &seen() const { return seen_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam);
    HWND window_;
    std::vector<UINT> messages_;
    std::vector<Seen> seen_;
    HHOOK hook_;
};

// Every test of the demo window starts from a freshly created Form1 with
// the focus where the program puts it at start.
class DemoWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Form1 &form() { return *form_; }

    // The message boxes shown since the last call, in order; each was closed
    // with its first button.  TearDown fails a test that leaves some unread.
    std::vector<MessageBoxSeen> TakeMessageBoxes();
    // Expects exactly one message box since the last call, with this title,
    // text and style.
    void ExpectMessageBox(const std::string &title, const std::string &text,
                          unsigned style = demo::kDemoBoxStyle);
    // Expects no message box since the last call.
    void ExpectNoMessageBox();

    // The next open dialog is answered by typing `path` into its file name
    // box and confirming; CancelNextOpenDialog cancels it instead.  An open
    // dialog that comes without an answer is cancelled and fails the test.
    void AnswerNextOpenDialog(const std::string &path);
    void AnswerNextOpenDialog(const std::wstring &path);
    void CancelNextOpenDialog();
    // Open dialogs shown since the test started.
    int OpenDialogsShown() const;
    // The file type (the filter's description) the last open dialog offered.
    std::string LastOpenDialogFileType() const;

    // True once the program has asked to end (WM_QUIT).
    bool QuitRequested() const;

private:
    std::unique_ptr<Form1> form_;
};

}  // namespace gui
