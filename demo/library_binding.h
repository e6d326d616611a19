// The demo's binding to tarnwick32.dll.  The library is loaded from the
// system directory by its full path, the same file the presence check looked
// at, and each export is resolved by name the first time a command needs it.
#pragma once

#include "library_types.h"

#include <windows.h>

#include <string>

namespace demo {

using GetSystemDirectoryFn = UINT(WINAPI *)(LPSTR, UINT);

// The system directory as this 32-bit program sees it (SysWOW64 on 64-bit
// Windows), however long; "" when the platform cannot tell it.
std::string SystemDirectory(GetSystemDirectoryFn get = GetSystemDirectoryA);

// Where the library must lie: the system directory and "\tarnwick32.dll";
// "" when the system directory is unknown.
std::string LibraryPath();

class LibraryBinding {
public:
    LibraryBinding() = default;
    LibraryBinding(const LibraryBinding &) = delete;
    LibraryBinding &operator=(const LibraryBinding &) = delete;
    ~LibraryBinding();

    // The bound function, or nullptr after a demo message box has said what
    // failed.  A failure forgets the module, so the next command loads the
    // file afresh (it may have been replaced meanwhile).
    StrFindFn StrFind();
    StrReplaceFn StrReplace();

    // Unloads the library; the next use loads it again.
    void Release();

private:
    // The export's address, loading the library first if need be.
    FARPROC Resolve(const char *name);

    HMODULE module_ = nullptr;
    StrFindFn str_find_ = nullptr;
    StrReplaceFn str_replace_ = nullptr;
};

}  // namespace demo
