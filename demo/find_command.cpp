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
    Find();
}

Form1::FindOutcome Form1::Find()
{
    find_dll();
    if (dll_found == 0)
        return FindOutcome::kNotRun;
    std::string keyword = Text3.Text();
    if (keyword.empty()) {
        demo::Box(demo::kNoKeywordText);
        return FindOutcome::kNotRun;
    }
    const demo::StrFindFn str_find = library.StrFind();
    if (str_find == nullptr)
        return FindOutcome::kNotRun;  // the box has said why; nothing has changed

    const int32_t start = search.BeginSearch();

    const forms::WaitCursor wait(DocumentIsLarge());
    std::string text = Text1.Text();
    const int32_t length = static_cast<int32_t>(text.size());
    const int32_t keyword_length = static_cast<int32_t>(keyword.size());
    if (Check10.Value() == 0) {
        // Case-insensitive: both sides lower-cased, lengths kept.
        text = Lowered(std::move(text));
        keyword = Lowered(std::move(keyword));
    }
    const int32_t found = str_find(text.c_str(), keyword.c_str(), length, start);
    search.Found(found);

    if (found >= 0) {
        Command10.SetCaption(demo::kFindNextCaption);
        Text1.SetFocus();
        Text1.Select(found, keyword_length);
        UpdateCaretLabel();
        return FindOutcome::kFound;
    }
    Command10.SetCaption(demo::kFinishCaption);
    Text2.SetText(demo::kDoneText);
    return FindOutcome::kNotFound;
}

bool Form1::SelectionIsKeyword(bool fold) const
{
    const std::string keyword = Text3.Text();
    const int length = Text1.SelLength();
    if (keyword.empty() || length != static_cast<int>(keyword.size()))
        return false;
    const std::string selected =
        Text1.Text().substr(static_cast<size_t>(Text1.SelStart()), static_cast<size_t>(length));
    return fold ? Lowered(selected) == Lowered(keyword) : selected == keyword;
}
