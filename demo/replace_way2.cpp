// Replace way 2: the library rewrites a copy of the whole document, and what
// changed goes back into the document box.
#include "form1.h"

#include "document_box.h"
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

    const int32_t start = search.BeginSearch();
    const forms::WaitCursor wait;
    const std::string document = Text1.Text();
    // The growth room, and no further than the document box holds.
    const long long room = demo::RoomToGrow(static_cast<long long>(document.size()));

    // Always case-sensitive: the check box plays no part here.
    if (Check11.Value() == 1) {
        const demo::Rewrite run =
            demo::RewriteAll(str_replace, document, keyword, replacement, start, room);
        search.RanToEnd();
        Text2.SetText(demo::ChangesText(run.changes));
        demo::ShowText(Text1, document, run.text);
        if (run.out_of_room)
            demo::Box(demo::NoRoomText(room < demo::kGrowthRoom));
        return;
    }

    const demo::Rewrite one =
        demo::RewriteOne(str_replace, document, keyword, replacement, start, room);
    demo::ShowText(Text1, document, one.text);
    if (one.out_of_room) {
        // Not made: the search state stays, the same click meets the same match.
        demo::Box(demo::NoRoomText(room < demo::kGrowthRoom));
        return;
    }
    search.Found(one.found_pos);
    if (one.found_pos < 0)
        return;
    Text1.SetFocus();
    Text1.Select(one.found_pos, static_cast<int>(replacement.size()));
}
