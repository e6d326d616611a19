// A random walk through the demo window: random user actions played against
// the real tarnwick32.exe, each followed by a comparison of everything the
// user can see with what the model (walk_model.h) says.  The program runs
// as a process of its own: the walk posts the mouse and key messages a user
// would cause to the controls, reads the window back with WM_GETTEXT and
// EM_GETSEL, closes message boxes and answers the open dialog.  Every read
// must be answered within a few seconds, and the process must live.
//
//   demo_random_walk <tarnwick32.exe> [--seed N] [--actions N] [--seconds N]
//                    [--episode N] [--verbose 1] [--way1-room-after 1]
//                    [--way1-regrow 0]
// Without --seed the seed comes from the date; --seconds (or the
// environment's TARNWICK_WALK_SECONDS) runs until the time is up instead of
// for a number of actions (300 by default).  Each episode (--episode
// actions, 100 by default) starts the program afresh.  On a divergence the
// walk prints the seeds and the shortest action sequence it can find that
// still shows one; a timed walk then goes on with the next episode.  It
// exits non-zero after any divergence.  --verbose prints every action with
// what it should show; --way1-room-after judges Replace way 1's room by the
// rule of builds before its fix (walk::Model::way1_room_after);
// --way1-regrow 0 leaves out the way 1 replace-all runs that find the
// keyword again in every replacement (the runs that use up the room, a
// minute each), so that a short walk stays short.
#include "rng.h"
#include "walk_model.h"

#include "resource.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using walk::Action;
using walk::Focus;
using walk::View;
using Clock = std::chrono::steady_clock;

constexpr UINT kAnswerMs = 5000;  // every message the program must answer within
// The longest one action may keep it busy while it answers: a way 1 run
// that uses up the room on a long line takes a minute or two.
constexpr int kSettleSeconds = 600;
constexpr int kFileNameCombo = 0x047c, kFileNameEdit = 0x0480;

// Why a run stopped short: a divergence, a hang or a lost process.
struct Failure {
    size_t step = 0;  // index of the action after which it showed
    std::string why;
};

class Program {
public:
    explicit Program(std::string exe) : exe_(std::move(exe)) {}
    ~Program() { Stop(); }

    // Starts the program and finds its window and controls.
    std::optional<std::string> Start()
    {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        std::string command = "\"" + exe_ + "\"";
        if (!CreateProcessA(exe_.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &si, &pi_))
            return "cannot start " + exe_ + " (error " + std::to_string(GetLastError()) + ")";
        WaitForInputIdle(pi_.hProcess, 10000);
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (main_ == nullptr && Clock::now() < deadline) {
            EnumWindows(FindMain, reinterpret_cast<LPARAM>(this));
            if (main_ == nullptr)
                Sleep(20);
        }
        if (main_ == nullptr)
            return "the program's window did not show";
        thread_ = GetWindowThreadProcessId(main_, nullptr);
        for (int id :
             {IDC_TEXT1, IDC_TEXT2, IDC_TEXT3, IDC_TEXT4, IDC_COMMAND10, IDC_COMMAND11,
              IDC_COMMAND1, IDC_COMMAND4, IDC_CHECK10, IDC_CHECK11, IDC_LABEL1, IDC_LABEL2})
            control_[id] = GetDlgItem(main_, id);
        return std::nullopt;
    }

