#include "library_binding.h"

#include "forms.h"
#include "message_box.h"

namespace demo {

std::string SystemDirectory(GetSystemDirectoryFn get)
{
    // Asked with too small a buffer, the call answers the size it needs,
    // NUL included; so a long path costs a second call, not a failure.
    std::string dir(MAX_PATH, '\0');
    UINT n = get(dir.data(), static_cast<UINT>(dir.size()));
    if (n >= dir.size()) {
        dir.assign(n, '\0');
        n = get(dir.data(), static_cast<UINT>(dir.size()));
    }
    if (n == 0 || n >= dir.size())
        return {};
    dir.resize(n);
    return dir;
}

std::string LibraryPath()
{
    const std::string dir = SystemDirectory();
    return dir.empty() ? dir : dir + "\\tarnwick32.dll";
}

LibraryBinding::~LibraryBinding()
{
    Release();
}

void LibraryBinding::Release()
{
    if (module_ != nullptr)
        FreeLibrary(module_);
    module_ = nullptr;
    str_find_ = nullptr;
    str_replace_ = nullptr;
}

FARPROC LibraryBinding::Resolve(const char *name)
{
    if (module_ == nullptr) {
        // The full path, never the bare name: the usual search would try
        // the program's folder and others before the system directory, and
        // could run a file other than the one the presence check found.
        const std::string path = LibraryPath();
        if (path.empty()) {
            Box(UnknownSystemDirectoryText(forms::ErrorText(GetLastError())));
            return nullptr;
        }
        module_ = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (module_ == nullptr) {
            const DWORD error = GetLastError();
            Box(LibraryLoadFailedText(path, forms::ErrorText(error, path)));
            return nullptr;
        }
    }
    FARPROC proc = GetProcAddress(module_, name);
    if (proc == nullptr) {
        Box(MissingExportText(LibraryPath(), name));
        Release();
    }
    return proc;
}

// GetProcAddress gives a generic function pointer; the round trip through
// void (*)() is the conversion GCC accepts between function types.
template <typename Fn>
static Fn As(FARPROC proc)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

StrFindFn LibraryBinding::StrFind()
{
    if (str_find_ == nullptr)
        str_find_ = As<StrFindFn>(Resolve("_str_find@16"));
    return str_find_;
}

StrReplaceFn LibraryBinding::StrReplace()
{
    if (str_replace_ == nullptr)
        str_replace_ = As<StrReplaceFn>(Resolve("_str_replace@24"));
    return str_replace_;
}

}  // namespace demo
