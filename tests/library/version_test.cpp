// The version resource of each file given, read back as an installer or
// Explorer's file properties read it (GetFileVersionInfoA): the fixed file
// and product version equal the expected one, and the strings say the same
// version, the file's own name, a description and the copyright.
//   library_version_test <version a.b.c.d> <file>...
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Compares version resources with the version on the command line and turns the outcome into the
// exit code. main parses the four numbers once and passes them, with the text as typed, to check
// for each file; check loads the resource block and tests both its packed numbers and its strings,
// which string_value looks up. A mismatch goes through expect, which prints and counts it in
// failures without stopping the run, so main reads that count last.
int failures = 0;

void expect(bool ok, const std::string &file, const std::string &what)
{
    if (!ok) {
        std::printf("FAILED: %s: %s\n", file.c_str(), what.c_str());
        ++failures;
    }
}

// One string of the first language block, or "" when it is missing.
std::string string_value(const std::vector<char> &info, const char *name)
{
    struct Translation {
        WORD language, code_page;
    } *translations = nullptr;
    UINT size = 0;
    // The size test keeps an empty Translation value from being read as an entry.
    if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                        reinterpret_cast<void **>(&translations), &size) ||
        size < sizeof(Translation)) {
        return "";
    }
    char path[128];
    // The block's name is language and code page as four hex digits each: 0x0409 and 1252 give
    // "040904e4".
    std::snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\%s", translations->language,
                  translations->code_page, name);
    char *value = nullptr;
    if (!VerQueryValueA(info.data(), path, reinterpret_cast<void **>(&value), &size) ||
        value == nullptr) {
        return "";
    }
    // Stops at the NUL or at size, whichever comes first, and copies, since value points into
    // info.
    return std::string(value, strnlen(value, size));
}

void check(const std::string &file, const std::string &version, const DWORD (&parts)[4])
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(file.c_str(), &ignored);
    expect(size != 0, file, "no version resource, error " + std::to_string(GetLastError()));
    // expect only records the failure, so check has to leave here itself.
    if (size == 0) {
        return;
    }
    std::vector<char> info(size);
    expect(GetFileVersionInfoA(file.c_str(), 0, size, info.data()) != 0, file,
           "GetFileVersionInfoA failed");

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT fixed_size = 0;
    expect(VerQueryValueA(info.data(), "\\", reinterpret_cast<void **>(&fixed), &fixed_size) &&
               fixed_size >= sizeof *fixed && fixed->dwSignature == VS_FFI_SIGNATURE,
           file, "no fixed version information");
    if (fixed != nullptr) {
        const DWORD high = parts[0] << 16 | parts[1], low = parts[2] << 16 | parts[3];
        expect(fixed->dwFileVersionMS == high && fixed->dwFileVersionLS == low, file,
               "file version is not " + version);
        expect(fixed->dwProductVersionMS == high && fixed->dwProductVersionLS == low, file,
               "product version is not " + version);
    }
    expect(string_value(info, "FileVersion") == version, file,
           "FileVersion \"" + string_value(info, "FileVersion") + "\"");
    expect(string_value(info, "ProductVersion") == version, file,
           "ProductVersion \"" + string_value(info, "ProductVersion") + "\"");
    // With no separator, npos + 1 wraps to 0 and the whole name is kept.
    const std::string name = file.substr(file.find_last_of("/\\") + 1);
    expect(string_value(info, "OriginalFilename") == name, file,
           "OriginalFilename \"" + string_value(info, "OriginalFilename") + "\"");
    expect(!string_value(info, "FileDescription").empty(), file, "no FileDescription");
    expect(string_value(info, "LegalCopyright").find("the tarnwick32 authors") != std::string::npos,
           file, "LegalCopyright \"" + string_value(info, "LegalCopyright") + "\"");
    std::printf("%s: %s, \"%s\"\n", file.c_str(), string_value(info, "FileVersion").c_str(),
                string_value(info, "FileDescription").c_str());
}

}  // namespace

int main(int argc, char **argv)
{
    DWORD parts[4] = {};
    // argc is tested first, so argv[1] exists when parsed; "1.2.3" yields three numbers and ends
    // in the usage text.
    if (argc < 3 ||
        std::sscanf(argv[1], "%lu.%lu.%lu.%lu", &parts[0], &parts[1], &parts[2], &parts[3]) != 4) {
        std::printf("usage: library_version_test <version a.b.c.d> <file>...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        check(argv[i], argv[1], parts);
    }
    return failures == 0 ? 0 : 1;
}
