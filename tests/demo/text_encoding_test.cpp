// Telling a file's encoding and converting it to a code page, without the
// system: the code page is the fake one.
#include "fake_code_page.h"
#include "text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace demo;
using fake_code_page::kCodePage;
using fake_code_page::Utf16File;

const char kBom[] = "\xEF\xBB\xBF";

// A mark settles the encoding by itself. Without one, the bytes count as UTF-8 when they hold a
// non-ASCII character and are valid from end to end; one bad byte, or nothing but ASCII, gives the
// code page instead.
TEST(DetectEncoding, ByteOrderMarkDecidesElseValidNonAsciiUtf8)
{
    const struct {
        const char *name;
        // A string built from a literal alone stops at its first NUL, so rows with zero bytes pass
        // the length: FF FE 61 00 is given with 4. That literal is split after \xFE because the a
        // that follows would be read as one more hex digit.
        std::string bytes;
        FileEncoding encoding;
        // Length of the mark in bytes: 3 for UTF-8, 2 for either UTF-16 order, 0 when the encoding
        // was told from the content.
        size_t bom_size;
    } cases[] = {
        {"empty_file", "", FileEncoding::kCodePage, 0},
        {"only_ascii", "plain\r\ntext\n", FileEncoding::kCodePage, 0},
        {"utf8_two_byte", "caf\xC3\xA9", FileEncoding::kUtf8, 0},
        {"utf8_four_byte", "\xF0\x9F\x98\x80", FileEncoding::kUtf8, 0},
        {"utf8_highest", "\xF4\x8F\xBF\xBF", FileEncoding::kUtf8, 0},
        {"utf8_bom_alone", kBom, FileEncoding::kUtf8, 3},
        {"utf8_bom_then_ascii", std::string(kBom) + "abc", FileEncoding::kUtf8, 3},
        // With a mark the bytes after it need not be valid.
        {"utf8_bom_then_invalid", std::string(kBom) + "caf\xE9", FileEncoding::kUtf8, 3},
        {"utf16le_bom_alone", "\xFF\xFE", FileEncoding::kUtf16Le, 2},
        {"utf16le_text",
         std::string("\xFF\xFE"
                     "a\0",
                     4),
         FileEncoding::kUtf16Le, 2},
        {"utf16be_bom_alone", "\xFE\xFF", FileEncoding::kUtf16Be, 2},
        // Single-byte text that is not UTF-8 stays in the code page.
        {"code_page_e_acute", "caf\xE9", FileEncoding::kCodePage, 0},
        {"valid_then_invalid", "caf\xC3\xA9 caf\xE9", FileEncoding::kCodePage, 0},
        {"sequence_cut_at_end", "caf\xC3", FileEncoding::kCodePage, 0},
        {"continuation_alone", "a\x80z", FileEncoding::kCodePage, 0},
        {"overlong_slash", "\xC0\xAF", FileEncoding::kCodePage, 0},
        {"overlong_three_byte", "\xE0\x80\xAF", FileEncoding::kCodePage, 0},
        {"encoded_surrogate", "\xED\xA0\x80", FileEncoding::kCodePage, 0},
        {"past_u10ffff", "\xF4\x90\x80\x80", FileEncoding::kCodePage, 0},
        {"lead_f5", "\xF5\x80\x80\x80", FileEncoding::kCodePage, 0},
        {"half_a_utf8_bom", "\xEF\xBB", FileEncoding::kCodePage, 0},
        // UTF-16 without a mark is not told: it holds NULs, which the
        // loader refuses.
        {"utf16le_without_bom", std::string("a\0b\0", 4), FileEncoding::kCodePage, 0},
        {"one_byte_ff", "\xFF", FileEncoding::kCodePage, 0},
    };
    for (const auto &c : cases) {
        const DetectedEncoding detected = DetectEncoding(c.bytes);
        EXPECT_EQ(detected.encoding, c.encoding) << c.name;
        EXPECT_EQ(detected.bom_size, c.bom_size) << c.name;
    }
}

struct ConversionCase {
    const char *name;
    // Raw bytes, mark included. They go through DetectEncoding first, so a row checks both steps
    // together.
    std::string file;
    std::string text;  // in the fake code page
    size_t lacking;
    // Byte offset of the NUL in the file, not in the converted text, with the mark counted. In
    // UTF-8, 3 for the mark plus 2 for ab gives 5; in UTF-16, 2 for the mark plus 2 for the unit a
    // gives 4.
    size_t nul_at;
};

constexpr size_t npos = std::string::npos;

std::string Le(const std::u16string &units)
{
    return Utf16File(units, false);
}

std::string Be(const std::u16string &units)
{
    return Utf16File(units, true);
}

