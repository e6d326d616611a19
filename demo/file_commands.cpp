// The commands that do not involve the library: loading a text file, the
// About box and Exit.
#include "form1.h"

#include "text_file.h"
#include "text_file_windows.h"

namespace {

// A file that does not load leaves everything as it was and says why.
void ReportLoadFailure(const std::string &name, const std::string &reason)
{
    demo::Box(demo::LoadFailedText(name, reason));
}

}  // namespace

void Form1::open_new_file_Click()
{
    if (way1_run_ != nullptr) {
        // A running way 1 run ends first, as on Escape, and the dialog
        // comes then: the run goes on in no other document.
        way1_run_->stop = true;
        way1_run_->open_file_after = true;
        return;
    }
    CommonDialog1.Filter = "Text Format files|*.txt";
    CommonDialog1.Owner = hWnd();
    if (!CommonDialog1.ShowOpen()) {
        // A cancel changes nothing; a failing dialog says so.
        if (CommonDialog1.Error != 0)
            demo::Box(demo::OpenDialogFailedText(CommonDialog1.Error));
        return;
    }
    // Where the dialog stood must not stay painted over the window while
    // a long load keeps it from painting.
    PaintNow();
    LoadTextFile(CommonDialog1.FileName);
}

bool Form1::LoadTextFile(const std::wstring &name)
{
    const forms::WaitCursor wait;
    // The window shows names in the system code page.
    const std::string shown = demo::InCodePage(name);
    std::string bytes, error;
    if (!demo::ReadWholeFile(name, demo::MostFileBytes(demo::kDocumentLimit), bytes, error)) {
        ReportLoadFailure(shown, error);
        return false;
    }
    const demo::CodePage &code_page = demo::SystemCodePage();
    demo::LoadedDocument loaded =
        demo::DocumentFromFile(bytes, crlf, code_page, demo::kDocumentLimit);
    bytes = std::string();  // give the memory back before the box copies the text
    // The document box would silently end the text at the first NUL.
    if (loaded.nul_at != std::string::npos) {
        ReportLoadFailure(shown, demo::NulByteReason(loaded.nul_at));
        return false;
    }
    if (loaded.too_long) {
        ReportLoadFailure(shown, demo::TooLongReason());
        return false;
    }
    Text1.SetText(loaded.document);
    SetCaption(shown);
    // Otherwise the status line stays as it was, unless it still shows the
    // count of the file before, which this one would seem to have.
    if (loaded.lacking != 0) {
        lacking_status_ = demo::LackingCharactersText(
            loaded.lacking, std::string(code_page.default_char.bytes, code_page.default_char.size));
        Text2.SetText(lacking_status_);
    } else if (!lacking_status_.empty()) {
        if (Text2.Text() == lacking_status_)
            Text2.SetText("");
        lacking_status_.clear();
    }
    return true;
}

void Form1::exit_Click()
{
    // Destroying the window ends the message loop and with it the program.
    DestroyWindow(hWnd());
}

void Form1::about_Click()
{
    demo::Box(std::string(demo::kMakerTagLine) + "\r\n" + demo::kAboutVersionLine);
}

void Form1::Label2_Click()
{
    about_Click();
}
