// What the tests of the find and replace commands share: a window with a
// document, a keyword and a replacement in it, and control over the library
// file the commands look for.
#pragma once

#include "gui_harness.h"
#include "library_binding.h"

#include <windows.h>

#include <string>

namespace commands_test {

inline constexpr char kDone[] = "Done, there is no more matching keywords";
inline constexpr char kBoxEmpty[] = " Replace text box empty !!";

// Names each case of a parameterised test after its row's name.
struct RowName {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row> &info) const
    {
        return info.param.name;
    }
};

class CommandsTest : public gui::DemoWindowTest {
protected:
    // Fills the three boxes and clicks into the keyword box, as a user
    // starting a search does: the next search begins at position 0.
    void Prepare(const std::string &document, const std::string &keyword,
                 const std::string &replacement = "")
    {
        Form1 &f = form();
        f.Text1.SetText(document);
        f.Text3.SetText(keyword);
        f.Text4.SetText(replacement);
        gui::Click(f.Text3);
    }

    // The text selected in the document box.
    std::string Selected()
    {
        Form1 &f = form();
        return f.Text1.Text().substr(static_cast<size_t>(f.Text1.SelStart()),
                                     static_cast<size_t>(f.Text1.SelLength()));
    }

    // Chooses the replace-all mode (1) or another value of the check box.
    void ReplaceAll(int value) { form().Check11.SetValue(value); }
};

// The library file the commands look for, replaced for one test and put
// back afterwards.  The window's binding is released first: a loaded
// library cannot be replaced.
class LibraryFile {
public:
    explicit LibraryFile(Form1 &form) : form_(form), path_(demo::LibraryPath())
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        backup_ = std::string(temp) + "tarnwick32-real.dll";
        form_.library.Release();
        EXPECT_TRUE(CopyFileA(path_.c_str(), backup_.c_str(), FALSE)) << "no library at " << path_;
    }
    LibraryFile(const LibraryFile &) = delete;
    LibraryFile &operator=(const LibraryFile &) = delete;
    ~LibraryFile() { Restore(); }

    void Remove()
    {
        form_.library.Release();
        EXPECT_TRUE(DeleteFileA(path_.c_str()));
    }
    void MakeEmpty()
    {
        form_.library.Release();
        const HANDLE file =
            CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
    }
    // The stand-in library that exports only _str_find@16 (which answers 0).
    void UseDecoy()
    {
        form_.library.Release();
        EXPECT_TRUE(CopyFileA(DecoyPath().c_str(), path_.c_str(), FALSE));
    }
    void Restore()
    {
        form_.library.Release();
        EXPECT_TRUE(CopyFileA(backup_.c_str(), path_.c_str(), FALSE));
    }

    const std::string &path() const { return path_; }

    // The stand-in library, built beside the test program.
    static std::string DecoyPath()
    {
        char self[MAX_PATH];
        const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string dir(self, n);
        return dir.substr(0, dir.find_last_of("\\/") + 1) + "tarnwick32-decoy.dll";
    }

private:
    Form1 &form_;
    std::string path_;
    std::string backup_;
};

}  // namespace commands_test
