/*
 * Works out in memory what a find-and-replace window should show after each user action, and puts
 * actions and differences between two views into words. Apply takes one action, gives the focus
 * and passes control to the typing, searching, replacing or loading step, which changes the view.
 * FIND and the three replace ways share one search position, so a search begun by one goes on in
 * another until the keyword box is entered anew. Captions are state too: they decide whether way 1
 * may go on and whether a way 3 click searches or answers.
 */
#include "walk_model.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace walk {

namespace {

constexpr char kFindStart[] = "&FIND";
constexpr char kFind[] = "FIND";
constexpr char kFindNext[] = "FIND next...";
// Besides being shown, this marks the search as ended: Way1 compares the caption with it.
constexpr char kFinish[] = "FINISH";
constexpr char kWay3Start[] = "REPLACE way &3";
constexpr char kWay3[] = "REPLACE way 3";
constexpr char kWay3Next[] = "REPLACE next";
// The one way 3 caption that does not begin with REPLACE. Way3 looks at those seven letters to
// tell a question waiting for its answer from a new search, so a change of wording must keep that
// difference.
constexpr char kWay3Answer[] = "YES    |     NO";

// The space stands where a minus sign would; the callers pass counts and positions, which are not
// negative.
std::string NumberText(long long n)
{
    return " " + std::to_string(n);
}

std::string ChangesText(long long n)
{
    // Two spaces come before the number, one from here and one from NumberText: 3 gives "There
    // were  3 changes !".
    return "There were " + NumberText(n) + " changes !";
}

// A-Z only: the walk types nothing else that has a case.
std::string Lowered(std::string s)
{
    // Changes letters in place and keeps the length, so a position found in the lowered text holds
    // in the original.
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The library's search: the first match at or after start, -1 for none.
int32_t FindFrom(const std::string &text, const std::string &keyword, int32_t start)
{
    // A start equal to the length is let through and finds nothing, the keyword not being empty.
    // The negative test has to come before the cast, which would turn -1 into a huge number.
    if (keyword.empty() || start < 0 || static_cast<size_t>(start) > text.size())
        return -1;
    const size_t p = text.find(keyword, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int32_t>(p);
}

// Nearest whole number, a half going to the even neighbour.  Written here
// again on purpose, as are the texts in the header: the model takes nothing
// from the program it judges.
double RoundHalfEven(double x)
{
    const double down = std::floor(x);
    const double rest = x - down;
    // 2.5 has an even floor and gives 2; 3.5 has an odd one and gives 4.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(down, 2.0) != 0.0))
        return down + 1.0;
    return down;
}

// Escapes keep each text on one line of a report and make line breaks and typed Backspaces
// visible.
std::string Quoted(const std::string &s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\b')
            out += "\\b";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

}  // namespace

const char *FocusName(Focus focus)
{
    // Indexed by the enumerator's value without a check, so the names must stand in the order of
    // Focus.
    static const char *const names[] = {"Text1",     "Text2",     "Text3",    "Text4",
                                        "Command10", "Command11", "Command1", "Command4",
                                        "Check10",   "Check11",   "other"};
    return names[static_cast<int>(focus)];
}

// A field added to View also has to be listed in Differences, or two views that differ in it would
// compare equal.
bool View::operator==(const View &o) const
{
    return Differences(*this, o).empty();
}

// One line for each field that differs, the first view's value left of the bar and the second's
// right of it; empty when the views are equal.
std::string Differences(const View &e, const View &a)
{
    std::ostringstream out;
    auto text = [&](const char *what, const std::string &x, const std::string &y) {
        if (x == y)
            return;
        // If either text is longer than 160 characters, 80 of each are shown from 40 before the
        // first difference: for one at 500, that is from 460.
        constexpr size_t kShort = 160, kAround = 40;
        if (x.size() <= kShort && y.size() <= kShort) {
            out << "  " << what << ": " << Quoted(x) << " | " << Quoted(y) << "\n";
            return;
        }
        // Long texts: their lengths, and both around where they first differ.
        size_t at = 0;
        while (at < x.size() && at < y.size() && x[at] == y[at])
            ++at;
        const size_t from = at > kAround ? at - kAround : 0;
        auto part = [&](const std::string &t) {
            return (from > 0 ? "..." : "") +
                   Quoted(t.substr(std::min(from, t.size()), 2 * kAround));
        };
        out << "  " << what << " (" << x.size() << " | " << y.size()
            << " characters, first differing at " << at << "): " << part(x) << " | " << part(y)
            << "\n";
    };
    auto number = [&](const char *what, long long x, long long y) {
        if (x != y)
            out << "  " << what << ": " << x << " | " << y << "\n";
    };
    const struct {
        const char *what;
        std::string View::*field;
    } texts[] = {
        {"document", &View::document},         {"status line", &View::status},
        {"keyword", &View::keyword},           {"replacement", &View::replacement},
        {"FIND caption", &View::find_caption}, {"REPLACE way 3 caption", &View::way3_caption},
        {"caret label", &View::caret_label},   {"window caption", &View::window_caption}};
    const struct {
        const char *what;
        int View::*field;
    } numbers[] = {{"selection start", &View::sel_start},
                   {"selection end", &View::sel_end},
                   {"Case sensitive", &View::case_sensitive},
                   {"Replace ALL", &View::replace_all}};
    for (const auto &t : texts)
        text(t.what, e.*t.field, a.*t.field);
    for (const auto &n : numbers)
        number(n.what, e.*n.field, a.*n.field);
    text("focus", FocusName(e.focus), FocusName(a.focus));
    // Joined into one string, so the boxes' number and order count as well as their wording.
    auto boxes = [](const std::vector<Box> &list) {
        std::string s;
        for (const Box &b : list)
            s += "[" + b.title + ": " + b.text + "]";
        return s;
    };
    text("message boxes", boxes(e.boxes), boxes(a.boxes));
    return out.str();
}

std::string Describe(const Action &a)
{
    static const char *const keys[] = {"Home", "End", "Left", "Right"};
    switch (a.kind) {
    case Action::kTypeDocument: return "type into the document " + Quoted(a.text);
    case Action::kDocumentKey:
        // The same mask as in Apply keeps the index within the four names, and both must read the
        // numbers alike.
        return std::string("press ") + keys[a.number & 3] + " in the document";
    case Action::kClickDocument:
        return "click the document at position " + std::to_string(a.number);
    case Action::kSelectDocument:
        return "shift-click the document at position " + std::to_string(a.number);
    case Action::kEditKeyword:
    case Action::kEditReplacement:
        return std::string(a.kind == Action::kEditKeyword ? "keyword" : "replacement") +
               " box: click, End, " + std::to_string(a.number) + " x Backspace, type " +
               Quoted(a.text);
    case Action::kToggleCase: return "click Case sensitive";
    case Action::kToggleAll: return "click Replace ALL !!";
    case Action::kFind: return "click FIND";
    case Action::kWay1: return "click REPLACE way 1";
    case Action::kWay1Interrupted: {
        std::string inputs;
        // The letters are the ones Interrupt understands; a digit is the number of the replace way
        // clicked.
        for (char c : a.text) {
            inputs += inputs.empty() ? "" : ", ";
            switch (c) {
            case 'E': inputs += "Escape"; break;
            case 'F': inputs += "click FIND"; break;
            case 'O': inputs += "File > Open prepared file " + std::to_string(a.number); break;
            default: inputs += std::string("click REPLACE way ") + c; break;
            }
        }
        return "click REPLACE way 1, then during its run: " + inputs;
    }
    case Action::kWay2: return "click REPLACE way 2";
    case Action::kWay3: return "click REPLACE way 3 at x = " + std::to_string(a.number) + " px";
    case Action::kWay3Key: return "space bar on REPLACE way 3";
    case Action::kOpenFile:
        return "File > Open New file... prepared file " + std::to_string(a.number);
    case Action::kAbout: return "Help > About";
    case Action::kAboutLogo: return "click the logo label";
    }
    return "?";
}

// Turns CR LF, a lone CR and a lone LF alike into CR LF, and ends an unfinished last line too.
// "a\n\nb" becomes "a\r\n\r\nb\r\n", while a file that ends with a break gets no extra empty line.
std::string LoadedText(const std::string &bytes)
{
    std::string text, line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        // Steps over the LF of a pair, which would otherwise end a second, empty line.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        text += line + "\r\n";
        line.clear();
    }
    if (!line.empty())
        text += line + "\r\n";
    return text;
}

Model::Model(std::vector<PreparedFile> files, double way3_width_twips, double twips_per_pixel)
    : files_(std::move(files)), way3_width_twips_(way3_width_twips),
      twips_per_pixel_(twips_per_pixel)
{
    view_.find_caption = kFindStart;
    view_.way3_caption = kWay3Start;
    view_.caret_label = "Label1";
    view_.window_caption = kStartCaption;
}

bool Model::IsCaretPosition(int p) const
{
    const std::string &d = view_.document;
    if (p < 0 || static_cast<size_t>(p) > d.size())
        return false;
    // The middle of a line break is no place for the caret. In "a\r\nb" the positions 0, 1, 3 and
    // 4 are valid and 2 is not; the end of the text is always valid.
    return !(p > 0 && static_cast<size_t>(p) < d.size() && d[p - 1] == '\r' && d[p] == '\n');
}

// The anchor stays where the selection began and the caret is its moving end; the view holds the
// two in ascending order. Both are clamped to the current document, so a change of text has to
// come before this call.
void Model::Select(int anchor, int caret)
{
    const int length = static_cast<int>(view_.document.size());
    anchor_ = std::clamp(anchor, 0, length);
    caret_ = std::clamp(caret, 0, length);
    view_.sel_start = std::min(anchor_, caret_);
    view_.sel_end = std::max(anchor_, caret_);
}

void Model::ReplaceSelection(const std::string &text)
{
    // Kept in a local because the caret position is worked out after the document has changed.
    // Empty text just deletes the selection, and with no selection the text is inserted.
    const int start = view_.sel_start;
    view_.document.replace(static_cast<size_t>(start), static_cast<size_t>(view_.sel_end - start),
                           text);
    const int at = start + static_cast<int>(text.size());
    Select(at, at);
}

void Model::SetDocument(const std::string &text)
{
    // Setting the box's text puts the caret at its start.
    view_.document = text;
    Select(0, 0);
}

// Not part of Select, because some moves leave the label as it was: way 2, a way 3 answer and a
// loaded file do not call this.
void Model::UpdateCaretLabel()
{
    view_.caret_label = NumberText(view_.sel_start);
}

void Model::GiveFocus(Focus focus)
{
    // Has to be read before the focus changes. Only coming from another control counts, so a
    // second click into the keyword box resets nothing.
    const bool gets_keyword_box = focus == Focus::Text3 && view_.focus != Focus::Text3;
    view_.focus = focus;
    if (gets_keyword_box) {
        view_.find_caption = kFind;
        view_.way3_caption = kWay3;
        // Makes the next BeginSearch start from the top of the document. Until then the old
        // position is kept.
        new_search_ = -1;
    }
}

// Every search calls this before it reads next_start_. The first one after the keyword box was
// entered starts at 0; later ones go on where the last stopped.
void Model::BeginSearch()
{
    if (new_search_ != 0)
        next_start_ = 0;
    new_search_ = 0;
}

// An empty replacement is refused like an empty keyword, so no replace way can be used to delete
// matches.
bool Model::ReplaceMayStart()
{
    if (view_.keyword.empty() || view_.replacement.empty()) {
        view_.boxes.push_back({kTitle, kBoxEmpty});
        return false;
    }
    return true;
}

// A key typed into the document box, as the edit control takes it.
void Model::TypeKey(char key)
{
    if (key == '\b') {
        if (view_.sel_start == view_.sel_end) {
            // One character back; a line break goes as a whole.
            const std::string &d = view_.document;
            int from = caret_;
            if (from > 0) {
                // With "a\r\n" and the caret at 3, the first step reaches the LF at 2 and the
                // second the CR at 1, so one Backspace leaves "a". At position 0 nothing is
                // selected and nothing goes.
                --from;
                if (from > 0 && d[from - 1] == '\r' && d[from] == '\n')
                    --from;
            }
            Select(from, caret_);
        }
        ReplaceSelection("");
    } else if (key == '\r') {
        ReplaceSelection("\r\n");
    } else {
        ReplaceSelection(std::string(1, key));
    }
}

// Click into a one-line box, End, Backspaces, then the text; the keyword
// box's KeyPress sees every character before the box takes it.
void Model::EditBox(std::string &box, bool keyword_box, int backspaces, const std::string &text)
{
    // Runs before the box changes, so the status describes the text before the key. One character
    // typed into an empty box leaves the status empty; the second makes it READY.
    auto key_press = [&] {
        if (keyword_box)
            view_.status = box.empty() ? "" : "READY";
    };
    for (int i = 0; i < backspaces; ++i) {
        key_press();
        if (!box.empty())
            box.pop_back();
    }
    for (char c : text) {
        key_press();
        box += c;
    }
}

// Shared by FIND and way 1. Comes back with kNotRun only for an empty keyword, and then before
// BeginSearch, so the search state is untouched.
Model::FindOutcome Model::Find()
{
    if (view_.keyword.empty()) {
        view_.boxes.push_back({kTitle, kNoKeyword});
        return FindOutcome::kNotRun;
    }
    BeginSearch();
    // Both sides are lowered when the box is not checked. The original document stays as it is,
    // and positions are the same in both.
    const bool fold = view_.case_sensitive == 0;
    const std::string text = fold ? Lowered(view_.document) : view_.document;
    const std::string keyword = fold ? Lowered(view_.keyword) : view_.keyword;
    found_pos_ = FindFrom(text, keyword, next_start_);
    if (found_pos_ >= 0) {
        // One past the match's start, not its end, so overlapping matches are found: "aa" in "aaa"
        // at 0 and then at 1.
        next_start_ = found_pos_ + 1;
        view_.find_caption = kFindNext;
        GiveFocus(Focus::Text1);
        Select(found_pos_, found_pos_ + static_cast<int>(view_.keyword.size()));
        UpdateCaretLabel();
        return FindOutcome::kFound;
    }
    // next_start_ and the selection stay, so another FIND ends the same way, and way 1 can still
    // take the match that was left selected.
    view_.find_caption = kFinish;
    view_.status = kDone;
    return FindOutcome::kNotFound;
}

// Way 1 replaces an occurrence of the keyword only, as FIND compares it:
// the match just found, or a selection left standing that is one.
bool Model::Way1MayReplace(FindOutcome outcome) const
{
    if (outcome == FindOutcome::kFound)
        return true;
    // FIND may have selected the last match already; the search way 1 makes then finds nothing
    // more, yet that selected match is to be replaced.
    if (outcome != FindOutcome::kNotFound || view_.sel_start == view_.sel_end)
        return false;
    const std::string selected = view_.document.substr(
        static_cast<size_t>(view_.sel_start), static_cast<size_t>(view_.sel_end - view_.sel_start));
    if (view_.case_sensitive == 0)
        return Lowered(selected) == Lowered(view_.keyword);
    return selected == view_.keyword;
}

// An input that comes while a way 1 run lets events run: Escape and File >
// Open stop the run, a click on a command is refused (the button still
// takes the focus, as a pressed button does).
void Model::Interrupt(char input, bool &stop, bool &open)
{
    // stop and open are set here but not cleared, so a later input in the same run cannot undo an
    // Escape or a File > Open.
    switch (input) {
    case 'E':
        stop = true;
        if (view_.focus == Focus::Text1)
            UpdateCaretLabel();  // the key's release in the document box
        break;
    case 'O':
        stop = true;
        open = true;
        break;
    case 'F': GiveFocus(Focus::Command10); break;
    case '1': GiveFocus(Focus::Command11); break;
    case '2': GiveFocus(Focus::Command1); break;
    case '3': GiveFocus(Focus::Command4); break;
    default: break;
    }
}

void Model::LoadFile(int file)
{
    // The search state, the captions and the focus stay.
    const PreparedFile &f = files_.at(static_cast<size_t>(file));
    SetDocument(LoadedText(f.bytes));
    view_.window_caption = f.path;
}

void Model::Way1(const std::string &interrupts, int file)
{
    if (!ReplaceMayStart())
        return;
    const std::string replacement = view_.replacement;
    if (view_.replace_all != 1) {
        // Once the search has ended, a single way 1 does nothing until the caption changes, by
        // entering the keyword box or by a FIND that succeeds.
        if (view_.find_caption == kFinish)
            return;
        if (Way1MayReplace(Find())) {
            GiveFocus(Focus::Text1);
            ReplaceSelection(replacement);
        }
        return;
    }
    // Every match in turn; a replacement that would take the click's growth
    // past the room is not made.
    long long grown = 0, count = 0;
    bool out_of_room = false, stop = false, open = false;
    // The search resumes inside the text just put in, so a replacement such as "ba" for "a" would
    // match forever; the room is what ends such a run.
    for (;;) {
        if (!Way1MayReplace(Find()))
            break;
        // Negative when the replacement is shorter, which gives room back to later replacements.
        const long long growth =
            static_cast<long long>(replacement.size()) - (view_.sel_end - view_.sel_start);
        // way1_room_after chooses where the room is checked. Unset, a replacement that would pass
        // it is not made and its match stays selected; set, the check below comes after the
        // replacement, so the last one may go past the room.
        if (!way1_room_after && grown + growth > kGrowthRoom) {
            out_of_room = true;
            break;
        }
        ReplaceSelection(replacement);
        grown += growth;
        ++count;
        GiveFocus(Focus::Text1);
        // The inputs arrive once, after the first replacement. A run that makes none leaves
        // interrupts_delivered_ false, so a caller can tell that they did not come.
        if (count == 1 && !interrupts.empty()) {
            interrupts_delivered_ = true;
            for (char input : interrupts)
                Interrupt(input, stop, open);
        }
        // FINISH here means that Find found nothing and a selection left standing was replaced, so
        // this was the last one.
        if (stop || view_.find_caption == kFinish)
            break;
        if (way1_room_after && grown >= kGrowthRoom) {
            out_of_room = true;
            break;
        }
    }
    // Overwrites the status Find set when it ended. The file is loaded last, so the count and the
    // message belong to the old document.
    view_.status = ChangesText(count);
    if (out_of_room)
        view_.boxes.push_back({kTitle, kNoRoom});
    if (open)
        LoadFile(file);
}

void Model::Way2()
{
    if (!ReplaceMayStart())
        return;
    BeginSearch();
    const std::string &keyword = view_.keyword, &replacement = view_.replacement;
    const bool all = view_.replace_all == 1;
    // The library rewrites the document's own text (never the room of
    // spaces behind it) as long as the growth fits the room.
    std::string text = view_.document;
    long long room = kGrowthRoom, changes = 0;
    int32_t found = -1, from = next_start_;
    bool out_of_room = false;
    // Runs to the last match for Replace ALL, and otherwise until one replacement is made. The
    // search is exact here; the case box has no say in it.
    while (all || changes == 0) {
        const int32_t p = FindFrom(text, keyword, from);
        if (p < 0)
            break;
        const long long growth =
            static_cast<long long>(replacement.size()) - static_cast<long long>(keyword.size());
        // Checked before the text changes. A shorter replacement has negative growth, so it fits
        // even with no room left and adds to the room.
        if (growth > room) {
            out_of_room = true;
            break;
        }
        text.replace(static_cast<size_t>(p), keyword.size(), replacement);
        room -= growth;
        found = p;
        ++changes;
        from = p + 1;
    }
    // Trailing spaces go whatever happened before, also when nothing was found or the room ran
    // out.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();

    // A run over all matches starts the next search from the top. The caret goes to the start and
    // the focus stays on the button.
    if (all) {
        found_pos_ = -1;
        next_start_ = 0;
        view_.status = ChangesText(changes);
        SetDocument(text);
        if (out_of_room)
            view_.boxes.push_back({kTitle, kNoRoom});
        return;
    }
    SetDocument(text);
    // The search position stays as it was, so the next search comes to the same match again.
    if (out_of_room) {
        view_.boxes.push_back({kTitle, kNoRoom});
        return;
    }
    found_pos_ = found;
    if (found < 0)
        return;
    next_start_ = found + 1;
    GiveFocus(Focus::Text1);
    // Has to follow SetDocument, which puts the caret at 0. If the replacement ended in spaces
    // that were cut, Select clamps the end to the shorter text.
    Select(found, found + static_cast<int>(replacement.size()));
}

void Model::Way3MouseDown(int x_px)
{
    // The width is in twips and the click in pixels, hence the conversion. With a width of 1215
    // and 15 twips a pixel, half is 607.5, rounded to 608: pixel 40 gives 600, the left half, and
    // pixel 41 gives 615, the right. A click exactly on the middle keeps the half pressed before.
    const double half = RoundHalfEven(way3_width_twips_ / 2.0);
    const double x = x_px * twips_per_pixel_;
    if (half > x)
        pressed_half_ = 1;
    else if (half < x)
        pressed_half_ = 2;
}

// Takes two presses for a match: the first finds and selects it and turns the caption into a
// question, the second answers by the half that was pressed.
void Model::Way3()
{
    if (!ReplaceMayStart())
        return;
    if (view_.way3_caption.compare(0, 7, "REPLACE") != 0) {
        // YES replaces the selection only when it is the keyword, exactly;
        // otherwise it answers as NO does.
        const std::string selected =
            view_.document.substr(static_cast<size_t>(view_.sel_start),
                                  static_cast<size_t>(view_.sel_end - view_.sel_start));
        // Compared exactly even when the case box is off, as the search below is.
        if (pressed_half_ == 1 && selected == view_.keyword) {
            ReplaceSelection(view_.replacement);
            GiveFocus(Focus::Text1);
        } else {
            // NO collapses the selection to its start and leaves the text alone.
            Select(view_.sel_start, view_.sel_start);
            GiveFocus(Focus::Text1);
        }
        view_.way3_caption = kWay3Next;
        return;
    }
    BeginSearch();
    found_pos_ = FindFrom(view_.document, view_.keyword, next_start_);
    // The last selection and next_start_ stay; the caption goes back, so the next press searches
    // again instead of answering.
    if (found_pos_ < 0) {
        view_.way3_caption = kWay3;
        view_.status = kDone;
        return;
    }
    next_start_ = found_pos_ + 1;
    view_.way3_caption = kWay3Answer;
    GiveFocus(Focus::Text1);
    Select(found_pos_, found_pos_ + static_cast<int>(view_.keyword.size()));
    UpdateCaretLabel();
}

void Model::Apply(const Action &a)
{
    // Boxes and the delivery flag describe one action, so they are emptied before each.
    view_.boxes.clear();
    interrupts_delivered_ = false;
    const std::string &d = view_.document;
    switch (a.kind) {
    case Action::kTypeDocument:
        // Each key's release updates the caret label.
        for (char c : a.text) {
            TypeKey(c);
            UpdateCaretLabel();
        }
        break;
    case Action::kDocumentKey: {
        int e = caret_;
        const int length = static_cast<int>(d.size());
        switch (a.number & 3) {
        case 0:  // Home: the start of the caret's line
            while (e > 0 && d[e - 1] != '\n')
                --e;
            break;
        case 1:  // End: the end of the caret's line
            while (e < length && d[e] != '\r')
                ++e;
            break;
        case 2:  // Left, a line break as one step
            if (e > 0) {
                --e;
                if (e > 0 && d[e - 1] == '\r' && d[e] == '\n')
                    --e;
            }
            break;
        default:  // Right
            if (e < length) {
                ++e;
                if (d[e - 1] == '\r' && e < length && d[e] == '\n')
                    ++e;
            }
            break;
        }
        // Anchor and caret move together, so a key press drops any selection, and a later
        // shift-click extends from here.
        Select(e, e);
        UpdateCaretLabel();
        break;
    }
    case Action::kClickDocument:
        GiveFocus(Focus::Text1);
        Select(a.number, a.number);
        UpdateCaretLabel();
        break;
    case Action::kSelectDocument:
        GiveFocus(Focus::Text1);
        // Keeps the anchor of the last click, key or selection and moves the other end, which may
        // lie before the anchor.
        Select(anchor_, a.number);
        UpdateCaretLabel();
        break;
    case Action::kEditKeyword:
        // Entering the box resets the captions and the search even when no text is changed.
        GiveFocus(Focus::Text3);
        EditBox(view_.keyword, true, a.number, a.text);
        break;
    case Action::kEditReplacement:
        GiveFocus(Focus::Text4);
        EditBox(view_.replacement, false, a.number, a.text);
        break;
    case Action::kToggleCase:
        GiveFocus(Focus::Check10);
        view_.case_sensitive = view_.case_sensitive == 0 ? 1 : 0;
        break;
    case Action::kToggleAll:
        GiveFocus(Focus::Check11);
        view_.replace_all = view_.replace_all == 0 ? 1 : 0;
        break;
    case Action::kFind:
        // The button takes the focus first. A FIND that succeeds moves it on to the document; one
        // that fails or is refused leaves it here.
        GiveFocus(Focus::Command10);
        Find();
        break;
    case Action::kWay1:
    case Action::kWay1Interrupted:
        GiveFocus(Focus::Command11);
        Way1(a.kind == Action::kWay1Interrupted ? a.text : std::string(), a.number);
        break;
    case Action::kWay2:
        GiveFocus(Focus::Command1);
        Way2();
        break;
    case Action::kWay3:
        // Has to come before Way3, which reads the pressed half when the caption is a question.
        Way3MouseDown(a.number);
        GiveFocus(Focus::Command4);
        Way3();
        break;
    // The space bar brings no mouse position, so an answer given this way uses the half of the
    // last click.
    case Action::kWay3Key: Way3(); break;
    case Action::kOpenFile: LoadFile(a.number); break;
    case Action::kAbout:
    case Action::kAboutLogo: view_.boxes.push_back({kTitle, kAboutText}); break;
    }
}

}  // namespace walk
