// Form1's window: its designed layout, the routing of window messages to
// the handlers named by control and event, and the handlers that belong to
// the window itself (start-up, the caret label, the keyword box).
#include "form1.h"

#include "resource.h"

#include <commctrl.h>
#include <windowsx.h>

namespace {

const COLORREF kRed = RGB(255, 0, 0);
// A search through a document of this many characters takes some 20 ms
// under Wine, most of it copying the text out of the box.
const int kLargeDocument = 4 * 1024 * 1024;
const COLORREF kLightYellow = RGB(255, 255, 128);

// The client area's designed place on the screen and size, in twips.
const forms::TwipsRect kClientArea{1620, 1740, 6300, 6360};
// Fixed layout: a caption, a system menu and a minimise box, no sizing.
const DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// Which handler a WM_COMMAND runs: by control (or menu item) ID and
// notification code.
struct CommandRoute {
    int id;
    int code;  // kMenu: a menu item or its accelerator
    void (Form1::*handler)();
    // A find or replace command: refused while a Replace way 1 run goes on,
    // which must neither nest nor meet a document changed under it.
    bool command = false;
};
constexpr int kMenu = -1;

const CommandRoute kCommandRoutes[] = {
    {IDC_COMMAND10, BN_CLICKED, &Form1::Command10_Click, true},
    {IDC_COMMAND11, BN_CLICKED, &Form1::Command11_Click, true},
    {IDC_COMMAND1, BN_CLICKED, &Form1::Command1_Click, true},
    {IDC_COMMAND4, BN_CLICKED, &Form1::Command4_Click, true},
    {IDC_TEXT3, EN_SETFOCUS, &Form1::Text3_GotFocus},
    {IDC_LABEL2, STN_CLICKED, &Form1::Label2_Click},
    {IDM_OPEN_NEW_FILE, kMenu, &Form1::open_new_file_Click},
    {IDM_EXIT, kMenu, &Form1::exit_Click},
    {IDM_ABOUT, kMenu, &Form1::about_Click},
};

// The mouse button and shift state of a mouse message, as MouseDown gets them.
int MouseButton(UINT message)
{
    switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: return 2;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: return 4;
    default: return 1;
    }
}

// Whether a WM_GETDLGCODE asks about the key-down of `key`.
bool AsksAboutKeyDown(LPARAM lparam, WPARAM key)
{
    const MSG *msg = reinterpret_cast<const MSG *>(lparam);
    return msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == key;
}

