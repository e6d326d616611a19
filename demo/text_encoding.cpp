#include "text_encoding.h"

#include <vector>

namespace demo {
namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeBom[] = "\xFF\xFE";
constexpr char kUtf16BeBom[] = "\xFE\xFF";

// The size (1 to 4) of the well-formed UTF-8 sequence at `p`, with its code
// point, or 0 when the bytes there are not one: overlong forms, surrogates
// and code points past U+10FFFF are not UTF-8.
size_t Utf8SequenceAt(const unsigned char *p, size_t left, char32_t &code_point)
{
    const unsigned char lead = p[0];
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    }
    size_t size = 0;
    unsigned char low = 0x80, high = 0xBF;  // where the second byte may lie
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        if (lead == 0xE0)
            low = 0xA0;  // shorter forms are overlong
        else if (lead == 0xED)
            high = 0x9F;  // ED A0..BF are the surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;  // beyond that is past U+10FFFF
    } else {
        return 0;
    }
    if (left < size || p[1] < low || p[1] > high)
        return 0;
    char32_t value = lead & (0x7F >> size);
    for (size_t i = 1; i < size; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (p[i] & 0x3F);
    }
    code_point = value;
    return size;
}

// Appends characters to a CodePageText, asking the code page about each
// character of the Basic Multilingual Plane only once.
class CodePageWriter {
public:
    CodePageWriter(const CodePage &code_page, CodePageText &out)
        : code_page_(code_page), out_(out), known_(0x10000, CodePageChar{kUnknown, {}})
    {
    }

    // The character read at byte `offset` of the file.
    void Put(char32_t code_point, size_t offset)
    {
        if (code_point == 0 && out_.nul_at == std::string::npos)
            out_.nul_at = offset;
        CodePageChar c;
        if (code_point < known_.size()) {
            CodePageChar &known = known_[code_point];
            if (known.size == kUnknown)
                known = code_page_.encode(code_point);
            c = known;
        } else {
            c = code_page_.encode(code_point);
        }
        if (c.size == 0)
            PutDefault();
        else
            out_.text.append(c.bytes, c.size);
    }

    // A character the code page lacks, or bytes that are no character.
    void PutDefault()
    {
        ++out_.lacking;
        out_.text.append(code_page_.default_char.bytes, code_page_.default_char.size);
    }

private:
    static constexpr uint8_t kUnknown = 0xFF;

    const CodePage &code_page_;
    CodePageText &out_;
    std::vector<CodePageChar> known_;  // the code page's answer for each BMP character so far
};

void DecodeUtf8(std::string_view bytes, size_t start, CodePageWriter &writer)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    for (size_t i = start; i < bytes.size();) {
        char32_t code_point = 0;
        const size_t size = Utf8SequenceAt(p + i, bytes.size() - i, code_point);
        if (size == 0) {
            writer.PutDefault();  // one byte that starts no character
            ++i;
        } else {
            writer.Put(code_point, i);
            i += size;
        }
    }
}

void DecodeUtf16(std::string_view bytes, size_t start, bool big_endian, CodePageWriter &writer)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto unit_at = [&](size_t i) -> char32_t {
        return big_endian ? char32_t(p[i] << 8 | p[i + 1]) : char32_t(p[i + 1] << 8 | p[i]);
    };
    size_t i = start;
    while (bytes.size() - i >= 2) {
        const char32_t unit = unit_at(i);
        if (unit < 0xD800 || unit > 0xDFFF) {
            writer.Put(unit, i);
            i += 2;
            continue;
        }
        if (unit <= 0xDBFF && bytes.size() - i >= 4) {
            const char32_t next = unit_at(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                writer.Put(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00), i);
                i += 4;
                continue;
            }
        }
        writer.PutDefault();  // a surrogate without its other half
        i += 2;
    }
    if (i < bytes.size())
        writer.PutDefault();  // half a unit at the end
}

}  // namespace

DetectedEncoding DetectEncoding(std::string_view bytes)
{
    if (bytes.substr(0, 3) == kUtf8Bom)
        return {FileEncoding::kUtf8, 3};
    if (bytes.substr(0, 2) == kUtf16LeBom)
        return {FileEncoding::kUtf16Le, 2};
    if (bytes.substr(0, 2) == kUtf16BeBom)
        return {FileEncoding::kUtf16Be, 2};

    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    bool ascii = true;
    for (size_t i = 0; i < bytes.size();) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t code_point = 0;
        const size_t size = Utf8SequenceAt(p + i, bytes.size() - i, code_point);
        if (size == 0)
            return {FileEncoding::kCodePage, 0};
        ascii = false;
        i += size;
    }
    // Plain ASCII reads the same either way: byte for byte.
    return {ascii ? FileEncoding::kCodePage : FileEncoding::kUtf8, 0};
}

CodePageText ToCodePage(std::string_view bytes, DetectedEncoding detected,
                        const CodePage &code_page)
{
    CodePageText out;
    // Most characters take no more bytes in the code page than in the file.
    out.text.reserve(bytes.size());
    CodePageWriter writer(code_page, out);
    switch (detected.encoding) {
    case FileEncoding::kUtf8: DecodeUtf8(bytes, detected.bom_size, writer); break;
    case FileEncoding::kUtf16Le: DecodeUtf16(bytes, detected.bom_size, false, writer); break;
    case FileEncoding::kUtf16Be: DecodeUtf16(bytes, detected.bom_size, true, writer); break;
    case FileEncoding::kCodePage:
        out.text.assign(bytes);
        out.nul_at = out.text.find('\0');
        break;
    }
    return out;
}

}  // namespace demo
