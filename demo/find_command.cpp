// The Find command: the Click of the FIND button, also run by Replace way 1.
#include "form1.h"

#include "commands.h"

void Form1::Command10_Click()
{
    find_dll();
    if (dll_found == 0)
        return;
    std::string keyword = Text3.Text();
    if (keyword.empty()) {
        demo::Box("There is no keyword to search for !!");
        return;
    }
    const demo::StrFindFn str_find = library.StrFind();
    if (str_find == nullptr)
        return;  // the box has said why; nothing has changed

    demo::BeginSearch(*this);

    std::string text = Text1.Text();
    const int32_t length = static_cast<int32_t>(text.size());
    const int32_t keyword_length = static_cast<int32_t>(keyword.size());
    if (Check10.Value() == 0) {
        // Case-insensitive: both sides lower-cased, lengths kept.
        text = demo::Lowered(std::move(text));
        keyword = demo::Lowered(std::move(keyword));
    }
    found_pos = str_find(text.c_str(), keyword.c_str(), length, next_start);

    if (found_pos >= 0) {
        next_start = found_pos + 1;
        Command10.SetCaption("FIND next...");
        Text1.SetFocus();
        demo::Select(Text1, found_pos, keyword_length);
        UpdateCaretLabel();
    } else {
        Command10.SetCaption("FINISH");
        Text2.SetText(demo::kDoneText);
    }
}
