// Loading a text file, the About box and Exit.
#include "gui_harness.h"
#include "line_cases.h"

#include "resource.h"
#include "text_file.h"
#include "text_file_windows.h"

#include <functional>

namespace {

using gui::DemoWindowTest;
using line_cases::kLineCases;
using line_cases::LineCase;

const char kAboutText[] = "Q7 - small tools for plain text\r\n Tarnwick.DLL version 0.1";

// A fixture test only so that its temp file is removed.
TEST_F(DemoWindowTest, ReadWholeFileReadsUpToTheLimitAndSaysWhyItFails)
{
    const std::string path = gui::WriteTempFile("ten.txt", "0123456789");
    const struct {
        const char *name;
        std::string path;
        size_t limit;
        bool ok;
        const char *error_part;
    } cases[] = {
        {"at_the_limit", path, 10, true, ""},
        {"past_the_limit", path, 9, false, "longer than the document box can hold"},
        {"missing_file", path + ".missing", 100, false, ""},
    };
    for (const auto &c : cases) {
        std::string bytes, error;
        const std::wstring wide_path(c.path.begin(), c.path.end());  // ASCII
        EXPECT_EQ(demo::ReadWholeFile(wide_path, c.limit, bytes, error), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(bytes, "0123456789") << c.name;
        } else {
            EXPECT_FALSE(error.empty()) << c.name;
            EXPECT_NE(error.find(c.error_part), std::string::npos) << c.name << ": " << error;
        }
    }
}

// The state a load must leave as it was: the search state, the button
// captions, the status line and the caret label.
struct UntouchedState {
    explicit UntouchedState(Form1 &f) : form(f)
    {
        f.Command10.SetCaption("FIND next...");
        f.Command4.SetCaption("YES    |     NO");
        f.Text2.SetText("READY");
        f.Label1.SetCaption(" 2");
        f.Text3.SetText("two");
        f.search = demo::SearchState(0, 3, 2);
    }
    void Check(const std::string &status = "READY") const
    {
        EXPECT_EQ(form.Command10.Caption(), "FIND next...");
        EXPECT_EQ(form.Command4.Caption(), "YES    |     NO");
        EXPECT_EQ(form.Text2.Text(), status);
        EXPECT_EQ(form.Label1.Caption(), " 2");
        EXPECT_EQ(form.Text3.Text(), "two");
        EXPECT_EQ(form.search.new_search(), 0);
        EXPECT_EQ(form.search.next_start(), 3);
        EXPECT_EQ(form.search.found_pos(), 2);
    }
    Form1 &form;
};

class LoadFile : public DemoWindowTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LoadFile, FromTheFileMenuShowsTheLinesAndTheFileName)
{
    Form1 &f = form();
    f.Text1.SetText("previous document");
    const UntouchedState state(f);
    const std::string path = gui::WriteTempFile("lines.txt", GetParam().file);
    AnswerNextOpenDialog(path);
    gui::ChooseMenuItem(f.hWnd(), IDM_OPEN_NEW_FILE);
    EXPECT_EQ(OpenDialogsShown(), 1);
    EXPECT_EQ(LastOpenDialogFileType(), "Text Format files");
    ExpectNoMessageBox();
    EXPECT_EQ(f.Text1.Text(), GetParam().document);
    EXPECT_EQ(f.Caption(), path);
    state.Check();
}

INSTANTIATE_TEST_SUITE_P(Lines, LoadFile, ::testing::ValuesIn(kLineCases),
                         [](const auto &row) { return std::string(row.param.name); });

// UTF-8 and UTF-16 files become the system code page's text; the status
// line counts the characters it lacks.  The texts are those of Windows-1252,
// the code page of Wine's default (English) locale.
struct EncodedCase {
    const char *name;
    std::string file;
    std::string document;
    std::string status;  // "READY": the status line as it was
};

class LoadEncodedFile : public DemoWindowTest, public ::testing::WithParamInterface<EncodedCase> {};