TEST(ToCodePage, DecodesEachEncodingAndCountsWhatTheCodePageLacks)
{
    const std::string bom = kBom;
    // In utf16le_high_high_low the first D83D is not followed by a low surrogate and becomes one
    // ?; the second pairs with DE00 to U+1F600, which the fake code page holds as the two bytes 81
    // 82. A byte left over at the end counts as one default, and not as a NUL even when it is
    // zero.
    const ConversionCase cases[] = {
        {"utf8_latin", "caf\xC3\xA9 \xC2\xA7", "caf\xE9 \xA7", 0, npos},
        {"utf8_bom_latin", bom + "caf\xC3\xA9", "caf\xE9", 0, npos},
        {"utf8_bom_alone", bom, "", 0, npos},
        {"utf8_euro", "\xE2\x82\xAC 5", "\x80 5", 0, npos},
        {"utf8_lacking_cjk", "a\xE4\xB8\xAD\xE6\x96\x87z", "a??z", 2, npos},
        {"utf8_c1_control_lacking", "\xC2\x85", "?", 1, npos},
        {"utf8_two_byte_character", "<\xF0\x9F\x98\x80>", "<\x81\x82>", 0, npos},
        {"utf8_lacking_past_bmp", "\xF0\x9F\x98\x81", "?", 1, npos},
        {"utf8_line_ends_kept", bom + "a\r\nb\nc\rd", "a\r\nb\nc\rd", 0, npos},
        // After a mark, each byte that starts no character is one default.
        {"utf8_bom_invalid_byte", bom + "a\xE9z", "a?z", 1, npos},
        {"utf8_bom_cut_sequence", bom + "a\xE2\x82", "a??", 2, npos},
        {"utf8_bom_surrogate", bom + "\xED\xA0\x80", "???", 3, npos},
        {"utf8_nul_at_file_offset", bom + std::string("ab\0c", 4), std::string("ab\0c", 4), 0, 5},

        {"utf16le_bom_alone", Le(u""), "", 0, npos},
        {"utf16le_latin", Le(u"caf\u00e9"), "caf\xE9", 0, npos},
        {"utf16le_euro", Le(u"\u20ac"), "\x80", 0, npos},
        {"utf16le_lacking", Le(u"a\u4e2dz"), "a?z", 1, npos},
        {"utf16le_line_ends_kept", Le(u"a\r\nb\nc\rd"), "a\r\nb\nc\rd", 0, npos},
        {"utf16le_surrogate_pair", Le(u"<\U0001F600>"), "<\x81\x82>", 0, npos},
        {"utf16le_pair_lacking", Le(u"\U0001F601"), "?", 1, npos},
        {"utf16le_lone_high", Le({0xD83D, u'a'}), "?a", 1, npos},
        {"utf16le_lone_low", Le({0xDE00, u'a'}), "?a", 1, npos},
        {"utf16le_high_high_low", Le({0xD83D, 0xD83D, 0xDE00}), "?\x81\x82", 1, npos},
        {"utf16le_high_at_end", Le({u'a', 0xD83D}), "a?", 1, npos},
        {"utf16le_odd_byte_count", Le(u"ab") + "c", "ab?", 1, npos},
        {"utf16le_bom_and_one_byte",
         "\xFF\xFE"
         "a",
         "?", 1, npos},
        {"utf16le_nul_at_file_offset", Le({u'a', 0, u'b'}), std::string("a\0b", 3), 0, 4},

        {"utf16be_latin", Be(u"caf\u00e9"), "caf\xE9", 0, npos},
        {"utf16be_line_ends_kept", Be(u"a\r\nb\rc"), "a\r\nb\rc", 0, npos},
        {"utf16be_surrogate_pair", Be(u"\U0001F600"), "\x81\x82", 0, npos},
        {"utf16be_lone_low", Be({0xDC00}), "?", 1, npos},
        {"utf16be_odd_byte_count", Be(u"a") + '\0', "a?", 1, npos},
    };
    for (const ConversionCase &c : cases) {
        const CodePageText out = ToCodePage(c.file, DetectEncoding(c.file), kCodePage);
        EXPECT_EQ(out.text, c.text) << c.name;
        EXPECT_EQ(out.lacking, c.lacking) << c.name;
        EXPECT_EQ(out.nul_at, c.nul_at) << c.name;
    }
}

TEST(ToCodePage, CodePageBytesStayAsTheyAre)
{
    std::string all_bytes;
    // Starts at 1 because a zero byte would set nul_at, which must stay npos here; the last check
    // gives a NUL its own input.
    for (int b = 1; b < 256; ++b)
        all_bytes += static_cast<char>(b);
    // The encoding is handed in, not detected, so the test covers the pass-through alone.
    const CodePageText out = ToCodePage(all_bytes, {FileEncoding::kCodePage, 0}, kCodePage);
    EXPECT_EQ(out.text, all_bytes);
    EXPECT_EQ(out.lacking, 0u);
    EXPECT_EQ(out.nul_at, npos);
    EXPECT_EQ(ToCodePage(std::string("a\0", 2), {FileEncoding::kCodePage, 0}, kCodePage).nul_at,
              1u);
}

// A large file asks the system once per distinct character, not once per
// character.
int g_encode_calls = 0;

// The counter is a global because a plain function carries no state of its own.
CodePageChar CountingEncode(char32_t code_point)
{
    ++g_encode_calls;
    return fake_code_page::Encode(code_point);
}

TEST(ToCodePage, AsksTheCodePageOnceForEachCharacterOfTheBmp)
{
    std::string file;
    for (int i = 0; i < 1000; ++i)
        file += "\xC3\xA9\xE4\xB8\xAD\n";  // é, a character the code page lacks, LF
    // Must be zeroed before the conversion, or calls from elsewhere would be added to the count.
    g_encode_calls = 0;
    const CodePageText out =
        ToCodePage(file, DetectEncoding(file), CodePage{CountingEncode, {1, {'?'}}});
    // One call each for é, the lacking character and LF. The answer "lacking" has to be remembered
    // too: asking again for it each time would make 1002 calls.
    EXPECT_EQ(g_encode_calls, 3);
    // Occurrences are counted, not distinct characters, although the code page was asked once.
    EXPECT_EQ(out.lacking, 1000u);
    EXPECT_EQ(out.text.size(), 3000u);
}

}  // namespace
