// The file loader's parts that ask the system: reading a file, and the
// system code page.
#include "text_file_windows.h"

#include "forms.h"
#include "messages.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace demo {

std::string InCodePage(const std::wstring &name)
{
    if (name.empty())
        return std::string();
    const int size = static_cast<int>(name.size());
    const int bytes =
        WideCharToMultiByte(CP_ACP, 0, name.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(std::max(bytes, 0)), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_ACP, 0, name.data(), size, text.data(), bytes, nullptr, nullptr);
    return text;
}

bool ReadWholeFile(const std::wstring &path, size_t limit, std::string &bytes, std::string &error)
{
    // Opened by its own name: one the code page cannot spell opens too.
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = forms::ErrorText(GetLastError(), InCodePage(path));
        return false;
    }
    bool ok = false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        error = forms::ErrorText(GetLastError(), InCodePage(path));
    } else if (static_cast<unsigned long long>(size.QuadPart) > limit) {
        error = TooLongReason();
    } else {
        bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
        size_t done = 0;
        ok = true;
        while (done < bytes.size()) {
            DWORD got = 0;
            DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24));
            if (!ReadFile(file, &bytes[done], want, &got, nullptr)) {
                error = forms::ErrorText(GetLastError(), InCodePage(path));
                ok = false;
                break;
            }
            if (got == 0) {
                bytes.resize(done);  // the file shrank while we read it
                break;
            }
            done += got;
        }
    }
    CloseHandle(file);
    return ok;
}

namespace {

// Whether the system code page is UTF-8, which takes no best-fit flag nor
// default-character report (and lacks no character).
bool SystemCodePageIsUtf8()
{
    static const bool utf8 = GetACP() == CP_UTF8;
    return utf8;
}

CodePageChar EncodeInSystemCodePage(char32_t code_point)
{
    wchar_t units[2];
    int count = 1;
    if (code_point >= 0x10000) {
        units[0] = static_cast<wchar_t>(0xD800 + ((code_point - 0x10000) >> 10));
        units[1] = static_cast<wchar_t>(0xDC00 + (code_point & 0x3FF));
        count = 2;
    } else {
        units[0] = static_cast<wchar_t>(code_point);
    }
    CodePageChar c{};
    const bool utf8 = SystemCodePageIsUtf8();
    BOOL used_default = FALSE;
    // No best fit: a character the code page lacks must not silently become
    // a look-alike ("a" for "\u0101"), but its default character, counted.
    const int size =
        WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, units, count, c.bytes,
                            sizeof c.bytes, nullptr, utf8 ? nullptr : &used_default);
    c.size = size <= 0 || used_default ? 0 : static_cast<uint8_t>(size);
    return c;
}

}  // namespace

const CodePage &SystemCodePage()
{
    static const CodePage code_page = [] {
        CodePage cp{EncodeInSystemCodePage, {1, {'?'}}};
        CPINFO info{};
        if (GetCPInfo(CP_ACP, &info) && info.DefaultChar[0] != 0) {
            const size_t size =
                strnlen(reinterpret_cast<const char *>(info.DefaultChar), MAX_DEFAULTCHAR);
            cp.default_char.size = static_cast<uint8_t>(size);
            std::memcpy(cp.default_char.bytes, info.DefaultChar, size);
        }
        return cp;
    }();
    return code_page;
}

}  // namespace demo
