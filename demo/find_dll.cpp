// The library presence check run by every find and replace command.
#include "form1.h"

#include "library_binding.h"

void Form1::find_dll()
{
    // The check is made anew at every click: the file may come or go
    // while the program runs.
    const std::string path = demo::LibraryPath();
    if (path.empty())
        return;  // no verdict: dll_found stays as the last check left it
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            dll_found = 1;  // only existence counts, an empty file passes
            return;
        }
        // A folder of that name is no library file: reported as missing.
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return;  // any other failure: no message, no verdict
    }
    // The first line is the platform's own description of a missing file.
    demo::Box(demo::MissingLibraryText(forms::ErrorText(ERROR_FILE_NOT_FOUND, path)),
              demo::kPresenceTitle);
    dll_found = 0;
}
