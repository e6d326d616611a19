// The library file: the presence check at every click, a file that is there
// but no usable library, and which file the commands load.
#include "commands_fixture.h"

#include "library_binding.h"

namespace {

using commands_test::CommandsTest;
using commands_test::LibraryFile;

// The box of a missing library file, first line in the platform's words.
std::string MissingFileText()
{
    return forms::ErrorText(ERROR_FILE_NOT_FOUND, demo::LibraryPath()) +
           "\r\nCouldn't locate file Tarnwick32.dll in windows\\system (system32) directory"
           "\r\nRead readmeq7.txt for instructions";
}

struct ButtonRow {
    const char *name;
    int button;  // 0 FIND, 1 REPLACE way 1, 2 REPLACE way 2, 3 REPLACE way 3
};

class MissingLibraryTest : public CommandsTest, public testing::WithParamInterface<ButtonRow> {
protected:
    forms::CommandButton &Button()
    {
        Form1 &f = form();
        forms::CommandButton *buttons[] = {&f.Command10, &f.Command11, &f.Command1, &f.Command4};
        return *buttons[GetParam().button];
    }
};

TEST_P(MissingLibraryTest, EveryClickShowsTheBoxAndDoesNothingElse)
{
    Form1 &f = form();
    Prepare("cat cat  ", "cat", "dog");
    ReplaceAll(1);
    gui::Click(f.Command10);  // the file is there: found
    ASSERT_EQ(f.dll_found, 1);
    ExpectNoMessageBox();
    gui::Click(f.Text3);

    LibraryFile library(f);
    library.Remove();
    for (int click = 0; click < 2; ++click) {
        gui::Click(Button());
        ExpectMessageBox("Tarnwick32.DLL DEMO", MissingFileText(), 48);
        EXPECT_EQ(f.dll_found, 0);
    }
    EXPECT_EQ(f.Text1.Text(), "cat cat  ");
    EXPECT_EQ(f.Text2.Text(), "");
    EXPECT_EQ(f.search.new_search(), -1);
    EXPECT_EQ(f.Command10.Caption(), "FIND");
    EXPECT_EQ(f.Command4.Caption(), "REPLACE way 3");

    library.Restore();  // put back while the program runs: accepted again
    gui::Click(Button());
    ExpectNoMessageBox();
    EXPECT_EQ(f.dll_found, 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MissingLibraryTest,
                         testing::Values(ButtonRow{"find", 0}, ButtonRow{"way1", 1},
                                         ButtonRow{"way2", 2}, ButtonRow{"way3", 3}),
                         commands_test::RowName());

// A file that passes the presence check but is no library: each command
// says so, changes nothing, and loads the file afresh at the next click.
class UnloadableLibraryTest : public MissingLibraryTest {};

TEST_P(UnloadableLibraryTest, SaysWhatFailedChangesNothingAndRetries)
{
    Form1 &f = form();
    Prepare("cat cat  ", "cat", "dog");
    ReplaceAll(1);
    f.Text1.SetSelStart(0);
    f.Text1.SetSelLength(3);  // a user's selection Replace way 1 must not touch
    LibraryFile library(f);
    library.MakeEmpty();

    gui::Click(Button());
    const std::vector<gui::MessageBoxSeen> boxes = TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, demo::kDemoTitle);
    EXPECT_EQ(boxes[0].style, demo::kDemoBoxStyle);
    EXPECT_EQ(boxes[0].text.rfind("Couldn't load " + library.path() + " as a library", 0), 0u)
        << boxes[0].text;
    EXPECT_EQ(boxes[0].text.find('%'), std::string::npos)
        << "an insert left unfilled: " << boxes[0].text;
    EXPECT_EQ(f.dll_found, 1);  // an empty file passes the check itself
    EXPECT_EQ(f.Text1.Text(), "cat cat  ");
    EXPECT_EQ(f.Text2.Text(), "");
    EXPECT_EQ(f.search.new_search(), -1);
    EXPECT_EQ(f.Command10.Caption(), "FIND");
    EXPECT_EQ(f.Command4.Caption(), "REPLACE way 3");

    library.Restore();
    gui::Click(Button());
    ExpectNoMessageBox();
    EXPECT_EQ(f.search.new_search(), 0);  // this time the command ran
}

INSTANTIATE_TEST_SUITE_P(Buttons, UnloadableLibraryTest,
                         testing::Values(ButtonRow{"find", 0}, ButtonRow{"way1", 1},
                                         ButtonRow{"way2", 2}, ButtonRow{"way3", 3}),
                         commands_test::RowName());

TEST_F(CommandsTest, ALibraryWithoutStrReplaceStopsReplaceWay2Only)
{
    Form1 &f = form();
    Prepare("xxab  ", "ab", "cd");
    ReplaceAll(1);
    LibraryFile library(f);
    library.UseDecoy();

    gui::Click(f.Command1);
    ExpectMessageBox(demo::kDemoTitle,
                     "The library " + library.path() + " has no function _str_replace@24.");
    EXPECT_EQ(f.Text1.Text(), "xxab  ");  // no slack, no trimming, no replacement
    EXPECT_EQ(f.search.new_search(), -1);
    EXPECT_EQ(f.Text2.Text(), "");

    gui::Click(f.Command10);  // its _str_find@16 binds, and answers 0
    ExpectNoMessageBox();
    EXPECT_EQ(f.search.found_pos(), 0);

    library.Restore();
    gui::Click(f.Text3);
    gui::Click(f.Command1);  // the real library, loaded afresh
    ExpectNoMessageBox();
    EXPECT_EQ(f.Text1.Text(), "xxcd");
    EXPECT_EQ(f.Text2.Text(), "There were  1 changes !");
}

// A tarnwick32.dll in a folder the usual library search tries before the
// system directory is not the one the presence check found: the commands
// load the checked file by its full path.
TEST_F(CommandsTest, CommandsLoadTheCheckedFileNotOneEarlierInTheSearch)
{
    Form1 &f = form();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "tarnwick32-planted";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string planted = folder + "\\tarnwick32.dll";
    ASSERT_TRUE(CopyFileA(LibraryFile::DecoyPath().c_str(), planted.c_str(), FALSE));
    f.library.Release();
    ASSERT_TRUE(SetDllDirectoryA(folder.c_str()));

    Prepare("xxab", "ab");
    gui::Click(f.Command10);
    EXPECT_EQ(f.search.found_pos(), 2);  // the planted file would answer 0
    EXPECT_EQ(f.Text1.SelStart(), 2);

    f.library.Release();
    SetDllDirectoryA(nullptr);
    DeleteFileA(planted.c_str());
    RemoveDirectoryA(folder.c_str());
}

}  // namespace