TEST_P(LoadEncodedFile, ShowsItsTextInTheCodePage)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "the system code page is " << GetACP() << ", not 1252";
    Form1 &f = form();
    const UntouchedState state(f);
    const std::string path = gui::WriteTempFile("encoded.txt", GetParam().file);
    AnswerNextOpenDialog(path);
    gui::ChooseMenuItem(f.hWnd(), IDM_OPEN_NEW_FILE);
    EXPECT_EQ(OpenDialogsShown(), 1);
    ExpectNoMessageBox();
    EXPECT_EQ(f.Text1.Text(), GetParam().document);
    EXPECT_EQ(f.Caption(), path);
    state.Check(GetParam().status);
}

const EncodedCase kEncodedCases[] = {
    {"utf8",
     "caf\xC3\xA9 \xE2\x82\xAC"
     "5\n",
     "caf\xE9 \x80"
     "5\r\n",
     "READY"},
    // U+4E2D and U+0101 are not in Windows-1252; no best fit turns the
    // second into "a".
    {"utf8_bom_lacking", "\xEF\xBB\xBF\xE4\xB8\xAD\r\nx\xC4\x81", "?\r\nx?\r\n",
     "2 characters the code page lacks became ?"},
    {"utf16le",
     std::string("\xFF\xFE"
                 "c\0a\0f\0\xE9\0\r\0\n\0\x2D\x4E",
                 16),
     "caf\xE9\r\n?\r\n", "1 character the code page lacks became ?"},
    {"utf16be", std::string("\xFE\xFF\0c\0a\0f\0\xE9\0\n", 12), "caf\xE9\r\n", "READY"},
    // Not UTF-8: Windows-1252 bytes load as they are.
    {"code_page", "caf\xE9 \x80\n", "caf\xE9 \x80\r\n", "READY"},
};

INSTANTIATE_TEST_SUITE_P(Encodings, LoadEncodedFile, ::testing::ValuesIn(kEncodedCases),
                         [](const auto &row) { return std::string(row.param.name); });

// The count of lacking characters belongs to the file that had them: a
// clean file loaded after it takes the count away, unless something else
// has written the status line since.
TEST_F(DemoWindowTest, CleanLoadTakesAwayTheCountOfTheFileBefore)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "the system code page is " << GetACP() << ", not 1252";
    Form1 &f = form();
    const std::string lacking = gui::WriteTempFile("lacking.txt", "\xE4\xB8\xAD\n");
    const std::string clean = gui::WriteTempFile("clean.txt", "plain\n");
    const struct {
        const char *name;
        const char *written_between;  // nullptr: nothing
        const char *status;
    } cases[] = {
        {"count_taken_away", nullptr, ""},
        {"other_status_kept", "READY", "READY"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AnswerNextOpenDialog(lacking);
        gui::ChooseMenuItem(f.hWnd(), IDM_OPEN_NEW_FILE);
        EXPECT_EQ(f.Text2.Text(), "1 character the code page lacks became ?");
        if (c.written_between != nullptr)
            f.Text2.SetText(c.written_between);
        AnswerNextOpenDialog(clean);
        gui::ChooseMenuItem(f.hWnd(), IDM_OPEN_NEW_FILE);
        EXPECT_EQ(f.Text1.Text(), "plain\r\n");
        EXPECT_EQ(f.Text2.Text(), c.status);
        ExpectNoMessageBox();
    }
}

// The loader ends lines with the form's line break, which start-up builds.
TEST_F(DemoWindowTest, LoadEndsLinesWithTheFormsLineBreak)
{
    Form1 &f = form();
    EXPECT_EQ(f.crlf, "\r\n");
    f.crlf = "|";
    const std::string path = gui::WriteTempFile("break.txt", "one\ntwo");
    AnswerNextOpenDialog(path);
    gui::ChooseMenuItem(f.hWnd(), IDM_OPEN_NEW_FILE);
    EXPECT_EQ(f.Text1.Text(), "one|two|");
}

TEST_F(DemoWindowTest, CtrlOOpensTheSameDialog)
{
    const std::string path = gui::WriteTempFile("ctrl-o.txt", "by key\n");
    AnswerNextOpenDialog(path);
    gui::PressKey('O', gui::kCtrl);
    EXPECT_EQ(OpenDialogsShown(), 1);
    EXPECT_EQ(LastOpenDialogFileType(), "Text Format files");
    EXPECT_EQ(form().Text1.Text(), "by key\r\n");
    EXPECT_EQ(form().Caption(), path);
}

