/*
 * Drives a real form with synthetic keyboard and mouse input and handles the modal dialogs it
 * opens, all on the test's own thread. Input functions queue events and then pump messages until
 * the window falls quiet. A dialog blocks that pump in its own loop, so a CBT hook notes each
 * dialog as it is activated, and a timer dispatched by the dialog's loop reads, answers or closes
 * it. Hook, timer and fixture share one state object, which SetUp resets before installing the
 * hook and TearDown turns into failures for whatever the test left unchecked.
 */
#include "gui_harness.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>

namespace gui {
namespace {

// What the CBT hook and the fixture share: the dialogs seen and the answers
// waiting for open dialogs.  One test runs at a time, on this thread.
struct DialogState {
    HHOOK hook = nullptr;
    std::vector<MessageBoxSeen> boxes;
    std::deque<std::optional<std::wstring>> open_answers;  // nullopt: cancel
    std::set<HWND> handled;  // dialogs already caught, until destroyed
    std::set<HWND> pending;  // dialogs caught, not yet read or answered
    // Zero means that no timer is running; the hook starts one only then, so dialogs that overlap
    // share a single timer.
    UINT_PTR timer = 0;
    // This flag and open_ticks describe the current open dialog and are reset when a new one is
    // activated.
    bool open_answered = false;
    int open_ticks = 0;
    int open_dialogs = 0;
    std::string open_filter;            // the file type the last open dialog showed
    std::vector<std::string> failures;  // reported by the fixture at TearDown
    // Set when Pump takes WM_QUIT off the queue, since pumping goes on after it.
    bool quit = false;
    std::vector<std::wstring> temp_files, temp_dirs;
};
DialogState g;

const int kFileNameCombo = 0x047c;  // cmb13 of the common dialog templates
const int kFileNameEdit = 0x0480;   // edt1
const int kFileTypeCombo = 0x0470;  // cmb1: the filter's descriptions
const UINT kSystemTimer = 0x0118;   // the system's own timers (caret blinking, mouse tracking)

std::string ClassName(HWND hwnd)
{
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

std::string WindowText(HWND hwnd)
{
    // The extra character is room for the terminating null. The length reported beforehand may be
    // larger than the text, so the string is cut to the count really copied.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(hwnd, &text[0], static_cast<int>(text.size()))));
    return text;
}

BOOL CALLBACK CollectWindow(HWND child, LPARAM list)
{
    reinterpret_cast<std::vector<HWND> *>(list)->push_back(child);
    return TRUE;
}

// EnumChildWindows also visits children of children, so controls nested inside others are found
// too.
std::vector<HWND> Descendants(HWND parent)
{
    std::vector<HWND> found;
    EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND DescendantById(HWND parent, int id)
{
    for (HWND child : Descendants(parent))
        if (GetDlgCtrlID(child) == id)
            return child;
    return nullptr;
}

// The open dialog's file name box (an edit, or the edit inside a combo box).
HWND FileNameBox(HWND dialog)
{
    if (HWND combo = DescendantById(dialog, kFileNameCombo)) {
        // FindWindowExA looks at direct children only; if the combo box has no edit there, the
        // combo box itself takes the text.
        if (HWND edit = FindWindowExA(combo, nullptr, "Edit", nullptr))
            return edit;
        return combo;
    }
    return DescendantById(dialog, kFileNameEdit);
}

// The file name box is what tells the two kinds of dialog apart: a caught dialog without one is
// treated as a message box.
bool IsOpenDialog(HWND dialog)
{
    return FileNameBox(dialog) != nullptr;
}

// A message box's style, read back from what it shows: its buttons and its icon.
unsigned MessageBoxStyle(HWND box)
{
    std::set<int> buttons;
    unsigned icon = 0;
    for (HWND child : Descendants(box)) {
        if (!IsWindowVisible(child))
            continue;
        const std::string cls = ClassName(child);
        if (_stricmp(cls.c_str(), "Button") == 0) {
            buttons.insert(GetDlgCtrlID(child));
        } else if (_stricmp(cls.c_str(), "Static") == 0 &&
                   (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            // LoadIconA returns a shared handle for a system icon, so comparing handles is enough
            // to tell which icon is shown.
            HICON shown = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
            const struct {
                LPCSTR id;
                unsigned style;
            } icons[] = {{IDI_HAND, MB_ICONHAND},
                         {IDI_QUESTION, MB_ICONQUESTION},
                         {IDI_EXCLAMATION, MB_ICONEXCLAMATION},
                         {IDI_ASTERISK, MB_ICONASTERISK}};
            for (const auto &i : icons)
                if (shown != nullptr && shown == LoadIconA(nullptr, i.id))
                    icon = i.style;
        }
    }
    const struct {
        std::set<int> ids;
        unsigned style;
    } kinds[] = {
        {{IDOK}, MB_OK},
        {{IDOK, IDCANCEL}, MB_OKCANCEL},
        {{IDABORT, IDRETRY, IDIGNORE}, MB_ABORTRETRYIGNORE},
        {{IDYES, IDNO, IDCANCEL}, MB_YESNOCANCEL},
        {{IDYES, IDNO}, MB_YESNO},
        {{IDRETRY, IDCANCEL}, MB_RETRYCANCEL},
        {{IDCANCEL, IDTRYAGAIN, IDCONTINUE}, MB_CANCELTRYCONTINUE},
    };
    unsigned type = 0xF;  // no known set of buttons
    // The whole set has to match: Yes and No alone give MB_YESNO, and with Cancel added they give
    // MB_YESNOCANCEL. Yes and No with a question icon come out as 0x04 | 0x20 = 0x24.
    for (const auto &k : kinds)
        if (k.ids == buttons)
            type = k.style;
    return type | icon;
}

// The box's message: the text of its visible statics that are not its icon.
std::string MessageBoxText(HWND box)
{
    std::string text;
    for (HWND child : Descendants(box)) {
        if (!IsWindowVisible(child) || _stricmp(ClassName(child).c_str(), "Static") != 0)
            continue;
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            continue;
        text += WindowText(child);
    }
    return text;
}

// Posted, not sent, so the caller returns to the dialog's message loop before the button takes
// effect.
void PressDialogButton(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Reads the box before pressing anything, while its controls still exist. The visible button with
// the lowest id is pressed: for Yes, No and Cancel (6, 7 and 2) that is Cancel, for Yes and No it
// is Yes.
void CatchMessageBox(HWND box)
{
    g.boxes.push_back({WindowText(box), MessageBoxText(box), MessageBoxStyle(box)});
    int first = 0;
    for (HWND child : Descendants(box)) {
        int id = GetDlgCtrlID(child);
        if (IsWindowVisible(child) && _stricmp(ClassName(child).c_str(), "Button") == 0 &&
            (first == 0 || id < first))
            first = id;
    }
    PressDialogButton(box, first != 0 ? first : IDOK);
}

void SendKeyEvent(WORD vk, bool up);
void SendCharacter(wchar_t c);

// Answers an open dialog; then watches that it closes.
void DriveOpenDialog(HWND dialog)
{
    // The first timer tick gives the answer; later ticks for the same dialog skip this block and
    // only count. A cancelled dialog is watched in the same way.
    if (!g.open_answered) {
        g.open_answered = true;
        if (HWND types = DescendantById(dialog, kFileTypeCombo)) {
            const LRESULT item = SendMessageA(types, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL gives a negative value when nothing is selected; then no text is asked
            // for and open_filter keeps what it had.
            const LRESULT length =
                item >= 0 ? SendMessageA(types, CB_GETLBTEXTLEN, item, 0) : CB_ERR;
            if (length >= 0) {
                std::string text(static_cast<size_t>(length) + 1, '\0');
                SendMessageA(types, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(&text[0]));
                text.resize(static_cast<size_t>(length));
                g.open_filter = text;
            }
        }
        if (g.open_answers.empty()) {
            g.failures.push_back("an open dialog was shown with no answer waiting; cancelled it");
            PressDialogButton(dialog, IDCANCEL);
            return;
        }
        // Answers are used in the order the test queued them, one for each open dialog.
        std::optional<std::wstring> answer = g.open_answers.front();
        g.open_answers.pop_front();
        if (!answer) {
            PressDialogButton(dialog, IDCANCEL);
            return;
        }
        // Typed into the file name box, then Enter, as a user would.
        HWND box = FileNameBox(dialog);
        // Synthetic keys go to the window with the focus, and selecting the whole text first makes
        // the typed path replace any name already there. The keys are only queued here; the dialog
        // handles them after this callback has returned.
        SetFocus(box);
        SendMessageA(box, EM_SETSEL, 0, -1);
        for (wchar_t c : *answer)
            SendCharacter(c);
        SendKeyEvent(VK_RETURN, false);
        SendKeyEvent(VK_RETURN, true);
        return;
    }
    // A dialog that stays open after its answer (it refused the path, say)
    // would hang the test: cancel it.
    if (++g.open_ticks > 200) {
        g.failures.push_back("the open dialog stayed open after its answer; cancelled it");
        PressDialogButton(dialog, IDCANCEL);
        g.open_ticks = 0;
    }
}

// Runs inside the dialogs' own message loops: a dialog is read once it has
// been activated and has run its WM_INITDIALOG.
void CALLBACK HandleDialogs(HWND, UINT, UINT_PTR timer, DWORD)
{
    // Works on a copy, because the loop erases from the set, and messages sent to a dialog can run
    // the hook, which changes it as well.
    for (HWND dialog : std::vector<HWND>(g.pending.begin(), g.pending.end())) {
        if (!IsWindow(dialog)) {
            g.pending.erase(dialog);
        } else if (IsOpenDialog(dialog)) {
            // An open dialog stays pending until it is destroyed, which keeps the timer running to
            // watch it.
            DriveOpenDialog(dialog);
        } else if (IsWindowVisible(dialog)) {
            g.pending.erase(dialog);
            CatchMessageBox(dialog);
        }
    }
    // Idle, the timer would keep the message queue from ever going quiet.
    if (g.pending.empty()) {
        KillTimer(nullptr, timer);
        g.timer = 0;
    }
}

LRESULT CALLBACK CbtHook(int code, WPARAM wparam, LPARAM lparam)
{
    HWND window = reinterpret_cast<HWND>(wparam);
    // "#32770" is the window class of system dialogs. The insert succeeds only the first time, so
    // a dialog that is activated again after losing the focus is not counted or answered twice.
    if (code == HCBT_ACTIVATE && ClassName(window) == "#32770" && g.handled.insert(window).second) {
        g.pending.insert(window);
        if (IsOpenDialog(window)) {
            ++g.open_dialogs;
            g.open_answered = false;
            g.open_ticks = 0;
        }
        if (g.timer == 0)
            g.timer = SetTimer(nullptr, 0, 20, HandleDialogs);
    } else if (code == HCBT_DESTROYWND) {
        // Windows may give the same handle to a later dialog, which would be ignored if the old
        // entry stayed.
        g.handled.erase(window);
        g.pending.erase(window);
    }
    return CallNextHookEx(g.hook, code, wparam, lparam);
}

// These keys share scan codes with the numeric keypad; the extended flag marks them as the
// separate keys, so that Num Lock does not change what they mean.
bool IsExtendedKey(WORD vk)
{
    switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT:
    case VK_DELETE: return true;
    default: return false;
    }
}

void SendKeyEvent(WORD vk, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    SendInput(1, &input, sizeof input);
}

void SendModifiers(unsigned modifiers, bool up)
{
    const struct {
        unsigned bit;
        WORD vk;
    } keys[] = {{kShift, VK_SHIFT}, {kCtrl, VK_CONTROL}, {kAlt, VK_MENU}};
    for (const auto &k : keys)
        if ((modifiers & k.bit) != 0)
            SendKeyEvent(k.vk, up);
}

// The modifiers go down before the key and come up after it; one left down would affect the input
// that follows.
void SendKeyPress(WORD vk, unsigned modifiers)
{
    SendModifiers(modifiers, false);
    SendKeyEvent(vk, false);
    SendKeyEvent(vk, true);
    SendModifiers(modifiers, true);
}

std::wstring Wide(const std::string &text)
{
    std::wstring wide(text.size(), L'\0');
    // The conversion call fails on a length of zero, so empty text skips it. The buffer has one
    // wide character for each byte, and the result is cut down when several bytes make one
    // character.
    if (!text.empty())
        wide.resize(static_cast<size_t>(
            MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                static_cast<int>(wide.size()))));
    return wide;
}

std::string Narrow(const std::wstring &text)
{
    if (text.empty())
        return std::string();
    // The first call only measures, the second one fills the string. Characters that the ANSI code
    // page lacks are replaced by a substitute, so the result may not convert back.
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n,
                        nullptr, nullptr);
    return narrow;
}

void SendCharacter(wchar_t wide)
{
    // On a US layout "A" gives 0x0141: high byte 1 for Shift, low byte 0x41 for the A key.
    const SHORT key = VkKeyScanW(wide);
    if (key != -1) {
        // VkKeyScan's high byte: 1 Shift, 2 Ctrl, 4 Alt, the bits of Modifiers.
        SendKeyPress(LOBYTE(key), HIBYTE(key));
        return;
    }
    // No key makes this character on the layout: send it as a character.
    INPUT input[2] = {};
    for (int i = 0; i < 2; ++i) {
        input[i].type = INPUT_KEYBOARD;
        // With KEYEVENTF_UNICODE the scan code field carries the character, and the virtual key
        // has to stay zero, as the initialiser leaves it.
        input[i].ki.wScan = wide;
        input[i].ki.dwFlags = KEYEVENTF_UNICODE | (i == 1 ? KEYEVENTF_KEYUP : 0);
    }
    SendInput(2, input, sizeof input[0]);
}

}  // namespace

void Pump()
{
    // Until nothing but timers has come for a moment: input and the
    // messages it causes arrive in steps, while the controls' own timers
    // (caret, hover tracking) never stop.
    const DWORD kQuiet = 40;
    DWORD last_event = GetTickCount();
    MSG msg;
    // The unsigned difference stays right even when the tick count wraps round to zero.
    while (GetTickCount() - last_event < kQuiet) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Waits up to 10 ms for something to arrive, so the loop neither spins nor sleeps past
            // the end of the quiet time.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            continue;
        }
        if (msg.message != WM_TIMER && msg.message != kSystemTimer)
            last_event = GetTickCount();
        // The quit message is noted and dropped, so the messages behind it still get handled and
        // later pumps work as usual.
        if (msg.message == WM_QUIT) {
            g.quit = true;
            continue;
        }
        // If this message opens a modal dialog, the call returns only after the dialog has closed,
        // so dialogs are dealt with from the timer and not here.
        forms::ProcessMessage(msg);
    }
}

void PressKey(WORD vk, unsigned modifiers)
{
    SendKeyPress(vk, modifiers);
    Pump();
}

void TypeText(const std::string &text)
{
    // Pumps after every character, so the form has reacted to one before the next is sent.
    for (wchar_t c : Wide(text)) {
        SendCharacter(c);
        Pump();
    }
}

void MouseClickAt(HWND window, POINT client_point, DWORD down_flag)
{
    // A second click on the same spot within the double-click time would
    // arrive as a double click: let that time pass first.
    static DWORD last_tick = 0;
    static POINT last_point{-1000, -1000};
    POINT screen = client_point;
    ClientToScreen(window, &screen);
    const DWORD since = GetTickCount() - last_tick;
    if (std::abs(screen.x - last_point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
        std::abs(screen.y - last_point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) &&
        since <= GetDoubleClickTime())
        Sleep(GetDoubleClickTime() - since + 50);

    // The pointer moves first and the move is handled before the press. The button events carry no
    // position, so they land where the pointer is.
    SetCursorPos(screen.x, screen.y);
    Pump();
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = down_flag;
    input[1].mi.dwFlags = down_flag << 1;  // each *UP flag is its *DOWN flag shifted once
    SendInput(2, input, sizeof input[0]);
    last_tick = GetTickCount();
    last_point = screen;
    Pump();
}

void ClickAt(HWND window, POINT client_point)
{
    MouseClickAt(window, client_point, MOUSEEVENTF_LEFTDOWN);
}

void Click(const forms::Control &control)
{
    RECT r{};
    GetClientRect(control.hWnd(), &r);
    ClickAt(control.hWnd(), POINT{r.right / 2, r.bottom / 2});
}

void ClickAtTwips(const forms::CommandButton &button, double x_twips)
{
    RECT r{};
    GetClientRect(button.hWnd(), &r);
    // There are 1440 twips to an inch, so 720 twips at 96 dpi is pixel 48; fractions are cut off.
    const int x = static_cast<int>(x_twips * forms::ScreenDpi() / 1440.0);
    ClickAt(button.hWnd(), POINT{x, r.bottom / 2});
}

RECT ControlRect(const forms::Control &control)
{
    RECT r{};
    GetWindowRect(control.hWnd(), &r);
    // Converts from screen coordinates to the parent's client area, treating the rectangle as its
    // two corner points.
    MapWindowPoints(nullptr, GetParent(control.hWnd()), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

COLORREF ScreenPixel(HWND window, POINT client_point)
{
    HDC dc = GetDC(window);
    COLORREF colour = GetPixel(dc, client_point.x, client_point.y);
    ReleaseDC(window, dc);
    return colour;
}

void ChooseMenuItem(HWND window, UINT id)
{
    // The state is checked first because a posted WM_COMMAND would reach the window even for a
    // disabled item. A failed assertion leaves only this function; the calling test goes on.
    const UINT state = GetMenuState(GetMenu(window), id, MF_BYCOMMAND);
    ASSERT_NE(state, static_cast<UINT>(-1)) << "no menu item " << id;
    ASSERT_EQ(state & (MF_DISABLED | MF_GRAYED), 0u) << "menu item " << id << " is disabled";
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Pump();
}

std::string MenuItemCaption(HWND window, UINT id)
{
    // Starts out zeroed, so an item that does not exist gives an empty caption; a longer one is
    // cut to 255 characters.
    char caption[256] = {};
    GetMenuStringA(GetMenu(window), id, caption, sizeof caption, MF_BYCOMMAND);
    return caption;
}

std::wstring WriteTempFile(const std::wstring &name, const std::string &bytes)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    static int serial = 0;
    // Process id and serial number give each call a directory of its own, so a test can write the
    // same file name twice.
    const std::wstring dir = std::wstring(temp) + L"tarnwick-gui-" +
                             std::to_wstring(GetCurrentProcessId()) + L"-" +
                             std::to_wstring(++serial);
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring path = dir + L"\\" + name;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << Narrow(path);
    // In pieces: one WriteFile call takes at most 4 GB, and large ones fail
    // under memory pressure.
    size_t written = 0;
    while (written < bytes.size()) {
        DWORD done = 0;
        // Pieces are at most 16 MiB: 40 MiB goes out as 16, 16 and 8. A write that fails or makes
        // no progress ends the loop, and the size check below reports it.
        const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - written, 1u << 24));
        if (!WriteFile(file, bytes.data() + written, want, &done, nullptr) || done == 0)
            break;
        written += done;
    }
    CloseHandle(file);
    EXPECT_EQ(written, bytes.size()) << Narrow(path);
    g.temp_files.push_back(path);
    g.temp_dirs.push_back(dir);
    return path;
}

std::string WriteTempFile(const std::string &name, const std::string &bytes)
{
    return Narrow(WriteTempFile(Wide(name), bytes));
}

namespace {

MessageWatch *g_watch = nullptr;  // one at a time

// Every window has its own update region, so the visible descendants are asked as well. Passing
// FALSE only queries the region, without erasing the background.
bool WaitsToBePainted(HWND window)
{
    if (GetUpdateRect(window, nullptr, FALSE))
        return true;
    for (HWND child : Descendants(window))
        if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE))
            return true;
    return false;
}

}  // namespace