    // Ends the program by its Exit menu item, or by force if it does not go.
    void Stop()
    {
        if (pi_.hProcess == nullptr)
            return;
        if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
            PostMessageA(main_, WM_COMMAND, MAKEWPARAM(IDM_EXIT, 0), 0);
            if (WaitForSingleObject(pi_.hProcess, 5000) != WAIT_OBJECT_0) {
                TerminateProcess(pi_.hProcess, 1);
                WaitForSingleObject(pi_.hProcess, 5000);
            }
        }
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
        pi_ = PROCESS_INFORMATION{};
        main_ = nullptr;
    }

    bool Alive() const { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }
    // Holds the program's thread while several inputs are posted that must
    // all be waiting when it comes to them; Release lets it go on.
    void Hold() const { SuspendThread(pi_.hThread); }
    void Release() const { ResumeThread(pi_.hThread); }
    HWND Control(int id) const { return control_.at(id); }
    HWND Main() const { return main_; }

    // A message the program must answer in time; false when it does not.
    bool Ask(HWND w, UINT message, WPARAM wparam, LPARAM lparam, DWORD_PTR *result = nullptr)
    {
        DWORD_PTR r = 0;
        if (!SendMessageTimeoutA(w, message, wparam, lparam, SMTO_ABORTIFHUNG, kAnswerMs, &r)) {
            silent_ = true;
            return false;
        }
        if (result != nullptr)
            *result = r;
        return true;
    }
    std::string Text(HWND w)
    {
        DWORD_PTR length = 0;
        if (!Ask(w, WM_GETTEXTLENGTH, 0, 0, &length))
            return {};
        std::string text(length + 1, '\0');
        DWORD_PTR got = 0;
        if (!Ask(w, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), &got))
            return {};
        text.resize(got);
        return text;
    }
    bool Silent() const { return silent_; }

    // Waits until the program has handled everything posted so far: a
    // marker posted behind it comes through.  Text2's length limit is the
    // marker, which nothing reads.
    bool Sync()
    {
        const WPARAM marker = 100000 + (++serial_ % 100000);
        HWND status = Control(IDC_TEXT2);
        PostMessageA(status, EM_SETLIMITTEXT, marker, 0);
        const auto deadline = Clock::now() + std::chrono::milliseconds(kAnswerMs);
        for (;;) {
            DWORD_PTR limit = 0;
            if (!Ask(status, EM_GETLIMITTEXT, 0, 0, &limit))
                return false;
            if (limit == marker)
                return true;
            if (Clock::now() > deadline) {
                silent_ = true;
                return false;
            }
            Sleep(1);
        }
    }

    // The program's dialogs now open.
    std::vector<HWND> Dialogs() const
    {
        std::vector<HWND> found;
        EnumThreadWindows(thread_, CollectDialog, reinterpret_cast<LPARAM>(&found));
        return found;
    }

    static HWND FileNameBox(HWND dialog)
    {
        if (HWND combo = GetDlgItem(dialog, kFileNameCombo)) {
            if (HWND edit = FindWindowExA(combo, nullptr, "Edit", nullptr))
                return edit;
            return combo;
        }
        return GetDlgItem(dialog, kFileNameEdit);
    }

    // A message box's text: its shown statics that are not its icon.
    walk::Box ReadBox(HWND box)
    {
        walk::Box seen{Text(box), {}};
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            char name[16] = {};
            GetClassNameA(child, name, sizeof name);
            const LONG style = GetWindowLongA(child, GWL_STYLE);
            if (_stricmp(name, "Static") == 0 && (style & WS_VISIBLE) != 0 &&
                (style & SS_TYPEMASK) != SS_ICON)
                seen.text += Text(child);
        }
        return seen;
    }

    Focus FocusNow() const
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(thread_, &info))
            return Focus::Other;
        const struct {
            int id;
            Focus focus;
        } map[] = {{IDC_TEXT1, Focus::Text1},         {IDC_TEXT2, Focus::Text2},
                   {IDC_TEXT3, Focus::Text3},         {IDC_TEXT4, Focus::Text4},
                   {IDC_COMMAND10, Focus::Command10}, {IDC_COMMAND11, Focus::Command11},
                   {IDC_COMMAND1, Focus::Command1},   {IDC_COMMAND4, Focus::Command4},
                   {IDC_CHECK10, Focus::Check10},     {IDC_CHECK11, Focus::Check11}};
        for (const auto &m : map)
            if (info.hwndFocus != nullptr && info.hwndFocus == control_.at(m.id))
                return m.focus;
        return Focus::Other;
    }

    // Whether the main window is the active one.
    bool Active() const
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread_, &info) && info.hwndActive == main_;
    }

    // Which window has the focus, for a report.
    std::string FocusDetail()
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(thread_, &info))
            return "no thread information (error " + std::to_string(GetLastError()) + ")";
        if (info.hwndFocus == nullptr)
            return std::string("no window; active window ") +
                   (info.hwndActive == main_     ? "the main window"
                    : info.hwndActive == nullptr ? "none"
                                                 : "another");
        char name[64] = {};
        GetClassNameA(info.hwndFocus, name, sizeof name);
        // Its ID, not its text: the document box's would fill the report.
        return std::string("a window of class ") + name + ", ID " +
               std::to_string(GetDlgCtrlID(info.hwndFocus));
    }

    // What the window shows now (without the boxes).
    View Read()
    {
        View v;
        v.document = Text(Control(IDC_TEXT1));
        DWORD_PTR sel = 0;
        Ask(Control(IDC_TEXT1), EM_GETSEL, 0, 0, &sel);
        v.sel_start = LOWORD(sel);
        v.sel_end = HIWORD(sel);
        v.status = Text(Control(IDC_TEXT2));
        v.keyword = Text(Control(IDC_TEXT3));
        v.replacement = Text(Control(IDC_TEXT4));
        v.find_caption = Text(Control(IDC_COMMAND10));
        v.way3_caption = Text(Control(IDC_COMMAND4));
        v.caret_label = Text(Control(IDC_LABEL1));
        v.window_caption = Text(main_);
        DWORD_PTR check = 0;
        Ask(Control(IDC_CHECK10), BM_GETCHECK, 0, 0, &check);
        v.case_sensitive = static_cast<int>(check);
        Ask(Control(IDC_CHECK11), BM_GETCHECK, 0, 0, &check);
        v.replace_all = static_cast<int>(check);
        v.focus = FocusNow();
        return v;
    }

