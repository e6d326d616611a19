// Replace way 2: the library rewrites a copy of the whole document, and what
// changed goes back into the document box.
#include "form1.h"

#include "text_rewrite.h"

namespace {

// Edits that write less than this are made even when they are most of the
// text: on a short text either way is quick.
constexpr size_t kSmallEdits = 64 * 1024;

// Gives the document box the text `after` where it holds `before`, leaving
// the box as setting its whole text does (nothing selected, the caret and
// the view at the start, nothing to undo, not modified) but writing only
// what differs: under Wine setting the text measures every line again,
// seconds on a long document, while a replacement in it costs tens of
// milliseconds.
void ShowText(const forms::TextBox &box, const std::string &before, const std::string &after)
{
    const HWND edit = box.hWnd();
    const std::vector<demo::TextEdit> edits = demo::EditsBetween(before, after);
    size_t written = 0;
    for (const demo::TextEdit &e : edits)
        written += e.text.size();
    // Writing most of a long text costs what setting it does; setting is
    // not held to the box's limit, which a replacement would be; and
    // setting no text is quick (and leaves an empty box as it was).
    const size_t limit = static_cast<size_t>(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0));
    if ((written > kSmallEdits && written > after.size() / 2) || after.size() > limit ||
        after.empty()) {
        box.SetText(after);
        return;
    }
    for (const demo::TextEdit &e : edits) {
        SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(e.start),
                     static_cast<LPARAM>(e.start + e.length));
        box.ReplaceSelection(e.text);
    }
    SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
    box.Select(0, 0);
}

}  // namespace

void Form1::Command1_Click()
{
    if (!ReplaceMayStart())
        return;
    const std::string keyword = Text3.Text();
    const std::string replacement = Text4.Text();
    const demo::StrReplaceFn str_replace = library.StrReplace();
    if (str_replace == nullptr)
        return;  // the box has said why; nothing has changed

    const int32_t start = search.BeginSearch();
    const std::string document = Text1.Text();

    // Always case-sensitive: the check box plays no part here.
    if (Check11.Value() == 1) {
        const demo::Rewrite run =
            demo::RewriteAll(str_replace, document, keyword, replacement, start);
        search.RanToEnd();
        Text2.SetText(demo::ChangesText(run.changes));
        ShowText(Text1, document, run.text);
        if (run.out_of_room)
            demo::Box(demo::kNoRoomText);
        return;
    }

    const demo::Rewrite one = demo::RewriteOne(str_replace, document, keyword, replacement, start);
    ShowText(Text1, document, one.text);
    if (one.out_of_room) {
        // Not made: the search state stays, the same click meets the same match.
        demo::Box(demo::kNoRoomText);
        return;
    }
    search.Found(one.found_pos);
    if (one.found_pos < 0)
        return;
    Text1.SetFocus();
    Text1.Select(one.found_pos, static_cast<int>(replacement.size()));
}
