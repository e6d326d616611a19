// A code page for tests of the file loader without the system: Latin-1
// without its C1 controls, the euro sign at 0x80 as in Windows-1252, and one
// character past the Basic Multilingual Plane written as two bytes, as a
// double-byte code page would.  It lacks every other character.
#pragma once

#include "text_encoding.h"

#include <string>

namespace fake_code_page {

inline constexpr char32_t kTwoByteCharacter = 0x1F600;

inline demo::CodePageChar Encode(char32_t code_point)
{
    if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF))
        return {1, {static_cast<char>(code_point)}};
    if (code_point == 0x20AC)
        return {1, {'\x80'}};
    if (code_point == kTwoByteCharacter)
        return {2, {'\x81', '\x82'}};
    return {0, {}};
}

inline const demo::CodePage kCodePage{Encode, {1, {'?'}}};

// Bytes of a file in UTF-16, little- or big-endian, with the byte-order
// mark; `units` may hold lone surrogates.
inline std::string Utf16File(const std::u16string &units, bool big_endian)
{
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}

}  // namespace fake_code_page
