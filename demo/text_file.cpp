#include "text_file.h"

namespace demo {

namespace {

struct LineCount {
    size_t lines = 0;    // lines, each to be followed by a line break
    size_t content = 0;  // characters that are not line endings
};

LineCount CountLines(std::string_view bytes)
{
    LineCount n;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            ++n.lines;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            ++n.content;
        }
    }
    if (!bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n')
        ++n.lines;  // the open last line
    return n;
}

}  // namespace

size_t DocumentSize(std::string_view bytes, std::string_view line_break)
{
    const LineCount n = CountLines(bytes);
    return n.content + line_break.size() * n.lines;
}

size_t MostFileBytes(size_t limit)
{
    return 4 * limit + 3;
}

std::string DocumentFromFileBytes(std::string_view bytes, std::string_view line_break)
{
    const bool open_last_line = !bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n';
    std::string text;
    // The exact size first, so the text is built without regrowth.
    text.reserve(DocumentSize(bytes, line_break));
    size_t line_start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        text.append(bytes.substr(line_start, i - line_start)).append(line_break);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        line_start = i + 1;
    }
    if (open_last_line)
        text.append(bytes.substr(line_start)).append(line_break);
    return text;
}

LoadedDocument DocumentFromFile(std::string_view bytes, std::string_view line_break,
                                const CodePage &code_page, size_t limit)
{
    LoadedDocument loaded;
    const DetectedEncoding detected = DetectEncoding(bytes);
    loaded.encoding = detected.encoding;
    // In the system code page the bytes are the text: no copy of them.
    std::string_view text = bytes;
    CodePageText converted;
    if (detected.encoding == FileEncoding::kCodePage) {
        loaded.nul_at = bytes.find('\0');
    } else {
        converted = ToCodePage(bytes, detected, code_page);
        loaded.lacking = converted.lacking;
        loaded.nul_at = converted.nul_at;
        text = converted.text;
    }
    if (loaded.nul_at != std::string::npos)
        return loaded;
    // Counted as the text will stand in the box, before it is built.
    loaded.too_long = DocumentSize(text, line_break) > limit;
    if (!loaded.too_long)
        loaded.document = DocumentFromFileBytes(text, line_break);
    return loaded;
}

}  // namespace demo