private:
    static BOOL CALLBACK FindMain(HWND w, LPARAM self)
    {
        auto *p = reinterpret_cast<Program *>(self);
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == p->pi_.dwProcessId && GetDlgItem(w, IDC_TEXT1) != nullptr) {
            p->main_ = w;
            return FALSE;
        }
        return TRUE;
    }

    static BOOL CALLBACK CollectDialog(HWND w, LPARAM list)
    {
        char name[16] = {};
        GetClassNameA(w, name, sizeof name);
        if (std::string(name) == "#32770")
            reinterpret_cast<std::vector<HWND> *>(list)->push_back(w);
        return TRUE;
    }

    std::string exe_;
    PROCESS_INFORMATION pi_{};
    HWND main_ = nullptr;
    DWORD thread_ = 0;
    std::map<int, HWND> control_;
    unsigned serial_ = 0;
    bool silent_ = false;
};

// Input as a user's actions cause it, posted to the control they go to.
void PostClick(HWND w, int x, int y, WPARAM keys = 0)
{
    // The pointer goes there too: a capture the control takes on the press
    // grabs the display's pointer, and the display must see it over the
    // window, or it moves the focus away from it.
    POINT screen{x, y};
    ClientToScreen(w, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(x, y));
    PostMessageA(w, WM_LBUTTONUP, keys, MAKELPARAM(x, y));
}

void PostClickMiddle(HWND w)
{
    RECT r{};
    GetClientRect(w, &r);
    PostClick(w, r.right / 2, r.bottom / 2);
}

LPARAM KeyData(WORD vk, bool up)
{
    const UINT scan = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    const bool extended = vk == VK_HOME || vk == VK_END || vk == VK_LEFT || vk == VK_RIGHT;
    return static_cast<LPARAM>(1 | (scan << 16) | (extended ? 1u << 24 : 0) |
                               (up ? 0xC0000000u : 0));
}

// A key without a character: down, then up.
void PostKey(HWND w, WORD vk)
{
    PostMessageA(w, WM_KEYDOWN, vk, KeyData(vk, false));
    PostMessageA(w, WM_KEYUP, vk, KeyData(vk, true));
}

// A key with a character: the character, then the key's release.
void PostCharacter(HWND w, char c)
{
    const WORD vk = c == '\b' ? VK_BACK : c == '\r' ? VK_RETURN : LOBYTE(VkKeyScanA(c));
    PostMessageA(w, WM_CHAR, static_cast<unsigned char>(c), KeyData(vk, false));
    PostMessageA(w, WM_KEYUP, vk, KeyData(vk, true));
}

class Walk {
public:
    Walk(std::string exe, std::vector<walk::PreparedFile> files)
        : exe_(std::move(exe)), files_(std::move(files))
    {
    }

    // Plays actions from `next` (which sees the model and the step, and
    // returns nullopt at the end) until the end or a failure; `played`
    // gets what was played.
    std::optional<Failure>
    Run(const std::function<std::optional<Action>(const walk::Model &, size_t)> &next,
        std::vector<Action> &played)
    {
        played.clear();
        Program program(exe_);
        if (auto error = program.Start())
            return Failure{0, *error};
        RECT r{};
        GetWindowRect(program.Control(IDC_COMMAND4), &r);
        const double twips_per_pixel = 1440.0 / Dpi();
        way3_width_px_ = r.right - r.left;
        walk::Model model(files_, way3_width_px_ * twips_per_pixel, twips_per_pixel);
        model.way1_room_after = way1_room_after_;
        if (auto f = Compare(program, model.Shown(), 0, "start"))
            return f;
        for (size_t step = 0;; ++step) {
            std::optional<Action> action = next(model, step);
            if (!action)
                break;
            if (!Playable(program, model, *action))
                continue;
            played.push_back(*action);
            const std::string trouble = Play(program, *action);
            if (!trouble.empty())
                return Failure{played.size() - 1, trouble};
            const std::string way3_before = model.Shown().way3_caption;
            model.Apply(*action);
            Tally(*action, way3_before, model.Shown());
            if (verbose_)
                std::printf("%4zu %s\n%s", played.size(), walk::Describe(*action).c_str(),
                            Summary(model.Shown()).c_str());
            if (auto f =
                    Compare(program, model.Shown(), played.size() - 1, walk::Describe(*action)))
                return f;
        }
        program.Stop();
        return std::nullopt;
    }

    int Way3WidthPx() const { return way3_width_px_; }

