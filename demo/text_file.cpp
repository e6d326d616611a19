/*
 * Turns a file's bytes into document text: the encoding is detected, the bytes are converted to
 * the code page where needed, and only then are the lines split. Splitting earlier would misread
 * UTF-16, where a CR or LF byte can be half of another character. The splitter's two passes must
 * agree on what ends a line.
 */
#include "text_file.h"

std::string DocumentFromFileBytes(std::string_view bytes, std::string_view line_break)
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
    // With a two-byte break, "a\r\nb" has 2 content bytes and 2 lines, the open one included: 6
    // bytes.
    text.reserve(content + line_break.size() * lines);
    size_t line_start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        text.append(bytes.substr(line_start, i - line_start)).append(line_break);
        // Without this skip the LF of a CR LF would add an empty line.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        line_start = i + 1;
    }
    if (open_last_line)
        text.append(bytes.substr(line_start)).append(line_break);
    return text;
}

LoadedDocument DocumentFromFile(std::string_view bytes, std::string_view line_break,
                                const CodePage &code_page)
{
    LoadedDocument loaded;
    const DetectedEncoding detected = DetectEncoding(bytes);
    loaded.encoding = detected.encoding;
    // In the system code page the bytes are the text: no copy of them.
    std::string_view text = bytes;
    // Declared outside the branch because `text` may become a view into it, read after the branch
    // ends.
    CodePageText converted;
    if (detected.encoding == FileEncoding::kCodePage) {
        loaded.nul_at = bytes.find('\0');
    } else {
        converted = ToCodePage(bytes, detected, code_page);
        loaded.lacking = converted.lacking;
        loaded.nul_at = converted.nul_at;
        text = converted.text;
    }
    if (loaded.nul_at == std::string::npos)
        loaded.document = DocumentFromFileBytes(text, line_break);
    return loaded;
}
