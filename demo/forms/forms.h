// A small forms layer over Win32 controls: the pieces a window of forms is
// built from.  Sizes and positions are in twips (1440 per inch); the
// conversion to pixels at the display's DPI happens in one place.
#pragma once

#include <windows.h>

#include <string>

namespace forms {

// Twips to pixels at the given DPI (15 twips a pixel at 96 DPI).
int TwipsToPixels(int twips, int dpi);
// Pixels to twips at the given DPI.
double PixelsToTwips(double pixels, int dpi);
// The DPI the forms are laid out at.  The program is system DPI aware, so
// this is the screen's DPI, read once.
int ScreenDpi();

// A place and size in twips, as a form designer gives them.
struct TwipsRect {
    int left, top, width, height;
};

// Owns a GDI object and deletes it.
template <typename Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle handle) : handle_(handle) {}
    GdiObject(const GdiObject &) = delete;
    GdiObject &operator=(const GdiObject &) = delete;
    GdiObject &operator=(Handle handle)
    {
        reset();
        handle_ = handle;
        return *this;
    }
    ~GdiObject() { reset(); }
    Handle get() const { return handle_; }

private:
    void reset()
    {
        if (handle_ != nullptr)
            DeleteObject(handle_);
        handle_ = nullptr;
    }
    Handle handle_ = nullptr;
};

class Control {
public:
    HWND hWnd() const { return hwnd_; }
    void SetFocus() const;
    bool HasFocus() const;

protected:
    HWND hwnd_ = nullptr;
    friend class FormBase;
};

// Single- or multi-line edit control.  Texts are single-byte strings in the
// system code page; positions and lengths count those characters.
class TextBox : public Control {
public:
    std::string Text() const;
    void SetText(const std::string &text) const;
    int TextLength() const;
    // The length as the box keeps it and counts it against its limit (in
    // UTF-16 units, one a character in a single-byte code page): free to
    // ask for, where TextLength converts the whole text under Wine.
    int StoredLength() const;
    int SelStart() const;
    void SetSelStart(int start) const;  // collapses the selection, as a form's SelStart does
    int SelLength() const;
    void SetSelLength(int length) const;
    // Selects length characters from start and scrolls them into view: what
    // setting the selection start and then its length gives, in one step
    // (under Wine each selection message to a large box costs milliseconds).
    void Select(int start, int length) const;
    // Replaces the selection (or inserts at the caret) through the edit
    // control's own message; the change cannot be undone.
    void ReplaceSelection(const std::string &replacement) const;
};

class CommandButton : public Control {
public:
    std::string Caption() const;
    void SetCaption(const std::string &caption) const;
    double Width() const;  // twips
};

// Values as the commands read them: 0 unchecked, 1 checked, 2 grayed.
// A click toggles between unchecked and checked (grayed turns unchecked);
// only the program sets grayed.
class CheckBox : public Control {
public:
    int Value() const;
    void SetValue(int value) const;
};

class Label : public Control {
public:
    std::string Caption() const;
    void SetCaption(const std::string &caption) const;
};

// A label of one line whose caption always reads in full where the label
// stands: one too wide for the label's font is shown in the system's face
// for small sizes ("Small Fonts"), as high as fits (a size found for a
// wider caption serves while it fits), measured as it is set.  The label
// must not wrap (SS_LEFTNOWORDWRAP).
class FittingLabel : public Label {
public:
    void SetCaption(const std::string &caption);

private:
    HFONT designed_ = nullptr;  // the label's own font, taken at the first caption
    GdiObject<HFONT> smaller_;  // the size in use when the designed one is too wide
};

// The open-file dialog.  Filter uses the "Description|pattern" form, in the
// system code page; FileName is the chosen file's name in Unicode
// (GetOpenFileNameW), so that a name the code page cannot spell still opens
// the file.  ShowOpen returns false when the user cancels or the dialog
// fails, and then Error holds the dialog's error code (0 for a cancel).
class CommonDialog {
public:
    std::string Filter;
    std::wstring FileName;
    HWND Owner = nullptr;
    unsigned long Error = 0;
    bool ShowOpen();
};

// Shows the wait cursor while it lives (when `show`), for work that keeps
// the window from answering for longer than a moment; the cursor before it
// comes back at the end.
class WaitCursor {
public:
    explicit WaitCursor(bool show = true);
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool shown_;
    HCURSOR previous_ = nullptr;
};

