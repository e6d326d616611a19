// Replace way 2 as the demo ran it while every click set the document
// box's whole text: the reference for the real command, which writes only
// what changed.  Same steps, same texts; the window's private checks spelled
// out with its public parts.
#pragma once

#include "form1.h"
#include "text_rewrite.h"

namespace way2_whole_text {

inline void Click(Form1 &f)
{
    f.find_dll();
    if (f.dll_found == 0)
        return;
    const std::string keyword = f.Text3.Text();
    const std::string replacement = f.Text4.Text();
    if (keyword.empty() || replacement.empty()) {
        demo::Box(demo::kBoxEmptyText);
        return;
    }
    const demo::StrReplaceFn str_replace = f.library.StrReplace();
    if (str_replace == nullptr)
        return;
    const int32_t start = f.search.BeginSearch();

    if (f.Check11.Value() == 1) {
        const demo::Rewrite run =
            demo::RewriteAll(str_replace, f.Text1.Text(), keyword, replacement, start);
        f.search.RanToEnd();
        f.Text2.SetText(demo::ChangesText(run.changes));
        f.Text1.SetText(run.text);
        if (run.out_of_room)
            demo::Box(demo::kNoRoomText);
        return;
    }

    const demo::Rewrite one =
        demo::RewriteOne(str_replace, f.Text1.Text(), keyword, replacement, start);
    f.Text1.SetText(one.text);
    if (one.out_of_room) {
        demo::Box(demo::kNoRoomText);
        return;
    }
    f.search.Found(one.found_pos);
    if (one.found_pos < 0)
        return;
    f.Text1.SetFocus();
    f.Text1.Select(f.search.found_pos(), static_cast<int>(replacement.size()));
}

}  // namespace way2_whole_text
