#include "forms.h"

#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

namespace forms {
namespace {

const char kFormClass[] = "FormsFormBase";

// Forms alive in this process, in creation order: ProcessMessage offers
// each message to them.
std::vector<FormBase *> &LiveForms()
{
    // A function-local static is built at first use, so the list exists before the first form
    // registers itself.
    static std::vector<FormBase *> forms;
    return forms;
}

std::string WindowText(HWND hwnd)
{
    std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)), '\0');
    if (!text.empty()) {
        // GetWindowTextA counts the terminating NUL in its buffer size.
        int got = GetWindowTextA(hwnd, &text[0], static_cast<int>(text.size()) + 1);
        // The length asked for beforehand can exceed what is really copied, so the string is cut
        // to the count returned; a failed call gives an empty string.
        text.resize(static_cast<size_t>(std::max(got, 0)));
    }
    return text;
}

// An edit control's text in one conversion.  Asking first for its length in
// bytes would convert the whole text once more (Wine keeps it as UTF-16);
// its length in UTF-16 units is kept by the control, and times the code
// page's widest character it bounds the bytes.
std::string EditText(HWND hwnd)
{
    // Worked out once per process. With a widest character of 2 bytes, 1000 UTF-16 units reserve
    // 2000 bytes, and the string is then cut to what was copied.
    static const size_t widest = [] {
        CPINFO info{};
        return GetCPInfo(CP_ACP, &info) ? static_cast<size_t>(info.MaxCharSize) : size_t{2};
    }();
    const int units = GetWindowTextLengthW(hwnd);
    if (units <= 0)
        return WindowText(hwnd);
    std::string text(static_cast<size_t>(units) * widest, '\0');
    int got = GetWindowTextA(hwnd, &text[0], static_cast<int>(text.size()) + 1);
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

// The width of `text` in `font` on the window's display, in pixels.
LONG TextWidth(HWND window, HFONT font, const std::string &text)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx;
}

// Below this height in pixels a font is no longer read; a caption that
// needs less is cut instead.
const LONG kSmallestLegibleHeight = 6;

