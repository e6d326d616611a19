// The random walk's model of the demo window: what each user action does to
// what the user can see, written from the window's rules and nothing of its
// code.  Window-free, so that its own table tests run on any host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace walk {

// The controls that can hold the focus, by the names on the form.
// Other: none of them (a dialog's control, or no focus at all).
enum class Focus {
    Text1,
    Text2,
    Text3,
    Text4,
    Command10,
    Command11,
    Command1,
    Command4,
    Check10,
    Check11,
    Other
};
const char *FocusName(Focus focus);

// A message box as it was shown.
struct Box {
    std::string title;
    std::string text;
    bool operator==(const Box &o) const { return title == o.title && text == o.text; }
};

// Everything the walk compares after an action.
struct View {
    std::string document, status, keyword, replacement;
    std::string find_caption, way3_caption, caret_label, window_caption;
    int sel_start = 0, sel_end = 0;  // the document box's selection, start <= end
    int case_sensitive = 1, replace_all = 0;
    Focus focus = Focus::Text2;
    std::vector<Box> boxes;  // shown by the action, in order

    bool operator==(const View &o) const;
};
// The lines in which two views differ, "what: expected | actual".
std::string Differences(const View &expected, const View &actual);

// One user action.  The driver plays it with the inputs named here; the
// model says what it must do.
struct Action {
    enum Kind {
        kTypeDocument,     // text typed into the document box: '\r' is Enter, '\b' Backspace
        kDocumentKey,      // number: 0 Home, 1 End, 2 Left, 3 Right, pressed in the document box
        kClickDocument,    // number: a click on the caret position `number` of the document
        kSelectDocument,   // number: a shift-click there, selecting from the anchor to it
        kEditKeyword,      // click into the keyword box, End, `number` Backspaces, then `text`
        kEditReplacement,  // the same in the replacement box
        kToggleCase,       // click on "Case sensitive"
        kToggleAll,        // click on "Replace ALL !!"
        kFind,             // click on FIND
        kWay1,             // click on REPLACE way 1
        // Click on REPLACE way 1, and while its replace-all run lets events
        // run after its first replacement, `text`'s inputs in turn: 'E'
        // Escape (to the focused control), 'F' a click on FIND, '1' '2' '3'
        // on REPLACE way 1, 2, 3, 'O' File > Open New file... answered with
        // prepared file `number` (once the dialog shows).
        kWay1Interrupted,
        kWay2,       // click on REPLACE way 2
        kWay3,       // click on REPLACE way 3 at `number` pixels from its left edge
        kWay3Key,    // the space bar on REPLACE way 3: a click with no mouse press
        kOpenFile,   // File > Open New file..., answered with prepared file `number`
        kAbout,      // Help > About
        kAboutLogo,  // click on the logo label
    };
    Kind kind = kFind;
    int number = 0;
    std::string text;
};
// The action as one line, for the printed sequence.
std::string Describe(const Action &action);

// A prepared file: its name as the open dialog gives it back, and its bytes.
struct PreparedFile {
    std::string path;
    std::string bytes;
};

// The texts the window shows.
inline constexpr char kTitle[] = "Tarnwick.DLL DEMO";
inline constexpr char kDone[] = "Done, there is no more matching keywords";
inline constexpr char kNoKeyword[] = "There is no keyword to search for !!";
inline constexpr char kBoxEmpty[] = " Replace text box empty !!";
inline constexpr char kNoRoom[] =
    "There is no more room: one click can add at most 5000 characters to the text.\r\n"
    "The next replacement was not made.";
inline constexpr char kAboutText[] = "Q7 - small tools for plain text\r\n Tarnwick.DLL version 0.1";
inline constexpr char kStartCaption[] = "Tarnwick.DLL version 0.1";
inline constexpr int kGrowthRoom = 5000;

// The document text a file's bytes load as: every line ends in CR LF (a
// line ends at CR LF, a lone LF or a lone CR), the last one too.
std::string LoadedText(const std::string &bytes);

class Model {
public:
    // The window right after start, its REPLACE way 3 button this wide in
    // twips, with so many twips to a pixel.
    Model(std::vector<PreparedFile> files, double way3_width_twips, double twips_per_pixel);

    // Plays one action; the boxes it shows end up in View().boxes.
    void Apply(const Action &action);
    const View &Shown() const { return view_; }

    // Replace way 1's room as programs before the fix of that rule kept it:
    // tested after each replacement, a run stopping once its growth reached
    // the room.  Set for walks against such a build.
    bool way1_room_after = false;

    // Caret positions a click can land on: not between CR and LF.
    bool IsCaretPosition(int position) const;

    // Whether the last action's way 1 run reached the point where it lets
    // events run, which a kWay1Interrupted needs for its inputs to come in
    // the run (they would otherwise come after it, as actions of their own).
    bool InterruptsDelivered() const { return interrupts_delivered_; }

private:
    enum class FindOutcome { kNotRun, kFound, kNotFound };
    FindOutcome Find();
    bool Way1MayReplace(FindOutcome outcome) const;
    void Way1(const std::string &interrupts, int file);
    void Interrupt(char input, bool &stop, bool &open);
    void LoadFile(int file);
    void Way2();
    void Way3();
    void Way3MouseDown(int x_px);
    void GiveFocus(Focus focus);
    void Select(int anchor, int caret);  // as EM_SETSEL: clamped, the caret at the second
    void ReplaceSelection(const std::string &text);
    void SetDocument(const std::string &text);
    void TypeKey(char key);
    void EditBox(std::string &box, bool keyword_box, int backspaces, const std::string &text);
    void UpdateCaretLabel();
    void BeginSearch();
    bool ReplaceMayStart();

    std::vector<PreparedFile> files_;
    double way3_width_twips_, twips_per_pixel_;
    View view_;
    int anchor_ = 0, caret_ = 0;
    int32_t new_search_ = -1, next_start_ = 0, found_pos_ = 0, pressed_half_ = 0;
    bool interrupts_delivered_ = false;
};

}  // namespace walk