    // How often each kind of action and outcome came up, for the summary.
    std::map<std::string, long long> tally_;
    long long reactivated_ = 0;  // times the window was found inactive and activated again
    void Tally(const Action &a, const std::string &way3_before, const View &after)
    {
        static const char *const kinds[] = {"type",
                                            "key",
                                            "click document",
                                            "shift-click document",
                                            "keyword",
                                            "replacement",
                                            "case",
                                            "all",
                                            "FIND",
                                            "way 1",
                                            "way 1 interrupted",
                                            "way 2",
                                            "way 3",
                                            "way 3 by key",
                                            "open file",
                                            "About",
                                            "logo"};
        ++tally_[kinds[a.kind]];
        for (const walk::Box &b : after.boxes)
            ++tally_["box: " + b.text.substr(0, b.text.find('\r'))];
        if (a.kind == Action::kWay3 || a.kind == Action::kWay3Key) {
            if (way3_before == "YES    |     NO" && after.way3_caption == "REPLACE next")
                ++tally_["way 3 answered"];
            if (after.way3_caption == "YES    |     NO")
                ++tally_["way 3 match"];
        }
        if (after.status.rfind("There were", 0) == 0 &&
            (a.kind == Action::kWay1 || a.kind == Action::kWay2))
            ++tally_[a.kind == Action::kWay1 ? "way 1 all runs" : "way 2 all runs"];
        if (a.kind == Action::kWay1Interrupted)
            for (char input : a.text)
                ++tally_[std::string("way 1 run interrupted by ") + input];
        if (a.kind == Action::kFind && after.find_caption == "FIND next...")
            ++tally_["FIND match"];
    }
    bool verbose_ = false;          // prints every action and what it should show
    bool way1_room_after_ = false;  // see walk::Model::way1_room_after

    static std::string Summary(const View &v)
    {
        walk::View blank;
        blank.focus = walk::Focus::Other;
        blank.case_sensitive = blank.replace_all = -1;
        blank.sel_start = blank.sel_end = -1;
        return walk::Differences(v, blank);
    }

private:
    static int Dpi()
    {
        HDC dc = GetDC(nullptr);
        const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
        ReleaseDC(nullptr, dc);
        return dpi > 0 ? dpi : 96;
    }

    // A click on a caret position needs that position on the screen: where
    // it lies comes from the box (the font is not the model's business).
    bool Playable(Program &program, const walk::Model &model, Action &action)
    {
        // The space bar works the button that has the focus.
        if (action.kind == Action::kWay3Key)
            return model.Shown().focus == Focus::Command4;
        if (action.kind != Action::kClickDocument && action.kind != Action::kSelectDocument)
            return true;
        if (!model.IsCaretPosition(action.number))
            return false;
        // Wine's edit box maps a click more than 65,536 pixels into a line
        // 65,536 pixels short of it: keep clicks well inside that.
        const std::string &d = model.Shown().document;
        const size_t line = d.rfind('\n', action.number > 0 ? action.number - 1 : 0);
        const size_t line_start = line == std::string::npos || action.number == 0 ? 0 : line + 1;
        if (static_cast<size_t>(action.number) - line_start > 4000)
            return false;
        HWND text1 = program.Control(IDC_TEXT1);
        DWORD_PTR at = 0;
        if (!program.Ask(text1, EM_POSFROMCHAR, static_cast<WPARAM>(action.number), 0, &at) ||
            at == static_cast<DWORD_PTR>(-1))
            return false;
        const int x = static_cast<short>(LOWORD(at)), y = static_cast<short>(HIWORD(at));
        RECT r{};
        GetClientRect(text1, &r);
        if (x < 2 || y < 0 || x + 4 > r.right || y + 6 > r.bottom)
            return false;
        click_point_ = POINT{x + 1, y + 2};
        return true;
    }

