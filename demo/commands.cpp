/*
 * Helpers that check, search, select and replace for the find and replace commands. They keep no
 * state of their own: the search position and flags live in the form, and the text stays in the
 * edit boxes.
 */
#include "commands.h"

#include "form1.h"

#include <windows.h>

namespace demo {

void Box(const std::string &text)
{
    forms::MsgBox(text, kDemoBoxStyle, kDemoTitle);
}

std::string ChangesText(int32_t count)
{
    return "There were " + Form1::NumberText(count) + " changes !";
}

std::string Lowered(std::string text)
{
    if (!text.empty())
        CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

void Select(const forms::TextBox &box, int start, int length)
{
    SendMessageA(box.hWnd(), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start + length));
    SendMessageA(box.hWnd(), EM_SCROLLCARET, 0, 0);
}

void ReplaceSelection(const forms::TextBox &box, const std::string &replacement)
{
    SendMessageA(box.hWnd(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(replacement.c_str()));
}

bool ReplaceMayStart(Form1 &form)
{
    form.find_dll();
    if (form.dll_found == 0)
        return false;
    if (form.Text3.Text().empty() || form.Text4.Text().empty()) {
        Box(kBoxEmptyText);
        return false;
    }
    return true;
}

void BeginSearch(Form1 &form)
{
    if (form.new_search != 0)
        form.next_start = 0;
    // The flag is used up here, so later searches carry on from next_start until new_search is set
    // again.
    form.new_search = 0;
}

} // namespace demo
