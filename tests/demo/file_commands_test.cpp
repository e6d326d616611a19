// Loading a text file, the About box and Exit.
#include "gui_harness.h"
#include "line_cases.h"

#include "resource.h"
#include "text_file.h"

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
        {"past_the_limit", path, 9, false, "too large"},
        {"missing_file", path + ".missing", 100, false, ""},
    };
    for (const auto &c : cases) {
        std::string bytes, error;
        EXPECT_EQ(ReadWholeFile(c.path, c.limit, bytes, error), c.ok) << c.name;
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
        f.new_search = 0;
        f.next_start = 3;
        f.found_pos = 2;
    }
    void Check() const
    {
        EXPECT_EQ(form.Command10.Caption(), "FIND next...");
        EXPECT_EQ(form.Command4.Caption(), "YES    |     NO");
        EXPECT_EQ(form.Text2.Text(), "READY");
        EXPECT_EQ(form.Label1.Caption(), " 2");
        EXPECT_EQ(form.Text3.Text(), "two");
        EXPECT_EQ(form.new_search, 0);
        EXPECT_EQ(form.next_start, 3);
        EXPECT_EQ(form.found_pos, 2);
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
    EXPECT_EQ(form().Text1.Text(), DocumentFromFileBytes(file));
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
    {"nul_byte", std::string("one\r\ntw\0o\r\n", 11), false, "NUL byte (at byte 7)"},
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
