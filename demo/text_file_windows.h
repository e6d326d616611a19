// The file loader's parts that ask the system: reading a file, and the
// system code page.
#pragma once

#include "text_encoding.h"

#include <cstddef>
#include <string>

namespace demo {

// Reads the whole file in one go.  False when it cannot be opened or read,
// or holds more than `limit` bytes; `error` then says why.
bool ReadWholeFile(const std::wstring &path, size_t limit, std::string &bytes, std::string &error);

// The system code page (the ANSI code page), for DocumentFromFile.
const CodePage &SystemCodePage();

// A name as the window shows it: in the system code page, its default
// character for what the code page lacks.
std::string InCodePage(const std::wstring &name);

}  // namespace demo
