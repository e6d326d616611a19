// What the demo says and the limits it says it about.  Builds natively.
#include "messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Numbers as the demo shows them, and the status line after a run: two
// blanks between "were" and the count.
TEST(NumberTexts, OneBlankThenTheDigits)
{
    EXPECT_EQ(demo::NumberText(0), " 0");
    EXPECT_EQ(demo::NumberText(15), " 15");
    EXPECT_EQ(demo::NumberText(67108864), " 67108864");
    EXPECT_EQ(demo::ChangesText(2), "There were  2 changes !");
}

// One click grows the document by the growth room at most, and never past
// the document box's limit.
TEST(RoomToGrow, IsTheGrowthRoomUntilTheBoxLimitComesFirst)
{
    const long long limit = demo::kDocumentLimit;
    const struct {
        long long length, room;
    } cases[] = {
        {0, 5000},  {limit - 5000, 5000}, {limit - 4999, 4999}, {limit - 1, 1},
        {limit, 0}, {limit + 10, 0},  // set from outside: nothing more may grow it
    };
    for (const auto &c : cases)
        EXPECT_EQ(demo::RoomToGrow(c.length), c.room) << c.length;
}

TEST(NoRoomText, NamesTheBoundThatWasMet)
{
    EXPECT_EQ(demo::NoRoomText(false),
              "There is no more room: one click can add at most 5000 characters to the text.\r\n"
              "The next replacement was not made.");
    EXPECT_EQ(demo::NoRoomText(true),
              "There is no more room: the document box holds at most 67108864 characters.\r\n"
              "The next replacement was not made.");
}

}  // namespace
