// The Find command: the Click of the FIND button, also run by Replace way 1.
#include "form1.h"

namespace {

// The same text lower-cased in the user's locale; the length is kept.
std::string Lowered(std::string text)
{
    if (!text.empty())
        CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace

void Form1::Command10_Click()
{
    find_dll();
    if (dll_found == 0)
        return;
    std::string keyword = Text3.Text();
    if (keyword.empty()) {
        demo::Box(demo::kNoKeywordText);
        return;
    }
    const demo::StrFindFn str_find = library.StrFind();
    if (str_find == nullptr)
        return;  // the box has said why; nothing has changed

    BeginSearch();

    const forms::WaitCursor wait(DocumentIsLarge());
    std::string text = Text1.Text();
    const int32_t length = static_cast<int32_t>(text.size());
    const int32_t keyword_length = static_cast<int32_t>(keyword.size());
    if (Check10.Value() == 0) {
        // Case-insensitive: both sides lower-cased, lengths kept.
        text = Lowered(std::move(text));
        keyword = Lowered(std::move(keyword));
    }
    found_pos = str_find(text.c_str(), keyword.c_str(), length, next_start);

    if (found_pos >= 0) {
        next_start = found_pos + 1;
        Command10.SetCaption(demo::kFindNextCaption);
        Text1.SetFocus();
        Text1.Select(found_pos, keyword_length);
        UpdateCaretLabel();
    } else {
        Command10.SetCaption(demo::kFinishCaption);
        Text2.SetText(demo::kDoneText);
    }
}
