// The encodings a loaded file may come in, and their conversion to the
// single-byte (or double-byte) text of a code page that the library
// searches.  Window-free: the code page itself comes in through CodePage, so
// that the decoding runs and is tested on any system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace demo {

enum class FileEncoding {
    kCodePage,  // the system code page, or anything that is not one of the others
    kUtf8,      // UTF-8 with a byte-order mark, or without one when valid and not plain ASCII
    kUtf16Le,   // UTF-16 little-endian, with a byte-order mark
    kUtf16Be,   // UTF-16 big-endian, with a byte-order mark
};

struct DetectedEncoding {
    FileEncoding encoding;
    size_t bom_size;  // bytes of byte-order mark at the start, not part of the text
};

// Tells a file's encoding from its bytes: a byte-order mark decides; without
// one, bytes that are valid UTF-8 and not all ASCII are UTF-8, and anything
// else is taken as the system code page.  Linear in the size.
DetectedEncoding DetectEncoding(std::string_view bytes);

// One character as a code page writes it: 1 to 4 bytes, or none when the
// code page lacks the character.
struct CodePageChar {
    uint8_t size;
    char bytes[4];
};

// A code page as the conversion needs it.  `encode` is called at most once
// for each character of the Basic Multilingual Plane in one conversion, and
// once for each occurrence of any other character.
struct CodePage {
    CodePageChar (*encode)(char32_t code_point);
    CodePageChar default_char;  // what a character the code page lacks becomes
};

// A file's text in a code page.
struct CodePageText {
    std::string text;
    // Characters that became the code page's default character: the ones it
    // lacks, and bytes that are not text in the file's encoding (invalid
    // UTF-8, a lone surrogate, a last odd byte of UTF-16).
    size_t lacking = 0;
    // Byte offset in the file of the first NUL character, or npos.
    size_t nul_at = std::string::npos;
};

// Converts a file's bytes (byte-order mark included, as `detected` says) to
// the code page; the bytes of a file in the code page are its text as they
// are.  Line endings are kept as they are.  Linear in the size.
CodePageText ToCodePage(std::string_view bytes, DetectedEncoding detected,
                        const CodePage &code_page);

}  // namespace demo
