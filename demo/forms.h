// A small forms layer over Win32 controls: the pieces the demo window is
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
    int SelStart() const;
    void SetSelStart(int start) const;  // collapses the selection, as a form's SelStart does
    int SelLength() const;
    void SetSelLength(int length) const;
};

class CommandButton : public Control {
public:
    std::string Caption() const;
    void SetCaption(const std::string &caption) const;
    double Width() const;  // twips
};

// Values as the commands read them: 0 unchecked, 1 checked, 2 grayed.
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

// The open-file dialog (GetOpenFileNameA).  Filter uses the "Description|pattern"
// form; ShowOpen returns false when the user cancels.
class CommonDialog {
public:
    std::string Filter;
    std::string FileName;
    HWND Owner = nullptr;
    bool ShowOpen();
};

// Modal message box owned by the active window; returns the button pressed.
int MsgBox(const std::string &prompt, unsigned style, const std::string &title);

// Lets pending user-interface events run, then returns.
void DoEvents();

} // namespace forms
