// Times the demo's real commands in the real window (run it under Wine with
// a display), each beside the floor it cannot go below:
// - Replace way 2's single replacement and its runs that find nothing on 1
//   to 64 MB documents, beside FIND and the whole-text path it took before;
// - Replace way 2's Replace ALL on the same sizes, matches shrinking, equal
//   and growing, beside loading the same file (File > Open once the dialog
//   has named it) and one WM_SETTEXT of the same text;
// - Replace way 1's Replace ALL at 100 KB and 1 MB, beside one EM_SETSEL and
//   one EM_REPLACESEL per occurrence, and where one of its passes goes.
// Every command's result is checked against the document expected.
// Arguments: "--quick" takes the smaller sizes only; "--way1" times Replace
// way 1 only; "--way2-single" the first table only.
#include "form1.h"
#include "literal_rewrite.h"
#include "text_rewrite.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

double Seconds(const std::function<void()> &work)
{
    LARGE_INTEGER frequency, begin, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    work();
    QueryPerformanceCounter(&end);
    return static_cast<double>(end.QuadPart - begin.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

// A document of 81-byte lines (CR LF included) and what a replacement makes
// of it, built side by side: `pick` says which line template the line at
// that index takes.
struct Documents {
    std::string before, after;
};

Documents Lines(size_t size, const std::function<int(size_t)> &pick,
                const std::vector<std::pair<std::string, std::string>> &templates)
{
    Documents d;
    d.before.reserve(size + 80);
    d.after.reserve(size + 80);
    for (size_t line = 0; d.before.size() + 80 <= size; ++line) {
        const auto &t = templates[static_cast<size_t>(pick(line))];
        d.before += t.first;
        d.after += t.second;
    }
    return d;
}

// 79 characters and CR LF; four matches of "xy" in each line.
const std::string kLine =
    "lorem xy ipsum dolor sit amet xy consectetur adipiscing xy elit sed do xy tempo\r\n";
std::string Replaced(std::string line, const std::string &keyword, const std::string &replacement)
{
    for (size_t at = line.find(keyword); at != std::string::npos;
         at = line.find(keyword, at + replacement.size()))
        line.replace(at, keyword.size(), replacement);
    return line;
}

void Prepare(Form1 &form, const std::string &document, const std::string &keyword,
             const std::string &replacement, int replace_all)
{
    form.Text1.SetText(document);
    form.Text3.SetText(keyword);
    form.Text4.SetText(replacement);
    form.Check11.SetValue(replace_all);
    form.Text3.SetFocus();  // a new search, from position 0
    forms::DoEvents();
}

const char *Verdict(bool ok)
{
    return ok ? "ok" : "WRONG RESULT";
}

std::string TempFile(const char *name, const std::string &bytes)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    const std::string path = std::string(dir) + name;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return path;
}

void ReplaceWay2Table(Form1 &form, const std::vector<size_t> &sizes)
{
    std::printf("## Replace way 2, Replace ALL, beside loading the same file\n\n");
    std::printf("| Document | Matches | Load (File > Open) | One WM_SETTEXT | Shrinking xy->z | "
                "Equal xy->ab | "
                "Growing qq->wzw (5000) | Worst / (2 x load + 1 s) |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    const std::string grow_line =
        "lorem xy ipsum dolor sit amet xy consectetur qq adipiscing elit sed do temporal\r\n";
    for (const size_t size : sizes) {
        const std::string shrink_after = Replaced(kLine, "xy", "z");
        const Documents shrink = Lines(size, [](size_t) { return 0; }, {{kLine, shrink_after}});
        const std::string path = TempFile("tarnwick-bench.txt", shrink.before);
        double load = 0;
        bool loaded = false;
        const std::wstring wide_path(path.begin(), path.end());  // ASCII
        load = Seconds([&] { loaded = form.LoadTextFile(wide_path); });
        loaded = loaded && form.Text1.TextLength() == static_cast<int>(shrink.before.size());
        DeleteFileA(path.c_str());
        form.Text1.SetText("");
        const double set_text = Seconds([&] { form.Text1.SetText(shrink.before); });

        struct Run {
            const Documents *docs;
            const char *keyword, *replacement;
            double seconds = 0;
            bool ok = false;
        };
        const Documents equal =
            Lines(size, [](size_t) { return 0; }, {{kLine, Replaced(kLine, "xy", "ab")}});
        const size_t lines = size / 80, every = lines / 5000 > 0 ? lines / 5000 : 1;
        const Documents grow =
            Lines(size, [every](size_t line) { return line % every == 0 && line / every < 5000; },
                  {{kLine, kLine}, {grow_line, Replaced(grow_line, "qq", "wzw")}});
        Run runs[] = {{&shrink, "xy", "z"}, {&equal, "xy", "ab"}, {&grow, "qq", "wzw"}};
        double worst = 0;
        for (Run &run : runs) {
            Prepare(form, run.docs->before, run.keyword, run.replacement, 1);
            run.seconds = Seconds([&] { form.Command1_Click(); });
            run.ok = form.Text1.Text() == run.docs->after;
            worst = std::max(worst, run.seconds);
        }
        const size_t matches = shrink.before.size() / kLine.size() * 4;
        std::printf(
            "| %zu MB | %zu | %.3f s %s | %.3f s | %.3f s %s | %.3f s %s | %.3f s %s | %.2f |\n",
            size >> 20, matches, load, Verdict(loaded), set_text, runs[0].seconds,
            Verdict(runs[0].ok), runs[1].seconds, Verdict(runs[1].ok), runs[2].seconds,
            Verdict(runs[2].ok), worst / (2 * load + 1));
        std::fflush(stdout);
        form.Text1.SetText("");
    }
    std::printf("\n");
}

// Sets the keyword, the replacement and the mode, and clicks into the
// keyword box (a new search), leaving the document as it is.
void Arm(Form1 &form, const std::string &keyword, const std::string &replacement, int replace_all)
{
    form.Text3.SetText(keyword);
    form.Text4.SetText(replacement);
    form.Check11.SetValue(replace_all);
    form.Text3.SetFocus();
    forms::DoEvents();
}

// One replacement far down the document, and runs that find nothing, beside
// FIND on the same document and the whole-text path the command took before
// (it set the box's whole text whatever changed).
void ReplaceWay2SingleTable(Form1 &form, const std::vector<size_t> &sizes)
{
    std::printf("## Replace way 2, one replacement and no match, beside FIND\n\n");
    std::printf("| Document | FIND | One replacement | No match | No match, Replace ALL | "
                "One replacement, whole text (before) | One / FIND | No match / FIND | "
                "Before / one |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const size_t size : sizes) {
        // The needle halfway down, in a line of its own.
        const size_t lines = size / 80;
        const std::string needle_line =
            "lorem ipsum needle dolor sit amet consectetur adipiscing elit sed do tempor sed\r\n";
        const Documents docs =
            Lines(size, [lines](size_t line) { return line == lines / 2 ? 1 : 0; },
                  {{kLine, kLine}, {needle_line, Replaced(needle_line, "needle", "thread")}});
        const int at = static_cast<int>(docs.before.find("needle"));
        form.Text1.SetText(docs.before);

        Arm(form, "needle", "thread", 0);
        const double find = Seconds([&] { form.Command10_Click(); });
        const bool find_ok = form.search.found_pos() == at;

        Arm(form, "haystack", "x", 0);
        const double none = Seconds([&] { form.Command1_Click(); });
        bool none_ok = form.search.found_pos() == -1;
        Arm(form, "haystack", "x", 1);
        const double none_all = Seconds([&] { form.Command1_Click(); });
        none_ok = none_ok && form.Text1.Text() == docs.before;

        Arm(form, "needle", "thread", 0);
        const double one = Seconds([&] { form.Command1_Click(); });
        const bool one_ok = form.search.found_pos() == at && form.Text1.SelStart() == at &&
                            form.Text1.SelLength() == 6 && form.Text1.Text() == docs.after;

        // Back again, the whole text set as every click did before.
        const double before = Seconds([&] {
            const demo::Rewrite back =
                demo::RewriteOne(form.library.StrReplace(), form.Text1.Text(), "thread", "needle",
                                 at, demo::kGrowthRoom);
            form.Text1.SetText(back.text);
        });
        const bool before_ok = form.Text1.Text() == docs.before;

        std::printf("| %zu MB | %.3f s %s | %.3f s %s | %.3f s %s | %.3f s | %.3f s %s | %.2f | "
                    "%.2f | %.0f |\n",
                    size >> 20, find, Verdict(find_ok), one, Verdict(one_ok), none,
                    Verdict(none_ok), none_all, before, Verdict(before_ok), one / find,
                    std::max(none, none_all) / find, before / one);
        std::fflush(stdout);
        form.Text1.SetText("");
    }
    std::printf("\n");
}

// The rewrite alone, without the window, beside one memchr pass over the
// same text (the machine's ceiling) and the literal loop the demo ran before
// (quadratic: the small sizes only).
void RewriteTable(demo::StrReplaceFn str_replace, const std::vector<size_t> &sizes)
{
    std::printf("## The rewrite alone, shrinking xy->z, without the window\n\n");
    std::printf(
        "| Document | One memchr pass | RewriteAll | Literal loop (before) | RewriteAll / memchr | "
        "Literal / RewriteAll |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const size_t size : sizes) {
        const Documents shrink =
            Lines(size, [](size_t) { return 0; }, {{kLine, Replaced(kLine, "xy", "z")}});
        const std::string &text = shrink.before;
        volatile const void *seen = nullptr;
        const double scan = Seconds([&] { seen = std::memchr(text.data(), '\x01', text.size()); });
        demo::Rewrite run;
        const double windowed = Seconds(
            [&] { run = demo::RewriteAll(str_replace, text, "xy", "z", 0, demo::kGrowthRoom); });
        const bool ok = run.text == shrink.after;
        if (size <= (4u << 20)) {
            demo::Rewrite literal;
            const double loop = Seconds([&] {
                literal =
                    literal_rewrite::RewriteAll(str_replace, text, "xy", "z", 0, demo::kGrowthRoom);
            });
            std::printf("| %zu MB | %.4f s | %.4f s %s | %.3f s %s | %.1f | %.0f |\n", size >> 20,
                        scan, windowed, Verdict(ok), loop, Verdict(literal.text == shrink.after),
                        windowed / scan, loop / windowed);
        } else {
            std::printf("| %zu MB | %.4f s | %.4f s %s | not run | %.1f | |\n", size >> 20, scan,
                        windowed, Verdict(ok), windowed / scan);
        }
        std::fflush(stdout);
    }
    std::printf("\n");
}

// What a Notepad-class editor's Replace All sends: one EM_SETSEL and one
// EM_REPLACESEL per occurrence.
void ReplaceWithPrimitives(const forms::TextBox &box, const std::string &keyword,
                           const std::string &replacement)
{
    std::string text = box.Text();
    for (size_t at = text.find(keyword); at != std::string::npos;
         at = text.find(keyword, at + replacement.size())) {
        SendMessageA(box.hWnd(), EM_SETSEL, at, at + keyword.size());
        SendMessageA(box.hWnd(), EM_REPLACESEL, FALSE,
                     reinterpret_cast<LPARAM>(replacement.c_str()));
        text.replace(at, keyword.size(), replacement);
    }
}

// A document of `size` bytes of lines with `matches` lines holding "needle".
Documents NeedleLines(size_t size, int matches, const std::string &replacement)
{
    const std::string needle_line =
        "lorem ipsum needle dolor sit amet consectetur adipiscing elit sed do tempor sed\r\n";
    const size_t lines = size / 80, every = lines / static_cast<size_t>(matches);
    return Lines(size,
                 [every, matches](size_t line) {
                     return line % every == 0 && line / every < static_cast<size_t>(matches);
                 },
                 {{kLine, kLine}, {needle_line, Replaced(needle_line, "needle", replacement)}});
}

// Milliseconds per call of `work`, averaged over `reps`.
double MsPer(int reps, const std::function<void()> &work)
{
    return Seconds([&] {
               for (int i = 0; i < reps; ++i)
                   work();
           }) *
           1000.0 / reps;
}

void ReplaceWay1Table(Form1 &form, const std::vector<std::pair<size_t, int>> &sizes)
{
    std::printf("## Replace way 1, Replace ALL, per occurrence\n\n");
    std::printf("| Document | Matches | Replacement | Replace way 1 | EM_SETSEL + EM_REPLACESEL | "
                "Ratio |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const auto &[size, matches] : sizes) {
        for (const char *replacement : {"thread", "pin"}) {
            const Documents docs = NeedleLines(size, matches, replacement);
            Prepare(form, docs.before, "needle", replacement, 1);
            const double way1 = Seconds([&] { form.Command11_Click(); });
            const bool way1_ok = form.Text1.Text() == docs.after;
            Prepare(form, docs.before, "needle", replacement, 1);
            const double primitives =
                Seconds([&] { ReplaceWithPrimitives(form.Text1, "needle", replacement); });
            const bool primitives_ok = form.Text1.Text() == docs.after;
            std::printf("| %zu KB | %d | %s | %.2f ms %s | %.2f ms %s | %.2f |\n", size >> 10,
                        matches, replacement, way1 * 1000 / matches, Verdict(way1_ok),
                        primitives * 1000 / matches, Verdict(primitives_ok), way1 / primitives);
            std::fflush(stdout);
        }
    }

    std::printf("\nWhere one pass goes (ms per call, averaged):\n\n");
    std::printf("| Document | Read the text (WM_GETTEXT) | Its length (WM_GETTEXTLENGTH) | "
                "Select (EM_SETSEL + EM_SCROLLCARET) | EM_REPLACESEL | Let events run (repaint) | "
                "Presence check | FIND click |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const auto &[size, matches] : sizes) {
        const Documents docs = NeedleLines(size, matches, "thread");
        Prepare(form, docs.before, "needle", "thread", 1);
        const int middle = static_cast<int>(size / 2);
        const int reps = 40;
        const double read = MsPer(reps, [&] {
            volatile size_t n = form.Text1.Text().size();
            (void)n;
        });
        const double length = MsPer(reps, [&] {
            volatile int n = form.Text1.TextLength();
            (void)n;
        });
        const double select = MsPer(reps, [&] {
            SendMessageA(form.Text1.hWnd(), EM_SETSEL, middle, middle + 6);
            SendMessageA(form.Text1.hWnd(), EM_SCROLLCARET, 0, 0);
        });
        const double replace =
            MsPer(reps,
                  [&] {
                      SendMessageA(form.Text1.hWnd(), EM_SETSEL, middle, middle + 6);
                      SendMessageA(form.Text1.hWnd(), EM_REPLACESEL, FALSE,
                                   reinterpret_cast<LPARAM>("thread"));
                  }) -
            select;
        const double events =
            MsPer(reps,
                  [&] {
                      SendMessageA(form.Text1.hWnd(), EM_SETSEL, middle, middle + 6);
                      SendMessageA(form.Text1.hWnd(), EM_REPLACESEL, FALSE,
                                   reinterpret_cast<LPARAM>("thread"));
                      forms::DoEvents();
                  }) -
            select - replace;
        const double check = MsPer(reps, [&] { form.find_dll(); });
        form.Text1.SetText(docs.before);
        const double find = MsPer(reps, [&] { form.Command10_Click(); });
        std::printf("| %zu KB | %.2f | %.2f | %.2f | %.2f | %.2f | %.3f | %.2f |\n", size >> 10,
                    read, length, select, replace, events, check, find);
        std::fflush(stdout);
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char **argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const bool way1_only = argc > 1 && std::strcmp(argv[1], "--way1") == 0;
    const bool way2_single_only = argc > 1 && std::strcmp(argv[1], "--way2-single") == 0;
    Form1 form;
    if (!form.Create()) {
        std::fprintf(stderr, "cannot create the window: %s\n",
                     forms::ErrorText(GetLastError()).c_str());
        return 1;
    }
    form.Show(SW_SHOWNORMAL);
    forms::DoEvents();

    std::vector<size_t> way2_sizes = {1u << 20, 4u << 20};
    if (!quick) {
        way2_sizes.push_back(16u << 20);
        way2_sizes.push_back((64u << 20) - (8u << 10));  // the document box's limit, less a little
    }
    if (!way1_only) {
        ReplaceWay2SingleTable(form, way2_sizes);
        if (way2_single_only)
            return 0;
        ReplaceWay2Table(form, way2_sizes);
        form.find_dll();
        if (const demo::StrReplaceFn str_replace = form.library.StrReplace())
            RewriteTable(str_replace, way2_sizes);
    }
    std::vector<std::pair<size_t, int>> way1_sizes = {{100u << 10, 1000}};
    if (!quick)
        way1_sizes.push_back({1u << 20, 1000});
    ReplaceWay1Table(form, way1_sizes);
    return 0;
}