bool IsKeyMessage(UINT message)
{
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

// Tells push buttons from check boxes, which share the "Button" class and differ in the type bits
// of their style. The default type counts too, because the dialog manager may switch a button to
// it as the focus moves, and so does owner-draw, which FIND uses.
bool IsPushButton(HWND hwnd)
{
    char cls[16] = {};
    if (GetClassNameA(hwnd, cls, sizeof cls) == 0 || lstrcmpiA(cls, "Button") != 0)
        return false;
    const LONG type = GetWindowLongA(hwnd, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

}  // namespace

int TwipsToPixels(int twips, int dpi)
{
    // MulDiv rounds to the nearest pixel and keeps a 64-bit intermediate product: 285 twips give
    // 19 pixels at 96 DPI and 24 (from 23.75) at 120.
    return MulDiv(twips, dpi, 1440);
}

double PixelsToTwips(double pixels, int dpi)
{
    return pixels * 1440.0 / dpi;
}

int ScreenDpi()
{
    // Read once and kept for the life of the process, so forms, controls and width conversions
    // agree on one value. It falls back to 96 when the screen gives no usable answer.
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        int value = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
        if (screen != nullptr)
            ReleaseDC(nullptr, screen);
        return value > 0 ? value : 96;
    }();
    return dpi;
}

void Control::SetFocus() const
{
    ::SetFocus(hwnd_);
}

bool Control::HasFocus() const
{
    // Without the null test, a control that has no window yet would seem focused whenever GetFocus
    // returns null.
    return hwnd_ != nullptr && GetFocus() == hwnd_;
}

std::string TextBox::Text() const
{
    return EditText(hwnd_);
}

void TextBox::SetText(const std::string &text) const
{
    // The text travels as a C string, so it ends at the first NUL it contains.
    SetWindowTextA(hwnd_, text.c_str());
}

int TextBox::TextLength() const
{
    return GetWindowTextLengthA(hwnd_);
}

int TextBox::StoredLength() const
{
    return GetWindowTextLengthW(hwnd_);
}

int TextBox::SelStart() const
{
    DWORD start = 0, end = 0;
    // The positions are taken through the two pointers because the message's return value packs
    // them into 16 bits each, too few for positions past 65535.
    SendMessageA(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(start);
}

void TextBox::SetSelStart(int start) const
{
    // Equal start and end leave a bare caret with nothing selected. EM_SETSEL does not scroll by
    // itself, hence the second message.
    SendMessageA(hwnd_, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start));
    SendMessageA(hwnd_, EM_SCROLLCARET, 0, 0);
}

int TextBox::SelLength() const
{
    DWORD start = 0, end = 0;
    SendMessageA(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(end - start);
}

void TextBox::SetSelLength(int length) const
{
    // The start is read back from the box, so the start must be set before the length; setting the
    // start afterwards would collapse the selection again.
    Select(SelStart(), length);
}

void TextBox::Select(int start, int length) const
{
    // The end position is exclusive: start 10 and length 4 select characters 10 to 13 by sending
    // 10 and 14.
    SendMessageA(hwnd_, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start + length));
    SendMessageA(hwnd_, EM_SCROLLCARET, 0, 0);
}

void TextBox::ReplaceSelection(const std::string &replacement) const
{
    // FALSE keeps the change out of the undo buffer. With an empty selection the text is inserted
    // at the caret.
    SendMessageA(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(replacement.c_str()));
}

std::string CommandButton::Caption() const
{
    return WindowText(hwnd_);
}

void CommandButton::SetCaption(const std::string &caption) const
{
    SetWindowTextA(hwnd_, caption.c_str());
}

double CommandButton::Width() const
{
    RECT r{};
    GetWindowRect(hwnd_, &r);
    // Measured from the real window, so pixel rounding shows: a button designed 1695 twips wide is
    // 141 pixels at 120 DPI and reads back as 1692.
    return PixelsToTwips(r.right - r.left, ScreenDpi());
}

int CheckBox::Value() const
{
    return static_cast<int>(SendMessageA(hwnd_, BM_GETCHECK, 0, 0));
}

void CheckBox::SetValue(int value) const
{
    SendMessageA(hwnd_, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

std::string Label::Caption() const
{
    return WindowText(hwnd_);
}

void Label::SetCaption(const std::string &caption) const
{
    SetWindowTextA(hwnd_, caption.c_str());
}

void FittingLabel::SetCaption(const std::string &caption)
{
    if (designed_ == nullptr)
        designed_ = reinterpret_cast<HFONT>(SendMessageA(hwnd_, WM_GETFONT, 0, 0));
    RECT client{};
    GetClientRect(hwnd_, &client);
    auto fits = [&](HFONT font) { return TextWidth(hwnd_, font, caption) <= client.right; };
    HFONT font = designed_;
    if (!fits(designed_) && !(smaller_.get() != nullptr && fits(smaller_.get()))) {
        // The system's face drawn for small sizes, crisp, from the designed
        // height down a pixel at a time: the largest that fits.  (The
        // designed face, smaller or narrower, blurs into grey first.)
        LOGFONTA lf{};
        GetObjectA(designed_ != nullptr ? designed_ : GetStockObject(DEFAULT_GUI_FONT), sizeof lf,
                   &lf);
        LONG height = lf.lfHeight != 0 ? std::abs(lf.lfHeight) : 13;
        lstrcpynA(lf.lfFaceName, "Small Fonts", LF_FACESIZE);
        lf.lfWidth = 0;
        lf.lfQuality = NONANTIALIASED_QUALITY;
        for (; height >= kSmallestLegibleHeight; --height) {
            lf.lfHeight = -height;
            smaller_ = CreateFontIndirectA(&lf);
            if (smaller_.get() == nullptr || fits(smaller_.get()))
                break;
        }
    }
    if (!fits(font) && smaller_.get() != nullptr)
        font = smaller_.get();
    if (reinterpret_cast<HFONT>(SendMessageA(hwnd_, WM_GETFONT, 0, 0)) != font)
        SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetWindowTextA(hwnd_, caption.c_str());
}

bool CommonDialog::ShowOpen()
{
    // "Description|pattern|..." becomes the NUL-separated, doubly
    // NUL-terminated list the dialog wants.
    std::wstring filter(Filter.size(), L'\0');
    if (!Filter.empty())
        filter.resize(static_cast<size_t>(
            std::max(MultiByteToWideChar(CP_ACP, 0, Filter.data(), static_cast<int>(Filter.size()),
                                         filter.data(), static_cast<int>(filter.size())),
                     0)));
    std::replace(filter.begin(), filter.end(), L'|', L'\0');
    filter.append(2, L'\0');
    std::vector<wchar_t> name(32768, L'\0');
    FileName.copy(name.data(), name.size() - 1);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&ofn)) {
        Error = CommDlgExtendedError();
        return false;
    }
    Error = 0;
    FileName = name.data();
    return true;
}

WaitCursor::WaitCursor(bool show) : shown_(show)
{
    if (shown_)
        previous_ = SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)));  // IDC_WAIT
}

