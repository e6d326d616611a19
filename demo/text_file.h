// Reading a text file into the document box's form: whole lines in the
// system code page, each ended by the form's line break.  Window-free: the
// system's part is text_file_windows.h.
#pragma once

#include "text_encoding.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace demo {

// The document text of a file's bytes: every line followed by `line_break`.
// A line ends at CR LF, at a lone LF or at a lone CR; a last line without an
// ending still gets one, and an empty file gives an empty text.  Linear in
// the size.
std::string DocumentFromFileBytes(std::string_view bytes, std::string_view line_break);
// The length of the text DocumentFromFileBytes makes, without making it.
size_t DocumentSize(std::string_view bytes, std::string_view line_break);

// The most bytes a file can have whose document fits in `limit`
// characters, whatever its encoding: a character takes at most four bytes
// in the file (UTF-8, or a UTF-16 pair) and becomes at least one in the
// document, and a byte-order mark becomes none.
size_t MostFileBytes(size_t limit);

// A loaded file as the document box takes it.
struct LoadedDocument {
    std::string document;  // empty when the file holds a NUL character or is too long
    FileEncoding encoding = FileEncoding::kCodePage;
    size_t lacking = 0;                 // characters that became the default character
    size_t nul_at = std::string::npos;  // byte offset in the file of the first NUL character
    bool too_long = false;              // the document would be longer than the limit
};

// The document of a file in any encoding DetectEncoding tells: UTF-8 and
// UTF-16 converted to `code_page`, a file in the code page byte for byte;
// then its lines as DocumentFromFileBytes makes them, when they come to at
// most `limit` characters, line breaks included.
LoadedDocument DocumentFromFile(std::string_view bytes, std::string_view line_break,
                                const CodePage &code_page, size_t limit);

}  // namespace demo