TEST_F(DemoWindowTest, LoadsADocumentOfSeveralMegabytes)
{
    std::string file;
    for (int i = 0; file.size() < 2u * 1024 * 1024; ++i)
        file += "line " + std::to_string(i) + "\n";
    const std::string path = gui::WriteTempFile("large.txt", file);
    AnswerNextOpenDialog(path);
    gui::ChooseMenuItem(form().hWnd(), IDM_OPEN_NEW_FILE);
    ExpectNoMessageBox();
    EXPECT_EQ(form().Text1.Text(), demo::DocumentFromFileBytes(file, "\r\n"));
}

// A name the system code page cannot spell opens the file all the same;
// the caption shows the name as the window can, in the code page.
TEST_F(DemoWindowTest, LoadsAFileWhoseNameTheCodePageCannotSpell)
{
    Form1 &f = form();
    const struct {
        const char *name;
        std::wstring file;
    } cases[] = {
        {"cyrillic", L"\u041f\u0440\u0438\u0432\u0435\u0442.txt"},
        {"japanese", L"\u65e5\u672c.txt"},
        {"code_page_letters", L"caf\u00e9.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        f.Text1.SetText("");
        const std::wstring path = gui::WriteTempFile(c.file, std::string("by name\n") + c.name);
        AnswerNextOpenDialog(path);
        gui::ChooseMenuItem(f.hWnd(), IDM_OPEN_NEW_FILE);
        EXPECT_EQ(OpenDialogsShown(), 1 + static_cast<int>(&c - cases));
        ExpectNoMessageBox();
        EXPECT_EQ(f.Text1.Text(), std::string("by name\r\n") + c.name + "\r\n");
        EXPECT_EQ(f.Caption(), demo::InCodePage(path));
    }
}

// A UTF-16 file is twice as long in bytes as its text: what counts is the
// text as it will stand in the box, line breaks included.  Lines of tabs
// keep the box quick to fill under Wine.
TEST_F(DemoWindowTest, UTF16FileIsHeldToTheLimitInCharacters)
{
    Form1 &f = form();
    auto utf16_file = [](size_t characters) {
        std::u16string line(30000, u'\t');
        line += u"\r\n";
        std::string bytes = "\xFF\xFE";
        bytes.reserve(2 + 2 * characters);
        for (size_t i = 0; i < characters; ++i) {
            const char16_t unit = line[i % line.size()];
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    };
    // Whole lines of more bytes than the box holds characters, and one
    // character more than it holds.
    const size_t limit = demo::kDocumentLimit;
    const struct {
        const char *name;
        size_t characters;
        bool loads;
    } cases[] = {
        {"more_bytes_than_the_limit", 30002 * 1120, true},
        {"one_past_the_limit", limit + 1, false},
    };
    static_assert(2 * 30002 * 1120 > demo::kDocumentLimit);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        f.Text1.SetText("kept");
        std::string bytes = utf16_file(c.characters);
        if (!c.loads)
            bytes.replace(bytes.size() - 4, 4, std::string("\r\0\n\0", 4));
        const std::string path = gui::WriteTempFile("wide.txt", bytes);
        bytes = std::string();
        AnswerNextOpenDialog(path);
        gui::ChooseMenuItem(f.hWnd(), IDM_OPEN_NEW_FILE);
        if (c.loads) {
            ExpectNoMessageBox();
            EXPECT_EQ(f.Text1.StoredLength(), static_cast<int>(c.characters));
        } else {
            ExpectMessageBox(demo::kDemoTitle, demo::LoadFailedText(path, demo::TooLongReason()));
            EXPECT_EQ(f.Text1.Text(), "kept");
        }
        f.Text1.SetText("");
    }
}

// Loading takes a while: the window is painted where the dialog stood
// before the text goes in, and the wait cursor shows until it is in.
TEST_F(DemoWindowTest, LoadPaintsTheWindowAndShowsTheWaitCursor)
{
    Form1 &f = form();
    const std::string path = gui::WriteTempFile("wait.txt", "some text\n");
    const HCURSOR wait = LoadCursorA(nullptr, MAKEINTRESOURCEA(32514));  // IDC_WAIT
    {
        const gui::MessageWatch watch(f.Text1.hWnd(), {WM_SETTEXT});
        AnswerNextOpenDialog(path);
        gui::ChooseMenuItem(f.hWnd(), IDM_OPEN_NEW_FILE);
        ASSERT_EQ(watch.seen().size(), 1u);
        EXPECT_EQ(watch.seen()[0].cursor, wait);
        EXPECT_FALSE(watch.seen()[0].unpainted) << "the window still waited to be painted";
    }
    EXPECT_NE(GetCursor(), wait);
    EXPECT_EQ(f.Text1.Text(), "some text\r\n");
}

TEST_F(DemoWindowTest, CancelledOpenDialogChangesNothing)
{
    Form1 &f = form();
    f.Text1.SetText("kept");
    const std::string caption = f.Caption();
    const UntouchedState state(f);
    CancelNextOpenDialog();
    gui::ChooseMenuItem(f.hWnd(), IDM_OPEN_NEW_FILE);
    EXPECT_EQ(OpenDialogsShown(), 1);
    ExpectNoMessageBox();
    EXPECT_EQ(f.Text1.Text(), "kept");
    EXPECT_EQ(f.Caption(), caption);
    state.Check();
}

// A file the dialog accepts but the loader refuses: a message box that
// names the file and the reason, and nothing else changes.
struct RefusedCase {
    const char *name;
    std::string bytes;
    bool lock;  // another handle holds the file open with no sharing
    const char *reason_part;
};

class RefusedFile : public DemoWindowTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFile, NamesTheFileAndTheReasonAndChangesNothing)
{
    Form1 &f = form();
    f.Text1.SetText("kept");
    const std::string caption = f.Caption();
    const UntouchedState state(f);
    const std::string path = gui::WriteTempFile("refused.txt", GetParam().bytes);
    HANDLE lock = INVALID_HANDLE_VALUE;
    if (GetParam().lock)
        lock = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    AnswerNextOpenDialog(path);
    gui::ChooseMenuItem(f.hWnd(), IDM_OPEN_NEW_FILE);
    if (lock != INVALID_HANDLE_VALUE)
        CloseHandle(lock);