    // Plays one action; a non-empty result says why it could not be.
    std::string Play(Program &program, const Action &a)
    {
        auto c = [&](int id) { return program.Control(id); };
        switch (a.kind) {
        case Action::kTypeDocument:
            for (char ch : a.text)
                PostCharacter(c(IDC_TEXT1), ch);
            break;
        case Action::kDocumentKey: {
            static const WORD keys[] = {VK_HOME, VK_END, VK_LEFT, VK_RIGHT};
            PostKey(c(IDC_TEXT1), keys[a.number & 3]);
            break;
        }
        case Action::kClickDocument: PostClick(c(IDC_TEXT1), click_point_.x, click_point_.y); break;
        case Action::kSelectDocument:
            PostClick(c(IDC_TEXT1), click_point_.x, click_point_.y, MK_SHIFT);
            break;
        case Action::kEditKeyword:
        case Action::kEditReplacement: {
            HWND box = c(a.kind == Action::kEditKeyword ? IDC_TEXT3 : IDC_TEXT4);
            RECT r{};
            GetClientRect(box, &r);
            PostClick(box, 2, r.bottom / 2);
            PostKey(box, VK_END);
            for (int i = 0; i < a.number; ++i)
                PostCharacter(box, '\b');
            for (char ch : a.text)
                PostCharacter(box, ch);
            break;
        }
        case Action::kToggleCase: PostClickMiddle(c(IDC_CHECK10)); break;
        case Action::kToggleAll: PostClickMiddle(c(IDC_CHECK11)); break;
        case Action::kFind: PostClickMiddle(c(IDC_COMMAND10)); break;
        case Action::kWay1: PostClickMiddle(c(IDC_COMMAND11)); break;
        case Action::kWay1Interrupted: {
            // Posted behind the click, the inputs come in at the run's first
            // letting events run.  Keys go where the focus then is: the
            // document box, or the button clicked last.
            program.Hold();
            PostClickMiddle(c(IDC_COMMAND11));
            HWND focus = c(IDC_TEXT1);
            bool open = false;
            for (char input : a.text) {
                const int id = input == 'F'   ? IDC_COMMAND10
                               : input == '1' ? IDC_COMMAND11
                               : input == '2' ? IDC_COMMAND1
                               : input == '3' ? IDC_COMMAND4
                                              : 0;
                if (input == 'E') {
                    PostKey(focus, VK_ESCAPE);
                } else if (input == 'O') {
                    PostMessageA(program.Main(), WM_COMMAND, MAKEWPARAM(IDM_OPEN_NEW_FILE, 0), 0);
                    open = true;
                } else if (id != 0) {
                    focus = c(id);
                    PostClickMiddle(focus);
                }
            }
            program.Release();
            if (open)
                return AnswerOpenDialog(program, files_.at(static_cast<size_t>(a.number)).path);
            break;
        }
        case Action::kWay2: PostClickMiddle(c(IDC_COMMAND1)); break;
        case Action::kWay3: {
            RECT r{};
            GetClientRect(c(IDC_COMMAND4), &r);
            PostClick(c(IDC_COMMAND4), a.number, r.bottom / 2);
            break;
        }
        case Action::kWay3Key: PostKey(c(IDC_COMMAND4), VK_SPACE); break;
        case Action::kOpenFile:
            PostMessageA(program.Main(), WM_COMMAND, MAKEWPARAM(IDM_OPEN_NEW_FILE, 0), 0);
            return AnswerOpenDialog(program, files_.at(static_cast<size_t>(a.number)).path);
        case Action::kAbout:
            PostMessageA(program.Main(), WM_COMMAND, MAKEWPARAM(IDM_ABOUT, 0), 0);
            break;
        case Action::kAboutLogo: PostClickMiddle(c(IDC_LABEL2)); break;
        }
        return {};
    }

    std::string AnswerOpenDialog(Program &program, const std::string &path)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline) {
            if (!program.Sync())
                return "the program did not answer while its open dialog was due";
            for (HWND dialog : program.Dialogs()) {
                HWND name = Program::FileNameBox(dialog);
                if (name == nullptr)
                    continue;
                program.Ask(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
                dialog_played_ = true;
                while (IsWindow(dialog) && Clock::now() < deadline)
                    Sleep(5);
                return IsWindow(dialog) ? "the open dialog stayed open after its answer" : "";
            }
            Sleep(10);
        }
        return "no open dialog showed";
    }

    // Waits until the program is done with the action, closing the boxes it
    // shows, then compares what it shows with the model.
    std::optional<Failure> Compare(Program &program, const View &expected, size_t step,
                                   const std::string &what)
    {
        std::vector<walk::Box> boxes;
        const auto deadline = Clock::now() + std::chrono::seconds(kSettleSeconds);
        std::optional<View> last;
        int stable = 0;
        // After a dialog has gone, the window gets the focus back through
        // the display's focus events, which come in their own time.
        bool had_dialog = dialog_played_;
        dialog_played_ = false;
        const auto kAfterDialog = std::chrono::milliseconds(300);
        auto changed = Clock::now();
        while (stable < 2 || (had_dialog && Clock::now() - changed < kAfterDialog)) {
            if (!program.Alive())
                return Failure{step, "the program ended after: " + what};
            if (!program.Sync() || program.Silent())
                return Failure{step, "the program did not answer within " +
                                         std::to_string(kAnswerMs / 1000) + " s after: " + what};
            if (Clock::now() > deadline)
                return Failure{step, "the program was still busy " +
                                         std::to_string(kSettleSeconds) + " s after: " + what};
            bool dialog = false;
            for (HWND box : program.Dialogs()) {
                if (!IsWindow(box))
                    continue;
                dialog = true;
                if (Program::FileNameBox(box) != nullptr)
                    return Failure{step, "an open dialog showed after: " + what};
                if (handled_.count(box) != 0)
                    continue;  // closing
                handled_.insert(box);
                boxes.push_back(program.ReadBox(box));
                PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
            }
            if (dialog) {
                had_dialog = true;
                stable = 0;
                last.reset();
                Sleep(2);
                continue;
            }
            handled_.clear();
            if (!program.Active()) {
                // On a display without a window manager, Wine now and then
                // leaves the window inactive when a dialog has gone (more
                // so under load): a user would click it again.  Its focus
                // comes back with it, as after any switch of windows.
                SetForegroundWindow(program.Main());
                ++reactivated_;
                stable = 0;
                last.reset();
                Sleep(20);
                continue;
            }
            View now = program.Read();
            if (program.Silent())
                continue;
            if (last && *last == now) {
                ++stable;
                if (had_dialog)
                    Sleep(10);
            } else {
                stable = 0;
                changed = Clock::now();
                if (last)
                    Sleep(10);  // still at work: leave it the time
            }
            last = std::move(now);
        }
        last->boxes = std::move(boxes);
        const std::string diff = walk::Differences(expected, *last);
        if (!diff.empty()) {
            std::string why = "after " + what + " (expected | shown):\n" + diff;
            if (last->focus != expected.focus) {
                // Whether the focus was only late: where it is a second on.
                Sleep(1000);
                why += "  (focus: " + program.FocusDetail() +
                       ", and a second later: " + walk::FocusName(program.FocusNow()) + ")\n";
            }
            return Failure{step, why};
        }
        return std::nullopt;
    }

    std::string exe_;
    std::vector<walk::PreparedFile> files_;
    int way3_width_px_ = 113;
    POINT click_point_{};
    std::set<HWND> handled_;
    bool dialog_played_ = false;  // the action answered the open dialog
};

