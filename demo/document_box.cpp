#include "document_box.h"

#include "text_rewrite.h"

#include <vector>

namespace demo {
namespace {

// Edits that write less than this are made even when they are most of the
// text: on a short text either way is quick.
constexpr size_t kSmallEdits = 64 * 1024;

}  // namespace

void ShowText(const forms::TextBox &box, const std::string &before, const std::string &after)
{
    const HWND edit = box.hWnd();
    const std::vector<TextEdit> edits = EditsBetween(before, after);
    size_t written = 0;
    for (const TextEdit &e : edits)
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
    for (const TextEdit &e : edits) {
        SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(e.start),
                     static_cast<LPARAM>(e.start + e.length));
        box.ReplaceSelection(e.text);
    }
    SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
    box.Select(0, 0);
}

}  // namespace demo