WaitCursor::~WaitCursor()
{
    if (shown_)
        SetCursor(previous_);
}

int MsgBox(const std::string &prompt, unsigned style, const std::string &title)
{
    // A box waits for the user: it comes with the arrow, also in the middle
    // of work that shows the wait cursor.
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));  // IDC_ARROW
    return MessageBoxA(GetActiveWindow(), prompt.c_str(), title.c_str(), style);
}

void DoEvents()
{
    MSG msg;
    // Handlers run inside this loop, so a caller must expect its form's state to have changed on
    // return, and the same command may even have been started again.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave the quit request for the message loop that owns it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        ProcessMessage(msg);
    }
}

void ProcessMessage(MSG &msg)
{
    // Copy: a handler may create or destroy forms.
    std::vector<FormBase *> forms = LiveForms();
    // The first form that claims the message ends its journey; translating and dispatching it
    // again would make one key act twice.
    for (FormBase *form : forms) {
        if (form->PreTranslateMessage(msg))
            return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

std::string ErrorText(unsigned long error, const std::string &subject)
{
    // Every insert a system message may hold, %1 to %99, names the subject:
    // left unfilled they would show as "%1".
    const char *const name = subject.empty() ? "(unknown)" : subject.c_str();
    std::vector<DWORD_PTR> inserts(99, reinterpret_cast<DWORD_PTR>(name));
    // With the allocate flag the system stores a pointer to its own buffer here, which explains
    // the cast of its address below and the LocalFree afterwards.
    char *buffer = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_ARGUMENT_ARRAY,
                             nullptr, error, 0, reinterpret_cast<char *>(&buffer), 0,
                             reinterpret_cast<va_list *>(inserts.data()));
    std::string text = n != 0 && buffer != nullptr ? std::string(buffer, n) : std::string();
    if (buffer != nullptr)
        LocalFree(buffer);
    // System messages end in a line break, which would leave a gap inside a longer text. If
    // nothing remains, the number itself is reported, such as "error 2".
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    if (text.empty())
        text = "error " + std::to_string(error);
    return text;
}

// Paints in layers, each over the last: background, edge, caption, focus rectangle. It must
// restore the font it selects, because the device context belongs to the sender of the draw
// request.
void DrawColouredButton(const DRAWITEMSTRUCT &item, COLORREF background)
{
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;

    GdiObject<HBRUSH> brush(CreateSolidBrush(background));
    FillRect(dc, &r, brush.get());
    DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);

    RECT text = r;
    InflateRect(&text, -2, -2);
    // Moving the caption one pixel right and down along with the sunken edge makes the button look
    // pushed in.
    if (pressed)
        OffsetRect(&text, 1, 1);
    HGDIOBJ old_font =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(
        dc, GetSysColor((item.itemState & ODS_DISABLED) != 0 ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // The system sets this state while access keys are to stay hidden; the ampersand is then
    // dropped without underlining the letter after it.
    if ((item.itemState & ODS_NOACCEL) != 0)
        format |= DT_HIDEPREFIX;
    std::string caption = WindowText(item.hwndItem);
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text, format);
    SelectObject(dc, old_font);

    if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
        RECT focus = r;
        InflateRect(&focus, -3, -3);
        SetTextColor(dc, RGB(0, 0, 0));
        DrawFocusRect(dc, &focus);
    }
}

