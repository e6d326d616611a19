// Reading a text file into the document box's form: whole lines in the
// system code page, each ended by the form's line break.  Everything here
// but ReadWholeFile and SystemCodePage (text_file_windows.cpp) is
// window-free.
#pragma once

#include "text_encoding.h"

#include <cstddef>
#include <string>
#include <string_view>

// The document text of a file's bytes: every line followed by `line_break`.
// A line ends at CR LF, at a lone LF or at a lone CR; a last line without an
// ending still gets one, and an empty file gives an empty text.  Linear in
// the size.
std::string DocumentFromFileBytes(std::string_view bytes, std::string_view line_break);

// A loaded file as the document box takes it.
struct LoadedDocument {
    std::string document;  // empty when the file holds a NUL character
    FileEncoding encoding = FileEncoding::kCodePage;
    size_t lacking = 0;                 // characters that became the default character
    size_t nul_at = std::string::npos;  // byte offset in the file of the first NUL character
};

// The document of a file in any encoding DetectEncoding tells: UTF-8 and
// UTF-16 converted to `code_page`, a file in the code page byte for byte;
// then its lines as DocumentFromFileBytes makes them.
LoadedDocument DocumentFromFile(std::string_view bytes, std::string_view line_break,
                                const CodePage &code_page);

// Reads the whole file in one go.  False when it cannot be opened or read,
// or holds more than `limit` bytes; `error` then says why.
bool ReadWholeFile(const std::string &path, size_t limit, std::string &bytes, std::string &error);

// The system code page (the ANSI code page), for DocumentFromFile.
const CodePage &SystemCodePage();
