// The file loader's text, without the window.
#include "line_cases.h"
#include "text_file.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentFromFileBytes, EndsEveryLineWithCrLf)
{
    for (const line_cases::LineCase &c : line_cases::kLineCases)
        EXPECT_EQ(DocumentFromFileBytes(c.file), c.document) << c.name;
}

}  // namespace