MessageWatch::MessageWatch(HWND window, std::vector<UINT> messages)
    : window_(window), messages_(std::move(messages))
{
    EXPECT_EQ(g_watch, nullptr) << "one message watch at a time";
    g_watch = this;
    // This kind of hook sees messages that are sent, not those taken from the queue, and runs
    // before the window procedure does.
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId());
    EXPECT_NE(hook_, nullptr);
}

MessageWatch::~MessageWatch()
{
    if (hook_ != nullptr)
        UnhookWindowsHookEx(hook_);
    g_watch = nullptr;
}

LRESULT CALLBACK MessageWatch::Hook(int code, WPARAM wparam, LPARAM lparam)
{
    const auto *call = reinterpret_cast<const CWPSTRUCT *>(lparam);
    // The hook is a static function, so it reaches the watch through g_watch. Each record holds
    // the cursor and the pending repaint of the whole top-level window as they were before the
    // message was handled.
    if (code == HC_ACTION && g_watch != nullptr && call->hwnd == g_watch->window_ &&
        std::find(g_watch->messages_.begin(), g_watch->messages_.end(), call->message) !=
            g_watch->messages_.end())
        g_watch->seen_.push_back(
            {call->message, GetCursor(), WaitsToBePainted(GetAncestor(call->hwnd, GA_ROOT))});
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

void DemoWindowTest::SetUp()
{
    g = DialogState{};
    // Installed before the form is created, so that a dialog shown during creation is caught too.
    g.hook = SetWindowsHookExA(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(g.hook, nullptr);
    form_ = std::make_unique<Form1>();
    ASSERT_TRUE(form_->Create()) << forms::ErrorText(GetLastError());
    form_->Show(SW_SHOWNORMAL);
    // Synthetic input goes to the foreground window, so a test cannot work with the form behind
    // another one.
    SetForegroundWindow(form_->hWnd());
    Pump();
    ASSERT_EQ(GetForegroundWindow(), form_->hWnd())
        << "the window must be in front to get the input";
}

void DemoWindowTest::TearDown()
{
    // The form goes first, while the hook is still in place to catch a dialog shown on closing.
    // The pump then clears the remaining messages, a quit message among them, so they do not reach
    // the next test.
    form_.reset();
    Pump();
    // A timer left running would call back into the next test's state.
    if (g.timer != 0)
        KillTimer(nullptr, g.timer);
    for (const MessageBoxSeen &box : g.boxes)
        ADD_FAILURE() << "message box not checked by the test: \"" << box.title << "\": \""
                      << box.text << "\"";
    for (const std::string &failure : g.failures)
        ADD_FAILURE() << failure;
    EXPECT_TRUE(g.open_answers.empty()) << "an open dialog answer was not used";
    // Files go before their directories, because RemoveDirectoryW removes only empty ones.
    for (const std::wstring &file : g.temp_files)
        DeleteFileW(file.c_str());
    for (const std::wstring &dir : g.temp_dirs)
        RemoveDirectoryW(dir.c_str());
    if (g.hook != nullptr)
        UnhookWindowsHookEx(g.hook);
    g = DialogState{};
}

// Taking the boxes empties the shared list, which is what marks them as checked; TearDown reports
// those still in it.
std::vector<MessageBoxSeen> DemoWindowTest::TakeMessageBoxes()
{
    std::vector<MessageBoxSeen> boxes;
    boxes.swap(g.boxes);
    return boxes;
}

void DemoWindowTest::ExpectMessageBox(const std::string &title, const std::string &text,
                                      unsigned style)
{
    const std::vector<MessageBoxSeen> boxes = TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "expected one message box: \"" << text << "\"";
    EXPECT_EQ(boxes[0].title, title);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].style, style);
}

void DemoWindowTest::ExpectNoMessageBox()
{
    const std::vector<MessageBoxSeen> boxes = TakeMessageBoxes();
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes.empty()) << "unexpected message box: \"" << boxes.front().title << "\": \""
                               << boxes.front().text << "\"";
}

// Goes through the ANSI code page; a path with characters outside it needs the wide overload.
void DemoWindowTest::AnswerNextOpenDialog(const std::string &path)
{
    g.open_answers.emplace_back(Wide(path));
}

void DemoWindowTest::AnswerNextOpenDialog(const std::wstring &path)
{
    g.open_answers.emplace_back(path);
}

void DemoWindowTest::CancelNextOpenDialog()
{
    g.open_answers.emplace_back(std::nullopt);
}

// Counts from SetUp on and includes the dialogs that were cancelled.
int DemoWindowTest::OpenDialogsShown() const
{
    return g.open_dialogs;
}

std::string DemoWindowTest::LastOpenDialogFileType() const
{
    return g.open_filter;
}

bool DemoWindowTest::QuitRequested() const
{
    return g.quit;
}

}  // namespace gui
