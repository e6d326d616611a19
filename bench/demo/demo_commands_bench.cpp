// Times the demo's real commands in the real window (run it under Wine with
// a display): one FIND click and a Replace way 2 run over 1 MB holding
// 10,000 matches, a Replace way 1 run over 100 KB holding 1,000, each beside
// the same work done with the edit control's primitives alone.
#include "form1.h"

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

double Seconds(const std::function<void()> &work)
{
    LARGE_INTEGER frequency, begin, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    work();
    QueryPerformanceCounter(&end);
    return static_cast<double>(end.QuadPart - begin.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// About `size` bytes of lines, with `matches` occurrences of "needle"
// spread evenly among filler words.
std::string Document(size_t size, int matches)
{
    const std::string filler = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod\r\n";
    const size_t gap = size / static_cast<size_t>(matches);
    std::string text;
    text.reserve(size + filler.size());
    for (int i = 0; i < matches; ++i) {
        const size_t end = text.size() + gap;
        text += "needle ";
        while (text.size() + filler.size() <= end)
            text += filler;
        text.append(filler, 0, end - text.size());
    }
    return text;
}

// What a whole-text rewrite costs: the new text made in memory, set once.
std::string ReplacedInMemory(std::string text, const std::string &keyword, const std::string &replacement)
{
    for (size_t at = text.find(keyword); at != std::string::npos;
         at = text.find(keyword, at + replacement.size()))
        text.replace(at, keyword.size(), replacement);
    return text;
}

// What a Notepad-class editor's Replace All sends: one EM_SETSEL and one
// EM_REPLACESEL per occurrence.
void ReplaceWithPrimitives(const forms::TextBox &box, const std::string &keyword, const std::string &replacement)
{
    std::string text = box.Text();
    for (size_t at = text.find(keyword); at != std::string::npos;
         at = text.find(keyword, at + replacement.size())) {
        SendMessageA(box.hWnd(), EM_SETSEL, at, at + keyword.size());
        SendMessageA(box.hWnd(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(replacement.c_str()));
        text.replace(at, keyword.size(), replacement);
    }
}

// Runs work with the box's repainting switched off, then paints it once.
void HeldBack(const forms::TextBox &box, const std::function<void()> &work)
{
    SendMessageA(box.hWnd(), WM_SETREDRAW, FALSE, 0);
    work();
    SendMessageA(box.hWnd(), WM_SETREDRAW, TRUE, 0);
    RedrawWindow(box.hWnd(), nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

void Prepare(Form1 &form, const std::string &document, int replace_all)
{
    form.Text1.SetText(document);
    form.Text3.SetText("needle");
    form.Text4.SetText("thread");
    form.Check11.SetValue(replace_all);
    form.Text3.SetFocus();  // a new search, from position 0
    forms::DoEvents();
}

void Report(const char *what, double seconds, const char *check)
{
    std::printf("%-58s %9.3f s   %s\n", what, seconds, check);
    std::fflush(stdout);
}

const char *Verdict(bool ok) { return ok ? "ok" : "WRONG RESULT"; }

} // namespace

int main()
{
    Form1 form;
    if (!form.Create()) {
        std::fprintf(stderr, "cannot create the window: %s\n", forms::ErrorText(GetLastError()).c_str());
        return 1;
    }
    form.Show(SW_SHOWNORMAL);
    forms::DoEvents();

    const std::string big = Document(1 << 20, 10000);
    const std::string big_expected = ReplacedInMemory(big, "needle", "thread");
    const std::string small = Document(100 << 10, 1000);
    const std::string small_expected = ReplacedInMemory(small, "needle", "thread");
    std::printf("documents: %zu bytes / 10000 matches, %zu bytes / 1000 matches\n\n", big.size(), small.size());

    Prepare(form, big, 0);
    double t = Seconds([&] { form.Command10_Click(); });
    Report("FIND, one click, 1 MB", t, Verdict(form.Text1.SelStart() == 0 && form.found_pos == 0));

    Prepare(form, big, 1);
    t = Seconds([&] { form.Command1_Click(); });
    Report("REPLACE way 2, Replace ALL, 1 MB, 10000 matches", t, Verdict(form.Text1.Text() == big_expected));

    Prepare(form, big, 1);
    t = Seconds([&] { form.Text1.SetText(ReplacedInMemory(form.Text1.Text(), "needle", "thread")); });
    Report("  beside: one whole-text rewrite (read, replace, set)", t, Verdict(form.Text1.Text() == big_expected));

    Prepare(form, small, 1);
    t = Seconds([&] { form.Command11_Click(); });
    Report("REPLACE way 1, Replace ALL, 100 KB, 1000 matches", t, Verdict(form.Text1.Text() == small_expected));

    Prepare(form, small, 1);
    t = Seconds([&] { HeldBack(form.Text1, [&] { form.Command11_Click(); }); });
    Report("REPLACE way 1, the same with repainting held back", t, Verdict(form.Text1.Text() == small_expected));

    Prepare(form, small, 1);
    t = Seconds([&] { ReplaceWithPrimitives(form.Text1, "needle", "thread"); });
    Report("  beside: EM_SETSEL + EM_REPLACESEL per occurrence", t, Verdict(form.Text1.Text() == small_expected));

    Prepare(form, small, 1);
    t = Seconds([&] { HeldBack(form.Text1, [&] { ReplaceWithPrimitives(form.Text1, "needle", "thread"); }); });
    Report("  beside: the same with repainting held back", t, Verdict(form.Text1.Text() == small_expected));
    return 0;
}