// Random actions over small alphabets, so that matches are dense.
class Generator {
public:
    Generator(uint64_t seed, int way3_width_px, size_t files, bool regrow)
        : rng_(seed), way3_width_px_(way3_width_px), files_(files), regrow_(regrow)
    {
        static const char *const alphabets[] = {"ab", "aA b\r", "ab\r", "aab ", "aAbB"};
        alphabet_ = alphabets[rng_.in(0, 4)];
    }

    Action Next(const walk::Model &model)
    {
        const View &v = model.Shown();
        const int length = static_cast<int>(v.document.size());
        struct Weighted {
            Action::Kind kind;
            int weight;
        } table[] = {
            {Action::kTypeDocument, length > 300  ? 4
                                    : length < 10 ? 24
                                                  : 14},
            {Action::kDocumentKey, 6},
            {Action::kClickDocument, 8},
            {Action::kSelectDocument, length > 0 ? 8 : 0},
            {Action::kEditKeyword, v.keyword.empty() ? 30 : 8},
            {Action::kEditReplacement, v.replacement.empty() ? 30 : 6},
            {Action::kToggleCase, 4},
            {Action::kToggleAll, 4},
            {Action::kFind, 12},
            {Action::kWay1, !Regrows(v) ? 8
                            : regrow_   ? 1
                                        : 0},
            {Action::kWay1Interrupted, v.replace_all == 1 ? 16 : 0},
            {Action::kWay2, 8},
            {Action::kWay3, 12},
            {Action::kWay3Key, v.focus == Focus::Command4 ? 10 : 0},
            {Action::kOpenFile, length > 300 ? 6 : 2},
            {Action::kAbout, 1},
            {Action::kAboutLogo, 1},
        };
        int total = 0;
        for (const Weighted &w : table)
            total += w.weight;
        int pick = rng_.in(1, total);
        Action a;
        for (const Weighted &w : table) {
            if ((pick -= w.weight) <= 0) {
                a.kind = w.kind;
                break;
            }
        }
        // Keywords and replacements: no line breaks (a one-line box takes none).
        std::string words;
        for (char ch : alphabet_)
            if (ch != '\r')
                words += ch;
        switch (a.kind) {
        case Action::kTypeDocument:
            for (int i = rng_.in(1, 6); i > 0; --i)
                a.text += rng_.chance(10)
                              ? '\b'
                              : alphabet_[rng_.in(0, static_cast<int>(alphabet_.size()) - 1)];
            break;
        case Action::kDocumentKey: a.number = rng_.in(0, 3); break;
        case Action::kClickDocument: {
            int p = rng_.in(0, length);
            if (!model.IsCaretPosition(p))
                ++p;
            a.number = p;
            break;
        }
        case Action::kSelectDocument: {
            // A few characters from the anchor, or anywhere: selections of
            // about a keyword's length that are no match, and longer ones.
            int p = rng_.chance(70) ? v.sel_start + rng_.in(-5, 5) : rng_.in(0, length);
            p = std::clamp(p, 0, length);
            if (!model.IsCaretPosition(p))
                ++p;
            a.number = p;
            break;
        }
        case Action::kWay1Interrupted: {
            // One to three inputs; without Escape or File > Open among them
            // the run goes on to its end.
            static const char inputs[] = "EEEF123O";
            for (int i = rng_.in(1, 3); i > 0; --i) {
                const char input = inputs[rng_.in(0, static_cast<int>(std::size(inputs)) - 2)];
                if (input != 'O' || a.text.find('O') == std::string::npos)
                    a.text += input;
            }
            if (Regrows(v) && !regrow_ && a.text.find_first_of("EO") == std::string::npos)
                a.text += 'E';
            a.number = rng_.in(0, static_cast<int>(files_) - 1);
            // The inputs must come while the run lets events run: a run that
            // ends before that would meet them as actions of their own.
            walk::Model trial = model;
            trial.Apply(a);
            if (!trial.InterruptsDelivered()) {
                a.kind = Action::kWay1;
                a.text.clear();
                a.number = 0;
            }
            break;
        }
        case Action::kEditKeyword:
        case Action::kEditReplacement: {
            const std::string &box = a.kind == Action::kEditKeyword ? v.keyword : v.replacement;
            const int n = static_cast<int>(box.size());
            // Mostly short, so that matches are dense; now and then empty or
            // five long.
            static const int lengths[] = {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 5};
            const int target = lengths[rng_.in(0, static_cast<int>(std::size(lengths)) - 1)];
            a.number = rng_.chance(70) ? n : rng_.in(0, std::min(n + 1, 5));
            const int keep = std::max(0, n - a.number);
            a.text = rng_.bytes(static_cast<size_t>(std::max(0, target - keep)), words);
            break;
        }
        case Action::kWay3: {
            // Both halves, and the pixels around the middle.
            const int w = way3_width_px_;
            a.number = rng_.chance(30) ? rng_.in(w / 2 - 2, w / 2 + 2) : rng_.in(1, w - 2);
            break;
        }
        case Action::kOpenFile: a.number = rng_.in(0, static_cast<int>(files_) - 1); break;
        default: break;
        }
        return a;
    }

private:
    // Whether a way 1 replace-all run would find the keyword again in each
    // replacement: such a run goes on until the room is used up, thousands
    // of passes that each redraw the document box, which takes a minute.
    static bool Regrows(const View &v)
    {
        if (v.replace_all != 1 || v.keyword.empty())
            return false;
        std::string keyword = v.keyword, replacement = v.replacement;
        if (v.case_sensitive == 0) {
            CharLowerBuffA(&keyword[0], static_cast<DWORD>(keyword.size()));
            if (!replacement.empty())
                CharLowerBuffA(&replacement[0], static_cast<DWORD>(replacement.size()));
        }
        return replacement.find(keyword, 1) != std::string::npos;
    }