int ShiftState(WPARAM keys)
{
    return ((keys & MK_SHIFT) != 0 ? 1 : 0) | ((keys & MK_CONTROL) != 0 ? 2 : 0) |
           (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

}  // namespace

bool Form1::Create()
{
    if (!CreateForm(demo::kStartCaption, kClientArea, IDM_MAIN, IDA_MAIN, IDI_TARNWICK, kFormStyle))
        return false;
    KeyPreview = true;

    const DWORD edit = WS_TABSTOP | ES_AUTOHSCROLL;
    const DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
    const DWORD check = WS_TABSTOP | BS_3STATE;
    struct Design {
        forms::Control *control;
        const char *window_class;
        const char *caption;
        DWORD style;
        DWORD ex_style;
        int id;
        forms::TwipsRect place;
    };
    // In tab order: creation order is the order the Tab key follows.
    const Design designs[] = {
        {&Label1,
         WC_STATICA,
         "Label1",
         SS_LEFTNOWORDWRAP | SS_NOPREFIX,  // a long position must not wrap out of sight
         0,
         IDC_LABEL1,
         {5670, 5100, 615, 285}},
        {&Text2, WC_EDITA, "", edit | ES_CENTER, WS_EX_CLIENTEDGE, IDC_TEXT2, {0, 4680, 6285, 390}},
        {&Command10,
         WC_BUTTONA,
         "&FIND",
         WS_TABSTOP | BS_OWNERDRAW,
         0,
         IDC_COMMAND10,
         {0, 5115, 1695, 300}},
        {&Command11, WC_BUTTONA, "REPLACE way &1", button, 0, IDC_COMMAND11, {0, 5430, 1695, 300}},
        {&Text3, WC_EDITA, "", edit, WS_EX_CLIENTEDGE, IDC_TEXT3, {1800, 5115, 3660, 345}},
        {&Text4, WC_EDITA, "", edit, WS_EX_CLIENTEDGE, IDC_TEXT4, {1800, 6000, 3660, 330}},
        {&Check10, WC_BUTTONA, "Case sensitive", check, 0, IDC_CHECK10, {1845, 5640, 1380, 195}},
        {&Check11, WC_BUTTONA, "Replace ALL !!", check, 0, IDC_CHECK11, {4050, 5610, 1410, 225}},
        {&Text1,
         WC_EDITA,
         "",
         WS_TABSTOP | ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_HSCROLL | WS_VSCROLL |
             ES_NOHIDESEL | ES_WANTRETURN,
         WS_EX_CLIENTEDGE,
         IDC_TEXT1,
         {0, 0, 6270, 4650}},
        {&Command1, WC_BUTTONA, "REPLACE way &2", button, 0, IDC_COMMAND1, {0, 5730, 1695, 285}},
        {&Command4, WC_BUTTONA, "REPLACE way &3", button, 0, IDC_COMMAND4, {0, 6030, 1695, 285}},
        {&Label2,
         WC_STATICA,
         "Q7",
         SS_CENTER | SS_NOTIFY | SS_NOPREFIX,
         0,
         IDC_LABEL2,
         {5520, 5400, 735, 675}},
    };
    for (const Design &d : designs) {
        if (!CreateControl(*d.control, d.window_class, d.caption, d.style, d.ex_style, d.id,
                           d.place))
            return false;
    }
    if (!Subclass(Text1, IDC_TEXT1) || !Subclass(Text3, IDC_TEXT3) ||
        !Subclass(Command4, IDC_COMMAND4))
        return false;

    status_font_ = forms::CreatePointFont("Arial", 11.25, FW_BOLD, dpi());
    logo_font_ = forms::CreatePointFont("Arial Black", 24, FW_NORMAL, dpi());
    // Arial Black is a heavy face: where another face stands in for it, its
    // bold comes closest.
    if (logo_font_.get() != nullptr && forms::IsStandInFont(logo_font_.get(), "Arial Black"))
        logo_font_ = forms::CreatePointFont("Arial Black", 24, FW_BOLD, dpi());
    status_brush_ = CreateSolidBrush(kLightYellow);
    if (status_font_.get() == nullptr || logo_font_.get() == nullptr ||
        status_brush_.get() == nullptr)
        return false;
    SendMessageA(Text2.hWnd(), WM_SETFONT, reinterpret_cast<WPARAM>(status_font_.get()), FALSE);
    SendMessageA(Label2.hWnd(), WM_SETFONT, reinterpret_cast<WPARAM>(logo_font_.get()), FALSE);

    // The default limit would refuse a document of a few megabytes, and
    // EM_REPLACESEL past it as well; in the keyword and replacement boxes it
    // would cut a long paste at 30,000 characters without a word.
    for (const forms::TextBox *box : {&Text1, &Text3, &Text4})
        SendMessageA(box->hWnd(), EM_SETLIMITTEXT, demo::kDocumentLimit, 0);
    Check10.SetValue(1);
    Check11.SetValue(0);

    Form_Load();
    return true;
}

LRESULT Form1::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_COMMAND: {
        // One command path: buttons, notifications, menu items and
        // accelerators all arrive here.
        const int id = LOWORD(wparam), code = HIWORD(wparam);
        const bool from_menu = lparam == 0 && (code == 0 || code == 1);
        for (const CommandRoute &route : kCommandRoutes) {
            if (route.id == id &&
                (route.code == kMenu ? from_menu : !from_menu && route.code == code)) {
                if (!(route.command && Way1Running()))
                    (this->*route.handler)();
                return 0;
            }
        }
        break;
    }
    case WM_DRAWITEM: {
        // A push button cannot show a background colour: FIND draws itself.
        const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lparam);
        if (item->CtlID == IDC_COMMAND10) {
            forms::DrawColouredButton(*item, kRed);
            return TRUE;
        }
        break;
    }
    case WM_CTLCOLOREDIT:
        // The status line: red on light yellow.
        if (reinterpret_cast<HWND>(lparam) == Text2.hWnd()) {
            HDC dc = reinterpret_cast<HDC>(wparam);
            SetTextColor(dc, kRed);
            SetBkColor(dc, kLightYellow);
            return reinterpret_cast<LRESULT>(status_brush_.get());
        }
        break;
    default: break;
    }
    return FormBase::HandleMessage(message, wparam, lparam);
}

LRESULT Form1::ControlMessage(HWND control, int id, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (id) {
    case IDC_TEXT1: return Text1Message(control, message, wparam, lparam);
    case IDC_TEXT3: return Text3Message(control, message, wparam, lparam);
    case IDC_COMMAND4: return Command4Message(control, message, wparam, lparam);
    default: return DefControlProc(control, message, wparam, lparam);
    }
}

