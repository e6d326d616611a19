// Reading a text file into the document box's form: whole lines, each
// ended by CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Reads the whole file in one go.  False when it cannot be opened or read,
// or holds more than `limit` bytes; `error` then says why.
bool ReadWholeFile(const std::string &path, size_t limit, std::string &bytes, std::string &error);

// The document text of a file's bytes: every line followed by CR LF.  A line
// ends at CR LF, at a lone LF or at a lone CR; a last line without an ending
// still gets one, and an empty file gives an empty text.  Linear in the size.
std::string DocumentFromFileBytes(std::string_view bytes);