    Rng rng_;
    int way3_width_px_;
    size_t files_;
    bool regrow_;  // way 1 replace-all runs whose replacement holds the keyword again
    std::string alphabet_;
};

void PrintSequence(const std::vector<Action> &actions)
{
    for (size_t i = 0; i < actions.size(); ++i)
        std::printf("  %3zu. %s\n", i + 1, walk::Describe(actions[i]).c_str());
}

// What kind of failure a report tells: the parts of the window that
// differed, or the first words of any other trouble.  Shrinking keeps to
// one kind, so that it does not wander off to another fault.
std::string Signature(const std::string &why)
{
    const size_t first_line = why.find('\n');
    if (first_line == std::string::npos)
        return why.substr(0, why.find(" after"));
    std::string fields;
    for (size_t at = first_line + 1; at < why.size();) {
        const size_t end = std::min(why.find('\n', at), why.size());
        const std::string line = why.substr(at, end - at);
        fields += line.substr(0, line.find(':')) + ";";
        at = end + 1;
    }
    return fields;
}

// The shortest sequence found that still fails in the same way: delta
// debugging over the played actions, each try a fresh program.
std::vector<Action> Shrink(Walk &walk, std::vector<Action> failing, std::string &why)
{
    const auto deadline = Clock::now() + std::chrono::minutes(5);
    auto fails = [&](const std::vector<Action> &candidate, std::string &reason) {
        std::vector<Action> played;
        auto f = walk.Run(
            [&](const walk::Model &, size_t i) -> std::optional<Action> {
                if (i < candidate.size())
                    return candidate[i];
                return std::nullopt;
            },
            played);
        if (!f || Signature(f->why) != Signature(why))
            return false;
        reason = f->why;
        return true;
    };
    size_t chunks = 2;
    while (failing.size() >= 2 && Clock::now() < deadline) {
        const size_t size = (failing.size() + chunks - 1) / chunks;
        bool reduced = false;
        for (size_t start = 0; start < failing.size() && Clock::now() < deadline; start += size) {
            std::vector<Action> candidate(failing.begin(),
                                          failing.begin() + static_cast<long>(start));
            candidate.insert(candidate.end(),
                             failing.begin() +
                                 static_cast<long>(std::min(start + size, failing.size())),
                             failing.end());
            std::string reason;
            if (!candidate.empty() && fails(candidate, reason)) {
                failing = std::move(candidate);
                why = reason;
                chunks = std::max<size_t>(chunks - 1, 2);
                reduced = true;
                break;
            }
        }
        if (!reduced) {
            if (chunks >= failing.size())
                break;
            chunks = std::min(failing.size(), chunks * 2);
        }
    }
    return failing;
}

std::string WindowsPath(std::string path)
{
    if (!path.empty() && path[0] == '/') {
        for (char &ch : path)
            if (ch == '/')
                ch = '\\';
        path = "Z:" + path;
    }
    return path;
}

