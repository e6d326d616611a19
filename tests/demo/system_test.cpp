// The demo's checks that need the platform: system texts and the system
// directory.
#include "forms.h"
#include "library_binding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// System messages name what they are about instead of showing "%1".
TEST(ErrorText, FillsTheInsertsWithTheSubject)
{
    const std::string path = "C:\\windows\\system32\\tarnwick32.dll";
    const std::string text = forms::ErrorText(ERROR_BAD_EXE_FORMAT, path);
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_EQ(text.find('%'), std::string::npos) << text;
    EXPECT_EQ(forms::ErrorText(ERROR_FILE_NOT_FOUND, path), forms::ErrorText(ERROR_FILE_NOT_FOUND))
        << "a message without inserts stays as it is";
    EXPECT_EQ(forms::ErrorText(0xE0001234u), "error " + std::to_string(0xE0001234u))
        << "no system text";
}

// A system directory longer than any fixed buffer.
const std::string kLongDirectory = "C:\\" + std::string(400, 'd');

UINT WINAPI LongSystemDirectory(LPSTR buffer, UINT size)
{
    if (size <= kLongDirectory.size())
        return static_cast<UINT>(kLongDirectory.size() + 1);
    kLongDirectory.copy(buffer, kLongDirectory.size());
    buffer[kLongDirectory.size()] = '\0';
    return static_cast<UINT>(kLongDirectory.size());
}

UINT WINAPI FailingSystemDirectory(LPSTR, UINT)
{
    return 0;
}

TEST(SystemDirectory, ALongPathIsNoFailure)
{
    EXPECT_EQ(demo::SystemDirectory(LongSystemDirectory), kLongDirectory);
}

TEST(SystemDirectory, AFailedCallGivesNoPath)
{
    EXPECT_EQ(demo::SystemDirectory(FailingSystemDirectory), "");
}

}  // namespace
