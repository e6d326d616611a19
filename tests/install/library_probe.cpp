// What the demo's presence check sees, as a 32-bit program: the path it
// looks at (the system directory GetSystemDirectoryA gives this process),
// whether a library file is there, and whether that library answers.
// Exit status 0 when it does, 1 when the file is missing, 2 when it is
// there but does not work.  With --hold it keeps the library loaded, as a
// running program does, until its standard input ends.
#include "library_binding.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    const std::string path = demo::LibraryPath();
    std::printf("path %s\n", path.c_str());
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (path.empty() || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        std::printf("missing\n");
        return 1;
    }
    using FindFn = int32_t(__stdcall *)(const char *, const char *, int32_t, int32_t);
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const auto find = module == nullptr ? nullptr
                                        : reinterpret_cast<FindFn>(reinterpret_cast<void *>(
                                              GetProcAddress(module, "_str_find@16")));
    if (find == nullptr || find("hello world", "o", 11, 5) != 7) {
        std::printf("does not work\n");
        return 2;
    }
    std::printf("found and working\n");
    if (argc > 1 && std::string(argv[1]) == "--hold") {
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
    }
    return 0;
}