std::vector<walk::PreparedFile> PrepareFiles()
{
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string dir =
        std::string(temp) + "tarnwick-walk-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string contents[] = {"ab\r\nba ab\r\n", "aAbB\nab", "", "a\r\n\r\nb a", "b\rAA"};
    std::vector<walk::PreparedFile> files;
    for (size_t i = 0; i < std::size(contents); ++i) {
        const std::string path = dir + "\\walk-" + std::to_string(i) + ".txt";
        HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        if (!contents[i].empty())
            WriteFile(f, contents[i].data(), static_cast<DWORD>(contents[i].size()), &written,
                      nullptr);
        CloseHandle(f);
        files.push_back({path, contents[i]});
    }
    return files;
}

void RemoveFiles(const std::vector<walk::PreparedFile> &files)
{
    for (const walk::PreparedFile &f : files)
        DeleteFileA(f.path.c_str());
    if (!files.empty())
        RemoveDirectoryA(files[0].path.substr(0, files[0].path.rfind('\\')).c_str());
}

}  // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s tarnwick32.exe [--seed N] [--actions N] [--seconds N] "
                     "[--episode N]\n",
                     argv[0]);
        return 2;
    }
    const std::string exe = WindowsPath(argv[1]);
    uint64_t seed = 0;
    bool seeded = false;
    long long actions = 0, seconds = 0, episode = 100;
    bool verbose = false, way1_room_after = false, regrow = true;
    if (const char *s = std::getenv("TARNWICK_WALK_SECONDS"))
        seconds = std::atoll(s);
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const long long value = std::atoll(argv[i + 1]);
        if (flag == "--seed") {
            seed = static_cast<uint64_t>(value);
            seeded = true;
        } else if (flag == "--actions") {
            actions = value;
        } else if (flag == "--seconds") {
            seconds = value;
        } else if (flag == "--way1-room-after") {
            way1_room_after = value != 0;
        } else if (flag == "--way1-regrow") {
            regrow = value != 0;
        } else if (flag == "--verbose") {
            verbose = value != 0;
        } else if (flag == "--episode") {
            episode = value;
        }
    }
    if (!seeded) {
        // The date and time, so that each long run walks elsewhere.
        const std::time_t now = std::time(nullptr);
        char stamp[32] = {};
        std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", std::gmtime(&now));
        seed = std::strtoull(stamp, nullptr, 10);
    }
    if (actions <= 0 && seconds <= 0)
        actions = 300;

    std::vector<walk::PreparedFile> files = PrepareFiles();
    Walk walk(exe, files);
    walk.verbose_ = verbose;
    walk.way1_room_after_ = way1_room_after;
    Rng episodes(seed);
    const auto begin = Clock::now();
    long long played_total = 0, episode_count = 0, divergences = 0;
    std::printf("random walk: seed %llu\n", static_cast<unsigned long long>(seed));
    auto more = [&] {
        if (seconds > 0)
            return Clock::now() - begin < std::chrono::seconds(seconds);
        return played_total < actions;
    };
    while (more()) {
        const uint64_t episode_seed = episodes.next();
        ++episode_count;
        long long length = episode;
        if (seconds <= 0)
            length = std::min(length, actions - played_total);
        std::optional<Generator> generator;
        std::vector<Action> played;
        auto failure = walk.Run(
            [&](const walk::Model &model, size_t i) -> std::optional<Action> {
                if (!generator)
                    generator.emplace(episode_seed, walk.Way3WidthPx(), files.size(), regrow);
                if (static_cast<long long>(i) >= length)
                    return std::nullopt;
                return generator->Next(model);
            },
            played);
        played_total += static_cast<long long>(played.size());
        if (!failure)
            continue;
        ++divergences;
        std::printf("DIVERGENCE: seed %llu, episode %lld (episode seed %llu), action %zu:\n%s\n",
                    static_cast<unsigned long long>(seed), episode_count,
                    static_cast<unsigned long long>(episode_seed), failure->step + 1,
                    failure->why.c_str());
        std::vector<Action> prefix(played.begin(),
                                   played.begin() + static_cast<long>(failure->step + 1));
        std::string why = failure->why;
        std::vector<Action> shortest = Shrink(walk, prefix, why);
        std::printf("shortest sequence found (%zu of %zu actions), from the program's start:\n",
                    shortest.size(), prefix.size());
        PrintSequence(shortest);
        std::printf("which shows:\n%s\n", why.c_str());
        if (seconds <= 0)
            break;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
    std::printf("random walk: seed %llu, %lld actions in %lld episodes, %.0f s, %lld divergences\n",
                static_cast<unsigned long long>(seed), played_total, episode_count, wall,
                divergences);
    std::printf("  %-50s %lld\n", "(window found inactive, activated again)", walk.reactivated_);
    for (const auto &[what, count] : walk.tally_)
        std::printf("  %-50s %lld\n", what.c_str(), count);
    RemoveFiles(files);
    return divergences == 0 ? 0 : 1;
}
