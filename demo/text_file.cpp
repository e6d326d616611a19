#include "text_file.h"

#include "forms.h"

#include <windows.h>

#include <algorithm>

bool ReadWholeFile(const std::string &path, size_t limit, std::string &bytes, std::string &error)
{
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = forms::ErrorText(GetLastError(), path);
        return false;
    }
    bool ok = false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        error = forms::ErrorText(GetLastError(), path);
    } else if (static_cast<unsigned long long>(size.QuadPart) > limit) {
        error = "The file is too large: the document box holds " + std::to_string(limit) +
                " characters at most.";
    } else {
        bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
        size_t done = 0;
        ok = true;
        while (done < bytes.size()) {
            DWORD got = 0;
            DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24));
            if (!ReadFile(file, &bytes[done], want, &got, nullptr)) {
                error = forms::ErrorText(GetLastError(), path);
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

std::string DocumentFromFileBytes(std::string_view bytes)
{
    // First pass: the exact size, so the text is built without regrowth.
    size_t lines = 0, content = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            ++lines;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            ++content;
        }
    }
    const bool open_last_line = !bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n';
    if (open_last_line)
        ++lines;

    std::string text;
    text.reserve(content + 2 * lines);
    size_t line_start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        text.append(bytes.substr(line_start, i - line_start)).append("\r\n");
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        line_start = i + 1;
    }
    if (open_last_line)
        text.append(bytes.substr(line_start)).append("\r\n");
    return text;
}
