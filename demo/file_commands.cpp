// The commands that do not involve the library: loading a text file, the
// About box and Exit.
#include "form1.h"

#include "text_file.h"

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
    LoadTextFile(CommonDialog1.FileName);
}

bool Form1::LoadTextFile(const std::string &name)
{
    std::string bytes, error;
    if (!ReadWholeFile(name, kDocumentLimit, bytes, error)) {
        ReportLoadFailure(name, error);
        return false;
    }
    const CodePage &code_page = SystemCodePage();
    LoadedDocument loaded = DocumentFromFile(bytes, crlf, code_page);
    bytes = std::string();  // give the memory back before the box copies the text
    // The document box would silently end the text at the first NUL.
    if (loaded.nul_at != std::string::npos) {
        ReportLoadFailure(name, demo::NulByteReason(loaded.nul_at));
        return false;
    }
    if (loaded.document.size() > static_cast<size_t>(kDocumentLimit)) {
        ReportLoadFailure(name, demo::kTooLongReason);
        return false;
    }
    Text1.SetText(loaded.document);
    SetCaption(name);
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
