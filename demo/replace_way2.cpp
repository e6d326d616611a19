// Replace way 2: the library rewrites a working copy of the whole document.
#include "form1.h"

#include "text_rewrite.h"

void Form1::Command1_Click()
{
    if (!ReplaceMayStart())
        return;
    const std::string keyword = Text3.Text();
    const std::string replacement = Text4.Text();
    const demo::StrReplaceFn str_replace = library.StrReplace();
    if (str_replace == nullptr)
        return;  // the box has said why; nothing has changed

    BeginSearch();

    // Always case-sensitive: the check box plays no part here.
    if (Check11.Value() == 1) {
        const demo::Rewrite run =
            demo::RewriteAll(str_replace, Text1.Text(), keyword, replacement, next_start);
        found_pos = -1;
        next_start = 0;
        Text2.SetText(demo::ChangesText(run.changes));
        Text1.SetText(run.text);
        if (run.out_of_room)
            demo::Box(demo::kNoRoomText);
        return;
    }

    const demo::Rewrite one =
        demo::RewriteOne(str_replace, Text1.Text(), keyword, replacement, next_start);
    Text1.SetText(one.text);
    if (one.out_of_room) {
        // Not made: the search state stays, the same click meets the same match.
        demo::Box(demo::kNoRoomText);
        return;
    }
    found_pos = one.found_pos;
    if (found_pos < 0)
        return;
    next_start = found_pos + 1;
    Text1.SetFocus();
    Text1.Select(found_pos, static_cast<int>(replacement.size()));
}