// The document box: KeyUp and Click after the box has acted, so they see
// the caret where the key or click left it; Tab leaves the box.
LRESULT Form1::Text1Message(HWND control, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_GETDLGCODE: {
        // A multi-line edit claims every key, Tab included; hand Tab and
        // Shift+Tab to the dialog manager so the tab order passes through.
        // Without "has set-selection" the dialog manager, tabbing in, leaves
        // the caret and selection as they were instead of selecting the
        // whole document for the next key to replace.
        const LRESULT code = DefControlProc(control, message, wparam, lparam) &
                             ~static_cast<LRESULT>(DLGC_HASSETSEL);
        if (!AsksAboutKeyDown(lparam, VK_TAB) || GetKeyState(VK_CONTROL) < 0)
            return code;
        return code & ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
    }
    case WM_KEYDOWN:
        // Ctrl+Tab, kept above, types the tab, as an undoable edit.  Neither
        // the key (layouts give it no character with Ctrl held) nor a tab
        // character would: an edit box that has met the dialog manager
        // refuses tab characters.
        if (wparam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
            DefControlProc(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("\t"));
            return 0;
        }
        return DefControlProc(control, message, wparam, lparam);
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        LRESULT result = DefControlProc(control, message, wparam, lparam);
        Text1_KeyUp();
        return result;
    }
    case WM_LBUTTONUP: {
        LRESULT result = DefControlProc(control, message, wparam, lparam);
        Text1_Click();
        return result;
    }
    default: return DefControlProc(control, message, wparam, lparam);
    }
}

// The keyword box: KeyPress sees each character before the box does.
LRESULT Form1::Text3Message(HWND control, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_GETDLGCODE: {
        // Enter would go to the dialog manager as OK; keep it, so that it
        // reaches the box as a character (Escape always does).
        const LRESULT code = DefControlProc(control, message, wparam, lparam);
        return AsksAboutKeyDown(lparam, VK_RETURN) ? code | DLGC_WANTMESSAGE : code;
    }
    case WM_CHAR: {
        int key_ascii = static_cast<int>(wparam);
        Text3_KeyPress(key_ascii);
        if (key_ascii == 0)
            return 0;  // the handler swallowed the key
        return DefControlProc(control, message, static_cast<WPARAM>(key_ascii), lparam);
    }
    default: return DefControlProc(control, message, wparam, lparam);
    }
}

// REPLACE way 3: MouseDown with the pointer's position in twips, for any
// mouse button.  BM_CLICK (an access key, for instance) fakes a left press
// at 0, 0; that is no mouse press.
LRESULT Form1::Command4Message(HWND control, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case BM_CLICK: {
        keyboard_click_ = true;
        LRESULT result = DefControlProc(control, message, wparam, lparam);
        keyboard_click_ = false;
        return result;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        // A press on the button while a way 1 run goes on is no answer: its
        // click is refused.
        if (!keyboard_click_ && !Way1Running()) {
            const float x = static_cast<float>(forms::PixelsToTwips(GET_X_LPARAM(lparam), dpi()));
            const float y = static_cast<float>(forms::PixelsToTwips(GET_Y_LPARAM(lparam), dpi()));
            Command4_MouseDown(MouseButton(message), ShiftState(wparam), x, y);
        }
        return DefControlProc(control, message, wparam, lparam);
    default: return DefControlProc(control, message, wparam, lparam);
    }
}

bool Form1::PreviewKey(const MSG &msg)
{
    // Escape stops a running way 1 run after the replacement in hand; the
    // key goes on as it always does.
    if (way1_run_ != nullptr && msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
        way1_run_->stop = true;
    return false;
}

void Form1::UpdateCaretLabel()
{
    Label1.SetCaption(demo::NumberText(Text1.SelStart()));
}

bool Form1::ReplaceMayStart()
{
    find_dll();
    if (dll_found == 0)
        return false;
    if (Text3.Text().empty() || Text4.Text().empty()) {
        demo::Box(demo::kBoxEmptyText);
        return false;
    }
    return true;
}

bool Form1::DocumentIsLarge() const
{
    return Text1.StoredLength() >= kLargeDocument;
}

bool Form1::ReplacementFits(const std::string &replacement) const
{
    // The length the box keeps is what its limit is held against.
    return static_cast<long long>(Text1.StoredLength()) - Text1.SelLength() +
               static_cast<long long>(replacement.size()) <=
           demo::kDocumentLimit;
}

void Form1::Form_Load()
{
    search.MarkNew();
    crlf = "\r\n";
}

void Form1::Text1_KeyUp()
{
    UpdateCaretLabel();
}

void Form1::Text1_Click()
{
    UpdateCaretLabel();
}

void Form1::Text3_GotFocus()
{
    Command10.SetCaption(demo::kFindCaption);
    Command4.SetCaption(demo::kWay3Caption);
    search.MarkNew();
}

void Form1::Text3_KeyPress(int &)
{
    // Runs before the key takes effect: the text as it stood before it.
    Text2.SetText(Text3.TextLength() != 0 ? demo::kReadyText : "");
}