    const std::vector<gui::MessageBoxSeen> boxes = TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Tarnwick.DLL DEMO");
    EXPECT_EQ(boxes[0].style, 48u);
    const std::string head = "Couldn't load file " + path + "\r\n";
    EXPECT_EQ(boxes[0].text.substr(0, head.size()), head);
    EXPECT_NE(boxes[0].text.find(GetParam().reason_part, head.size()), std::string::npos)
        << boxes[0].text;
    EXPECT_EQ(f.Text1.Text(), "kept");
    EXPECT_EQ(f.Caption(), caption);
    state.Check();
}

const RefusedCase kRefusedCases[] = {
    // The edit control would end the text at the first NUL without a word.
    {"nul_byte", std::string("one\r\ntw\0o\r\n", 11), false, "NUL character (at byte 7)"},
    // Counted in the file's bytes, whatever its encoding.
    {"utf16_nul_character", std::string("\xFF\xFEo\0\0\0k\0", 8), false,
     "NUL character (at byte 4)"},
    {"held_open_without_sharing", "one\r\n", true, ""},
};

INSTANTIATE_TEST_SUITE_P(Files, RefusedFile, ::testing::ValuesIn(kRefusedCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(DemoWindowTest, AboutBoxIsTheSameFromTheHelpMenuAndTheLogo)
{
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"Help menu", [&] { gui::ChooseMenuItem(form().hWnd(), IDM_ABOUT); }},
        {"logo label", [&] { gui::Click(form().Label2); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.first);
        way.second();
        ExpectMessageBox("Tarnwick.DLL DEMO", kAboutText, 48);
    }
}

TEST_F(DemoWindowTest, ExitEndsTheProgramWithoutAQuestion)
{
    form().Text1.SetText("unsaved text");
    HWND window = form().hWnd();
    gui::ChooseMenuItem(window, IDM_EXIT);
    ExpectNoMessageBox();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(QuitRequested());
}

}  // namespace