HFONT CreatePointFont(const char *face, double points, int weight, int dpi)
{
    LOGFONTA lf{};
    // A negative height asks for the character height without internal leading, which is what a
    // point size means. 11.25 points at 96 DPI give -15, and 24 points give -32. The caller owns
    // the font returned.
    lf.lfHeight = -static_cast<LONG>(std::lround(points * dpi / 72.0));
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectA(&lf);
}

bool IsStandInFont(HFONT font, const char *face)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    std::vector<char> metrics(GetOutlineTextMetricsA(dc, 0, nullptr));
    bool stand_in = false;
    if (metrics.size() >= sizeof(OUTLINETEXTMETRICA) &&
        GetOutlineTextMetricsA(dc, static_cast<UINT>(metrics.size()),
                               reinterpret_cast<OUTLINETEXTMETRICA *>(metrics.data())) != 0) {
        // The face name is the font file's own; the family name may be the
        // requested one when a substitute serves.
        const auto *otm = reinterpret_cast<const OUTLINETEXTMETRICA *>(metrics.data());
        // The structure holds offsets from its own start in fields typed as pointers, so the name
        // is found by adding the offset to the buffer. Comparing just the requested length,
        // ignoring case, lets a face name with a style word after it still match.
        const char *served = metrics.data() + reinterpret_cast<size_t>(otm->otmpFaceName);
        stand_in = _strnicmp(served, face, strlen(face)) != 0;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return stand_in;
}

FormBase::FormBase(std::string error_title)
    : dpi_(ScreenDpi()), error_title_(std::move(error_title))
{
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    // If the system's message font cannot be read, the default font stays unset and controls fall
    // back to the font Windows gives them.
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        default_font_ = CreateFontIndirectA(&metrics.lfMessageFont);
    LiveForms().push_back(this);
}

FormBase::~FormBase()
{
    auto &forms = LiveForms();
    // Taken off the list first, so messages handled while the window is torn down are no longer
    // offered to this form.
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    DestroyForm();
}

void FormBase::DestroyForm()
{
    // Makes a second call harmless. A derived destructor can destroy the window while its own
    // members and overrides still exist, and the base destructor then finds nothing left to do.
    if (hwnd_ == nullptr)
        return;
    // Destroyed with its object rather than by the user: no quit request.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    // Cleared by hand because, with the user data gone, WindowProc no longer reaches the branch
    // that does it.
    hwnd_ = nullptr;
}

std::string FormBase::Caption() const
{
    return WindowText(hwnd_);
}

void FormBase::SetCaption(const std::string &caption) const
{
    SetWindowTextA(hwnd_, caption.c_str());
}

// Returns true when the message is used up and must not be dispatched. The order decides who wins:
// accelerators come before the key preview, and both before the Escape, Enter and Tab handling
// below.
bool FormBase::PreTranslateMessage(MSG &msg)
{
    if (hwnd_ == nullptr || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)))
        return false;
    if (accel_ != nullptr && TranslateAcceleratorA(hwnd_, accel_, &msg))
        return true;
    if (KeyPreview && IsKeyMessage(msg.message) && PreviewKey(msg))
        return true;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        // A form has no Cancel button, and a multi-line edit box that has
        // met the dialog manager posts WM_CLOSE to its parent on this
        // key-down.  Only the key's character goes on, to the focused
        // control, where a KeyPress handler sees it.
        TranslateMessage(&msg);
        return true;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && IsPushButton(msg.hwnd)) {
        // A form has no default button: Enter works the focused one, as
        // users expect (the dialog manager would send it nowhere).
        SendMessageA(msg.hwnd, BM_CLICK, 0, 0);
        return true;
    }
    // On a form an access key needs Alt (WM_SYSCHAR); the dialog manager
    // would take a plain letter or digit typed on a button for one and work
    // that control.  The character goes to the focused control as it is.
    if (msg.message == WM_CHAR)
        return false;
    // IsDialogMessageA translates and dispatches what it accepts, so its TRUE also means the
    // message is finished.
    return IsDialogMessageA(hwnd_, &msg) != FALSE;
}