// Modal message box owned by the active window; returns the button pressed.
int MsgBox(const std::string &prompt, unsigned style, const std::string &title);

// Lets pending user-interface events run, then returns.
void DoEvents();

// Hands one queued message on the way the program's message loop does:
// the form's accelerators first, then its key preview, then the dialog
// manager's keyboard handling (Tab, access keys), else translate and
// dispatch.  A form is no dialog: Escape closes nothing and reaches the
// focused control as a character only; Enter works the focused push
// button.  The message loop, DoEvents and the GUI tests all use it.
void ProcessMessage(MSG &msg);

// The system's text for a Win32 error code, without the trailing line
// break; its inserts (%1 and on, as in "Bad EXE format for %1.") name
// `subject`, the file or thing the failed call was about.
std::string ErrorText(unsigned long error, const std::string &subject = "");

// Draws an owner-drawn push button with the given background colour: its
// caption with the access-key underline (hidden while keyboard cues are
// off), a raised edge that sinks while pressed, and the focus rectangle.
void DrawColouredButton(const DRAWITEMSTRUCT &item, COLORREF background);

// A font of the given face and size in points (fractions allowed) at the
// given DPI.
HFONT CreatePointFont(const char *face, double points, int weight, int dpi);
// Whether the system serves `face` with another face standing in for it.
bool IsStandInFont(HFONT font, const char *face);

// A top-level window with a menu bar, accelerators and child controls laid
// out in twips.  One object per window: the window procedure forwards every
// message to HandleMessage, and the messages of subclassed controls to
// ControlMessage.  Controls are created in tab order, so the dialog
// manager's Tab key follows it.
class FormBase {
public:
    // error_title: the title of the box that reports an error no handler
    // caught.
    explicit FormBase(std::string error_title);
    virtual ~FormBase();
    FormBase(const FormBase &) = delete;
    FormBase &operator=(const FormBase &) = delete;

    HWND hWnd() const { return hwnd_; }
    std::string Caption() const;
    void SetCaption(const std::string &caption) const;

    // On: the form sees key presses before its controls do (PreviewKey).
    bool KeyPreview = false;

    // Accelerators, key preview and dialog keys for one message; true when
    // the message has been handled and must not be dispatched.
    bool PreTranslateMessage(MSG &msg);

    // Shows the window and gives the focus to the first control of the tab
    // order that can take it.
    void Show(int show_command) const;
    // Paints now what of the window and its controls waits to be painted
    // (where a dialog above it has just closed, say): before long work,
    // which keeps the message loop from doing it.
    void PaintNow() const;

protected:
    // Creates the window with its client area at `client` (twips, from the
    // screen's top-left corner); the menu, accelerator and icon come from
    // the program's resources.  False on failure, with GetLastError set.
    bool CreateForm(const char *caption, TwipsRect client, int menu_id, int accel_id, int icon_id,
                    DWORD style);
    // Creates one child control at its designed place, with the form's
    // default font.  False on failure, with GetLastError set.
    bool CreateControl(Control &control, const char *window_class, const char *caption, DWORD style,
                       DWORD ex_style, int id, TwipsRect place);
    // Routes the control's messages through ControlMessage.
    bool Subclass(const Control &control, int id);
    // Default processing of a subclassed control's message.
    static LRESULT DefControlProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam);

    // Destroys the window now; a form whose handlers use its own members
    // calls this in its destructor, before they go.
    void DestroyForm();

    // Messages of the window; the default is DefWindowProc.
    virtual LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
    // Messages of a subclassed control; the default passes them on.
    virtual LRESULT ControlMessage(HWND control, int id, UINT message, WPARAM wparam,
                                   LPARAM lparam);
    // Key messages of the window and its controls, seen first when
    // KeyPreview is on; true swallows the message.
    virtual bool PreviewKey(const MSG &msg);

    int dpi() const { return dpi_; }
    HFONT default_font() const { return default_font_.get(); }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                         UINT_PTR id, DWORD_PTR ref);
    LRESULT Dispatch(UINT message, WPARAM wparam, LPARAM lparam);

    HWND hwnd_ = nullptr;
    HACCEL accel_ = nullptr;
    HWND saved_focus_ = nullptr;    // the control to give the focus back on activation
    bool restoring_focus_ = false;  // giving it back now
    int dpi_;
    GdiObject<HFONT> default_font_;
    const std::string error_title_;
};

}  // namespace forms
