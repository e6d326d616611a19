// The file loader's text, without the window: its lines, and the same lines
// in every encoding it reads.
#include "fake_code_page.h"
#include "line_cases.h"
#include "text_file.h"

#include <gtest/gtest.h>

namespace {

using namespace demo;
using fake_code_page::kCodePage;
using fake_code_page::Utf16File;

TEST(DocumentFromFileBytes, EndsEveryLineWithCrLf)
{
    for (const line_cases::LineCase &c : line_cases::kLineCases)
        EXPECT_EQ(DocumentFromFileBytes(c.file, "\r\n"), c.document) << c.name;
}

// CR LF is one break, the LF after it ends an empty line, the lone CR ends b, and the unfinished
// last line c gets a break as well: four breaks in all.
TEST(DocumentFromFileBytes, PutsTheGivenLineBreakAfterEachLine)
{
    EXPECT_EQ(DocumentFromFileBytes("a\r\n\nb\rc", "<br>"), "a<br><br>b<br>c<br>");
    // With an empty break the lines simply run together.
    EXPECT_EQ(DocumentFromFileBytes("a\nb", ""), "ab");
}

// The line cases' files are single-byte text that the fake code page holds
// as Latin-1; these write the same characters in the other encodings.
std::u16string Latin1ToUtf16(const std::string &latin1)
{
    std::u16string units;
    // The step through unsigned char matters where char is signed: E9 would otherwise be widened
    // as a negative number and become FFE9 instead of 00E9.
    for (char c : latin1)
        units += static_cast<char16_t>(static_cast<unsigned char>(c));
    return units;
}

// Two bytes are enough for the upper half of Latin-1. E9 gives C0 | 3 = C3 and 80 | 29 = A9, all
// in hex.
std::string Latin1ToUtf8(const std::string &latin1)
{
    std::string utf8;
    for (char c : latin1) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | b >> 6);
            utf8 += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return utf8;
}

// A new line case must keep to characters that the fake code page holds as Latin-1; U+0085, for
// one, would count as lacking. Its non-ASCII bytes must not form valid UTF-8 either, or the
// code_page row would be read as UTF-8.
TEST(DocumentFromFile, GivesTheSameLinesInEveryEncoding)
{
    const struct {
        const char *name;
        // A plain function pointer, so the lambdas below must not capture anything.
        std::string (*write)(const std::string &latin1);
    } encodings[] = {
        {"code_page", [](const std::string &s) { return s; }},
        {"utf8", Latin1ToUtf8},
        {"utf8_bom", [](const std::string &s) { return "\xEF\xBB\xBF" + Latin1ToUtf8(s); }},
        {"utf16le", [](const std::string &s) { return Utf16File(Latin1ToUtf16(s), false); }},
        {"utf16be", [](const std::string &s) { return Utf16File(Latin1ToUtf16(s), true); }},
    };
    for (const auto &encoding : encodings) {
        for (const line_cases::LineCase &c : line_cases::kLineCases) {
            // The limit of 1000 has to stay above the longest case's document, since a document
            // past the limit comes back empty.
            const LoadedDocument loaded =
                DocumentFromFile(encoding.write(c.file), "\r\n", kCodePage, 1000);
            EXPECT_EQ(loaded.document, c.document) << encoding.name << ", " << c.name;
            EXPECT_EQ(loaded.lacking, 0u) << encoding.name << ", " << c.name;
            EXPECT_EQ(loaded.nul_at, std::string::npos) << encoding.name << ", " << c.name;
        }
    }
}

TEST(DocumentFromFile, SaysWhatItReadAndWhatTheCodePageLacks)
{
    const struct {
        const char *name;
        std::string file;
        FileEncoding encoding;
        std::string document;
        size_t lacking;
        // A file with a NUL gives no document at all, just this offset. In the UTF-16 row it is 2
        // for the mark plus 2 for each of the two units before it, 6 together.
        size_t nul_at;
    } cases[] = {
        {"code_page_byte_for_byte", "caf\xE9\n\x80\x81", FileEncoding::kCodePage,
         "caf\xE9\r\n\x80\x81\r\n", 0, std::string::npos},
        {"utf8_lacking", "\xE4\xB8\xAD\n\xE6\x96\x87x", FileEncoding::kUtf8, "?\r\n?x\r\n", 2,
         std::string::npos},
        {"utf16_lacking", Utf16File(u"caf\u00e9 \u4e2d", false), FileEncoding::kUtf16Le,
         "caf\xE9 ?\r\n", 1, std::string::npos},
        {"utf16_bom_alone", "\xFE\xFF", FileEncoding::kUtf16Be, "", 0, std::string::npos},
        {"code_page_nul", std::string("ab\0", 3), FileEncoding::kCodePage, "", 0, 2},
        {"utf16_nul", Utf16File({u'a', u'\n', 0}, true), FileEncoding::kUtf16Be, "", 0, 6},
    };
    for (const auto &c : cases) {
        const LoadedDocument loaded = DocumentFromFile(c.file, "\r\n", kCodePage, 1000);
        EXPECT_EQ(loaded.encoding, c.encoding) << c.name;
        EXPECT_EQ(loaded.document, c.document) << c.name;
        EXPECT_EQ(loaded.lacking, c.lacking) << c.name;
        EXPECT_EQ(loaded.nul_at, c.nul_at) << c.name;
    }
}

// The limit counts the text as it will stand in the box, line breaks
// included, whatever the file's bytes come to.
TEST(DocumentFromFile, HoldsTheDocumentToTheLimitInCharacters)
{
    // Texts are built from this so that rows meet the limit of 20 exactly. In code_page_one_past
    // the x also gets a line break, which makes 23; in line_feeds_grow_past 9 letters and 9 breaks
    // of two make 27.
    const std::string ten = "abcdefgh\r\n";  // 10 characters in the box
    const struct {
        const char *name;
        std::string file;
        bool too_long;
    } cases[] = {
        {"code_page_at_the_limit", ten + ten, false},
        {"code_page_one_past", ten + ten + "x", true},
        // 18 bytes, but each lone line feed becomes two characters.
        {"line_feeds_grow_past", std::string(9, 'a') + std::string(9, '\n'), true},
        // 42 bytes, 20 characters.
        {"utf16_at_the_limit", Utf16File(u"abcdefgh\r\nabcdefgh\r\n", false), false},
        {"utf16_one_past", Utf16File(u"abcdefgh\r\nabcdefgh\r\nx", true), true},
        // Four bytes a character (lacking, one ? each): 77 bytes, 20 characters.
        {"utf8_four_byte_characters",
         [] {
             std::string f = "\xEF\xBB\xBF";
             // 18 default characters and the line break make 20; in bytes it is 3 + 18 * 4 + 2 =
             // 77.
             for (int i = 0; i < 18; ++i)
                 f += "\xF0\x9F\x98\x81";  // lacking: one default character
             return f + "\r\n";
         }(),
         false},
    };
    for (const auto &c : cases) {
        const LoadedDocument loaded = DocumentFromFile(c.file, "\r\n", kCodePage, 20);
        EXPECT_EQ(loaded.too_long, c.too_long) << c.name;
        // Past the limit the document comes back empty, not cut short.
        if (c.too_long)
            EXPECT_EQ(loaded.document, "") << c.name;
        else
            EXPECT_EQ(loaded.document.size(), 20u) << c.name;
        // Checked for the rows that are too long as well. The byte limit must leave room for four
        // bytes a character and a mark, so for 20 characters it has to be 77 or more.
        EXPECT_LE(c.file.size(), MostFileBytes(20)) << c.name << ": the reader must not refuse it";
    }
}

}  // namespace