void FormBase::Show(int show_command) const
{
    ShowWindow(hwnd_, show_command);
    UpdateWindow(hwnd_);
    // Starting from no control, this finds the first one in creation order that has WS_TABSTOP and
    // is visible and enabled; a label without that style is passed over.
    HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    if (first != nullptr)
        ::SetFocus(first);
}

void FormBase::PaintNow() const
{
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool FormBase::CreateForm(const char *caption, TwipsRect client, int menu_id, int accel_id,
                          int icon_id, DWORD style)
{
    static const bool common_controls = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    if (!common_controls)
        return false;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc{};
    // The window class is registered once per process and shared, so its icon is the one named by
    // the first form created.
    if (!GetClassInfoExA(instance, kFormClass, &wc)) {
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = instance;
        wc.hIcon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(icon_id), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXICON),
                                                 GetSystemMetrics(SM_CYICON), 0));
        wc.hIconSm = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(icon_id), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), 0));
        wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kFormClass;
        if (!RegisterClassExA(&wc))
            return false;
    }
    HMENU menu = LoadMenuA(instance, MAKEINTRESOURCEA(menu_id));
    accel_ = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(accel_id));
    if (menu == nullptr || accel_ == nullptr)
        return false;

    // The designed place is the client area's; the frame goes around it.
    RECT r{TwipsToPixels(client.left, dpi_), TwipsToPixels(client.top, dpi_),
           TwipsToPixels(client.left + client.width, dpi_),
           TwipsToPixels(client.top + client.height, dpi_)};
    // TRUE reserves room for the menu bar. A client area of 6300 by 6360 twips is 420 by 424
    // pixels at 96 DPI, and the window grows around it by frame, caption and menu.
    AdjustWindowRectEx(&r, style, TRUE, 0);
    // Passing this lets WindowProc attach the object during WM_NCCREATE, so hwnd_ is already set
    // when the call returns and is not assigned here.
    HWND hwnd = CreateWindowExA(0, kFormClass, caption, style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, nullptr, menu, instance, this);
    if (hwnd == nullptr) {
        // Saved because DestroyMenu may overwrite the code the caller wants to read.
        DWORD error = GetLastError();
        DestroyMenu(menu);
        SetLastError(error);
        return false;
    }
    return true;
}

bool FormBase::CreateControl(Control &control, const char *window_class, const char *caption,
                             DWORD style, DWORD ex_style, int id, TwipsRect place)
{
    // Places convert edge by edge, so neighbours that touch in twips touch
    // in pixels too.
    int left = TwipsToPixels(place.left, dpi_), top = TwipsToPixels(place.top, dpi_);
    // Two 100-twip controls side by side at 96 DPI get the edges 0, 7 and 13, so they are 7 and 6
    // pixels wide and meet exactly. Converting each width alone would give 7 twice and an overlap
    // of one pixel.
    int right = TwipsToPixels(place.left + place.width, dpi_);
    int bottom = TwipsToPixels(place.top + place.height, dpi_);
    HWND hwnd = CreateWindowExA(ex_style, window_class, caption, style | WS_CHILD | WS_VISIBLE,
                                left, top, right - left, bottom - top, hwnd_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleA(nullptr), nullptr);
    if (hwnd == nullptr)
        return false;
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(default_font_.get()), FALSE);
    control.hwnd_ = hwnd;
    return true;
}

bool FormBase::Subclass(const Control &control, int id)
{
    // The form's address is stored with the subclass, so the form must outlive the control's
    // window. The ID comes back in ControlMessage to tell the controls apart.
    return SetWindowSubclass(control.hWnd(), SubclassProc, static_cast<UINT_PTR>(id),
                             reinterpret_cast<DWORD_PTR>(this)) != FALSE;
}

LRESULT FormBase::DefControlProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefSubclassProc(control, message, wparam, lparam);
}

LRESULT FormBase::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcA(hwnd_, message, wparam, lparam);
}

LRESULT FormBase::ControlMessage(HWND control, int, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefControlProc(control, message, wparam, lparam);
}

