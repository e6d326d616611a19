// Names: the form's own (Form1, Text1, Command10_Click, new_search) are kept
// verbatim; the library's functions are snake_case (str_find); the demo's
// own functions are PascalCase (RewriteAll, UpdateCaretLabel).
//
// The demo's main window: its controls, its search state and its event
// handlers, named by control and event.
#pragma once

#include "forms.h"
#include "library_binding.h"
#include "message_box.h"
#include "messages.h"
#include "search_state.h"

#include <cstdint>
#include <string>

class Form1 : public forms::FormBase {
public:
    Form1() : FormBase(demo::kDemoTitle) {}
    ~Form1() override { DestroyForm(); }

    // Controls, by their names on the form.
    forms::TextBox Text1;            // document box
    forms::TextBox Text2;            // status line
    forms::TextBox Text3;            // keyword box
    forms::TextBox Text4;            // replacement box
    forms::CommandButton Command10;  // FIND
    forms::CommandButton Command11;  // REPLACE way 1
    forms::CommandButton Command1;   // REPLACE way 2
    forms::CommandButton Command4;   // REPLACE way 3
    forms::CheckBox Check10;         // Case sensitive
    forms::CheckBox Check11;         // Replace ALL !!
    forms::FittingLabel Label1;      // caret label
    forms::Label Label2;             // logo label
    forms::CommonDialog CommonDialog1;

    // Search state shared by the find and replace commands.
    demo::SearchState search;
    int32_t dll_found = 0;     // outcome of the last presence check
    std::string crlf;          // line break the file loader appends
    int32_t pressed_half = 0;  // 1 left (YES), 2 right (NO), 0 no press yet

    // Creates the window with its designed controls and runs Form_Load.
    // False on failure, with GetLastError set.  Show() then opens it.
    bool Create();

    // Event handlers.
    void Form_Load();
    void Text1_KeyUp();
    void Text1_Click();
    void Text3_GotFocus();
    void Text3_KeyPress(int &KeyAscii);
    void Command10_Click();
    void Command11_Click();
    void Command1_Click();
    void Command4_MouseDown(int Button, int Shift, float X, float Y);
    void Command4_Click();
    void open_new_file_Click();
    void exit_Click();
    void about_Click();
    void Label2_Click();

    // What loading a text file does once the open dialog has named it: the
    // file becomes the document and its name the caption.  False, after a
    // demo message box, when it cannot be loaded; nothing changes then.
    bool LoadTextFile(const std::wstring &name);

    // Library presence check run by every find and replace command.
    void find_dll();
    // The library, bound at the first call of each export.
    demo::LibraryBinding library;

    // Sets Label1 to Text1's selection start, read back from the box, in
    // that form.
    void UpdateCaretLabel();

    // True while a Replace way 1 run with "Replace ALL !!" lets events run
    // between its replacements.
    bool Way1Running() const { return way1_run_ != nullptr; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    LRESULT ControlMessage(HWND control, int id, UINT message, WPARAM wparam,
                           LPARAM lparam) override;
    bool PreviewKey(const MSG &msg) override;

private:
    // What every replace command does first: the presence check, then the
    // message box when the keyword or the replacement box is empty.  False
    // when the command must stop there.
    bool ReplaceMayStart();
    // Whether the document is long enough for a search through it to take
    // longer than a moment under Wine (copying the text out of the box is
    // most of it): then the wait cursor shows.
    bool DocumentIsLarge() const;
    // Whether the document box's selection can give way to `replacement`
    // within the box's limit: the box would take only what fits of it.
    bool ReplacementFits(const std::string &replacement) const;

    // How a run of the Find command went.
    enum class FindOutcome { kNotRun, kFound, kNotFound };
    // The Find command, as its button runs it and as Replace way 1 runs it.
    FindOutcome Find();
    // Whether the document box's selection is an occurrence of the keyword:
    // exactly, or, with `fold`, in the lower case the Find command compares.
    bool SelectionIsKeyword(bool fold) const;
    // Whether what the Find command left selected may be replaced by way 1:
    // its own match, or, when it found nothing, a selection that is one.
    bool Way1MayReplace(FindOutcome outcome) const;
    void Way1ReplaceAll(const std::string &replacement);

    // What stops a running Replace way 1 run: Escape, or File > Open, which
    // opens its dialog once the run has ended.
    struct Way1Run {
        bool stop = false;
        bool open_file_after = false;
    };
    Way1Run *way1_run_ = nullptr;  // the run going on, if any

    LRESULT Text1Message(HWND control, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Text3Message(HWND control, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Command4Message(HWND control, UINT message, WPARAM wparam, LPARAM lparam);

    forms::GdiObject<HFONT> status_font_;
    forms::GdiObject<HFONT> logo_font_;
    forms::GdiObject<HBRUSH> status_brush_;
    // The count of lacking characters the last load wrote into the status
    // line; empty when that load had none.
    std::string lacking_status_;
    bool keyboard_click_ = false;  // Command4 is being clicked by BM_CLICK, not the mouse
};
