// tarnwick32.exe: creates the main window and runs its message loop.
#include "form1.h"

#include <string>

namespace {

int ReportStartupFailure(const char *what)
{
    const unsigned long error = GetLastError();
    MessageBoxA(nullptr, (std::string(what) + "\r\n" + forms::ErrorText(error)).c_str(),
                demo::kDemoTitle, MB_OK | MB_ICONERROR);
    return 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show_command)
{
    Form1 form;
    if (!form.Create())
        return ReportStartupFailure("Couldn't create the main window.");
    form.Show(show_command);

    // Accelerators first, then the dialog manager's keys, then
    // translate and dispatch: forms::ProcessMessage does all three.
    MSG msg;
    for (;;) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0)
            break;
        if (got == -1)
            return ReportStartupFailure("The message loop failed.");
        forms::ProcessMessage(msg);
    }
    return static_cast<int>(msg.wParam);
}