bool FormBase::PreviewKey(const MSG &)
{
    return false;
}

// Does the work common to all forms, then hands over to HandleMessage, except where it returns
// early. WM_ACTIVATE ends here because the default handling would move the focus to the form
// window itself.
LRESULT FormBase::Dispatch(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_ACTIVATE:
        // Like a dialog: the focus leaves with the window and comes back to
        // the same control.
        if (LOWORD(wparam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(hwnd_, focus))
                saved_focus_ = focus;
        } else if (saved_focus_ != nullptr && IsWindow(saved_focus_)) {
            // SetFocus sends its notifications before it returns, so the flag is up exactly while
            // they arrive. Unfiltered, the keyword box's focus handler would restart the search
            // after each message box.
            restoring_focus_ = true;
            ::SetFocus(saved_focus_);
            restoring_focus_ = false;
        }
        return 0;
    case WM_COMMAND: {
        // A control that only gets the focus back with its window, after a
        // message box or the open dialog, say, has not been given the focus.
        if (restoring_focus_ && HIWORD(wparam) == EN_SETFOCUS)
            return 0;
        // A three-state check box clicked by the user toggles between
        // unchecked and checked; the program alone sets grayed.
        HWND control = reinterpret_cast<HWND>(lparam);
        if (control != nullptr && HIWORD(wparam) == BN_CLICKED &&
            (GetWindowLongPtrA(control, GWL_STYLE) & BS_TYPEMASK) == BS_3STATE) {
            // BS_3STATE does not change its own state on a click. Unchecked becomes checked, while
            // checked and grayed both become unchecked, and this happens before HandleMessage so
            // that a click handler reads the new value.
            LRESULT state = SendMessageA(control, BM_GETCHECK, 0, 0);
            SendMessageA(control, BM_SETCHECK, state == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED,
                         0);
        }
        break;
    }
    // Reached only while the form is still attached to its window, so closing the window ends the
    // message loop, but DestroyForm does not.
    case WM_DESTROY: PostQuitMessage(0); break;
    default: break;
    }
    return HandleMessage(message, wparam, lparam);
}

LRESULT CALLBACK FormBase::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The first message that carries the creation parameter. The few that come earlier find no
    // form and get the default handling.
    if (message == WM_NCCREATE) {
        auto *form =
            static_cast<FormBase *>(reinterpret_cast<CREATESTRUCTA *>(lparam)->lpCreateParams);
        form->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto *form = reinterpret_cast<FormBase *>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (form == nullptr)
        return DefWindowProcA(hwnd, message, wparam, lparam);
    // The last message a window receives: the link is cut in both directions so that neither side
    // keeps a dead handle or pointer.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        form->hwnd_ = nullptr;
        return DefWindowProcA(hwnd, message, wparam, lparam);
    }
    // No exception may unwind through the system's code.
    try {
        return form->Dispatch(message, wparam, lparam);
    } catch (const std::exception &e) {
        MessageBoxA(hwnd, e.what(), form->error_title_.c_str(), MB_OK | MB_ICONEXCLAMATION);
    } catch (...) {
        MessageBeep(MB_ICONEXCLAMATION);
    }
    // After an exception the message counts as handled with result 0, and the program carries on.
    return 0;
}

LRESULT CALLBACK FormBase::SubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                        UINT_PTR id, DWORD_PTR ref)
{
    if (message == WM_NCDESTROY) {
        // The subclass has to come off before its window is gone; the message still continues down
        // the chain.
        RemoveWindowSubclass(hwnd, SubclassProc, id);
        return DefSubclassProc(hwnd, message, wparam, lparam);
    }
    auto *form = reinterpret_cast<FormBase *>(ref);
    try {
        return form->ControlMessage(hwnd, static_cast<int>(id), message, wparam, lparam);
    } catch (const std::exception &e) {
        MessageBoxA(GetParent(hwnd), e.what(), form->error_title_.c_str(),
                    MB_OK | MB_ICONEXCLAMATION);
    } catch (...) {
        MessageBeep(MB_ICONEXCLAMATION);
    }
    return 0;
}

}  // namespace forms
